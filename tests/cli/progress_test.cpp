// The progress of a running benchmark: the dumps written against the dump list,
// the time spent and the estimate, when the wait ends, and the game it watches.
#include "cli/progress.h"

#include "core/game_profile.h"
#include "platform/files.h"
#include "support/fakes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <thread>

using namespace std::chrono_literals;
using testing_support::writeFile;

namespace {

class ScriptedGame : public platform::RunningProgram {
  public:
    std::function<bool()> isRunning;
    bool running() override { return isRunning(); }
};

// The count at the start of every line ("2/3"), in order.
std::vector<std::string> counts(const std::string& text, char lineEnd) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line, lineEnd);) {
        if (line.empty()) continue;
        out.push_back(line.substr(0, line.find(' ')));
    }
    return out;
}

struct Bench {
    testing_support::TempDir tmp;
    std::vector<std::string> dumps{"FRWb_3.lo", "FRWb_6.lo", "FRWb_3.hi"};
    std::size_t written = 0;
    Bench() { writeFile(tmp.path() / "FRWb_condump_list.ini", testing_support::crlf(dumps)); }
    // The game writes its next dump.
    void next() {
        if (written < dumps.size())
            writeFile(tmp.path() / dumps[written++], "MODE: 3, 640 x 480 f\n");
    }
};

} // namespace

