/*
 * Checks the console scripts that bench writes for a benchmark run. writeRunScripts output is
 * compared with stored folders, and level files are checked per level and per game profile. The
 * tests also cover which custom option is used in each group, the command line that starts the
 * chain, dump and log naming, and sizes of the player's own. ChainWalker is a small interpreter of
 * the console language. It starts from the command line's +exec, follows exec, vstr and demo
 * endings, and records each condump target, so any generated chain can be run without the game.
 * choose and bareCustom build the shared inputs, and combinations feeds ChainWalker every shape of
 * run.
 */
#include "bench/bench.h"
#include "bench_test_support.h"
#include "core/textfile.h"
#include "support/fakes.h"

#include <array>
#include <deque>
#include <gtest/gtest.h>
#include <map>

namespace {

using bench::CustomSettings;
using bench::RunChoices;
using testing_support::TempDir;

// The demo list always has a decoy first entry and selects index 1, so any script that named the
// first entry instead of the selected one would differ from the stored files.
RunChoices choose(std::array<bool, 4> levels, std::vector<int> modes, int runs, bool threePerDump,
                  bool loop, std::string demoEntry = "bench1.dm_2") {
    RunChoices c;
    c.levels = levels;
    c.resolutions = {};
    for (int m : modes)
        c.resolutions[static_cast<std::size_t>(m)] = true;
    c.runs = runs;
    c.threePerDump = threePerDump;
    c.loop = loop;
    c.demoEntries = {"other.dm_2", demoEntry};
    c.selectedDemo = 1;
    return c;
}

// Custom settings with no option selected in the groups whose lines may be left out.
CustomSettings bareCustom() {
    CustomSettings s;
    s.chr_text = {};
    s.gen_text = {};
    s.opt_bilinear = s.opt_trilinear = false;
    s.opt_texture_16 = s.opt_texture_32 = false;
    // Wall marks and brass are ticked and blood is not; every other option group has nothing
    // selected, so each test can turn on a single option and see only its effect.
    s.check_wall = true, s.check_brass = true, s.opt_blood = false;
    s.opt_dl_no = s.opt_dl_mo = s.opt_dl_ev = false;
    s.opt_wdl_f = s.opt_wdl_n = false;
    s.op_md_min = s.op_md_lo = s.op_md_nr = s.op_md_max = false;
    return s;
}

// An empty custom value ({}) is default-constructed, and the fixed levels ignore it.
struct ExampleCase {
    const char* fixture;
    RunChoices choices;
    CustomSettings custom;
};

TEST(RunScripts, WorkedExamplesAreWrittenByteForByte) {
    // The first two cases differ only in threePerDump; the last two use demo entries with two dots
    // and with no dot, and the last also writes a custom level with two modes.
    const ExampleCase cases[] = {
        {"example_con3", choose({true, true, false, false}, {3, 6}, 2, true, false), {}},
        {"example_con1", choose({true, true, false, false}, {3, 6}, 2, false, false), {}},
        {"example_loop", choose({true, false, false, false}, {4}, 3, false, true), {}},
        {"single_con3", choose({true, false, false, false}, {3}, 1, true, false, "a.b.dm_2"), {}},
        {"custom_con1", choose({false, false, false, true}, {0, 11}, 1, false, false, "nodot"),
         bareCustom()},
    };
    for (const auto& c : cases) {
        TempDir dir;
        auto names = bench::writeRunScripts(dir.folder(), c.choices, c.custom, core::codProfile());
        // The whole folder must match the stored one, and the returned names must equal the dump
        // list file stored with it, line for line.
        bench_test::expectSameFiles(dir.path(), c.fixture);
        EXPECT_EQ(core::readLines(bench_test::dataPath(c.fixture) / bench::kDumpListFile), names)
            << c.fixture;
    }
}

TEST(LevelFiles, FixedAndCustomLevelsMatchTheirTables) {
    auto lines = [](const std::string& rel) {
        return *core::readLines(bench_test::dataPath("levels/" + rel));
    };
    // Fixed levels take their lines from tables alone, so empty custom settings are passed.
    EXPECT_EQ(lines("FRWb_lo.cfg"), bench::levelFileLines(bench::Normal, {}, core::codProfile()));
    EXPECT_EQ(lines("FRWb_hi.cfg"), bench::levelFileLines(bench::High, {}, core::codProfile()));
    EXPECT_EQ(lines("FRWb_max.cfg"), bench::levelFileLines(bench::Maximum, {}, core::codProfile()));
    EXPECT_EQ(lines("custom_bare.cfg"), bench::levelFileLines(bench::Custom, bareCustom(), core::codProfile()));
}

TEST(LevelFiles, OnlyTheTickedLevelsAreWritten) {
    TempDir dir;
    // Only Normal and Maximum are ticked, so exactly their two level files must exist and the
    // other two must not.
    bench::writeRunScripts(dir.folder(), choose({true, false, true, false}, {3}, 1, true, false),
                           {}, core::codProfile());
    EXPECT_EQ(testing_support::readFile(bench_test::dataPath("levels/FRWb_lo.cfg")),
              testing_support::readFile(dir.path() / "FRWb_lo.cfg"));
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "FRWb_max.cfg"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "FRWb_hi.cfg"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "FRWb_custom.cfg"));
}

