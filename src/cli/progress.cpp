/*
 * Formats durations and progress lines, and estimates the time left in a benchmark from how many
 * console dumps it has written. countdownToGo makes the estimate at the last dump and counts it
 * down from there, and progressLine wraps it as text. waitForGame looks at the dumps between
 * pauses and shows a line, either redrawn in place on a terminal or printed per change. It ends
 * when the game quits, when no dump comes within a limit that grows with the longest gap seen, or
 * when an interrupt comes while the game still runs.
 */
#include "cli/progress.h"

#include <algorithm>
#include <ostream>

namespace cli {

namespace {

// The stall limit is this many times the longest gap seen between dumps.
constexpr int kGapsBeforeStall = 4;

std::string twoDigits(long long n) {
    return (n < 10 ? "0" : "") + std::to_string(n);
}

} // namespace

// Negative durations show as 0:00. For example, 490 s gives "8:10" and 3723 s gives 1 h, 2 m and 3
// s, shown as "1:02:03".
std::string durationText(std::chrono::seconds s) {
    const long long total = std::max<long long>(0, s.count());
    const long long h = total / 3600, m = total / 60 % 60, sec = total % 60;
    if (h > 0) return std::to_string(h) + ":" + twoDigits(m) + ":" + twoDigits(sec);
    return std::to_string(m) + ":" + twoDigits(sec);
}

std::optional<double> countdownToGo(const results::DumpProgress& p, double elapsed,
                                    double sinceLastDump) {
    // The clamp keeps the time of the last dump between the start and now.
    sinceLastDump = std::clamp(sinceLastDump, 0.0, elapsed);
    // Judged on what the last dump showed: the time since then is play of the
    // next dump, not a slower pace of the dumps before it.
    const auto atLast = results::secondsToGo(p, elapsed - sinceLastDump);
    // Returns unchanged when there is no estimate yet or when every dump is written.
    if (!atLast || p.written >= p.total) return atLast;
    const double toCome = static_cast<double>(p.total - p.written);
    // A dump late past its share leaves the share of the dumps after it.
    return std::max(*atLast - sinceLastDump, *atLast * (toCome - 1) / toCome);
}

std::string progressLine(const results::DumpProgress& p, std::chrono::seconds elapsed) {
    return progressLine(p, elapsed, std::chrono::seconds(0));
}

std::string progressLine(const results::DumpProgress& p, std::chrono::seconds elapsed,
                         std::chrono::seconds sinceLastDump) {
    std::string line = std::to_string(p.written) + "/" + std::to_string(p.total) + " dumps, " +
                       durationText(elapsed) + " elapsed";
    // A finished count gets no estimate.
    if (p.written >= p.total) return line;
    const auto rest = countdownToGo(p, static_cast<double>(elapsed.count()),
                                    static_cast<double>(sinceLastDump.count()));
    if (!rest) return line + ", estimating the rest";
    // Counted down to nothing while the game still plays: later than estimated.
    if (*rest < 1) return line + ", the rest is due now";
    return line + ", about " +
           durationText(std::chrono::seconds(static_cast<long long>(*rest))) + " to go";
}

// Each pass reads running first, then the dumps, and only then decides. So the pass that finds the
// game ended has already shown what the game wrote before it quit.
WaitResult waitForGame(platform::RunningProgram& game, const std::string& mainFolder,
                       std::ostream& err, const WaitOptions& options,
                       const platform::ProgramPause& pause, const core::GameProfile& profile) {
    using clock = std::chrono::steady_clock;
    const auto start = clock::now();
    auto lastDump = start;
    clock::duration longestGap{0};
    WaitResult result;
    std::string shownLine;
    std::size_t shownWidth = 0;
    bool first = true;

    auto show = [&](const std::string& line) {
        if (options.terminal) {
            // Blanks wipe what a longer line left.
            err << '\r' << line
                << std::string(shownWidth > line.size() ? shownWidth - line.size() : 0, ' ');
            shownWidth = line.size();
        } else {
            err << line << '\n';
        }
        err.flush();
        shownLine = line;
    };

    for (;;) {
        const bool running = game.running();
        const auto now = clock::now();
        if (auto p = results::dumpProgress(mainFolder, profile)) {
            // Only a change in the written count closes a gap; a change in the total alone does
            // not move lastDump.
            if (p->written != result.last.written) {
                longestGap = std::max(longestGap, now - lastDump);
                lastDump = now;
            }
            // first makes sure the first reading is shown even if it equals the
            // default-constructed last.
            const bool changed = first || !(*p == result.last);
            result.last = *p;
            const auto line =
                progressLine(*p, std::chrono::duration_cast<std::chrono::seconds>(now - start),
                             std::chrono::duration_cast<std::chrono::seconds>(now - lastDump));
            // On a terminal the line is redrawn whenever its text changes, since elapsed time
            // ticks. Otherwise a line is printed only when the progress itself changed.
            if (options.terminal ? line != shownLine : changed) show(line);
            first = false;
        }
        if (!running) {
            result.gameEnded = true;
            break;
        }
        // For example, a 10-minute floor with a longest gap of 4 minutes gives a 16-minute limit.
        const auto limit =
            std::max<clock::duration>(options.stallFloor, kGapsBeforeStall * longestGap);
        if (now - lastDump > limit) {
            result.quiet = std::chrono::duration_cast<std::chrono::seconds>(now - lastDump);
            break;
        }
        pause(game);
        // An interrupt counts only while the game still runs; if the game has just ended, the next
        // pass records gameEnded instead.
        if (options.interrupted && options.interrupted() && game.running()) {
            result.interrupted = true;
            break;
        }
    }
    // Ends the line that was redrawn in place, so later output starts on a fresh line.
    if (options.terminal && shownWidth > 0) err << '\n';
    err.flush();
    return result;
}

} // namespace cli