TEST(ProgressLine, CountsElapsedTimeAndTheRest) {
    struct Case {
        results::DumpProgress p;
        std::chrono::seconds elapsed;
        std::string line;
    };
    const std::vector<Case> cases{
        {{0, 45}, 0s, "0/45 dumps, 0:00 elapsed, estimating the rest"},
        {{27, 45}, 754s, "27/45 dumps, 12:34 elapsed, about 8:22 to go"},
        {{1, 3}, 10s, "1/3 dumps, 0:10 elapsed, about 0:20 to go"},
        {{2, 12}, 1800s, "2/12 dumps, 30:00 elapsed, about 2:30:00 to go"},
        {{45, 45}, 3723s, "45/45 dumps, 1:02:03 elapsed"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cli::progressLine(c.p, c.elapsed), c.line);
}

// The settings still to come are weighed by the play times the game measured:
// a slower setting ahead is not counted at the pace of the faster ones behind.
TEST(ProgressLine, WeighsTheMeasuredPlayTimesOfTheSettingsToCome) {
    auto dump = [](double seconds, int runs) {
        std::string text = "MODE: 3, 640 x 480 f\n";
        for (int r = 0; r < runs; ++r) {
            std::ostringstream line;
            line << "1300 frames, " << seconds << " seconds: " << 1300 / seconds << " fps\n";
            text += line.str();
        }
        return text;
    };
    testing_support::TempDir tmp;
    writeFile(tmp.path() / "FRWb_condump_list.ini",
              testing_support::crlf({"FRWb_3.lo", "FRWb_6.lo", "FRWb_3.hi", "FRWb_6.hi"}));
    writeFile(tmp.path() / "FRWb_3.lo", dump(10, 3));
    writeFile(tmp.path() / "FRWb_6.lo", dump(20, 3));
    writeFile(tmp.path() / "FRWb_3.hi", dump(15, 3));
    auto p = results::dumpProgress(tmp.folder(), core::codProfile());
    ASSERT_TRUE(p);
    EXPECT_EQ(p->played, (std::vector<std::optional<double>>{30.0, 60.0, 45.0, std::nullopt}));
    // 150 s so far: 135 s of play, 5 s around each dump. FRWb_6.hi: 60 s as at
    // lo, times 1.5 as hi went at 640x480, and its 5 s; the pace alone said 50 s.
    EXPECT_EQ(cli::progressLine(*p, 150s), "3/4 dumps, 2:30 elapsed, about 1:35 to go");

    // OpenArena's result line, read in its own shape.
    const core::GameProfile& oa = *core::profileByKey("openarena");
    writeFile(tmp.path() / "FRWb_3.lo.txt",
              "1260 frames 28.5 seconds 44.2 fps 10.0/22.6/40.1/3.2 ms\n");
    auto q = results::dumpProgress(tmp.folder(), oa);
    ASSERT_TRUE(q);
    EXPECT_EQ(q->written, 1u);
    EXPECT_EQ(q->played.front(), 28.5);

    struct Case {
        const char* what;
        results::DumpProgress p;
        double elapsed;
        std::optional<double> toGo;
    };
    const std::vector<Case> cases{
        {"runs dumped one by one cost what the first run of their setting did",
         {1, 3, {"FRWb_3_1.lo", "FRWb_3_2.lo", "FRWb_3_3.lo"}, {true, false, false},
          {12.0, std::nullopt, std::nullopt}},
         14, 28},
        {"a level not measured yet: its resolution at the level before",
         {2, 3, {"FRWb_3.lo", "FRWb_6.lo", "FRWb_6.hi"}, {true, true, false},
          {10.0, 40.0, std::nullopt}},
         50, 40},
        {"a resolution not measured yet: the mean of its level",
         {2, 3, {"FRWb_3.lo", "FRWb_4.lo", "FRWb_6.lo"}, {true, true, false},
          {10.0, 20.0, std::nullopt}},
         30, 15},
        {"a written dump without a time is done, not to come",
         {2, 3, {"FRWb_3.lo", "FRWb_4.lo", "FRWb_6.lo"}, {true, true, false},
          {10.0, std::nullopt, std::nullopt}},
         40, 25},
        {"no measured times: the pace of the dumps", {2, 4}, 60, 60},
        {"nothing written yet", {0, 4}, 60, std::nullopt},
        {"all written", {4, 4}, 60, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(results::secondsToGo(c.p, c.elapsed), c.toGo);
    }
}

// While the game plays towards its next dump the estimate counts down from what
// the last dump showed; it never rises until a new dump comes. It used to rise,
// since the time spent on the dump in play was taken for a slower pace of all.
TEST(ProgressLine, TheEstimateNeverRisesBetweenTwoDumps) {
    struct Case {
        const char* what;
        results::DumpProgress p;
        double atLastDump;
        double late; // the least the estimate falls to: the dumps after the next
    };
    const std::vector<Case> cases{
        {"measured times: 2 dumps to come of 10 s play and 5 s around",
         {2, 4, {"FRWb_3.lo", "FRWb_6.lo", "FRWb_3.hi", "FRWb_6.hi"}, {true, true, false, false},
          {10.0, 20.0, std::nullopt, std::nullopt}},
         40, 0},
        {"no measured times: the pace of the dumps", {3, 4}, 381, 0},
        {"three of four to come at the pace", {1, 4}, 100, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto atDump = results::secondsToGo(c.p, c.atLastDump);
        ASSERT_TRUE(atDump);
        EXPECT_EQ(cli::countdownToGo(c.p, c.atLastDump, 0), atDump);
        double before = *atDump;
        for (double since = 0; since <= 3 * *atDump; since += 1) {
            const auto now = cli::countdownToGo(c.p, c.atLastDump + since, since);
            ASSERT_TRUE(now);
            EXPECT_LE(*now, before) << since;
            EXPECT_GE(*now, c.late) << since;
            before = *now;
        }
        // Counted down second by second while the play keeps its share.
        EXPECT_DOUBLE_EQ(*cli::countdownToGo(c.p, c.atLastDump + 1, 1), *atDump - 1);
    }
    // 3 of 4 written after 6:21: 2:07 to go at the pace so far. A minute into the
    // last dump 1:07 is left; three minutes in, the dump is later than that and
    // said to be due, where the pace of all would have grown to 3:07.
    EXPECT_EQ(cli::progressLine({3, 4}, 381s), "3/4 dumps, 6:21 elapsed, about 2:07 to go");
    EXPECT_EQ(cli::progressLine({3, 4}, 381s + 180s, 180s), "3/4 dumps, 9:21 elapsed, the rest is due now");
    EXPECT_EQ(cli::progressLine({3, 4}, 381s + 60s, 60s), "3/4 dumps, 7:21 elapsed, about 1:07 to go");
}

TEST(WaitForGame, ShowsEveryNewDumpUntilTheGameEnds) {
    for (bool terminal : {false, true}) {
        SCOPED_TRACE(terminal ? "terminal" : "plain lines");
        Bench bench;
        ScriptedGame game;
        game.isRunning = [&] { return bench.written < bench.dumps.size(); };
        std::ostringstream err;
        cli::WaitOptions options;
        options.terminal = terminal;
        auto result =
            cli::waitForGame(game, bench.tmp.folder(), err, options, [&] { bench.next(); }, core::codProfile());

        EXPECT_TRUE(result.gameEnded);
        EXPECT_EQ(std::make_pair(result.last.written, result.last.total), std::make_pair(std::size_t{3}, std::size_t{3}));
        const std::string text = err.str();
        if (terminal) {
            // One line, rewritten in place, ended once the wait is over.
            EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
            EXPECT_EQ(text.back(), '\n');
            EXPECT_EQ(counts(text.substr(0, text.size() - 1), '\r'),
                      (std::vector<std::string>{"0/3", "1/3", "2/3", "3/3"}));
        } else {
            EXPECT_EQ(text.find('\r'), std::string::npos);
            EXPECT_EQ(counts(text, '\n'), (std::vector<std::string>{"0/3", "1/3", "2/3", "3/3"}));
        }
    }
}

TEST(WaitForGame, GivesUpWhenNoNewDumpComesAndLeavesTheGameRunning) {
    Bench bench;
    bench.next();
    ScriptedGame game;
    int looks = 0;
    game.isRunning = [&] {
        ++looks;
        return true;
    };
    std::ostringstream err;
    cli::WaitOptions options;
    options.stallFloor = 100ms;
    auto result = cli::waitForGame(game, bench.tmp.folder(), err, options,
                                   [] { std::this_thread::sleep_for(10ms); }, core::codProfile());
    EXPECT_FALSE(result.gameEnded);
    EXPECT_EQ(std::make_pair(result.last.written, result.last.total), std::make_pair(std::size_t{1}, std::size_t{3}));
    EXPECT_GT(looks, 1);
    EXPECT_EQ(counts(err.str(), '\n'), (std::vector<std::string>{"1/3"}));
}

TEST(WatchedGame, RunsUntilTheGameQuitsAndAFailedStartHoldsNothing) {
    testing_support::TempDir tmp;
    auto game = testing_support::makeGameInstall(tmp.path() / "game");
    std::filesystem::copy_file(GAMESIM_PROGRAM, game.root / "CoDMP.exe",
                               std::filesystem::copy_options::overwrite_existing);
    writeFile(game.main() / "FRWb_quit.cfg", "seta name \"Watched\"\r\nquit\r\n");
    const std::string folder = game.root.string() + platform::folderSeparator();

    auto started = platform::startWatchedGame(folder, "CoDMP.exe +exec FRWb_quit.cfg");
    ASSERT_TRUE(started.result.started) << started.result.error;
    ASSERT_TRUE(started.program);
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (started.program->running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(started.program->running());
    // It ended by quitting, which saves the configuration it was given.
    EXPECT_NE(testing_support::readFile(game.main() / "config_mp.cfg").find("Watched"),
              std::string::npos);

    auto missing = platform::startWatchedGame(folder, "NoSuchGame.exe");
    EXPECT_FALSE(missing.result.started);
    EXPECT_FALSE(missing.result.error.empty());
    EXPECT_FALSE(missing.program);
}
