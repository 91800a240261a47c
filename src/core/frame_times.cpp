/*
 * Reads the engine's timedemo output and works figures out of it. parseEngineFigures checks a
 * result line piece by piece with takeNumber and takeLiteral; parseFrameLog applies it to the
 * log's first line, takes one whole number from each later line, and uses loggedFrames to tie
 * their count to the result line's frame count. playedOrder undoes the rotation of a buffer that
 * went round. frameStats sorts a copy to find the slowest frame, the 99th percentile and the
 * median, and gets the lows from lowFrameMs. No state is kept between calls.
 */
#include "core/frame_times.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numeric>

namespace core {

namespace {

// Consumes word only when s starts with it exactly; on a mismatch s is left as it was.
bool takeLiteral(std::string_view& s, std::string_view word) {
    if (s.substr(0, word.size()) != word) return false;
    s.remove_prefix(word.size());
    return true;
}

// A number as the engine prints it with %i, %d or %.1f: digits, at most one point.
bool takeNumber(std::string_view& s, double& value, bool whole) {
    std::size_t n = 0;
    bool point = false, digit = false;
    // The scan stops at the first character that is neither a digit nor the one allowed point;
    // with whole set, a point also ends it, so "12.5" yields 12 and leaves ".5".
    while (n < s.size()) {
        const char c = s[n];
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == '.' && !whole && !point) {
            point = true;
        } else {
            break;
        }
        ++n;
    }
    // A bare point or a leading sign gives no digit and fails here; the end check below refuses a
    // number that from_chars reads only in part.
    if (!digit) return false;
    const auto text = s.substr(0, n);
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    s.remove_prefix(n);
    return true;
}

} // namespace

