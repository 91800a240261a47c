#include "core/frame_times.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<int> frames(std::initializer_list<std::pair<int, int>> runs) {
    std::vector<int> out;
    for (auto [count, ms] : runs)
        out.insert(out.end(), static_cast<std::size_t>(count), ms);
    return out;
}

struct StatsCase {
    const char* name;
    std::vector<int> ms;
    std::optional<double> low1, low01;
    int p99, slowest;
    std::size_t stutter;
    double share;
};

// Each row worked out by hand from the guide's definitions.
TEST(FrameStats, FiguresAgainstHandWorkedValues) {
    const std::vector<StatsCase> cases{
        // 1000 frames, 5045 ms: 1 % is 50.45 ms, which the 50 ms frame alone does not
        // reach, so the next (5 ms) does; 0.1 % is 5.045 ms, reached by the 50 ms frame.
        {"one slow frame", frames({{999, 5}, {1, 50}}), 200.0, 20.0, 5, 50, 1, 0.001},
        {"all frames equal", frames({{200, 8}}), 125.0, 125.0, 8, 8, 0, 0.0},
        // Fewer than 100 frames: the slowest alone is more than 1 % of the time.
        {"fewer than 100 frames", frames({{9, 4}, {1, 20}}), 50.0, 50.0, 20, 20, 1, 0.1},
        // 10200 ms: the four slowest 30 ms frames reach 102 ms; ten frames over 2 x 10 ms.
        {"a few slow frames", frames({{990, 10}, {10, 30}}), 1000.0 / 30, 1000.0 / 30, 10, 30,
         10, 0.01},
        // 1200 ms: one 40 ms frame reaches 12 ms; the 99th of 100 is a 40 ms one; a
        // 20 ms frame is twice the median, not more, so only the 40 ms ones stutter.
        {"three speeds", frames({{90, 10}, {5, 20}, {5, 40}}), 25.0, 25.0, 40, 40, 5, 0.05},
        // Faster than the log measures: no rate can be given, and a 0 ms median
        // counts as 1 ms, so nothing stutters.
        {"every frame 0 ms", frames({{50, 0}}), std::nullopt, std::nullopt, 0, 0, 0, 0.0},
        {"a 0 ms median", frames({{60, 0}, {40, 3}}), 1000.0 / 3, 1000.0 / 3, 3, 3, 40, 0.4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto s = core::frameStats(c.ms);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->frames, c.ms.size());
        ASSERT_EQ(s->low1Fps.has_value(), c.low1.has_value());
        if (c.low1) {
            EXPECT_NEAR(*s->low1Fps, *c.low1, 1e-9);
        }
        ASSERT_EQ(s->low01Fps.has_value(), c.low01.has_value());
        if (c.low01) {
            EXPECT_NEAR(*s->low01Fps, *c.low01, 1e-9);
        }
        EXPECT_EQ(s->p99Ms, c.p99);
        EXPECT_EQ(s->slowestMs, c.slowest);
        EXPECT_EQ(s->stutterFrames, c.stutter);
        EXPECT_NEAR(s->stutterShare, c.share, 1e-12);
    }
    EXPECT_FALSE(core::frameStats({}));
}

// The engine's own writing: time number k (from 1) into slot (k - 1) % 4096.
std::vector<int> engineBuffer(const std::vector<int>& played) {
    std::vector<int> slots(std::min<std::size_t>(played.size(), core::kFrameLogCapacity));
    for (std::size_t k = 1; k <= played.size(); ++k)
        slots[(k - 1) % core::kFrameLogCapacity] = played[k - 1];
    return slots;
}

TEST(FrameLog, ExactlyFullAndRotatedLogsComeBackInPlayedOrder) {
    for (std::size_t times : {std::size_t{10}, std::size_t{4095}, std::size_t{4096},
                              std::size_t{4097}, std::size_t{4099}, std::size_t{9000}}) {
        SCOPED_TRACE(times);
        std::vector<int> played;
        for (std::size_t k = 0; k < times; ++k)
            played.push_back(static_cast<int>((k * 7) % 256));
        const long engineFrames = static_cast<long>(times) + 1;
        EXPECT_EQ(core::loggedFrames(engineFrames), std::min(times, core::kFrameLogCapacity));
        EXPECT_EQ(core::logWrapped(engineFrames), times > core::kFrameLogCapacity);
        const std::vector<int> kept(played.end() - static_cast<std::ptrdiff_t>(
                                                       std::min(times, core::kFrameLogCapacity)),
                                    played.end());
        EXPECT_EQ(core::playedOrder(engineBuffer(played), engineFrames), kept);
    }
}

TEST(FrameLog, ReadsTheEnginesFileAndRefusesWhatItIsNot) {
    const auto figures = core::parseEngineFigures("592 frames 3.6 seconds 163.0 fps 1.0/6.1/133.0/7.2 ms");
    ASSERT_TRUE(figures);
    EXPECT_EQ(figures->frames, 592);
    EXPECT_DOUBLE_EQ(figures->seconds, 3.6);
    EXPECT_DOUBLE_EQ(figures->fps, 163.0);
    EXPECT_DOUBLE_EQ(figures->minMs, 1.0);
    EXPECT_DOUBLE_EQ(figures->avgMs, 6.1);
    EXPECT_DOUBLE_EQ(figures->maxMs, 133.0);
    EXPECT_DOUBLE_EQ(figures->sdMs, 7.2);
    EXPECT_FALSE(core::parseEngineFigures("1300 frames, 27.4 seconds: 47.4 fps"));
    EXPECT_FALSE(core::parseEngineFigures("592 frames 3.6 seconds 163.0 fps 1.0/6.1/133.0 ms"));

    const std::string head = "# 4 frames 0.1 seconds 40.0 fps 20.0/25.0/40.0/8.2 ms\n";
    auto log = core::parseFrameLog(head + "20\n40\n255\n");
    ASSERT_TRUE(log);
    EXPECT_EQ(log->engine->frames, 4);
    EXPECT_EQ(log->ms, (std::vector<int>{20, 40, 255}));

    const std::vector<std::pair<std::string, std::string>> bad{
        {head + "20\n40\n", "holds 2 frame times where the 4 frames"},
        {head + "20\n40\n256\n", "line 4 is not a frame time"},
        {head + "20\n-4\n3\n", "line 3 is not a frame time"},
        {"20\n40\n", "first line"},
        {"", "empty"},
    };
    for (const auto& [text, why] : bad) {
        SCOPED_TRACE(text);
        std::string reason;
        EXPECT_FALSE(core::parseFrameLog(text, &reason));
        EXPECT_NE(reason.find(why), std::string::npos) << reason;
    }
}

} // namespace
