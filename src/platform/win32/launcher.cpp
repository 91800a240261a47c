#include "platform/launcher.h"
#include "platform/win32/win32_calls.h"

#include <cstdio>
#include <cstring>
#include <io.h>
#include <vector>

namespace platform {

namespace {

// The first word of a command line: up to the first blank, or a quoted text.
std::string programOf(const std::string& commandLine) {
    if (!commandLine.empty() && commandLine.front() == '"') {
        auto end = commandLine.find('"', 1);
        return commandLine.substr(1, end == std::string::npos ? std::string::npos : end - 1);
    }
    return commandLine.substr(0, commandLine.find_first_of(" \t"));
}

// One argument as the C runtime splits a command line: quoted when it holds a
// blank, its backslashes doubled only where they come before a quote.
std::string quotedArgument(const std::string& a) {
    if (!a.empty() && a.find_first_of(" \t\"") == std::string::npos) return a;
    std::string out = "\"";
    std::size_t backslashes = 0;
    for (char c : a) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        out.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, '\\');
    return out + "\"";
}

// Starts a process in a normal window that takes the focus and does not wait.
// The command line goes to the program exactly as given.
// With keep, the process handle is handed back instead of closed.
LaunchResult start(const std::string* application, const std::string& commandLine,
                   const std::string* workingFolder, HANDLE* keep = nullptr,
                   DWORD flags = 0) {
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back('\0');
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION pi{};
    BOOL ok = win32::createProcess(application ? application->c_str() : nullptr, line.data(),
                                   nullptr, nullptr, FALSE, flags, nullptr,
                                   workingFolder ? workingFolder->c_str() : nullptr, &si, &pi);
    if (!ok) {
        DWORD code = ::GetLastError();
        return {false, "Could not start \"" + commandLine + "\": " + win32::errorText(code)};
    }
    if (pi.hThread) ::CloseHandle(pi.hThread);
    if (keep)
        *keep = pi.hProcess;
    else if (pi.hProcess)
        ::CloseHandle(pi.hProcess);
    return {true, {}, static_cast<std::int64_t>(pi.dwProcessId)};
}

class ProcessProgram : public RunningProgram {
  public:
    explicit ProcessProgram(HANDLE process) : process_(process) {}
    ~ProcessProgram() override {
        if (process_) ::CloseHandle(process_);
    }
    bool running() override {
        return process_ && ::WaitForSingleObject(process_, 0) == WAIT_TIMEOUT;
    }
    bool endsWithin(std::chrono::milliseconds most) override {
        return !process_ ||
               ::WaitForSingleObject(process_, static_cast<DWORD>(most.count())) != WAIT_TIMEOUT;
    }

  private:
    HANDLE process_;
};

class WindowsLauncher : public Launcher {
  public:
    LaunchResult startGame(const std::string& workingFolder,
                           const std::string& commandLine) override {
        std::string program = programOf(commandLine);
        if (program.empty()) return {false, "No program to start."};
        // Windows would look for the program beside this tool and in our current
        // folder, not in the working folder given to it; name it outright.
        std::string application = workingFolder + program;
        return start(&application, commandLine, &workingFolder, keep_);
    }
    LaunchResult openTextFile(const std::string& path) override {
        return start(nullptr, notepadCommandLine(path), nullptr);
    }
    LaunchResult startProgram(const std::string& path,
                              const std::vector<std::string>& arguments) override {
        // Named outright too, so that a path with blanks never starts "C:\Program.exe".
        // The window's watcher reads its arguments as the C runtime splits them:
        // its path is quoted, or a blank in it would shift every argument. A
        // spreadsheet is given its path as it always was.
        const bool watcher = path.size() >= 17 &&
                             _stricmp(path.c_str() + path.size() - 17, "framewise-cli.exe") == 0;
        std::string commandLine = watcher ? quotedArgument(path) : path;
        // Each argument is quoted: a folder with blanks (the watcher is given the
        // game's write folder) must reach the program as one argument.
        for (const auto& a : arguments) commandLine += " " + quotedArgument(a);
        // The watcher, a console program, would open an empty console beside the game.
        return start(&path, commandLine, nullptr, nullptr, watcher ? CREATE_NO_WINDOW : 0);
    }
    HANDLE* keep_ = nullptr; // where startGame leaves the game's handle, when watched
};

} // namespace

std::vector<SpreadsheetProgram> spreadsheetPrograms() {
    return {{"EXCEL.EXE", {}}};
}

std::unique_ptr<Launcher> systemLauncher() {
    return std::make_unique<WindowsLauncher>();
}

WatchedStart startWatchedGame(const std::string& workingFolder, const std::string& commandLine) {
    WindowsLauncher launcher;
    HANDLE process = nullptr;
    launcher.keep_ = &process;
    WatchedStart out;
    out.result = launcher.startGame(workingFolder, commandLine);
    if (out.result.started) out.program = std::make_unique<ProcessProgram>(process);
    return out;
}

std::string watcherProgram(const std::string& programFolder) {
    return programFolder + "framewise-cli.exe";
}

bool errorStreamIsTerminal() {
    return ::_isatty(::_fileno(stderr)) != 0;
}

} // namespace platform
