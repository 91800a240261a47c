// The stand-in in draw mode, under mangohud on a virtual display: its capture,
// cut into the plays its console reported, against the frame times it was
// scripted to take. The scripted times are the truth; what the capture may add
// to them is the wake-up of a sleeping thread on a busy machine, stated below.
#include "core/frame_capture.h"
#include "support/fakes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace core;
using testing_support::readFile;
using testing_support::writeFile;

namespace {

constexpr long kPlayFrames = 600; // a demo of (600 - 100) * 256 bytes
constexpr double kFrameMs = 4, kStallMs = 40;
constexpr long kStallEvery = 150;

// Tolerances, from the scheduler rather than the capture. The stand-in sleeps
// until each frame's time has passed since its last swap, so no frame can be
// shorter than scripted (less a timer's rounding between the stand-in's clock
// and mangohud's: 0.25 ms). It can be longer by the sleep's wake-up and the
// swap. Measured on this 2-core machine: 4 ms frames taking 4.27 to 4.30 ms
// and stalls 40.4 to 40.5 ms in the common case; with a load average of 6 to 7 (other builds on both cores), single 4 ms frames up to
// 14 ms late, stalls up to 4.1 ms late, the 99th percentile frame of 600 up to
// 13.8 ms and up to 24 frames of 4 ms woken past twice the median. So:
//  - each frame: at most 25 ms late; the stalls are exactly the scripted
//    frames (none is early, and no 4 ms frame was ever seen near 30 ms);
//  - the 1 % and 0.1 % lows stand on a stall: at most 10 ms late;
//  - P99 at most 12 ms over the 4 ms frame: on a busy machine the 99th
//    percentile of 600 frames is the scheduler's, not the game's;
//  - stutter counts the 4 stalls, plus at most 5 % of the frames woken late.
// The test prints each play's figures, for the tolerances to be checked again.
constexpr double kEarlyMs = 0.25, kLateFrameMs = 25, kLateStallMs = 10, kLateP99Ms = 12;
constexpr double kStallFloorMs = 30;
constexpr std::size_t kExtraStutter = kPlayFrames / 20;

bool hasMangoHud() {
    return std::system("command -v mangohud >/dev/null 2>&1") == 0;
}

std::vector<PlayResult> reportedPlays(const std::string& dump) {
    std::vector<PlayResult> plays;
    std::istringstream in(dump);
    for (std::string line; std::getline(in, line);) {
        long frames = 0;
        double seconds = 0, fps = 0;
        char tail = 0;
        if (std::sscanf(line.c_str(), "%ld frames, %lf seconds: %lf fps%c", &frames, &seconds, &fps,
                        &tail) == 3)
            plays.push_back(playResult(frames, seconds, fps));
    }
    return plays;
}

} // namespace

