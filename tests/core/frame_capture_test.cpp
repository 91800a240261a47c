// Frame times captured at each swap: the log's shapes, cutting it into the
// engine's plays, and the figures of a play.
#include "core/frame_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

using namespace core;

namespace {

const std::string kFacts = "os,cpu,gpu,ram,kernel,driver,cpuscheduler\n"
                           "Debian GNU/Linux 12 (bookworm),Intel Xeon Processor,,24683612,6.1,,\n";

std::string row(double us, double elapsedNs) {
    return "224.82," + std::to_string(static_cast<long>(us)) + ",100,0,0,0,0,0,0,0,1.97926," +
           std::to_string(static_cast<long long>(elapsedNs)) + "\n";
}

std::string captureText(const std::vector<double>& us) {
    std::string text = kFacts + kMangoHudFrameHeader + "\n";
    double at = 0;
    for (double t : us)
        text += row(t, at += t * 1000);
    return text;
}

// A stretch of menu frames, a load, then a play of `frames` frames of 4 ms
// with a 40 ms stall every 150th: the stand-in's draw mode in microseconds.
void addPlay(std::vector<double>& us, long frames, int menuFrames = 20) {
    us.insert(us.end(), static_cast<std::size_t>(menuFrames), 10000.0);
    us.push_back(50000);
    for (long k = 1; k <= frames; ++k)
        us.push_back(k % 150 == 0 ? 40000 : 4000);
}

// The engine's line for a play: its frames, timed from the start of the first
// to the start of the last.
PlayResult engineSays(long frames) {
    double ms = 0;
    for (long k = 1; k < frames; ++k)
        ms += k % 150 == 0 ? 40 : 4;
    const double fps = frames * 1000.0 / ms;
    return playResult(frames, std::round(ms / 100) / 10, std::round(fps * 10) / 10);
}

} // namespace

TEST(FrameCapture, DamagedCapturesKeepOnlyTheRowsBeforeTheFault) {
    const std::string whole = captureText({4000, 4100, 40000});
    struct Case {
        const char* name;
        std::string text;
        bool read;          // a capture at all
        bool damaged;
        std::size_t frames; // rows kept
    } cases[] = {
        {"whole", whole, true, false, 3},
        {"CR LF lines", [&] {
             std::string t;
             for (char c : whole) t += c == '\n' ? std::string("\r\n") : std::string(1, c);
             return t;
         }(), true, false, 3},
        {"truncated in a row", whole.substr(0, whole.size() - 7), true, true, 2},
        {"truncated after the header", kFacts + kMangoHudFrameHeader + "\n", true, false, 0},
        {"empty", "", false, false, 0},
        {"a CSV of another shape", "fps,frametime,elapsed\n1,2,3\n", false, false, 0},
        {"an older column set", kFacts + "fps,frametime,cpu_load,gpu_load,elapsed\n" +
                                    "224.8,4448,100,0,207224449\n", false, false, 0},
        {"the summary file", "0.1% Min FPS,1% Min FPS,97% Percentile FPS,Average FPS\n"
                             "22.3,51.7,235.7,221.7\n", false, false, 0},
        {"a row of words", captureText({4000}) + "fps,frametime,junk\n" + row(4000, 9e6), true, true, 1},
        {"a row with a field short", captureText({4000, 4000}) + "224.8,4000,100\n", true, true, 2},
        {"a clock that runs backwards", captureText({4000, 4000}) + row(4000, 1000), true, true, 2},
        {"a frame of no time", captureText({4000}) + row(0, 9e6), true, true, 1},
    };
    for (const auto& c : cases) {
        std::string why;
        const auto got = parseMangoHudLog(c.text, &why);
        ASSERT_EQ(got.has_value(), c.read) << c.name;
        if (!got) {
            EXPECT_FALSE(why.empty()) << c.name;
            continue;
        }
        EXPECT_EQ(got->damaged, c.damaged) << c.name << ": " << got->why;
        EXPECT_EQ(got->frames.size(), c.frames) << c.name;
        EXPECT_EQ(got->why.empty(), !c.damaged) << c.name;
    }
    const auto read = parseMangoHudLog(whole);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->frames[1].frameUs, 4100);
    EXPECT_EQ(read->frames[2].elapsedNs, 48100000);
    EXPECT_EQ(read->frames[0].cpuLoad, 100);
    EXPECT_EQ(read->frames[0].gpuTemp, 0); // no sensor reads 0
}

TEST(FrameCapture, ThePlaysTimeIsTakenAtTheFinestStepTheLineGives) {
    // "600 frames, 2.6 seconds: 230.8 fps": the rate pins the time to 1.1 ms.
    const PlayResult p = playResult(600, 2.6, 230.8);
    EXPECT_NEAR(p.seconds, 600 / 230.8, 1e-12);
    EXPECT_NEAR(p.resolutionSeconds, 600 * 0.05 / (230.8 * 230.8), 1e-12);
    // A line without a rate keeps its seconds and their half step.
    const PlayResult q = playResult(600, 2.6, 0);
    EXPECT_EQ(q.seconds, 2.6);
    EXPECT_EQ(q.resolutionSeconds, 0.05);
}

