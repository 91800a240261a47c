#include "flows/watch.h"

#include "bench/load_record.h"
#include "bench/run_record.h"
#include "core/folders.h"
#include "core/textfile.h"
#include "platform/files.h"

#include <charconv>
#include <filesystem>
#include <optional>
#include <thread>

namespace flows {

namespace fs = std::filesystem;

namespace {

std::optional<std::string> valueOf(const std::vector<std::string>& lines, const std::string& key) {
    for (const auto& line : lines)
        if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
    return std::nullopt;
}

// The watcher's answer, once it has given one whole (it is written whole or not at all).
std::optional<platform::LaunchResult> answerIn(const std::string& mainFolder) {
    const auto lines = core::readLines(core::fsPath(mainFolder + kWatchAnswerFile));
    if (!lines) return std::nullopt;
    if (auto pid = valueOf(*lines, "started")) {
        platform::LaunchResult started{true, {}};
        std::int64_t id = 0;
        if (std::from_chars(pid->data(), pid->data() + pid->size(), id).ec == std::errc{})
            started.processId = id;
        return started;
    }
    // The system's reason may span lines; each came as a line of its own.
    std::string error;
    for (const auto& line : *lines)
        if (line.rfind("error=", 0) == 0) error += (error.empty() ? "" : "\r\n") + line.substr(6);
    if (error.empty()) return std::nullopt;
    return platform::LaunchResult{false, error};
}

std::vector<std::string> answerLines(const platform::LaunchResult& r) {
    if (r.started) return {"started=" + std::to_string(r.processId)};
    std::vector<std::string> lines;
    for (const auto& line :
         core::splitLines(r.error.empty() ? "The game could not be started." : r.error))
        if (!line.empty()) lines.push_back("error=" + line);
    return lines;
}

} // namespace

WatchingLauncher::WatchingLauncher(platform::Launcher& direct, std::string watcherProgram,
                                   std::string mainFolder, std::chrono::milliseconds patience)
    : direct_(direct), watcher_(std::move(watcherProgram)), mainFolder_(std::move(mainFolder)),
      patience_(patience) {}

platform::LaunchResult WatchingLauncher::startGame(const std::string& workingFolder,
                                                   const std::string& commandLine) {
    watched_ = false;
    // Measuring is worth less than the benchmark: whatever keeps the watcher
    // from starting, the game is started as it always was.
    const auto direct = [&] { return direct_.startGame(workingFolder, commandLine); };
    if (watcher_.empty() || mainFolder_.empty()) return direct();
    std::error_code ec;
    const auto orders = core::fsPath(mainFolder_ + kWatchOrdersFile);
    fs::remove(core::fsPath(mainFolder_ + kWatchAnswerFile), ec);
    fs::remove(core::fsPath(mainFolder_ + kWatchTakenFile), ec);
    if (!core::writeLines(orders, {"folder=" + workingFolder, "command=" + commandLine}))
        return direct();
    if (!direct_.startProgram(watcher_, {"watch", mainFolder_}).started) {
        fs::remove(orders, ec);
        return direct();
    }
    bool taken = false;
    auto deadline = std::chrono::steady_clock::now() + patience_;
    for (;;) {
        if (auto answer = answerIn(mainFolder_)) {
            fs::remove(core::fsPath(mainFolder_ + kWatchAnswerFile), ec);
            watched_ = answer->started;
            return *answer;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            // Orders still there were never taken: taking them back, the game is
            // ours to start and the watcher, if it wakes, finds nothing to do.
            if (!taken && fs::remove(orders, ec)) return direct();
            if (taken)
                return {false, "The game was handed to the watcher \"" + watcher_ +
                                   "\", which never said whether it started it. If the game "
                                   "is running, let it finish and press Generate Results."};
            // Taken meanwhile: the watcher is starting the game; give it as long again.
            taken = true;
            deadline = std::chrono::steady_clock::now() + patience_;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

WatchEnd watchGame(const std::string& mainFolder, const WatcherServices& s, std::string& why) {
    std::error_code ec;
    const auto taken = core::fsPath(mainFolder + kWatchTakenFile);
    // Renaming takes the orders whole and once: the window either finds them
    // gone and waits for the answer, or takes them back and starts the game itself.
    fs::rename(core::fsPath(mainFolder + kWatchOrdersFile), taken, ec);
    if (ec) {
        why = "no game to start in " + mainFolder + " (" + kWatchOrdersFile + ": " + ec.message() +
              ")";
        return WatchEnd::NoOrders;
    }
    const auto lines = core::readLines(taken, &why);
    fs::remove(taken, ec);
    const auto folder = lines ? valueOf(*lines, "folder") : std::nullopt;
    const auto command = lines ? valueOf(*lines, "command") : std::nullopt;
    const auto answer = [&](const platform::LaunchResult& r) {
        core::writeLines(core::fsPath(mainFolder + kWatchAnswerFile), answerLines(r));
    };
    if (!folder || !command) {
        why = "the orders in " + mainFolder + kWatchOrdersFile + " could not be read" +
              (why.empty() ? "" : " (" + why + ")");
        answer(platform::LaunchResult{
            false, "Framewise could not hand the game's start to its watcher: " + why + "."});
        return WatchEnd::GameNotStarted;
    }
    auto game = s.startGame(*folder, *command);
    if (!game.result.started || !game.program) {
        why = game.result.error;
        answer(platform::LaunchResult{false, game.result.error});
        return WatchEnd::GameNotStarted;
    }
    // From the game's first moment, so that the whole of its play is measured.
    auto load = s.watchLoad ? s.watchLoad(game.result.processId) : nullptr;
    answer(game.result);
    while (game.program->running()) {
        s.pause(*game.program);
        if (load) load->sample();
    }
    const auto figures = load ? load->finish() : std::nullopt;
    if (!figures) {
        why = "the system did not tell its processor times";
        return WatchEnd::NotMeasured;
    }
    // A run compiled (and its files cleaned away) before the watcher saw the
    // end has no place for the figures: left there they would pass for the
    // load of the next run.
    if (!platform::exactNamePresent(mainFolder, bench::kRunRecordFile)) {
        why = "the run was compiled before its game's end was seen";
        return WatchEnd::NotMeasured;
    }
    return bench::writeLoadRecord(mainFolder, *figures, why) ? WatchEnd::Measured
                                                             : WatchEnd::NotMeasured;
}

} // namespace flows
