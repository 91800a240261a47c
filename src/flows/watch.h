#pragma once
// The window closes once RUN has started the game, so it cannot measure how
// busy the machine is while the game plays. It hands the start to a watcher
// (framewise-cli watch) that stays: the watcher starts the game as its own
// child, in the game's folder with the game's command line, samples the load
// about once a second, and leaves FRWb_load.ini beside the dumps when the game
// quits, as run --wait does.
//
// The two talk through two small files in the game's write folder, so that no
// pipe or console is needed on either system: the window's orders, which the
// watcher takes by renaming them (whoever takes them starts the game, never
// both), and the watcher's answer, whether the game started and why not.
#include "platform/launcher.h"
#include "platform/machine_load.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace flows {

inline constexpr const char* kWatchOrdersFile = "FRWb_watch.ini";
inline constexpr const char* kWatchTakenFile = "FRWb_watch_taken.ini";
inline constexpr const char* kWatchAnswerFile = "FRWb_watched.ini";

// Starts the game through the watcher program; when the watcher cannot be had
// (missing, cannot start, silent), the game is started directly by the wrapped
// launcher, so that a benchmark is never lost to the measuring: its report then
// says the load was not measured. A game the watcher could not start is told
// with the same words the direct start gives.
class WatchingLauncher : public platform::Launcher {
  public:
    WatchingLauncher(platform::Launcher& direct, std::string watcherProgram, std::string mainFolder,
                     std::chrono::milliseconds patience = std::chrono::seconds(20));
    platform::LaunchResult startGame(const std::string& workingFolder,
                                     const std::string& commandLine) override;
    platform::LaunchResult openTextFile(const std::string& path) override {
        return direct_.openTextFile(path);
    }
    platform::LaunchResult startProgram(const std::string& path,
                                        const std::vector<std::string>& arguments) override {
        return direct_.startProgram(path, arguments);
    }
    // True when the last game was started by the watcher, false when directly.
    bool watched() const { return watched_; }

  private:
    platform::Launcher& direct_;
    std::string watcher_, mainFolder_;
    std::chrono::milliseconds patience_;
    bool watched_ = false;
};

// What the watcher needs from the system.
struct WatcherServices {
    std::function<platform::WatchedStart(const std::string& workingFolder,
                                         const std::string& commandLine)>
        startGame;
    std::function<std::unique_ptr<platform::LoadWatch>(std::int64_t pid)> watchLoad;
    platform::ProgramPause pause; // about a second between samples, cut short by the game's end
};

enum class WatchEnd {
    Measured,    // the game ran and quit; FRWb_load.ini was written
    NotMeasured, // the game ran and quit; the load could not be read or written
    GameNotStarted,
    NoOrders, // nothing to do: the window took its orders back or never gave any
};

// The watcher: takes the orders in mainFolder, starts the game, answers, and
// watches it to its end. why says what went wrong, for the watcher's own output.
WatchEnd watchGame(const std::string& mainFolder, const WatcherServices& services,
                   std::string& why);

} // namespace flows
