#pragma once
// A benchmark RUN left for Generate Results, as the window tells it when it
// opens: the window closes at RUN, so a player who starts it again must see
// at once that results wait.
#include <optional>
#include <string>

namespace results {

struct WaitingRun {
    std::string startTime; // as the run record gives it; empty when it cannot be read
};

// A run record stands in mainFolder and the game was started for it. A run
// never started is not waiting: Generate Results only clears it away.
std::optional<WaitingRun> waitingRun(const std::string& mainFolder);

// "A benchmark of Friday, December 04, 2026 07:30:05 PM is waiting: press
// Generate Results"; without a start time, "A benchmark is waiting: ...".
std::string waitingRunText(const WaitingRun& run);

} // namespace results