std::optional<EngineFigures> parseEngineFigures(std::string_view line) {
    // Only trailing blanks and line ends are dropped: a leading blank, a doubled blank or "592.0
    // frames" makes a take fail.
    while (!line.empty() && (line.back() == ' ' || line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    EngineFigures f;
    double frames = 0;
    if (!takeNumber(line, frames, true) || !takeLiteral(line, " frames ") ||
        !takeNumber(line, f.seconds, false) || !takeLiteral(line, " seconds ") ||
        !takeNumber(line, f.fps, false) || !takeLiteral(line, " fps ") ||
        !takeNumber(line, f.minMs, false) || !takeLiteral(line, "/") ||
        !takeNumber(line, f.avgMs, false) || !takeLiteral(line, "/") ||
        !takeNumber(line, f.maxMs, false) || !takeLiteral(line, "/") ||
        !takeNumber(line, f.sdMs, false) || !takeLiteral(line, " ms") || !line.empty())
        return std::nullopt;
    // The count is bounded before the cast, since 2e9 fits even a 32-bit long.
    if (frames > 2e9) return std::nullopt;
    f.frames = static_cast<long>(frames);
    return f;
}

// The first frame has no time, so n frames give n - 1 times, capped at the buffer: 592 frames give
// 591, 5000 give 4096, and 0, 1 or a negative count give none.
std::size_t loggedFrames(long engineFrames) {
    if (engineFrames <= 1) return 0;
    return std::min(static_cast<std::size_t>(engineFrames - 1), kFrameLogCapacity);
}

// Same threshold as loggedFrames' cap: 4097 frames give exactly 4096 times and no wrap, while 4098
// wrap.
bool logWrapped(long engineFrames) {
    return engineFrames > 1 && static_cast<std::size_t>(engineFrames - 1) > kFrameLogCapacity;
}

std::optional<FrameLog> parseFrameLog(std::string_view text, std::string* why) {
    auto fail = [&](std::string reason) -> std::optional<FrameLog> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    FrameLog log;
    std::size_t lineNumber = 0;
    // A final line without "\n" is still read, and a text ending in "\n" adds no empty line, since
    // the loop stops at text.size(); an empty line in the middle fails as a frame time.
    for (std::size_t at = 0; at < text.size();) {
        auto end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        auto line = text.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        ++lineNumber;
        if (lineNumber == 1) {
            if (!takeLiteral(line, "# "))
                return fail("its first line is not the engine's \"# \" result line");
            log.engine = parseEngineFigures(line);
            if (!log.engine) return fail("its first line is not the engine's result line");
            continue;
        }
        double value = 0;
        auto rest = line;
        // Each later line must be a whole number alone on its line, at most the clamp; a point, a
        // minus sign or a blank fails.
        if (!takeNumber(rest, value, true) || !rest.empty() || value > kFrameLogClampMs)
            return fail("line " + std::to_string(lineNumber) +
                        " is not a frame time in whole milliseconds from 0 to 255");
        // Checked before the push, so one time too many fails rather than growing past the
        // capacity.
        if (log.ms.size() == kFrameLogCapacity)
            return fail("it holds more than " + std::to_string(kFrameLogCapacity) +
                        " frame times, more than the engine keeps");
        log.ms.push_back(static_cast<int>(value));
    }
    // An empty text never enters the loop; any other text set engine on its first line or returned
    // already, so the dereference below is reached only with engine set.
    if (lineNumber == 0) return fail("it is empty");
    // The count must match exactly: a result line of 592 frames needs 591 times.
    if (log.ms.size() != loggedFrames(log.engine->frames))
        return fail("it holds " + std::to_string(log.ms.size()) + " frame times where the " +
                    std::to_string(log.engine->frames) + " frames of its result line give " +
                    std::to_string(loggedFrames(log.engine->frames)));
    return log;
}

std::vector<int> playedOrder(const std::vector<int>& fileOrder, long engineFrames) {
    if (!logWrapped(engineFrames) || fileOrder.size() != kFrameLogCapacity) return fileOrder;
    // Time number k (from 1) went into slot (k - 1) % capacity; after the last,
    // number engineFrames - 1, the next slot holds the oldest time kept.
    const std::size_t oldest = static_cast<std::size_t>(engineFrames - 1) % kFrameLogCapacity;
    // For 5000 frames, 4999 times were written and oldest is 4999 % 4096 = 903: the output is
    // slots 903 to 4095, then 0 to 902.
    std::vector<int> out(fileOrder.begin() + static_cast<std::ptrdiff_t>(oldest), fileOrder.end());
    out.insert(out.end(), fileOrder.begin(), fileOrder.begin() + static_cast<std::ptrdiff_t>(oldest));
    return out;
}

// Takes its own copy to sort slowest first. For {30, 20, 20, 20, 10} and share 0.4 the target is
// 40: 30 falls short and 50 reaches it, giving 20. With every time 0 the target is 0, and the
// first time, 0, is returned.
int lowFrameMs(std::vector<int> ms, double share) {
    if (ms.empty()) return 0;
    std::sort(ms.begin(), ms.end(), std::greater<int>());
    const double total = std::accumulate(ms.begin(), ms.end(), 0.0);
    const double target = total * share;
    double sum = 0;
    for (int t : ms) {
        sum += t;
        if (sum >= target) return t;
    }
    // Reached only when the running sum never meets the target, as for a share above 1.
    return ms.back();
}

std::optional<FrameStats> frameStats(const std::vector<int>& ms) {
    if (ms.empty()) return std::nullopt;
    FrameStats s;
    s.frames = ms.size();
    s.totalMs = std::accumulate(ms.begin(), ms.end(), 0.0);
    std::vector<int> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    s.slowestMs = sorted.back();
    // Nearest rank: the ceil(0.99 n)-th smallest.
    const auto rank = static_cast<std::size_t>(std::ceil(0.99 * static_cast<double>(s.frames)));
    s.p99Ms = sorted[std::max<std::size_t>(rank, 1) - 1];
    auto rate = [](int frameMs) -> std::optional<double> {
        // A 0 ms low yields no rate instead of dividing by zero.
        if (frameMs <= 0) return std::nullopt;
        return 1000.0 / frameMs;
    };
    s.low1Fps = rate(lowFrameMs(ms, 0.01));
    s.low01Fps = rate(lowFrameMs(ms, 0.001));
    // For an even count this takes the lower of the two middle times. A median of 8 makes a
    // stutter anything above 16 ms, and a median of 0 counts as 1, so then only frames above 2 ms
    // stutter.
    const int median = std::max(sorted[(sorted.size() - 1) / 2], 1);
    s.stutterFrames = static_cast<std::size_t>(
        std::count_if(ms.begin(), ms.end(), [&](int t) { return t > 2 * median; }));
    s.stutterShare = static_cast<double>(s.stutterFrames) / static_cast<double>(s.frames);
    return s;
}

} // namespace core
