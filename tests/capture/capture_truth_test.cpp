// The stand-in in draw mode, under mangohud on a virtual display: its capture,
// cut into the plays its console reported, against the frame times it was
// scripted to take. The scripted times are the truth; what the capture may add
// to them is the wake-up of a sleeping thread on a busy machine, stated below.
#include "core/frame_capture.h"
#include "platform/frame_capture.h"
#include "support/fakes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <sstream>
#include <string>
#include <sys/types.h>
#include <vector>

namespace fs = std::filesystem;
using namespace core;
using testing_support::readFile;
using testing_support::writeFile;

namespace {

constexpr long kPlayFrames = 600; // a demo of (600 - 100) * 256 bytes
constexpr double kFrameMs = 4, kStallMs = 40;
constexpr long kStallEvery = 150;

// The stand-in is scripted to take 4 ms frames with a 40 ms stall every 150th;
// it sleeps until a frame's time has passed since its last swap, so no frame is
// shorter than scripted, but a busy machine wakes it late (here, with a load
// average of 6 to 9 on 2 cores: 4 ms frames up to 90 ms late). So the truth a
// capture is held to is what the stand-in itself timed at each swap
// (--draw-log), and the script is held to what a sleeping thread can promise:
//  - script against the stand-in's own times: no frame early by more than the
//    two clocks' rounding (0.25 ms), each stall at least its 40 ms;
//  - capture against the stand-in's own times, frame by frame: mangohud stamps
//    the swap as it is called, the stand-in as it returns, and whatever lies
//    between (the swap itself, a preemption) moves time from one frame to the
//    next without adding any. Measured with a load average of 7 to 9: single
//    frames up to 106 ms apart, given back at the next; 0.1 ms when quiet. So:
//    at least 75 % of the frames agree within 1 ms (measured 97 to 100 % when
//    aligned on a quiet machine, 85 % beside the fault walk's parallel parts;
//    a cut one frame off agrees on none of the stalls, which the lows catch),
//    and the play's two totals within 12 ms at its end;
//  - the figures of the two. The lows and the slowest frame stand on one
//    frame, which may lose or gain what moved between the stamps: measured up
//    to 3 ms on a 78 ms frame (4 %). So lows within 5 %, slowest within 5 ms.
//    P99 stands on one frame too, a late 4 ms frame when the machine is busy:
//    measured up to 1.9 ms apart (0.1 ms when quiet), so within 3 ms. Stutter
//    within 8 frames (frames near twice the median fall either side of the
//    line when a late wake-up lands on them; measured within 2 when quiet and
//    4 apart beside the walk).
constexpr double kEarlyMs = 0.25, kTotalsAgreeMs = 12, kFrameAgreeMs = 1, kFramesAgreeShare = 0.75, kP99AgreeMs = 3, kSlowestAgreeMs = 5, kLowAgreeShare = 0.05;
constexpr std::size_t kStutterAgree = 8;

struct Shown {
    std::vector<double> us;
    std::vector<int> play;
};

Shown readShown(const fs::path& file) {
    Shown s;
    std::istringstream in(readFile(file));
    long long us = 0;
    int play = 0;
    while (in >> us >> play) {
        s.us.push_back(static_cast<double>(us));
        s.play.push_back(play);
    }
    return s;
}

std::vector<double> framesOfPlay(const Shown& s, int play) {
    std::vector<double> out;
    for (std::size_t i = 0; i < s.us.size(); ++i)
        if (s.play[i] == play) out.push_back(s.us[i]);
    return out;
}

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
        "--draw-log=" + (dir.path() / "shown.txt").string() + " +exec go.cfg >'" + (dir.path() / "out.txt").string() + "' 2>&1";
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
    if (!cut[0].matched || !cut[1].matched) {
        // Kept for whoever looks into it: the capture, the console's lines, and
        // what the stand-in showed.
        const fs::path keep = fs::path(CAPTURE_KEEP_DIR);
        fs::create_directories(keep);
        fs::copy_file(csv, keep / "capture.csv", fs::copy_options::overwrite_existing);
        fs::copy_file(game / "MAIN" / "plays.txt", keep / "plays.txt",
                      fs::copy_options::overwrite_existing);
        std::fprintf(stderr, "the capture and the plays are kept in %s\n", keep.c_str());
    }
    std::fprintf(stderr, "captured %zu frames over %.3f s\n", us.size(),
                 std::accumulate(us.begin(), us.end(), 0.0) / 1e6);
    ASSERT_TRUE(cut[0].matched) << cut[0].why;
    ASSERT_TRUE(cut[1].matched) << cut[1].why;
    EXPECT_GT(cut[1].first, cut[0].first + kPlayFrames);
    const Shown shown = readShown(dir.path() / "shown.txt");
    for (int k = 0; k < 2; ++k) {
        const auto& play = cut[static_cast<std::size_t>(k)];
        const std::vector<double> own = framesOfPlay(shown, k + 1);
        ASSERT_EQ(own.size(), static_cast<std::size_t>(kPlayFrames));
        // The script against what the stand-in timed.
        for (long f = 1; f <= kPlayFrames; ++f) {
            const double scripted = f % kStallEvery == 0 ? kStallMs : kFrameMs;
            EXPECT_GE(own[static_cast<std::size_t>(f - 1)] / 1000, scripted - kEarlyMs)
                << "frame " << f;
        }
        // The capture against it, frame by frame: the cut is where the play was.
        double captured = 0, timed = 0;
        std::size_t agree = 0;
        for (std::size_t f = 0; f < own.size(); ++f) {
            captured += play.frameUs[f];
            timed += own[f];
            if (std::abs(play.frameUs[f] - own[f]) <= kFrameAgreeMs * 1000) ++agree;
        }
        const double agreeShare = static_cast<double>(agree) / static_cast<double>(own.size());
        EXPECT_GE(agreeShare, kFramesAgreeShare);
        EXPECT_NEAR(captured / 1000, timed / 1000, kTotalsAgreeMs);
        const auto c = captureStats(play.frameUs);
        const auto t = captureStats(own);
        ASSERT_TRUE(c && t);
        std::fprintf(stderr,
                     "play %d at %zu: %.1f %% of frames within 1 ms, totals %.3f ms apart; captured 1%% low %.2f, 0.1%% "
                     "low %.2f fps, P99 %.3f, slowest %.3f ms, stutter %zu; shown %.2f, %.2f fps, "
                     "%.3f, %.3f ms, %zu\n",
                     k + 1, play.first, agreeShare * 100, std::abs(captured - timed) / 1000, c->low1Fps, c->low01Fps, c->p99Ms, c->slowestMs,
                     c->stutterFrames, t->low1Fps, t->low01Fps, t->p99Ms, t->slowestMs,
                     t->stutterFrames);
        EXPECT_NEAR(c->low1Fps, t->low1Fps, t->low1Fps * kLowAgreeShare);
        EXPECT_NEAR(c->low01Fps, t->low01Fps, t->low01Fps * kLowAgreeShare);
        EXPECT_NEAR(c->p99Ms, t->p99Ms, kP99AgreeMs);
        EXPECT_NEAR(c->slowestMs, t->slowestMs, kSlowestAgreeMs);
        EXPECT_LE(c->stutterFrames, t->stutterFrames + kStutterAgree);
        EXPECT_GE(c->stutterFrames + kStutterAgree, t->stutterFrames);
        // And both stand on the stalls: 4 of them, none lost.
        EXPECT_GE(c->stutterFrames, 4u);
        EXPECT_LE(c->low1Fps, 1000 / (kStallMs - kEarlyMs));
    }
}

