#include "platform/machine_load.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <unistd.h>

namespace platform {

namespace {

// Ticks every processor has spent busy (not idle or waiting on a disk) since boot,
// and all ticks: the first line of /proc/stat.
struct Ticks {
    double busy = 0, total = 0;
};

std::optional<Ticks> machineTicks() {
    std::ifstream in("/proc/stat");
    std::string cpu;
    unsigned long long user = 0, nice = 0, system = 0, idle = 0, iowait = 0, irq = 0,
                       softirq = 0, steal = 0;
    if (!(in >> cpu >> user >> nice >> system >> idle >> iowait >> irq >> softirq) || cpu != "cpu")
        return std::nullopt;
    in >> steal; // absent on old kernels
    Ticks t;
    // Guest time is already counted in user and nice.
    t.busy = static_cast<double>(user + nice + system + irq + softirq + steal);
    t.total = t.busy + static_cast<double>(idle + iowait);
    return t;
}

double seconds(const timeval& tv) { return static_cast<double>(tv.tv_sec) + tv.tv_usec / 1e6; }

// CPU seconds of this process (self) or of its children that have ended and
// been reaped, with theirs in turn.
double usage(int who) {
    rusage u{};
    if (::getrusage(who, &u) != 0) return 0;
    return seconds(u.ru_utime) + seconds(u.ru_stime);
}

std::optional<double> loadAverage() {
    std::ifstream in("/proc/loadavg");
    double one = 0;
    if (in >> one) return one;
    return std::nullopt;
}

std::string governor() {
    std::ifstream in("/sys/devices/system/cpu/cpu0/cpufreq/scaling_governor");
    std::string g;
    std::getline(in, g);
    return g;
}

class ProcLoadWatch : public LoadWatch {
  public:
    explicit ProcLoadWatch(Ticks start)
        : start_(start), wall_(std::chrono::steady_clock::now()), children_(usage(RUSAGE_CHILDREN)),
          self_(usage(RUSAGE_SELF)), loadStart_(loadAverage()) {}

    // The game's time is read whole from the kernel once it is reaped: nothing to keep.
    void sample() override {}

    std::optional<LoadFigures> finish() override {
        const auto end = machineTicks();
        const long hz = ::sysconf(_SC_CLK_TCK);
        const long processors = ::sysconf(_SC_NPROCESSORS_ONLN);
        if (!end || hz <= 0 || processors <= 0 || end->total <= start_.total) return std::nullopt;
        LoadFigures f;
        f.processors = static_cast<int>(processors);
        f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_).count();
        f.gameProcessorSeconds = usage(RUSAGE_CHILDREN) - children_;
        f.watcherProcessorSeconds = usage(RUSAGE_SELF) - self_;
        const double busy = (end->busy - start_.busy) / static_cast<double>(hz);
        // Counters tick at their own moments: a small negative rest is nothing.
        f.otherProcessorSeconds =
            std::max(0.0, busy - f.gameProcessorSeconds - f.watcherProcessorSeconds);
        f.governor = governor();
        f.loadAtStart = loadStart_;
        f.loadAtEnd = loadAverage();
        return f;
    }

  private:
    Ticks start_;
    std::chrono::steady_clock::time_point wall_;
    double children_, self_;
    std::optional<double> loadStart_;
};

} // namespace

std::unique_ptr<LoadWatch> watchLoad(std::int64_t) {
    auto start = machineTicks();
    if (!start) return nullptr;
    return std::make_unique<ProcLoadWatch>(*start);
}

} // namespace platform
