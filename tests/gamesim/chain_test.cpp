// The scripts RUN writes, played through by the stand-in game.
#include "bench/levels.h"
#include "bench/run_files.h"
#include "bench/run_record.h"
#include "bench/script_chain.h"
#include "core/frame_times.h"
#include "game.h"
#include "results/dumps.h"
#include "results/report.h"
#include "support/fakes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <sstream>

using namespace gamesim;
using testing_support::readFile;

namespace {

// Builds the one-line label that SCOPED_TRACE shows for a failing choice. For example, levels
// {1,0,1,0}, modes 3 and 6, two runs, three per dump, no loop gives "levels1010 modes 3 6 runs 2
// con3".
std::string describe(const bench::RunChoices& c) {
    std::ostringstream s;
    s << "levels";
    // Without std::boolalpha the stream writes each bool as the digit 1 or 0, so the level mask
    // reads as a string of digits.
    for (bool l : c.levels)
        s << l;
    s << " modes";
    for (int m = 0; m < bench::kResolutionCount; ++m)
        if (c.resolutions[m]) s << ' ' << m;
    s << " runs " << c.runs << (c.threePerDump ? " con3" : " con1") << (c.loop ? " loop" : "");
    return s.str();
}

// Clears every resolution flag first, so only the listed mode indices are set, and each index must
// lie below kResolutionCount. Every choice gets the same single demo entry, selected at index 0.
bench::RunChoices choices(std::array<bool, 4> levels, std::vector<int> modes, int runs, bool three,
                          bool loop = false) {
    bench::RunChoices c;
    c.levels = levels;
    c.resolutions.fill(false);
    for (int m : modes)
        c.resolutions[m] = true;
    c.runs = runs;
    c.threePerDump = three;
    c.loop = loop;
    c.demoEntries = {"bench1.dm_2"};
    c.selectedDemo = 0;
    return c;
}

// A spread of choices: the corners, then pseudo-random ones from a fixed seed.
std::vector<bench::RunChoices> choiceTable() {
    // The fixed corners: all four levels at all twelve modes in both dump modes, the last level
    // alone at the lowest and the highest mode, and two levels at two modes.
    std::vector<bench::RunChoices> table = {
        choices({true, true, true, true}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 3, false),
        choices({true, true, true, true}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 3, true),
        choices({false, false, false, true}, {11}, 1, true),
        choices({false, false, false, true}, {0}, 1, false),
        choices({true, false, true, false}, {3, 6}, 2, true),
        choices({true, true, false, false}, {3, 6}, 2, false),
    };
    // The seed is fixed, so the forty generated choices are the same on every test run and a
    // failure can be reproduced.
    std::uint32_t state = 12345;
    auto next = [&](std::uint32_t n) {
        // A linear congruential step that wraps modulo 2^32 on the unsigned type. The low eight
        // bits are shifted out before the modulo because the low bits of such a generator repeat
        // over short periods.
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % n;
    };
    for (int i = 0; i < 40; ++i) {
        std::array<bool, 4> levels{};
        // Redraws the whole mask until at least one level is chosen, because the chain needs a
        // first level to start from.
        while (std::none_of(levels.begin(), levels.end(), [](bool b) { return b; }))
            for (bool& l : levels)
                l = next(2);
        std::vector<int> modes;
        // Keeps each mode with a chance of about one in three, and redraws until at least one mode
        // is kept.
        while (modes.empty())
            for (int m = 0; m < bench::kResolutionCount; ++m)
                if (next(3) == 0) modes.push_back(m);
        // Gives one to three runs; next(2) converts to the threePerDump flag.
        table.push_back(choices(levels, modes, static_cast<int>(next(3)) + 1, next(2)));
    }
    return table;
}

// Gives the launch line that execs the first chosen level's script, which starts the chain.
// front() needs at least one chosen level, which every entry of choiceTable has.
std::string firstLevelCommand(const bench::RunChoices& c) {
    return "CoDMP.exe +exec " + bench::levelFileName(bench::chosenLevels(c).front());
}

// Dumps are the FRWb_ files that are neither scripts nor records.
std::set<std::string> dumpsIn(const std::filesystem::path& main) {
    std::set<std::string> dumps;
    for (const auto& name : testing_support::namesIn(main)) {
        const auto ext = std::filesystem::path(name).extension().string();
        // rfind with position 0 is a prefix test. The .cfg and .ini extensions are the script and
        // record files, which share the prefix.
        if (name.rfind("FRWb_", 0) == 0 && ext != ".cfg" && ext != ".ini") dumps.insert(name);
    }
    return dumps;
}

// The search resumes one past each match, so overlapping occurrences are counted too.
int countOf(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto p = text.find(what); p != std::string::npos; p = text.find(what, p + 1))
        ++n;
    return n;
}