// The watcher's part: the game started under capture, its log written when
// asked while the game still draws, in the folder the tool owns.
TEST(CaptureStart, TheLogIsWrittenWhenAskedWhileTheGameDraws) {
    if (!platform::frameCaptureAvailable()) GTEST_SKIP() << "mangohud is not installed";
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
    testing_support::TempDir dir;
    const fs::path game = dir.path() / "game";
    const fs::path logs = game / platform::kFrameCaptureFolder;
    fs::create_directories(game / "MAIN" / "demos");
    fs::create_directories(logs);
    fs::copy_file(GAMESIM_PROGRAM, game / "gamesim");
    writeFile(game / "MAIN" / "demos" / "bench.dm_2", std::string(300 * 256, '\0'));
    writeFile(game / "MAIN" / "demos" / "bench.frametimes", "4 40 150\n");
    writeFile(game / "MAIN" / "go.cfg", "timedemo 1\nset nextdemo \"condump plays.txt\"\n"
                                        "wait 100\ndemo bench\n");
    // Then the menu draws for up to 100 s, as a game waits for its player.
    auto started = platform::startCapturedGame(
        game.string() + "/", "gamesim --draw --exit-when-idle --idle-frames=10000 +exec go.cfg",
        logs.string());
    ASSERT_TRUE(started.result.started) << started.result.error;
    const auto pid = static_cast<pid_t>(started.result.processId);
    struct Ender {
        pid_t pid;
        ~Ender() { ::kill(pid, SIGKILL); }
    } ender{pid};
    ASSERT_TRUE(testing_support::waitFor([&] { return fs::exists(game / "MAIN" / "plays.txt"); },
                                         std::chrono::seconds(60)));
    const bool stopped = platform::stopFrameCapture(started.result.processId, logs.string(),
                                                    std::chrono::seconds(10));
    for (const auto& e : fs::directory_iterator(logs))
        std::fprintf(stderr, "in the capture folder: %s\n", e.path().filename().c_str());
    ASSERT_TRUE(stopped);
    EXPECT_TRUE(started.program->running()); // the game goes on
    fs::path csv;
    for (const auto& e : fs::directory_iterator(logs))
        if (e.path().filename().string().find("_summary") == std::string::npos) csv = e.path();
    ASSERT_FALSE(csv.empty());
    const auto capture = parseMangoHudLog(readFile(csv));
    ASSERT_TRUE(capture);
    EXPECT_FALSE(capture->damaged) << capture->why;
    std::vector<double> us;
    for (const auto& f : capture->frames)
        us.push_back(f.frameUs);
    const auto plays = reportedPlays(readFile(game / "MAIN" / "plays.txt"));
    ASSERT_EQ(plays.size(), 1u);
    const auto cut = cutIntoPlays(us, plays);
    ASSERT_TRUE(cut[0].matched) << cut[0].why;
    // Its two stalls are in it; the frame-by-frame truth is the test above's.
    ASSERT_EQ(cut[0].frameUs.size(), 400u);
    EXPECT_GE(std::count_if(cut[0].frameUs.begin(), cut[0].frameUs.end(),
                            [](double t) { return t >= (kStallMs - kEarlyMs) * 1000; }),
              2);
    // Asked again, once its game is gone: no answer, said at once.
    ::kill(pid, SIGKILL);
    ASSERT_TRUE(testing_support::waitFor([&] { return !started.program->running(); }));
    EXPECT_FALSE(platform::stopFrameCapture(started.result.processId, logs.string(),
                                             std::chrono::seconds(5)));
}