TEST(FrameCapture, PlaysAreCutWhereTheEngineSaysTheyWere) {
    std::vector<double> us;
    addPlay(us, 600);          // warm-up
    const std::size_t second = us.size() + 21;
    addPlay(us, 600);          // measured, same demo
    const std::size_t third = us.size() + 21;
    addPlay(us, 450);          // another demo
    us.insert(us.end(), 30, 10000.0);
    const auto cut = cutIntoPlays(us, {engineSays(600), engineSays(600), engineSays(450)});
    ASSERT_EQ(cut.size(), 3u);
    for (const auto& c : cut)
        EXPECT_TRUE(c.matched) << c.why;
    EXPECT_EQ(cut[0].first, 21u);
    EXPECT_EQ(cut[1].first, second);
    EXPECT_EQ(cut[2].first, third);
    EXPECT_EQ(cut[1].frameUs.size(), 600u);
    EXPECT_EQ(std::count(cut[1].frameUs.begin(), cut[1].frameUs.end(), 40000.0), 4);
}

TEST(FrameCapture, APlayThatCannotBeMatchedIsNamedAndNeverGuessed) {
    std::vector<double> one;
    addPlay(one, 600);
    struct Case {
        const char* name;
        std::vector<double> us;
        std::vector<PlayResult> plays;
        std::vector<bool> matched;
        const char* why; // of the first unmatched play
    } cases[] = {
        // The capture stopped after the first play (logging ran out, the file was cut).
        {"fewer plays than the run", one, {engineSays(600), engineSays(450)}, {true, false},
         "play 2 (450 frames): no stretch of the capture took"},
        // The engine's time disagrees with every stretch: a capture of another run.
        {"another run's capture", one, {playResult(600, 3.9, 153.8)}, {false},
         "play 1 (600 frames): no stretch"},
        // Three identical plays shown, two reported: the second cannot be told
        // from the third; the first is still the first.
        {"a play the engine did not report",
         [] {
             std::vector<double> us;
             for (int i = 0; i < 3; ++i) addPlay(us, 600);
             return us;
         }(),
         {engineSays(600), engineSays(600)}, {true, false},
         "play 2 (600 frames): more than one stretch of the capture fits it; not guessed"},
        {"no capture", {}, {engineSays(600)}, {false}, "play 1 (600 frames): no stretch"},
        {"a line without a time", one, {PlayResult{600, 0, 0.05}, engineSays(600)}, {false, true},
         "play 1 (600 frames): the engine's line gives no time to match"},
    };
    for (const auto& c : cases) {
        const auto cut = cutIntoPlays(c.us, c.plays);
        ASSERT_EQ(cut.size(), c.matched.size()) << c.name;
        bool named = false;
        for (std::size_t k = 0; k < cut.size(); ++k) {
            EXPECT_EQ(cut[k].matched, c.matched[k]) << c.name << " play " << k + 1 << cut[k].why;
            if (!cut[k].matched && !named) {
                EXPECT_EQ(cut[k].why.rfind(c.why, 0), 0u) << c.name << ": " << cut[k].why;
                EXPECT_TRUE(cut[k].frameUs.empty()) << c.name;
                named = true;
            }
        }
    }
}

TEST(FrameCapture, FiguresOfAPlayAtMicrosecondResolution) {
    // 996 frames of 4.2 ms and 4 of 40 ms: the 4 stalls hold 160 of 4343.2 ms.
    std::vector<double> us(996, 4200);
    us.insert(us.begin() + 150, 40000);
    us.insert(us.begin() + 300, 40000);
    us.insert(us.begin() + 450, 40000);
    us.insert(us.begin() + 600, 40000);
    const auto s = captureStats(us);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->frames, 1000u);
    EXPECT_NEAR(s->totalMs, 4343.2, 1e-9);
    // 1 % of the time is 43.4 ms: the second stall reaches it; 0.1 %: the first.
    EXPECT_NEAR(s->low1Fps, 25.0, 1e-9);
    EXPECT_NEAR(s->low01Fps, 25.0, 1e-9);
    // The 990th smallest of 1000 frames is a 4.2 ms frame, not a whole 4 or 5.
    EXPECT_NEAR(s->p99Ms, 4.2, 1e-9);
    EXPECT_NEAR(s->slowestMs, 40.0, 1e-9);
    EXPECT_EQ(s->stutterFrames, 4u);
    EXPECT_NEAR(s->stutterShare, 0.004, 1e-12);
    // With no stalls the lows are the frames' own rate.
    const auto even = captureStats(std::vector<double>(500, 2500));
    EXPECT_NEAR(even->low1Fps, 400.0, 1e-9);
    EXPECT_EQ(even->stutterFrames, 0u);
    EXPECT_FALSE(captureStats({}));
}

TEST(FrameCapture, ALowOnTheLogsClampIsSaidToBeClamped) {
    EXPECT_TRUE(lowStandsOnClamp(255));
    EXPECT_FALSE(lowStandsOnClamp(254));
    EXPECT_FALSE(lowStandsOnClamp(4));
}