// "FRWb_10_2.hi" -> 10
int modeOfDump(const std::string& name) {
    // std::stoi reads the leading digits after the five-character prefix and stops at the first
    // non-digit, so "3_1.lo" gives 3. It is used only on fixed-mode names.
    return std::stoi(name.substr(5));
}

std::string modeLine(int mode, const char* screen = "fullscreen") {
    const VideoMode v = *videoMode(mode);
    return "MODE: " + std::to_string(mode) + ", " + std::to_string(v.width) + " x " +
           std::to_string(v.height) + " " + screen + " hz:N/A\n";
}

} // namespace

TEST(GameSimChain, EveryChoiceRunsToQuitAndWritesExactlyTheListedDumps) {
    for (const auto& c : choiceTable()) {
        SCOPED_TRACE(describe(c));
        testing_support::TempDir dir;
        auto install = testing_support::makeGameInstall(dir.path());
        const auto listed =
            bench::writeRunScripts(install.main().string() + "/", c, bench::CustomSettings{}, core::codProfile());
        ASSERT_FALSE(listed.empty());

        Game game(install.root);
        game.start(firstLevelCommand(c));
        // A failed run prints the whole console, to show where the chain stopped.
        ASSERT_EQ(game.run(), Outcome::Quit) << game.console().dumpText();

        // Comparing sets catches both a dump written that was not listed and a listed dump that
        // was never written.
        EXPECT_EQ(dumpsIn(install.main()), std::set<std::string>(listed.begin(), listed.end()));
        // A duplicate name would collapse in the set, so equal sizes prove that no dump is listed
        // twice.
        EXPECT_EQ(listed.size(), std::set<std::string>(listed.begin(), listed.end()).size());
        for (const auto& name : listed) {
            const std::string dump = readFile(install.main() / name);
            const std::string mode = modeLine(modeOfDump(name));
            // A dump after a "Clear" may hold no mode line; the first of a
            // resolution, which gives the report its label, always does.
            const bool firstOfMode = c.threePerDump || name.find("_1.") != std::string::npos;
            // The positions are equal either when neither is found or when the first mode line is
            // the expected one, so no other mode line may come first.
            EXPECT_EQ(dump.find("MODE:"), dump.find(mode)) << name << "\n" << dump;
            if (firstOfMode) {
                EXPECT_NE(dump.find(mode), std::string::npos) << name << "\n" << dump;
            }
            // Each measured run prints one "seconds: " result line. A three-per-dump dump holds
            // all runs of its resolution; a one-per-dump dump holds one.
            EXPECT_EQ(countOf(dump, "seconds: "), c.threePerDump ? c.runs : 1) << name << "\n"
                                                                               << dump;
            // Dumps end their lines with a bare newline, never a carriage return.
            EXPECT_EQ(dump.find('\r'), std::string::npos);
        }
        EXPECT_EQ(readFile(install.main() / "config_mp.cfg").rfind("// generated by the game", 0),
                  0u);
    }
}