TEST(LevelFiles, CustomLinesFollowTheFirstSelectedOptionOfEachGroup) {
    struct Case {
        const char* name;
        // A lambda with no captures converts to this function pointer, which lets each case carry
        // its own change.
        void (*set)(CustomSettings&);
        std::vector<std::string> expected; // lines that must be present
        std::vector<std::string> absent;
    };
    // Each case makes one change to bareCustom, then lists lines that must appear and lines that
    // must not. With wall marks off, the single-blank line for 0 must appear and the double-blank
    // line for 1 must not. With trilinear ticked, the texture mode line still expected is the one
    // listed.
    const Case cases[] = {
        {"wall marks off uses one blank",
         [](CustomSettings& s) { s.check_wall = false; },
         {"seta cg_marks \"0\""},
         {"seta cg_marks  \"1\""}},
        {"low model detail",
         [](CustomSettings& s) { s.op_md_lo = true; },
         {"seta r_lodbias \"-100\"", "seta r_lodscale\"2\""},
         {}},
        {"first selected wins",
         [](CustomSettings& s) {
             // Entries 1 and 3 are both selected; the line for entry 1 must appear and the line
             // for entry 3 must not, so the first selected option in a group wins.
             s.chr_text = {false, true, false, true};
         },
         {"seta r_picmip2 \"1\""},
         {"seta r_picmip2 \"3\""}},
        {"trilinear is not read",
         [](CustomSettings& s) { s.opt_trilinear = true; },
         {"seta r_textureMode \"GL_LINEAR_MIPMAP_LINEAR\""},
         {}},
        {"bilinear and 16 bit",
         [](CustomSettings& s) { s.opt_bilinear = s.opt_texture_16 = true; },
         {"seta r_textureMode \"GL_LINEAR_MIPMAP_NEAREST\"", "seta r_texturebits \"16\""},
         {}},
        {"models only before everything",
         [](CustomSettings& s) { s.opt_dl_mo = s.opt_dl_ev = true; },
         {"seta r_dynamiclight \"2\""},
         {"seta r_dynamiclight \"1\""}},
        {"world light fastest",
         [](CustomSettings& s) { s.opt_wdl_f = true; },
         {"seta r_dlightQuality \"0\""},
         {}},
    };
    for (const auto& c : cases) {
        // Each case starts again from bareCustom, so no change carries over into the next case.
        CustomSettings s = bareCustom();
        c.set(s);
        auto lines = bench::levelFileLines(bench::Custom, s, core::codProfile());
        for (const auto& want : c.expected)
            EXPECT_NE(std::find(lines.begin(), lines.end(), want), lines.end())
                << c.name << ": " << want;
        for (const auto& unwanted : c.absent)
            EXPECT_EQ(std::find(lines.begin(), lines.end(), unwanted), lines.end()) << c.name;
        // Every custom level file, whatever its options, ends by running its continuation script.
        EXPECT_EQ("exec FRWb_cont_custom.cfg", lines.back()) << c.name;
    }
}

