#pragma once
// Starting outside programs without waiting for them.
#include <chrono>
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct LaunchResult {
    bool started = false;
    std::string error; // what went wrong, in words for the user
    // The started process, whose windows may take keys meant for it (0 when unknown).
    std::int64_t processId = 0;
};

class Launcher {
  public:
    virtual ~Launcher() = default;
    // commandLine names the program relative to workingFolder, e.g. "CoDMP.exe +exec FRWb_lo.cfg".
    virtual LaunchResult startGame(const std::string& workingFolder,
                                   const std::string& commandLine) = 0;
    // Opens a text file for reading (Notepad on Windows, the desktop's editor elsewhere).
    virtual LaunchResult openTextFile(const std::string& path) = 0;
    // Starts a program by its full path with these arguments.
    virtual LaunchResult startProgram(const std::string& path,
                                      const std::vector<std::string>& arguments) = 0;
    LaunchResult startProgram(const std::string& path) { return startProgram(path, {}); }
};

// A spreadsheet program the export can start: its file name exactly as stored,
// and the arguments that open a new sheet in it.
struct SpreadsheetProgram {
    std::string name;
    std::vector<std::string> arguments;
};

// The spreadsheet programs of this system, "EXCEL.EXE" first. Where LibreOffice
// is the usual spreadsheet, its Calc programs follow.
std::vector<SpreadsheetProgram> spreadsheetPrograms();

// A started program whose end can be seen; dropping it leaves the program running.
class RunningProgram {
  public:
    virtual ~RunningProgram() = default;
    virtual bool running() = 0;
    // Waits for the program's end, for at most `most`; true once it has ended.
    // A started process wakes the wait the moment it ends (its handle, or a
    // pidfd), so whoever waits on a game sees its quit at once rather than at the
    // next look. Without such a handle nothing is waited for.
    virtual bool endsWithin(std::chrono::milliseconds most) {
        (void)most;
        return !running();
    }
};

// The pause between two looks at a running program, given that program so that
// it can end early when the program ends. A pause that ignores the program (a
// test stepping a scripted game) is accepted as well.
class ProgramPause {
  public:
    ProgramPause() = default;
    template <class F>
        requires std::invocable<F&, RunningProgram&>
    ProgramPause(F f) : pause_(std::move(f)) {}
    template <class F>
        requires(std::invocable<F&> && !std::invocable<F&, RunningProgram&>)
    ProgramPause(F f) : pause_([f = std::move(f)](RunningProgram&) mutable { f(); }) {}
    void operator()(RunningProgram& program) const {
        if (pause_) pause_(program);
    }

  private:
    std::function<void(RunningProgram&)> pause_;
};

struct WatchedStart {
    LaunchResult result;
    std::unique_ptr<RunningProgram> program; // set when the game started
};

// Starts the game as Launcher::startGame does, keeping hold of it so that a caller
// can wait for its end.
WatchedStart startWatchedGame(const std::string& workingFolder, const std::string& commandLine);

// True when the error stream is a terminal, where a progress line can update in place.
bool errorStreamIsTerminal();

// "notepad.exe " + path, unquoted: the command line Windows is given for a text file.
std::string notepadCommandLine(const std::string& path);

std::unique_ptr<Launcher> systemLauncher();

// framewise-cli in programFolder (a folder ending with its separator), as this
// system names programs: the window's watcher of the game it starts.
std::string watcherProgram(const std::string& programFolder);

} // namespace platform