TEST(CaptureTruth, TheStandInsScriptedFramesAreWhatTheReportStandsOn) {
    if (!hasMangoHud()) GTEST_SKIP() << "mangohud is not installed";
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
    testing_support::TempDir dir;
    const fs::path game = dir.path() / "game", logs = dir.path() / "captures";
    fs::create_directories(game / "MAIN" / "demos");
    fs::create_directories(logs);
    writeFile(game / "MAIN" / "demos" / "bench.dm_2",
              std::string(static_cast<std::size_t>((kPlayFrames - 100) * 256), '\0'));
    writeFile(game / "MAIN" / "demos" / "bench.frametimes", "4 40 150\n");
    // A warm-up play and a measured one of the same demo: the cut must tell
    // them apart by order alone. The menu draws before the first play (logging
    // starts at a swap, its first row timing from before it) and after the
    // last, until the log is written.
    writeFile(game / "MAIN" / "go.cfg", "timedemo 1\n"
                                        "set nextdemo \"vstr second\"\n"
                                        "set second \"set nextdemo vstr finish; demo bench\"\n"
                                        "set finish \"condump plays.txt\"\n"
                                        "wait 100\n"
                                        "demo bench\n");
    // Logging stops, and the log is written, 12 s after the first frame: the
    // plays take about 6 s (8 s with both cores busy), and the menu draws for
    // 8 s more.
    const std::string command =
        "cd '" + game.string() + "' && MANGOHUD_CONFIG=output_folder=" + logs.string() +
        ",autostart_log=1,log_duration=12,log_interval=0,no_display LIBGL_ALWAYS_SOFTWARE=1 "
        "mangohud --dlsym '" GAMESIM_PROGRAM "' --draw --exit-when-idle --idle-frames=800 "
        "+exec go.cfg >'" + (dir.path() / "out.txt").string() + "' 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << readFile(dir.path() / "out.txt");
    ASSERT_EQ(WEXITSTATUS(status), 2) << readFile(dir.path() / "out.txt");

    const auto plays = reportedPlays(readFile(game / "MAIN" / "plays.txt"));
    ASSERT_EQ(plays.size(), 2u) << readFile(game / "MAIN" / "plays.txt");
    fs::path csv;
    for (const auto& e : fs::directory_iterator(logs))
        if (e.path().extension() == ".csv" &&
            e.path().filename().string().find("_summary") == std::string::npos)
            csv = e.path();
    ASSERT_FALSE(csv.empty()) << "mangohud wrote no log; " << readFile(dir.path() / "out.txt");
    std::string why;
    const auto capture = parseMangoHudLog(readFile(csv), &why);
    ASSERT_TRUE(capture) << why;
    ASSERT_FALSE(capture->damaged) << capture->why;
    std::vector<double> us;
    for (const auto& f : capture->frames)
        us.push_back(f.frameUs);

    const auto cut = cutIntoPlays(us, plays);
    ASSERT_EQ(cut.size(), 2u);
    std::fprintf(stderr, "captured %zu frames over %.3f s\n", us.size(),
                 std::accumulate(us.begin(), us.end(), 0.0) / 1e6);
    ASSERT_TRUE(cut[0].matched) << cut[0].why;
    ASSERT_TRUE(cut[1].matched) << cut[1].why;
    EXPECT_GT(cut[1].first, cut[0].first + kPlayFrames);
    for (const auto& play : cut) {
        // Frame by frame: the stalls where the script put them, and only there.
        for (long k = 1; k <= kPlayFrames; ++k) {
            const bool stall = k % kStallEvery == 0;
            const double scripted = stall ? kStallMs : kFrameMs;
            const double got = play.frameUs[static_cast<std::size_t>(k - 1)] / 1000;
            EXPECT_GE(got, scripted - kEarlyMs) << "frame " << k;
            EXPECT_LE(got, scripted + kLateFrameMs) << "frame " << k;
            EXPECT_EQ(got >= kStallFloorMs, stall) << "frame " << k << ": " << got << " ms";
        }
        // The figures of the truth: 596 frames of 4 ms, 4 of 40 ms (2544 ms).
        // 1 % of the time (25.4 ms) and 0.1 % both stand on a stall: 25 fps;
        // P99 is a 4 ms frame; the 4 stalls are the stutter.
        const auto s = captureStats(play.frameUs);
        ASSERT_TRUE(s);
        std::fprintf(stderr, "play at %zu: 1%% low %.2f fps, 0.1%% low %.2f fps, P99 %.3f ms, "
                             "slowest %.3f ms, stutter %zu, total %.1f ms\n",
                     play.first, s->low1Fps, s->low01Fps, s->p99Ms, s->slowestMs, s->stutterFrames,
                     s->totalMs);
        EXPECT_LE(s->low1Fps, 1000 / (kStallMs - kEarlyMs));
        EXPECT_GE(s->low1Fps, 1000 / (kStallMs + kLateStallMs));
        EXPECT_LE(s->low01Fps, 1000 / (kStallMs - kEarlyMs));
        EXPECT_GE(s->low01Fps, 1000 / (kStallMs + kLateStallMs));
        EXPECT_GE(s->p99Ms, kFrameMs - kEarlyMs);
        EXPECT_LE(s->p99Ms, kFrameMs + kLateP99Ms);
        EXPECT_GE(s->stutterFrames, 4u);
        EXPECT_LE(s->stutterFrames, 4u + kExtraStutter);
    }
}