// A small model of the game's command buffer: enough of the console language to
// follow the chain from the command line to quit and record every dump it writes.
class ChainWalker {
  public:
    // The folder that exec reads script files from.
    explicit ChainWalker(std::filesystem::path main) : main_(std::move(main)) {}

    // condump targets in the order they ran; a run stops as soon as problems holds anything.
    std::vector<std::string> dumps;
    bool quit = false;
    std::vector<std::string> problems;

    // Queues an exec of everything after +exec, then runs commands from the front of the buffer
    // until quit, a problem, maxDumps dumps or the step cap. An empty buffer while a demo plays
    // stands for the demo ending, so the value of nextdemo is queued next. An empty buffer with no
    // demo playing means the chain has stalled.
    void run(const std::string& commandLine, std::size_t maxDumps) {
        const std::string exec = "+exec ";
        auto at = commandLine.find(exec);
        // Returning the void push_back ends run and records the reason in one statement.
        if (at == std::string::npos) return problems.push_back("no +exec on the command line");
        insert("exec " + commandLine.substr(at + exec.size()));
        // The step cap ends a chain that never quits and never reaches maxDumps, so a broken loop
        // fails instead of hanging.
        for (int steps = 0; steps < 20000 && !quit && problems.empty() && dumps.size() < maxDumps;
             ++steps) {
            if (buffer_.empty()) {
                if (!demoPlaying_) return problems.push_back("the chain stopped without quit");
                demoPlaying_ = false;
                // An unset nextdemo reads as empty, and inserting that adds nothing, so on the
                // next pass the buffer is still empty with no demo playing and the stall is
                // reported.
                insert(vars_["nextdemo"]);
                continue;
            }
            std::string cmd = buffer_.front();
            buffer_.pop_front();
            execute(cmd);
        }
    }

  private:
    std::filesystem::path main_;
    // The front is the next command to run; insert places new commands ahead of those still
    // waiting, as exec and vstr do in the console.
    std::deque<std::string> buffer_;
    // Values set by set, Set or seta, with one pair of surrounding quotes removed.
    std::map<std::string, std::string> vars_;
    bool demoPlaying_ = false;

    // Trims spaces only; a string of nothing but spaces becomes empty.
    static std::string trim(const std::string& s) {
        auto b = s.find_first_not_of(' ');
        if (b == std::string::npos) return {};
        return s.substr(b, s.find_last_not_of(' ') - b + 1);
    }

    // Splits at ';' and line ends outside quotes and puts the commands first in line.
    void insert(const std::string& text) {
        std::vector<std::string> cmds;
        std::string cur;
        bool quoted = false;
        for (char ch : text) {
            if (ch == '"') quoted = !quoted;
            if (!quoted && (ch == ';' || ch == '\n')) {
                cmds.push_back(trim(cur));
                cur.clear();
            } else {
                cur += ch;
            }
        }
        cmds.push_back(trim(cur));
        for (auto it = cmds.rbegin(); it != cmds.rend(); ++it)
            if (!it->empty()) buffer_.push_front(*it);
    }

