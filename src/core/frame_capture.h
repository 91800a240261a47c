#pragma once
// Frame times captured at each buffer swap (mangohud's CSV log), cut into the
// measured plays with the engine's own result lines, and the figures worked out
// of them. Plain arithmetic and text, so every rule is checked on small fixtures.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// Where a report's frame-time figures come from, as the report says it.
inline constexpr const char* kCapturedAtEachFrame = "captured at each frame";
inline constexpr const char* kEngineLogWholeMs = "engine log, whole ms";
// Said of a Linux report when no capture could be made.
inline constexpr const char* kNotCapturedNoMangoHud =
    "frame times: not captured (mangohud is not installed)";
// Said beside a low that stands on frames the engine's log clamped.
inline constexpr const char* kClampedLow = "clamped";

// The per-frame header mangohud 0.6.8 writes after its row of system facts.
inline constexpr const char* kMangoHudFrameHeader =
    "fps,frametime,cpu_load,gpu_load,cpu_temp,gpu_temp,gpu_core_clock,gpu_mem_clock,"
    "gpu_vram_used,gpu_power,ram_used,elapsed";

struct CapturedFrame {
    double frameUs = 0; // the time since the previous swap
    double cpuLoad = 0, gpuLoad = 0, cpuTemp = 0, gpuTemp = 0; // 0: no sensor
    double gpuCoreClock = 0, gpuMemClock = 0;
    double elapsedNs = 0; // since logging started
};

struct Capture {
    std::vector<CapturedFrame> frames; // in the order they were shown
    // The text did not end as a whole log does (a row cut short, a row of
    // another shape, time running backwards): the rows before the fault are
    // kept, the file is kept as written, and what the plays after it lose is
    // said of each of them.
    bool damaged = false;
    std::string why; // of the damage
};

// Nothing, with why, for a text that is not mangohud's log at all: empty, no
// frame header, or a header of another shape. A log whose rows stop early or
// go wrong part way is a damaged Capture with the rows before the fault.
std::optional<Capture> parseMangoHudLog(std::string_view text, std::string* why = nullptr);

// What the engine said of one timed play: its frame count and its time, with
// the half step of the figure it printed (0.05 for "27.4 seconds").
struct PlayResult {
    long frames = 0;
    double seconds = 0;
    double resolutionSeconds = 0.05;
};
// The engine's time of a play from its line, at the finest resolution it
// gives: frames over a rate printed to a tenth are closer than the seconds.
PlayResult playResult(long frames, double seconds, double fps);

struct CutPlay {
    bool matched = false;
    std::size_t first = 0;      // the play's first frame in the capture
    std::vector<double> frameUs; // its frame times, matched only
    std::string why;             // unmatched only: why not, in the player's words
};

// Cuts frameUs (every frame shown, in order) into the plays the engine timed,
// in order. A play's stretch is the earliest run of exactly its frame count,
// after the stretch of the play before it, whose time agrees with the engine's
// within the tolerance below. It is never guessed: a play is left unmatched,
// with why, when no stretch agrees, or when a second stretch agrees before the
// next play's (the capture holds a play the engine did not report, so which is
// which cannot be told). Plays after an unmatched one are still looked for.
//
// A stretch's time is that of all its frames, or of all but its last: the
// engine's clock starts as the first frame begins and is read as the last one
// begins or ends. Among stretches as close, the earliest is taken. The
// tolerance: the half step of the engine's printed figure, 1 ms for its whole-ms
// clock, 0.2 % of the play for the two clocks drifting apart, and 12 ms at
// each end for the engine reading its clock away from the swap on a busy
// machine. Stretches less than half a play apart are one place.
std::vector<CutPlay> cutIntoPlays(const std::vector<double>& frameUs,
                                  const std::vector<PlayResult>& plays);

// The figures of a play's captured frames, as the guide defines them for the
// engine's log (core/frame_times.h), at microsecond resolution.
struct CaptureStats {
    std::size_t frames = 0;
    double totalMs = 0;
    double low1Fps = 0, low01Fps = 0;
    double p99Ms = 0, slowestMs = 0;
    std::size_t stutterFrames = 0;
    double stutterShare = 0;
};
std::optional<CaptureStats> captureStats(const std::vector<double>& frameUs);

// True when the frame the x % low stands on sits at the engine log's clamp:
// the low then says "at least this slow", never the game's true figure.
bool lowStandsOnClamp(int lowFrameMs);

} // namespace core