TEST(GameSimChain, LoopKeepsRunningAndRewritesItsDumps) {
    for (bool three : {false, true}) {
        testing_support::TempDir dir;
        auto install = testing_support::makeGameInstall(dir.path());
        // Two levels at modes 4 and 6, three runs, with the loop flag set, so the chain never
        // reaches its quit.
        const auto c = choices({true, true, false, false}, {4, 6}, 3, three, true);
        const auto listed = bench::writeRunScripts(install.main().string() + "/", c, {}, core::codProfile());
        Options options;
        // The frame cap is what ends the endless loop, hence FrameLimit rather than Quit.
        options.maxFrames = 20000;
        Game game(install.root, options);
        game.start(firstLevelCommand(c));
        EXPECT_EQ(game.run(), Outcome::FrameLimit);
        // The loop never leaves the first level.
        for (const auto& name : listed)
            EXPECT_EQ(std::filesystem::exists(install.main() / name), name.ends_with(".lo"))
                << name;
        for (const auto& name : listed)
            std::filesystem::remove(install.main() / name);
        EXPECT_EQ(game.runFrames(20000), Outcome::Running);
        for (const auto& name : listed) {
            if (name.ends_with(".lo")) {
                EXPECT_TRUE(std::filesystem::exists(install.main() / name)) << name;
            }
        }
    }
}

TEST(GameSimChain, LargeDemoOverflowsTheConsoleInThreePerDumpMode) {
    // Three plays of a 300 KiB demo print more lines than the console holds.
    for (std::size_t bytes : {std::size_t(4096), std::size_t(300 * 1024)}) {
        testing_support::TempDir dir;
        auto install = testing_support::makeGameInstall(dir.path());
        testing_support::writeFile(install.demos() / "bench1.dm_2", std::string(bytes, 'd'));
        const auto c = choices({true, false, false, false}, {3}, 3, true);
        bench::writeRunScripts(install.main().string() + "/", c, {}, core::codProfile());
        Game game(install.root);
        game.start(firstLevelCommand(c));
        ASSERT_EQ(game.run(), Outcome::Quit);
        const std::string dump = readFile(install.main() / "FRWb_3.lo");
        // Three results for the small demo, two for the large one, because the earliest result
        // scrolled out before the dump was taken.
        EXPECT_EQ(countOf(dump, "seconds: "), bytes == 4096 ? 3 : 2);
        // The dump is cut to what the console holds, however much was printed.
        EXPECT_LE(countOf(dump, "\n"), Console::kTotalLines);
    }
}

TEST(GameSimChain, CrashMidBenchmarkLeavesTheLaterDumpsUnwritten) {
    testing_support::TempDir dir;
    auto install = testing_support::makeGameInstall(dir.path());
    const auto c = choices({true, false, false, false}, {3, 6}, 2, false);
    const auto listed = bench::writeRunScripts(install.main().string() + "/", c, {}, core::codProfile());
    Options options;
    options.crashAfterPlays = 5; // warm-up and two runs at mode 3, warm-up and run 1 at mode 6
    Game game(install.root, options);
    game.start(firstLevelCommand(c));
    EXPECT_EQ(game.run(), Outcome::Crashed);
    // Only mode 3's two dumps exist, because the crash comes in run 1 at mode 6, before that run's
    // dump.
    EXPECT_EQ(dumpsIn(install.main()), (std::set<std::string>{"FRWb_3_1.lo", "FRWb_3_2.lo"}));
}