    // The first word picks the action; any other word, such as wait, clear or vid_restart, is
    // ignored, because it neither changes the chain nor writes a dump.
    void execute(const std::string& cmd) {
        auto sp = cmd.find(' ');
        std::string word = cmd.substr(0, sp);
        std::string rest = sp == std::string::npos ? "" : trim(cmd.substr(sp + 1));
        if (word == "set" || word == "Set" || word == "seta") {
            auto nsp = rest.find(' ');
            std::string name = rest.substr(0, nsp);
            std::string value = nsp == std::string::npos ? "" : trim(rest.substr(nsp + 1));
            // Strips the quotes, so set nextdemo "vstr done0" stores vstr done0, ready to be
            // inserted as a command.
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                value = value.substr(1, value.size() - 2);
            vars_[name] = value;
        } else if (word == "vstr") {
            // An unset variable here is a problem, unlike nextdemo, which reads as empty.
            if (!vars_.count(rest)) return problems.push_back("vstr of unset variable " + rest);
            insert(vars_[rest]);
        } else if (word == "exec") {
            // Files are joined with newlines so that insert splits them into commands line by
            // line.
            auto lines = core::readLines(main_ / rest);
            if (!lines) return problems.push_back("exec of missing file " + rest);
            std::string text;
            for (const auto& l : *lines)
                text += l + "\n";
            insert(text);
        } else if (word == "demo") {
            // Any demo other than bench1 is reported, but it still counts as playing, so the chain
            // can go on.
            if (rest != "bench1") problems.push_back("demo " + rest);
            demoPlaying_ = true;
        } else if (word == "condump") {
            dumps.push_back(rest);
        } else if (word == "quit") {
            quit = true;
        }
    }
};

// Bit l of levelMask ticks levels[l], so 6 ticks High and Maximum, and 15 ticks all four.
struct Combination {
    int levelMask; // bit 0 Normal .. bit 3 Custom
    std::vector<int> modes;
    int runs;
    bool threePerDump, loop;
};

// Every level set on one shape of run, and every shape of run on a few level sets.
std::vector<Combination> combinations() {
    // The first loop gives 15 masks times 2 dump styles, 30 runs with modes 0 and 11 and 2 runs
    // each. The second gives 4 masks, 3 mode sets, 3 run counts, 2 dump styles and 2 loop
    // settings, 144 in all.
    std::vector<Combination> all;
    for (int mask = 1; mask < 16; ++mask)
        for (bool three : {false, true})
            all.push_back({mask, {0, 11}, 2, three, false});
    const std::vector<std::vector<int>> modeSets{
        {3}, {4, 6, 9}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}};
    for (int mask : {1, 6, 8, 15})
        for (const auto& modes : modeSets)
            for (int runs = 1; runs <= 3; ++runs)
                for (bool three : {false, true})
                    for (bool loop : {false, true})
                        all.push_back({mask, modes, runs, three, loop});
    return all;
}

TEST(RunScripts, EveryChoiceMakesAChainThatWritesTheDumpListInOrder) {
    for (const auto& c : combinations()) {
        std::array<bool, 4> levels{};
        for (int l = 0; l < 4; ++l)
            levels[static_cast<std::size_t>(l)] = c.levelMask & (1 << l);
        auto choices = choose(levels, c.modes, c.runs, c.threePerDump, c.loop);
        TempDir dir;
        auto names = bench::writeRunScripts(dir.folder(), choices, {}, core::codProfile());
        std::string label = "levels " + std::to_string(c.levelMask) + " modes " +
                            std::to_string(c.modes.size()) + " runs " + std::to_string(c.runs) +
                            (c.threePerDump ? " con3" : " con1") + (c.loop ? " loop" : "");

        // With three per dump, each mode writes one dump for all its runs; otherwise one per run.
        // Modes {4, 6, 9} with 3 runs give 9 dumps per level with one per dump, and 3 with three
        // per dump.
        const std::size_t perLevel = c.modes.size() * (c.threePerDump ? 1 : c.runs);
        ASSERT_EQ(bench::chosenLevels(choices).size() * perLevel, names.size()) << label;
        EXPECT_EQ(*core::readLines(dir.path() / bench::kDumpListFile), names) << label;

        ChainWalker walker(dir.path());
        // A loop never leaves the first level: follow it over two passes of its dumps.
        const std::size_t cap = c.loop ? 2 * perLevel : names.size() + 1;
        walker.run(bench::gameCommandLine(choices, core::GameFolders{core::codProfile()}), cap);
        EXPECT_EQ(std::vector<std::string>{}, walker.problems) << label;
        if (c.loop) {
            EXPECT_FALSE(walker.quit) << label;
            // The expected loop record is the first level's dumps twice over.
            std::vector<std::string> twice(names.begin(), names.begin() + perLevel);
            twice.insert(twice.end(), names.begin(), names.begin() + perLevel);
            EXPECT_EQ(twice, walker.dumps) << label;
            // No file written for a loop run may contain the text vstr continue.
            for (const auto& f : testing_support::namesIn(dir.path()))
                EXPECT_EQ(std::string::npos,
                          testing_support::readFile(dir.path() / f).find("vstr continue"))
                    << label << " " << f;
        } else {
            EXPECT_TRUE(walker.quit) << label;
            EXPECT_EQ(names, walker.dumps) << label;
        }
    }
}

