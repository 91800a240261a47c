#pragma once
// What a run's frame times say beyond its average: the engine's own figures from
// its result line, the per-frame log it writes at the end of a timedemo, and the
// figures the tool works out of that log. Plain arithmetic, so that every figure
// is checked against values worked out by hand.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// The engine keeps the times of at most this many frames, in a circular buffer,
// each clamped to kFrameLogClampMs; the first frame of a play has no time.
inline constexpr std::size_t kFrameLogCapacity = 4096;
inline constexpr int kFrameLogClampMs = 255;

// Said wherever a log holds only the end of a longer run.
inline constexpr const char* kLastFramesOnly = "the last 4,096 frames";
// Said of a report whose game writes no frame times.
inline constexpr const char* kNoFrameTimes = "frame times: not recorded by this game";

// "592 frames 3.6 seconds 163.0 fps 1.0/6.1/133.0/7.2 ms": the frame count, the
// time, the rate, and the shortest, mean and longest frame and their standard
// deviation in ms.
struct EngineFigures {
    long frames = 0;
    double seconds = 0, fps = 0;
    double minMs = 0, avgMs = 0, maxMs = 0, sdMs = 0;
};

// The figures of a line of exactly that shape (trailing blanks and line end aside).
std::optional<EngineFigures> parseEngineFigures(std::string_view line);

// How many frame times the engine logs for a play of that many frames.
std::size_t loggedFrames(long engineFrames);
// True when the engine's buffer went round: the log holds the last
// kFrameLogCapacity frame times only, and in rotated order.
bool logWrapped(long engineFrames);

struct FrameLog {
    std::optional<EngineFigures> engine; // from its "# " first line
    std::vector<int> ms;                 // in the order of the file
};

// The log's text: "# <result line>", then one whole number per line. Nothing,
// with why, for a text of any other shape.
std::optional<FrameLog> parseFrameLog(std::string_view text, std::string* why = nullptr);

// The log's frame times in the order the frames were played. The engine writes
// its buffer from slot 0, so once it has gone round the oldest time kept stands
// in the slot the next frame would have taken.
std::vector<int> playedOrder(const std::vector<int>& fileOrder, long engineFrames);

struct FrameStats {
    std::size_t frames = 0;
    double totalMs = 0;
    // Frame rates; absent when every frame took 0 ms (faster than the log measures).
    std::optional<double> low1Fps, low01Fps;
    int p99Ms = 0;
    int slowestMs = 0;
    std::size_t stutterFrames = 0;
    double stutterShare = 0; // of the frames, 0..1
};

// Nothing for no frames. The definitions are the guide's:
//  - the x % low is the frame rate of the frame at which the slowest frames,
//    taken slowest first, reach x % of the run's time;
//  - the 99th percentile is the smallest frame time that at least 99 % of the
//    frames do not exceed;
//  - a stutter frame takes more than twice the run's median frame time (a
//    median below 1 ms counting as 1 ms, the log's resolution).
std::optional<FrameStats> frameStats(const std::vector<int>& ms);

// The frame time at which the slowest frames reach share (0..1) of the total.
int lowFrameMs(std::vector<int> ms, double share);

} // namespace core