TEST(GameSimChain, DumpsReadBackIntoTheWorkedExampleResultLines) {
    // Plays in order: warm-up, runs a, b, c at 640x480, then the same at 1024x768.
    for (bool three : {true, false}) {
        testing_support::TempDir dir;
        auto install = testing_support::makeGameInstall(dir.path());
        testing_support::writeFile(install.demos() / "bench1.fps",
                                   "99 48.0 47.4 47.8 99 35.2 35.8 35.5\n");
        const auto c = choices({true, false, false, false}, {3, 6}, 3, three);
        const auto listed = bench::writeRunScripts(install.main().string() + "/", c, {}, core::codProfile());
        Game game(install.root);
        game.start(firstLevelCommand(c));
        ASSERT_EQ(game.run(), Outcome::Quit);

        testing_support::ScriptedDialogs dialogs;
        std::string report;
        results::DumpNotes notes;
        const auto mode = three ? results::DumpMode::ThreePerDump : results::DumpMode::OnePerDump;
        // The 3 is the number of runs per resolution the dumps are read back as.
        EXPECT_EQ(results::WriteResultLines(listed, mode, 3,
                                            results::DumpFolder(install.main().string() + "/",
                                                                core::codProfile()),
                                            report, dialogs, notes),
                  results::RowResult::Completed);
        // The averages work out as (48.0+47.4+47.8)/3 = 47.733, shown as 47.73, and
        // (35.2+35.8+35.5)/3 = 35.50. The byte-exact text includes the trailing space before the
        // first line's CRLF, which the last line lacks.
        EXPECT_EQ(report, "  (640x480)  48.0,  47.4,  47.8,   AVERAGE FPS:   47.73 \r\n"
                          " (1024x768)  35.2,  35.8,  35.5,   AVERAGE FPS:   35.50\r\n");
    }
}

TEST(GameSimChain, OnePerDumpDumpsHoldTheNextPlaysLoadingBlockAsOnTheEngine) {
    // "demo" loads at once, so the dump taken on the same line holds the next
    // play's mode line after the result; the dump after "Clear" holds none.
    testing_support::TempDir dir;
    auto install = testing_support::makeGameInstall(dir.path());
    Options windowed;
    windowed.windowed = true;
    const auto c = choices({true, false, false, false}, {3}, 3, false);
    const auto listed = bench::writeRunScripts(install.main().string() + "/", c, {}, core::codProfile());
    Game game(install.root, windowed);
    game.start(firstLevelCommand(c));
    ASSERT_EQ(game.run(), Outcome::Quit);
    // The windowed option makes the engine's mode line say "windowed".
    const std::string mode = modeLine(3, "windowed");
    for (const char* name : {"FRWb_3_1.lo", "FRWb_3_2.lo", "FRWb_3_3.lo"}) {
        SCOPED_TRACE(name);
        const std::string dump = readFile(install.main() / name);
        const auto result = dump.find("seconds: ");
        ASSERT_NE(result, std::string::npos) << dump;
        EXPECT_EQ(countOf(dump, "seconds: "), 1);
        // Index 7 is the run digit in names of the form "FRWb_3_N.lo".
        const bool first = name[7] == '1', last = name[7] == '3';
        // find returns npos, the largest size_t, when there is no mode line, so "before the
        // result" comes out false.
        EXPECT_EQ(dump.find(mode) < result, first) << dump;
        // Every dump but the last also holds the next play's mode line, after its own result.
        EXPECT_EQ(dump.find(mode, result) != std::string::npos, !last) << dump;
        // Each dump ends with the engine's line confirming the dump, then a blank line.
        EXPECT_TRUE(dump.ends_with(std::string("Dumped console text to ") + name + ".\n\n"))
            << dump;
    }
}