// The command line execs the first ticked level in the order lo, hi, max, custom.
TEST(RunScripts, CommandLineStartsTheFirstTickedLevel) {
    struct Case {
        std::array<bool, 4> levels;
        const char* line;
    };
    const Case cases[] = {
        {{true, true, true, true}, "CoDMP.exe +exec FRWb_lo.cfg"},
        {{false, true, false, true}, "CoDMP.exe +exec FRWb_hi.cfg"},
        {{false, false, true, false}, "CoDMP.exe +exec FRWb_max.cfg"},
        {{false, false, false, true}, "CoDMP.exe +exec FRWb_custom.cfg"},
    };
    for (const auto& c : cases) {
        RunChoices choices;
        choices.levels = c.levels;
        EXPECT_EQ(c.line, bench::gameCommandLine(choices, core::GameFolders{core::codProfile()}));
    }
}

TEST(RunScripts, AllLevelsOnePerDumpListsTwentyFourDumps) {
    TempDir dir;
    auto names = bench::writeRunScripts(
        dir.folder(), choose({true, true, true, true}, {4, 11}, 3, false, false), {}, core::codProfile());
    // 4 levels times 2 modes times 3 runs, one dump each, is 24; names run from the first mode,
    // run and level to the last.
    ASSERT_EQ(24u, names.size());
    EXPECT_EQ("FRWb_4_1.lo", names.front());
    EXPECT_EQ("FRWb_11_3.cus", names.back());
}

} // namespace

