#pragma once
// How busy the machine was while the game played: the processors' time that
// programs other than the game (and this watcher) used, from the system's own
// counters. Read at the game's start and end; the watcher calls sample() about
// once a second so that figures only readable while the game runs are kept.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform {

struct LoadFigures {
    double seconds = 0;                // wall time watched
    double otherProcessorSeconds = 0;  // CPU time of every other program in it
    double gameProcessorSeconds = 0;   // the game's own, with its children
    double watcherProcessorSeconds = 0;
    int processors = 0;
    std::string governor;             // CPU frequency governor or power plan; "" when not told
    std::optional<double> loadAtStart, loadAtEnd; // 1-minute load average, where there is one
    // Other programs' CPU time per second watched, in processors (0.8 of 2).
    double otherProcessors() const { return seconds > 0 ? otherProcessorSeconds / seconds : 0; }
};

class LoadWatch {
  public:
    virtual ~LoadWatch() = default;
    // While the game runs, about once a second.
    virtual void sample() = 0;
    // Once the game has ended and been reaped; nothing when the system would
    // not tell its counters, so that no figure is made up.
    virtual std::optional<LoadFigures> finish() = 0;
};

// Starts watching the game started as process gamePid, a child of this process.
// Nothing when the system's counters cannot be read.
std::unique_ptr<LoadWatch> watchLoad(std::int64_t gamePid);

} // namespace platform