// OpenArena's engine writes each play's frame times where cl_timedemoLog says:
// every measured run into its own log, whose first line is that run's result
// line in its dump, and the warm-up plays into a log of their own.
TEST(GameSimChain, OpenArenaRunsEachWriteTheirOwnFrameLog) {
    for (bool three : {true, false}) {
        SCOPED_TRACE(three ? "three per dump" : "one per dump");
        testing_support::TempDir dir;
        Options oa;
        oa.openArena = true;
        // With a home path set, the game's files live under home/baseoa rather than under the
        // install.
        oa.homePath = (dir.path() / "home").string();
        const auto main = dir.path() / "home" / "baseoa";
        // One per dump, 1.2 MB: a play of 4,787 frames, longer than the engine's log
        // keeps (three such plays would overflow the console of one dump).
        const long frames = three ? 256 : 4787;
        testing_support::writeFile(main / "demos" / "bench1.dm_71",
                                   std::string(static_cast<std::size_t>(frames - 100) * 256, 'd'));
        testing_support::writeFile(main / "demos" / "bench1.fps", "300 310 320 330 340 350\n");
        auto c = choices({true, false, false, false}, {3, 6}, 2, three);
        c.demoEntries = {"bench1.dm_71"};
        const auto listed = bench::writeRunScripts(main.string() + "/", c, {},
                                                   core::openArenaProfile());
        Game game(dir.path() / "oa", oa);
        game.start("openarena +exec " + bench::levelFileName(bench::Normal));
        ASSERT_EQ(game.run(), Outcome::Quit) << game.console().dumpText();

        // The warm-up plays share one log, which is expected besides the one log for each run.
        std::set<std::string> expected{bench::kWarmUpLogFile};
        for (const auto& dump : listed) {
            const std::string text = readFile(main / (dump + ".txt"));
            const auto results = results::ExtractFpsValues(text, true, core::openArenaProfile().resultLine);
            // A three-per-dump dump holds both runs of its resolution; a one-per-dump dump holds
            // one.
            ASSERT_EQ(results.size(), three ? 2u : 1u) << text;
            std::size_t from = 0;
            for (int run = 1; run <= (three ? 2 : 1); ++run) {
                const std::string name = bench::frameLogName(dump, run);
                expected.insert(name);
                const std::string log = readFile(main / name);
                ASSERT_TRUE(log.starts_with("# ")) << name;
                // The count, starting at offset 2, runs through the newline itself, so the match
                // in the dump must also end its line there.
                const std::string line = log.substr(2, log.find('\n') - 1);
                // The run's own result line, in the order the runs played.
                const auto at = text.find(line, from);
                ASSERT_NE(at, std::string::npos) << name << "\n" << line;
                from = at + line.size();
                std::string why;
                const auto parsed = core::parseFrameLog(log, &why);
                ASSERT_TRUE(parsed) << name << ": " << why;
                EXPECT_EQ(parsed->engine->frames, frames);
                // The long play fills the log to its capacity, so its early frames are not kept.
                EXPECT_EQ(parsed->ms.size(), three ? 255u : core::kFrameLogCapacity);
                // A few slow frames among the rest, as the figures of the line say.
                const auto played = core::playedOrder(parsed->ms, parsed->engine->frames);
                EXPECT_EQ(*std::max_element(played.begin(), played.end()), parsed->engine->maxMs);
                // The slowest 0.1 % of frames must run below the average rate, because the play
                // holds slow frames.
                EXPECT_LT(core::frameStats(played)->low01Fps.value(), parsed->engine->fps);
            }
        }
        std::set<std::string> logs;
        // Any .log file beyond the expected set fails the comparison.
        for (const auto& name : testing_support::namesIn(main))
            if (name.ends_with(".log")) logs.insert(name);
        EXPECT_EQ(logs, expected);
        // The engine archives the cvar: the tool's restore must take it out again.
        EXPECT_NE(readFile(main / "q3config.cfg").find("seta cl_timedemoLog \""),
                  std::string::npos);
    }
}