// OpenArena's levels use the engine's own cvars, each checked against its cvarlist.
TEST(LevelFiles, OpenArenaLevelsSetTheEnginesCvarsFromFastToFinest) {
    const auto& oa = core::openArenaProfile();
    // Returns the text between a line's "seta cvar \"" prefix and its last character, the closing
    // quote. The prefix has one blank, so a line spaced otherwise reads as "(absent)".
    auto value = [](const std::vector<std::string>& lines, const std::string& cvar) {
        const std::string prefix = "seta " + cvar + " \"";
        for (const auto& l : lines)
            if (l.rfind(prefix, 0) == 0)
                return l.substr(prefix.size(), l.size() - prefix.size() - 1);
        return std::string("(absent)");
    };
    const auto lo = bench::levelFileLines(bench::Normal, {}, oa);
    const auto hi = bench::levelFileLines(bench::High, {}, oa);
    const auto max = bench::levelFileLines(bench::Maximum, {}, oa);
    // Each level file opens with the header comment and unbindall, and ends by running its own
    // continuation script.
    EXPECT_EQ(lo.front(), "// generated by Framewise - modify away........");
    EXPECT_EQ(lo[1], "unbindall");
    EXPECT_EQ(lo.back(), "exec FRWb_cont_lo.cfg");
    EXPECT_EQ(max.back(), "exec FRWb_cont_max.cfg");
    // Textures finer, more detail and effects from level to level.
    for (const auto& [cvar, l, h, m] : std::vector<std::array<std::string, 4>>{
             {"r_picmip", "1", "0", "0"},
             {"r_texturebits", "16", "32", "32"},
             {"r_subdivisions", "12", "4", "1"},
             {"r_lodbias", "1", "0", "-2"},
             {"r_ext_max_anisotropy", "2", "4", "16"},
             {"cg_marks", "0", "1", "1"},
             {"r_fastsky", "1", "0", "0"},
             {"com_maxfps", "1000", "1000", "1000"},
             {"r_swapInterval", "0", "0", "0"},
         }) {
        EXPECT_EQ(value(lo, cvar), l) << cvar;
        EXPECT_EQ(value(hi, cvar), h) << cvar;
        EXPECT_EQ(value(max, cvar), m) << cvar;
    }
    // Call of Duty's own cvars have no place in them.
    for (const auto& cvar : {"r_picmip2", "r_lodscale", "mss_volume", "cg_brass", "cg_blood"})
        EXPECT_EQ(value(max, cvar), "(absent)") << cvar;

    // One option in each of four groups: the fourth texture entry, wall marks, fastest world
    // lights and minimum model detail; each one maps to the value checked below.
    CustomSettings s = bareCustom();
    s.gen_text = {false, false, false, true}; // Lowest
    s.check_wall = true;
    s.opt_wdl_f = true; // fastest world lights: vertex lighting
    s.op_md_min = true;
    const auto custom = bench::levelFileLines(bench::Custom, s, oa);
    EXPECT_EQ(value(custom, "r_picmip"), "2");
    EXPECT_EQ(value(custom, "cg_marks"), "1"); // one blank here
    EXPECT_EQ(value(custom, "r_vertexLight"), "1");
    EXPECT_EQ(value(custom, "r_lodbias"), "2");
    EXPECT_EQ(value(custom, "r_subdivisions"), "20");
    EXPECT_EQ(custom.back(), "exec FRWb_cont_custom.cfg");
}

TEST(RunScripts, OpenArenaDumpsAreNamedSoItsCondumpTakesThem) {
    auto c = bench::RunChoices{};
    c.levels = {true, false, false, false};
    c.resolutions.fill(false);
    c.resolutions[0] = true;
    c.runs = 2;
    c.threePerDump = false;
    // The ".txt" suffix is added only to the condump target in the script, while dumpFiles keeps
    // the bare names.
    const auto script = bench::continuationScript(bench::Normal, c, ".txt");
    EXPECT_EQ(script.lines[1], "set dump0_1 \"condump FRWb_0_1.lo.txt\"");
    // The dump list keeps the names it always had.
    EXPECT_EQ(script.dumpFiles, (std::vector<std::string>{"FRWb_0_1.lo", "FRWb_0_2.lo"}));
}

// OpenArena's scripts print the engine's version cvar alone into a dump of its
// own before the plays, whose dumps never hold it; the dump list does not name it.
TEST(RunScripts, OpenArenaDumpsItsVersionApartBeforeThePlays) {
    testing_support::TempDir dir;
    // Two levels, one mode, three per dump, so one play dump per level.
    auto c = choose({true, false, true, false}, {3}, 1, true, false, "bench1.dm_71");
    const auto listed = bench::writeRunScripts(dir.folder(), c, {}, core::openArenaProfile());
    for (const char* level : {"FRWb_cont_lo.cfg", "FRWb_cont_max.cfg"}) {
        const auto lines = *core::readLines(dir.path() / level);
        ASSERT_GE(lines.size(), 4u);
        // Each continuation script ends by clearing the console, printing version alone, dumping
        // it to its own file, then running the master script.
        EXPECT_EQ(std::vector<std::string>(lines.end() - 4, lines.end()),
                  (std::vector<std::string>{"clear", "version", "condump FRWb_version.txt",
                                            "exec FRWb_master.cfg"}))
            << level;
    }
    // The version dump is left out of the list, which names only the two play dumps.
    EXPECT_EQ(listed, (std::vector<std::string>{"FRWb_3.lo", "FRWb_3.max"}));
}

