#include "platform/machine_load.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <string>

namespace platform {

namespace {

double seconds(const FILETIME& t) {
    ULARGE_INTEGER v;
    v.LowPart = t.dwLowDateTime;
    v.HighPart = t.dwHighDateTime;
    return static_cast<double>(v.QuadPart) / 1e7; // 100 ns units
}

// Busy seconds of every processor since boot: kernel time holds idle time.
bool machineBusy(double& busy) {
    FILETIME idle, kernel, user;
    if (!::GetSystemTimes(&idle, &kernel, &user)) return false;
    busy = seconds(kernel) + seconds(user) - seconds(idle);
    return true;
}

bool processSeconds(HANDLE process, double& used) {
    FILETIME created, exited, kernel, user;
    if (!::GetProcessTimes(process, &created, &exited, &kernel, &user)) return false;
    used = seconds(kernel) + seconds(user);
    return true;
}

// The active power plan's name, as the system's power library tells it; ""
// where it tells nothing (Wine's library knows no plans). Loaded by name, so
// that a system without it still measures the rest.
std::string powerPlan() {
    HMODULE power = ::LoadLibraryW(L"powrprof.dll");
    if (!power) return {};
    using ActiveFn = DWORD(WINAPI*)(HKEY, GUID**);
    using NameFn = DWORD(WINAPI*)(HKEY, const GUID*, const GUID*, const GUID*, UCHAR*, DWORD*);
    auto active = reinterpret_cast<ActiveFn>(
        reinterpret_cast<void*>(::GetProcAddress(power, "PowerGetActiveScheme")));
    auto name = reinterpret_cast<NameFn>(
        reinterpret_cast<void*>(::GetProcAddress(power, "PowerReadFriendlyName")));
    std::string plan;
    GUID* scheme = nullptr;
    if (active && name && active(nullptr, &scheme) == ERROR_SUCCESS && scheme) {
        wchar_t text[256] = {};
        DWORD size = sizeof text - sizeof(wchar_t);
        if (name(nullptr, scheme, nullptr, nullptr, reinterpret_cast<UCHAR*>(text), &size) ==
            ERROR_SUCCESS) {
            const int bytes =
                ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
            if (bytes > 1) {
                plan.resize(static_cast<std::size_t>(bytes));
                ::WideCharToMultiByte(CP_UTF8, 0, text, -1, plan.data(), bytes, nullptr, nullptr);
                plan.resize(static_cast<std::size_t>(bytes - 1));
            }
        }
        ::LocalFree(scheme);
    }
    ::FreeLibrary(power);
    // One line of the load record: no line break may come through.
    for (auto& c : plan)
        if (c == '\r' || c == '\n') c = ' ';
    return plan;
}

class WindowsLoadWatch : public LoadWatch {
  public:
    WindowsLoadWatch(HANDLE game, double busy, double gameStart, double selfStart)
        : game_(game), busy_(busy), gameStart_(gameStart), selfStart_(selfStart),
          wall_(std::chrono::steady_clock::now()) {}
    ~WindowsLoadWatch() override { ::CloseHandle(game_); }

    // The handle keeps the game's times readable after it ends.
    void sample() override {}

    std::optional<LoadFigures> finish() override {
        double busy = 0, game = 0, self = 0;
        if (!machineBusy(busy) || !processSeconds(game_, game) ||
            !processSeconds(::GetCurrentProcess(), self))
            return std::nullopt;
        SYSTEM_INFO info;
        ::GetSystemInfo(&info);
        LoadFigures f;
        f.processors = static_cast<int>(info.dwNumberOfProcessors);
        f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_).count();
        f.gameProcessorSeconds = game - gameStart_;
        f.watcherProcessorSeconds = self - selfStart_;
        f.otherProcessorSeconds = std::max(
            0.0, busy - busy_ - f.gameProcessorSeconds - f.watcherProcessorSeconds);
        f.governor = powerPlan();
        // Windows keeps no load average: those figures stay unknown.
        return f;
    }

  private:
    HANDLE game_;
    double busy_, gameStart_, selfStart_;
    std::chrono::steady_clock::time_point wall_;
};

} // namespace

std::unique_ptr<LoadWatch> watchLoad(std::int64_t gamePid) {
    if (gamePid <= 0) return nullptr;
    HANDLE game = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE,
                                static_cast<DWORD>(gamePid));
    if (!game) return nullptr;
    double busy = 0, gameStart = 0, self = 0;
    if (!machineBusy(busy) || !processSeconds(game, gameStart) ||
        !processSeconds(::GetCurrentProcess(), self)) {
        ::CloseHandle(game);
        return nullptr;
    }
    return std::make_unique<WindowsLoadWatch>(game, busy, gameStart, self);
}

} // namespace platform