// Sizes of the player's own on an engine that takes a custom mode: the chain
// asks for each through r_mode -1, and the report names every line with the size
// the engine's own mode line gives, in both dump modes, after the fixed modes.
TEST(GameSimChain, OpenArenaSizesOfYourOwnReportTheEnginesModeLine) {
    for (bool three : {true, false}) {
        SCOPED_TRACE(three ? "three per dump" : "one per dump");
        testing_support::TempDir dir;
        Options oa;
        oa.openArena = true;
        oa.windowed = true;
        oa.homePath = (dir.path() / "home").string();
        const auto main = dir.path() / "home" / "baseoa";
        testing_support::writeFile(main / "demos" / "bench1.dm_71", std::string(40000, 'd'));
        // The first and the last level at mode 3, two runs each.
        auto c = choices({true, false, false, true}, {3}, 2, three);
        c.demoEntries = {"bench1.dm_71"};
        // 640x480 is also mode 3, so the chain must not run it a second time as a size of its own.
        c.extraSizes = {{1920, 1080}, {1366, 768}, {640, 480}}; // the last is mode 3 again
        const std::string mainText = main.string() + "/";
        const auto listed = bench::writeRunScripts(mainText, c, {}, core::openArenaProfile());
        platform::LocalTime t{2026, 12, 12, 13, 30, 0, "Saturday, December 12, 2026", "PM"};
        // The run record, stamped with a fixed local time, is what compileReport reads the chosen
        // setup from.
        ASSERT_TRUE(bench::writeRunRecord(mainText, c, "own sizes", t));
        Game game(dir.path() / "oa", oa);
        game.start("openarena +exec " + bench::levelFileName(bench::Normal));
        ASSERT_EQ(game.run(), Outcome::Quit) << game.console().dumpText();

        // Each size once, named by its size; the fixed mode by its number.
        for (const char* name : {"FRWb_1920x1080", "FRWb_1366x768", "FRWb_3"}) {
            const std::string dump = std::string(name) + (three ? "" : "_1") + ".lo";
            EXPECT_NE(std::find(listed.begin(), listed.end(), dump), listed.end()) << dump;
        }
        // Three sizes times two levels, times the two runs when each run has its own dump: 6 dumps
        // in three-per-dump mode, 12 otherwise.
        EXPECT_EQ(listed.size(), (three ? 3u : 6u) * 2);

        testing_support::ScriptedDialogs dialogs;
        const auto report = results::compileReport(mainText, dialogs, core::openArenaProfile());
        ASSERT_EQ(report.cannotCompile, "");
        EXPECT_EQ(report.outcome, core::Outcome::Done) << report.text;
        // The fixed mode comes first, then the own sizes in the order they were given, with the
        // duplicate 640x480 named once.
        EXPECT_NE(report.text.find("RESOLUTIONS RUN:  640x480 1920x1080 1366x768 \r\n"),
                  std::string::npos)
            << report.text;
        // Two levels times three distinct sizes gives six settings.
        ASSERT_EQ(report.dumps.settings.size(), 6u);
        for (const auto& setting : report.dumps.settings) {
            const std::string text = readFile(main / (setting.runs.front().dump + ".txt"));
            const auto mode = text.find("MODE: ");
            ASSERT_NE(mode, std::string::npos);
            // Cuts the engine's mode line from "MODE: " up to, but not including, its newline.
            const std::string line = text.substr(mode, text.find('\n', mode) - mode);
            const std::string size = setting.resolution.width + "x" + setting.resolution.height;
            // The engine's mode line names the same size as the report's line.
            EXPECT_EQ(line.find(setting.resolution.width + " x " + setting.resolution.height),
                      line.find(", ") + 2)
                << line;
            EXPECT_NE(report.text.find(results::resolutionLabel(setting.resolution)),
                      std::string::npos);
            // Only the names of own sizes contain an 'x', as in "FRWb_1920x1080".
            const bool custom = setting.runs.front().dump.find('x') != std::string::npos;
            // Own sizes are asked for through r_mode -1, so their mode lines begin with -1.
            EXPECT_EQ(line.starts_with("MODE: -1, "), custom) << line;
            EXPECT_NE(line.find("windowed"), std::string::npos);
            if (custom)
                EXPECT_EQ(setting.runs.front().dump.substr(5, size.size()), size);
        }
        // Labels are padded to a width of 11. "(1920x1080)" fills it with no leading space, and
        // "(1366x768)" takes one, as " (1024x768)" does in the worked report.
        EXPECT_NE(report.text.find("\r\n(1920x1080) "), std::string::npos) << report.text;
        EXPECT_NE(report.text.find("\r\n (1366x768) "), std::string::npos) << report.text;
    }
}