// Each measured play names its own frame-time log before it starts, and the
// warm-up play names one of its own, so it never overwrites a run's log.
TEST(RunScripts, OpenArenaPlaysNameTheirFrameLogs) {
    auto c = bench::RunChoices{};
    c.levels = {true, false, false, false};
    c.resolutions.fill(false);
    c.resolutions[0] = true;
    c.runs = 2;
    c.demoEntries = {"bench1.dm_71"};
    c.selectedDemo = 0;
    for (bool three : {false, true}) {
        SCOPED_TRACE(three);
        c.threePerDump = three;
        // The last argument names the cvar that sets the frame-time log. With three per dump, each
        // run's log is named by mode and level with the run after it; with one per dump, the run
        // sits in the dump's base name and the log number stays at 1.
        const auto script = bench::continuationScript(bench::Normal, c, ".txt", "cl_timedemoLog");
        const auto master = bench::masterScriptLines(c, "cl_timedemoLog");
        auto holds = [](const std::vector<std::string>& lines, const std::string& line) {
            return std::find(lines.begin(), lines.end(), line) != lines.end();
        };
        if (three) {
            EXPECT_TRUE(holds(script.lines, "set log0_1 \"cl_timedemoLog FRWb_0.lo_1.log\""));
            EXPECT_TRUE(holds(script.lines, "set log0_2 \"cl_timedemoLog FRWb_0.lo_2.log\""));
            EXPECT_TRUE(holds(master, "Set bench0b \"vstr log0_2; wait; wait; demo bench1; set "
                                      "nextdemo vstr done0\""));
        } else {
            EXPECT_TRUE(holds(script.lines, "set log0_2 \"cl_timedemoLog FRWb_0_2.lo_1.log\""));
            EXPECT_TRUE(holds(master, "Set bench0b \"vstr log0_2; demo bench1; vstr dump0_1; "
                                      "Clear; set nextdemo vstr done0\""));
        }
        // The warm-up play sets FRWb_warmup.log before its demo, so it has a log of its own.
        EXPECT_TRUE(holds(master, "Set bench0a1 \"cl_timedemoLog FRWb_warmup.log; wait; wait; "
                                  "demo bench1; clear; set nextdemo vstr bench0a2\""));
        // Without the cvar, the scripts are as they always were.
        const auto plain = bench::masterScriptLines(c);
        for (const auto& line : plain)
            EXPECT_EQ(line.find("log"), std::string::npos) << line;
        // The log cvar adds exactly two lines here, one log variable for each of the two runs.
        EXPECT_EQ(bench::continuationScript(bench::Normal, c, ".txt").lines.size() +
                      2u,
                  script.lines.size());
    }
}

// A size of the player's own is asked for through the engine's custom mode and
// named by its size wherever a fixed mode stands by its number; a repeat of a
// ticked mode's size plays once, as that mode.
TEST(RunScripts, SizesOfYourOwnPlayAfterTheModesThroughTheCustomMode) {
    for (bool three : {true, false}) {
        SCOPED_TRACE(three ? "three per dump" : "one per dump");
        auto c = choose({true, false, false, false}, {6}, 1, three, false);
        // The 1024x768 entry repeats the size of ticked mode 6, so it plays once, as mode 6. Only
        // 1920x1080 and 2560x1440 get custom-mode plays and dumps of their own.
        c.extraSizes = {{1920, 1080}, {1024, 768}, {2560, 1440}};
        // A custom size sets r_mode -1 and its width and height, then restarts video. The master
        // ends by starting mode 6, and each size's done step goes on to the next size, skipping
        // the repeated 1024x768.
        const auto master = bench::masterScriptLines(c);
        const std::string bench1920 =
            "Set bench1920x1080 \"r_mode -1; r_customwidth 1920; r_customheight 1080;wait;"
            "vid_restart; clear; wait; wait; wait; wait; vstr bench1920x1080a1\"";
        EXPECT_NE(std::find(master.begin(), master.end(), bench1920), master.end());
        EXPECT_EQ(master.back(), "vstr bench6");
        const std::string done = three ? "Set done1920x1080 \"vstr dump1920x1080; vstr bench2560x1440\""
                                       : "Set done1920x1080 \"vstr dump1920x1080_1; Clear; vstr bench2560x1440\"";
        EXPECT_NE(std::find(master.begin(), master.end(), done), master.end());
        const std::vector<std::string> dumps =
            three ? std::vector<std::string>{"FRWb_6.lo", "FRWb_1920x1080.lo", "FRWb_2560x1440.lo"}
                  : std::vector<std::string>{"FRWb_6_1.lo", "FRWb_1920x1080_1.lo", "FRWb_2560x1440_1.lo"};
        EXPECT_EQ(bench::dumpFileNames(c), dumps);
        // Fields in order: year, month, day, hour, minute, second, longDate, amPm.
        platform::LocalTime t{2026, 12, 4, 19, 30, 5, "Friday, December 04, 2026", "PM"};
        const auto record = bench::runRecordLines(c, "", t);
        // These four record lines are fixed texts: "3", then the three extra sizes sorted by
        // width.
        EXPECT_EQ(std::vector<std::string>(record.begin() + 4, record.begin() + 8),
                  (std::vector<std::string>{"3", "1024x768", "1920x1080", "2560x1440"}));
    }
}

TEST(RunScripts, SizesOfYourOwnAreReadWithinTheirBounds) {
    struct Case {
        const char* text;
        std::vector<bench::ScreenSize> sizes;
        bool wrong;
    };
    const Case cases[] = {
        {"", {}, false},
        {"1920x1080", {{1920, 1080}}, false},
        {" 1920X1080 ,2560x1440,, 1920x1080", {{1920, 1080}, {2560, 1440}}, false},
        {"320x200 7680x4320", {{320, 200}, {7680, 4320}}, false},
        {"319x200", {}, true},
        {"7681x4320", {}, true},
        {"1920x", {}, true},
        {"01920x1080", {}, true},
        {"99999999999x1080", {}, true},
        {"1920x1080;quit", {}, true},
        {"800x600 1024x600 1280x720 1366x768 1920x1080", {}, true},
    };
    for (const auto& c : cases) {
        // The list starts out holding a size, so each case also shows that readExtraSizes replaces
        // it: with what it read, or with nothing when the text is refused.
        std::vector<bench::ScreenSize> sizes{{1, 1}};
        // The result holds a value only when the text is refused. Blanks and commas both separate
        // sizes, the x may be upper case and a repeated size is kept once. Bounds run from 320x200
        // to 7680x4320, and a leading zero, a missing height, stray text or five sizes are
        // refused.
        const auto wrong = bench::readExtraSizes(c.text, sizes);
        EXPECT_EQ(wrong.has_value(), c.wrong) << c.text;
        EXPECT_EQ(sizes, c.sizes) << c.text;
    }
}

// The command line's help for --res is made from the mode table and the profiles
// whose engine plays sizes of the player's own; it reads as it did when written out.
TEST(RunScripts, ResolutionsHelpNamesEveryModeAndTheGamesThatPlaySizesOfTheirOwn) {
    // The help lists every mode's size in mode-number order, then what that profile adds.
    EXPECT_EQ(bench::resolutionsHelp(),
              "resolutions as their texts: 320x240, 400x300, 512x384, 640x480, 800x600, "
              "960x720, 1024x768, 1152x864, 1280x1024, 1600x1200, 2048x1536, 856x480; "
              "for OpenArena also up to four sizes of your own, such as 1920x1080");
}
