// The installed command line, run as a program: a program folder holding
// framewise-cli, a game install whose CoDMP.exe is the stand-in game, and the
// exit status, output and messages a script would see.
#include "cli/cli.h"
#include "core/textfile.h"
#include "core/utf8.h"
#include "bench/run_command.h"
#include "flows/run.h"
#include "platform/launcher.h"
#include "locate/game_folder_guard.h"
#include "platform/files.h"
#include "platform/processes.h"
#include "platform/single_instance.h"
#include "results/archive_list.h"
#include "results/frame_times.h"
#include "results/messages.h"
#include "reports/report_chart.h"
#include "support/fakes.h"
#include "support/worked_example.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using testing_support::readFile;
using testing_support::waitFor;
using testing_support::writeFile;
namespace fs = std::filesystem;

namespace {

const std::string kData = FRAMEWISE_RESULTS_DATA;
const std::string& kWorked = testing_support::worked::kReportName;
using testing_support::worked::kFigures;
// The worked example's closing message as standard error prints it: lines end
// with a line feed alone.
const std::string kClosing = [] {
    std::string text;
    for (char c : testing_support::worked::kClosing)
        if (c != '\r') text += c;
    return text;
}();
// The worked example's choices.
const std::string kChoices = "--levels normal,high --res 640x480,1024x768";

struct Outcome {
    int status = -1;
    std::string out, err;
};

struct Install {
    testing_support::TempDir tmp;
    fs::path program = tmp.path() / "Framewise" / "framewise-cli";
    testing_support::GameInstall game = testing_support::makeGameInstall(tmp.path() / "game");
    std::string configBefore = readFile(game.main() / "config_mp.cfg");

    explicit Install(const std::string& gameOptions = {}) {
        fs::create_directories(program.parent_path() / "User Results");
        fs::copy_file(CLI_PROGRAM, program);
        fs::copy_file(GAMESIM_PROGRAM, game.root / "CoDMP.exe",
                      fs::copy_options::overwrite_existing);
        writeFile(game.demos() / "bench1.fps", kFigures);
        if (!gameOptions.empty()) writeFile(game.root / "gamesim.ini", gameOptions);
    }
    // The program's guard file stays in the user's guard folder after it exits, as
    // it must; a test's install takes its own along, or every run would add some.
    ~Install() {
        std::error_code ec;
        const std::string folder = fs::canonical(program.parent_path(), ec).string() + "/";
        fs::remove(platform::guardFile(platform::singleCopyFolder(), "framewise", folder), ec);
    }

    // Runs framewise-cli with args (already quoted for the shell), standard input closed.
    Outcome cli(const std::string& args) const {
        const fs::path out = tmp.path() / "out.txt", err = tmp.path() / "err.txt";
        const std::string command = "cd '" + tmp.path().string() + "' && '" + program.string() +
                                    "' " + args + " >'" + out.string() + "' 2>'" + err.string() +
                                    "' </dev/null";
        Outcome o;
        const int raw = std::system(command.c_str());
        o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        o.out = readFile(out);
        o.err = readFile(err);
        return o;
    }
    std::string gameArg() const { return "--game '" + game.root.string() + "'"; }

    fs::path archive() const { return program.parent_path() / "User Results"; }
    // The archived reports, without the system records beside them.
    std::vector<std::string> archived() const {
        std::vector<std::string> reports;
        for (auto& name : testing_support::namesIn(archive()))
            if (!results::isSystemRecordName(name) && !name.ends_with(results::kFrameTimesSuffix))
                reports.push_back(std::move(name));
        return reports;
    }
    // The game saves its configuration as the last thing before it quits; the tool
    // refuses to restore while its process is still there.
    bool quit() const {
        return waitFor([&] {
            return readFile(game.main() / "config_mp.cfg") != configBefore &&
                   !platform::programRunning(game.root.string() + platform::folderSeparator(),
                                             "CoDMP.exe");
        });
    }
    std::vector<std::string> toolFilesLeft() const {
        std::vector<std::string> left;
        for (const auto& n : testing_support::namesIn(game.main()))
            if (n.rfind("FRWb_", 0) == 0) left.push_back(n);
        return left;
    }
};

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

std::vector<std::string> lf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        auto end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// The printed report is the archived one, and from its start time on it is the
// worked example (the run's own name and time stand in lines 3 and 4).
// What it measured besides follows it, as report prints it.
void expectWorkedReport(const Install& in, const std::string& whole, std::size_t lines = 21) {
    const auto names = in.archived();
    ASSERT_EQ(names.size(), 1u);
    auto measured = whole.find("\n\nFRAME TIMES:\n");
    if (measured == std::string::npos) measured = whole.find("\n\n" + std::string(core::kNoFrameTimes));
    ASSERT_NE(measured, std::string::npos) << whole;
    EXPECT_NE(whole.find("\nMEASURED ON: ", measured), std::string::npos) << whole;
    EXPECT_NE(whole.find("\nLOAD: ", measured), std::string::npos) << whole;
    const std::string printed = whole.substr(0, measured + 1);
    const auto report = lf(printed);
    auto worked = core::splitLines(readFile(kData + kWorked));
    worked.resize(lines);
    ASSERT_EQ(report.size(), worked.size()) << printed;
    EXPECT_EQ(report[2], "      FILE:  " + names[0]);
    for (std::size_t i = 4; i < worked.size(); ++i)
        EXPECT_EQ(report[i], worked[i]) << "line " << i + 1;
    EXPECT_EQ(core::splitLines(readFile(in.archive() / names[0])), report);
}

// Every size and count a JSON document holds, wherever it stands, is a whole
// number (or null where nothing was measured): never the text of one. "runs" is
// a count, or the list of a setting's runs.
void expectSizesAreNumbers(const nlohmann::json& doc, const std::string& where = "") {
    static const std::set<std::string> counts{"width",  "height", "runs",     "frames",
                                              "processors", "baseline", "report", "run",
                                              "schema", "stutterFrames"};
    if (doc.is_array()) {
        for (std::size_t i = 0; i < doc.size(); ++i)
            expectSizesAreNumbers(doc[i], where + "[" + std::to_string(i) + "]");
        return;
    }
    if (!doc.is_object()) return;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string at = where + "." + it.key();
        // The system record is carried as the words it was gathered in.
        if (it.key() == "system") continue;
        if (counts.count(it.key()) && !(it.key() == "runs" && it->is_array()))
            EXPECT_TRUE(it->is_number_integer() || it->is_null()) << at << " is " << it->dump();
        expectSizesAreNumbers(*it, at);
    }
}

} // namespace

TEST(CliCycle, RunAndWaitInBothDumpModesPrintsTheReport) {
    for (bool onePerDump : {false, true}) {
        SCOPED_TRACE(onePerDump ? "one per dump" : "three per dump");
        Install in;
        auto o = in.cli("run " + in.gameArg() + " " + kChoices + " --yes --wait" +
                        (onePerDump ? " --one-per-dump" : ""));
        EXPECT_EQ(o.status, cli::kOk) << o.err;
        expectWorkedReport(in, o.out);
        // The last progress line counts every dump of the list.
        const auto messages = lf(o.err);
        auto last = std::find_if(messages.rbegin(), messages.rend(),
                                 [](const std::string& l) { return has(l, " dumps, "); });
        ASSERT_NE(last, messages.rend()) << o.err;
        EXPECT_EQ(last->substr(0, last->find(' ')), onePerDump ? "12/12" : "4/4");
        EXPECT_TRUE(has(o.err, kClosing)) << o.err;
        EXPECT_EQ(readFile(in.game.main() / "config_mp.cfg"), in.configBefore);
        EXPECT_TRUE(in.toolFilesLeft().empty());
    }
}

TEST(CliCycle, CrashIsToldByItsStatusAndThePartialReportIsKept) {
    // Play 6 is the first measured run at 1024x768, whose dump the crash prevents.
    Install in("--crash-after-plays=6\n");
    auto o = in.cli("run " + in.gameArg() + " " + kChoices + " --one-per-dump --yes --wait");
    EXPECT_EQ(o.status, cli::kGameCrashed) << o.err;
    EXPECT_TRUE(has(o.err, results::kPrematureTermination)) << o.err;
    expectWorkedReport(in, o.out, 16);
    EXPECT_EQ(readFile(in.game.main() / "config_mp.cfg"), in.configBefore);

    // The report lacks three of the four settings its header asks for.
    ASSERT_EQ(in.archived().size(), 1u);
    const std::string archived = readFile(in.archive() / in.archived()[0]);
    auto json = in.cli("report " + in.archived()[0] + " --json");
    EXPECT_EQ(json.status, cli::kOk) << json.err;
    EXPECT_TRUE(has(json.out,
                    "\"complete\": false,\n  \"missing\": [{\"level\": \"Normal\", "
                    "\"resolution\": \"1024x768\"}, {\"level\": \"High\", \"resolution\": "
                    "\"640x480\"}, {\"level\": \"High\", \"resolution\": \"1024x768\"}]"))
        << json.out;
    auto text = in.cli("report " + in.archived()[0]);
    EXPECT_TRUE(has(text.out, "Incomplete: these settings did not run: Normal 1024x768, High "
                              "640x480, High 1024x768."))
        << text.out;
    // Call of Duty records no frame times, and the command line says so plainly.
    EXPECT_TRUE(has(text.out, std::string("\n") + core::kNoFrameTimes + "\n")) << text.out;
    EXPECT_TRUE(has(json.out, "\"frameTimes\": null,\n  \"frameTimesNote\": \"frame times: "
                              "not recorded by this game\"\n}"))
        << json.out;
    EXPECT_FALSE(has(in.cli("report " + in.archived()[0] + " --csv").out, "low1Fps"));
    for (const auto& name : testing_support::namesIn(in.archive()))
        EXPECT_FALSE(name.ends_with(results::kFrameTimesSuffix)) << name;
    // Read, never rewritten.
    EXPECT_EQ(readFile(in.archive() / in.archived()[0]), archived);
}

TEST(CliCycle, RefusedChecksAndAGameThatCannotStartChangeNothing) {
    struct Case {
        const char* name;
        std::function<void(Install&)> prepare;
        std::string args;
        int status;
        std::string says;
    };
    const std::vector<Case> cases{
        {"the warning without --yes", {}, "", cli::kRefused, "give --yes"},
        // Unanswered, nothing was backed up yet; with --wait the command compiles.
        {"the warning says the backup comes with Yes", {}, "", cli::kRefused,
         "Framewise makes a backup of this file once you answer Yes."},
        {"the warning says where the backup goes once answered", {}, "", cli::kRefused,
         "(The CODConfig.cfg backup file is stored as CODconfig.bak once you answer Yes)"},
        {"the warning with --wait says the command compiles", {}, " --wait", cli::kRefused,
         "framewise-cli waits for it\nand generates the results."},
        // The window's words name its buttons; here the command to run.
        {"the warning names the command that compiles",
         {},
         "",
         cli::kRefused,
         "you will need to run\nframewise-cli results to generate results.\n\nWhen "
         "framewise-cli results compiles them, your config\n file will be RESTORED "
         "AUTOMATICALLY."},
        {"CoDMP.exe in another letter case",
         [](Install& in) { fs::rename(in.game.root / "CoDMP.exe", in.game.root / "codmp.exe"); },
         " --yes", cli::kRefused,
         "ERROR:  CallOfDuty Folder location invlaid!\n\nGive --game with the folder of "
         "CoDMP.exe."},
        {"no pak0.pk3", [](Install& in) { fs::remove(in.game.main() / "pak0.pk3"); }, " --yes",
         cli::kRefused, "ERROR!  No CallOfDuty PAK Files Detected!"},
        {"a CoDMP.exe that cannot run",
         [](Install& in) {
             fs::permissions(in.game.root / "CoDMP.exe",
                             fs::perms::owner_read | fs::perms::owner_write);
         },
         " --yes --wait", cli::kGameNotStarted, "ERROR: CallOfDuty could not be started."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Install in;
        if (c.prepare) c.prepare(in);
        auto o = in.cli("run " + in.gameArg() + c.args);
        EXPECT_EQ(o.status, c.status) << o.err;
        EXPECT_TRUE(has(o.err, c.says)) << o.err;
        // A question left open quotes no backup as made: none was.
        if (!has(c.args, "--yes")) {
            EXPECT_FALSE(has(o.err, "has made a backup")) << o.err;
            EXPECT_FALSE(has(o.err, "has been stored")) << o.err;
        }
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(readFile(in.game.main() / "config_mp.cfg"), in.configBefore);
        // A refused run leaves no record to compile; one whose game failed keeps it
        // with the backup, so that it can be started again.
        EXPECT_EQ(fs::exists(in.game.main() / "FRWb_setup.ini"), c.status == cli::kGameNotStarted);
        EXPECT_TRUE(in.archived().empty());
    }
}

TEST(CliCycle, ResultsCompilesARunStartedWithoutWaiting) {
    Install in;
    auto started = in.cli("run " + in.gameArg() + " " + kChoices + " --yes");
    ASSERT_EQ(started.status, cli::kOk) << started.err;
    EXPECT_TRUE(has(started.err, "framewise-cli results")) << started.err;
    EXPECT_EQ(started.out, "");
    ASSERT_TRUE(in.quit());

    auto o = in.cli("results " + in.gameArg());
    EXPECT_EQ(o.status, cli::kOk) << o.err;
    expectWorkedReport(in, o.out);
    EXPECT_TRUE(in.toolFilesLeft().empty());

    auto again = in.cli("results " + in.gameArg());
    EXPECT_EQ(again.status, cli::kNoResults);
    EXPECT_EQ(again.err, std::string(results::kNoResults) + "\nNo benchmark waits to be compiled in " +
                             in.game.main().string() + "/. Start one with: framewise-cli run --yes --wait\n");
}

// Every figure of every dump the game wrote stays: in an archived report, or in
// the dump itself, kept whole in the archive. A damaged dump costs its own line,
// and the command's status says something was wrong.
// Every kind of damaged dump at every place in the dump list, and a broken run
// record: each sound dump's figures stand in the archived report, a dump no
// report can hold is kept whole in <report>_unreported/ beside it, a dump cut
// short is averaged over what it holds, and the configuration is given back.
TEST(CliCycle, DamagedRunsLoseNoMeasuredFigure) {
    // Keeps the first keep results of the dump, then adds add more.
    const auto keepResults = [](int keep, int add) {
        return [=](const fs::path& dump) {
            std::string text;
            int results = 0;
            for (const auto& l : lf(readFile(dump))) {
                if (has(l, " fps") && ++results > keep) continue;
                text += l + "\n";
            }
            for (int i = 0; i < add; ++i)
                text += "1300 frames, 27.4 seconds: 12.3 fps\n";
            writeFile(dump, text);
        };
    };
    struct Kind {
        const char* what;
        std::function<void(const fs::path& dump)> damage;
        bool reported; // the report still holds a line of it
    };
    const Kind kinds[] = {
        {"emptied", [](const fs::path& d) { writeFile(d, ""); }, false},
        {"cut to two of its results", keepResults(2, 0), true},
        {"given a fourth result", keepResults(3, 1), false},
        {"left with console lines and no result", keepResults(0, 0), false},
    };

    // One benchmark played; every case compiles the same dumps as they stood.
    Install in;
    ASSERT_EQ(in.cli("run " + in.gameArg() + " " + kChoices + " --yes").status, cli::kOk);
    ASSERT_TRUE(in.quit());
    const fs::path played = in.tmp.path() / "played";
    fs::copy(in.game.main(), played, fs::copy_options::recursive);
    const auto dumps = *core::readLines(played / "FRWb_condump_list.ini");
    ASSERT_EQ(dumps.size(), 4u);
    const auto replay = [&] {
        fs::remove_all(in.game.main());
        fs::copy(played, in.game.main(), fs::copy_options::recursive);
        for (const auto& e : fs::directory_iterator(in.archive()))
            fs::remove_all(e.path());
    };
    const auto figuresOf = [](const std::string& bytes) {
        std::vector<std::string> figures;
        for (const auto& line : lf(bytes)) {
            const auto at = line.find("seconds: ");
            if (at != std::string::npos)
                figures.push_back(line.substr(at + 9, line.find(" fps") - at - 9));
        }
        return figures;
    };

    for (std::size_t position = 0; position < dumps.size(); ++position) {
        for (const auto& kind : kinds) {
            const std::string& damaged = dumps[position];
            SCOPED_TRACE(damaged + " (dump " + std::to_string(position + 1) + " of 4) " +
                         kind.what);
            replay();
            kind.damage(in.game.main() / damaged);
            const std::string damagedBytes = readFile(in.game.main() / damaged);

            auto o = in.cli("results " + in.gameArg());
            EXPECT_EQ(o.status, kind.reported ? cli::kOk : cli::kDamaged) << o.err;
            EXPECT_TRUE(in.toolFilesLeft().empty()) << o.err;
            EXPECT_EQ(readFile(in.game.main() / "config_mp.cfg"), in.configBefore);
            EXPECT_TRUE(has(o.err, kClosing)) << o.err;
            // The message names the damaged dump, and it alone.
            EXPECT_EQ(has(o.err, std::string(results::kDamagedDump) + damaged + " "),
                      !kind.reported)
                << o.err;
            for (const auto& other : dumps)
                if (other != damaged)
                    EXPECT_FALSE(has(o.err, results::kDamagedDump + other)) << o.err;

            std::vector<std::string> names;
            for (const auto& name : in.archived())
                if (fs::is_regular_file(in.archive() / name)) names.push_back(name);
            ASSERT_EQ(names.size(), 1u);
            const std::string report = readFile(in.archive() / names[0]);
            const fs::path beside =
                in.archive() / (names[0].substr(0, names[0].size() - 4) + "_unreported");
            if (kind.reported) {
                // No fault: its line holds the two results it has and averages
                // them, as a benchmark stopped early does; nothing is kept beside it.
                EXPECT_FALSE(fs::exists(beside));
                const auto two = figuresOf(damagedBytes);
                ASSERT_EQ(two.size(), 2u);
                EXPECT_TRUE(has(report, " " + two[0] + ",  " + two[1] + ",   AVERAGE FPS:"))
                    << report;
            } else {
                EXPECT_EQ(testing_support::namesIn(beside), std::vector<std::string>{damaged});
                EXPECT_EQ(readFile(beside / damaged), damagedBytes);
            }
            // Every figure of every sound dump, in its own line of the report.
            for (const auto& sound : dumps) {
                if (sound == damaged) continue;
                const auto figures = figuresOf(readFile(played / sound));
                ASSERT_EQ(figures.size(), 3u) << sound;
                EXPECT_TRUE(
                    has(report, " " + figures[0] + ",  " + figures[1] + ",  " + figures[2] + ","))
                    << sound << " is not in the report\n"
                    << report;
            }
        }
    }

    // A run record whose report name is broken: no report can be made, so the
    // run is set aside whole in the archive and the configuration given back.
    replay();
    auto record = *core::readLines(in.game.main() / "FRWb_setup.ini");
    record[9] = "broken";
    core::writeLines(in.game.main() / "FRWb_setup.ini", record);
    auto o = in.cli("results " + in.gameArg());
    EXPECT_EQ(o.status, cli::kDamaged) << o.err;
    EXPECT_TRUE(has(o.err, results::kDamagedRecord)) << o.err;
    EXPECT_TRUE(in.toolFilesLeft().empty()) << o.err;
    EXPECT_EQ(readFile(in.game.main() / "config_mp.cfg"), in.configBefore);
    for (const auto& dump : dumps)
        EXPECT_EQ(readFile(in.archive() / "FRWb_damaged_run_1" / dump), readFile(played / dump))
            << dump;
}

TEST(CliCycle, WaitGivesUpOnAGameThatWritesNoDumpAndLeavesItRunning) {
    Install in;
    // A game that starts, stays a few seconds without playing, then ends.
    writeFile(in.game.root / "CoDMP.exe", "#!/bin/sh\nsleep 3\ntouch ended\n");
    fs::permissions(in.game.root / "CoDMP.exe", fs::perms::owner_all);
    const auto start = std::chrono::steady_clock::now();
    auto o = in.cli("run " + in.gameArg() + " --yes --wait --stall-minutes 0.01");
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(o.status, cli::kGaveUpWaiting) << o.err;
    EXPECT_TRUE(has(o.err, "0 of 15 console dumps written")) << o.err;
    EXPECT_TRUE(has(o.err, "Stopped waiting; the game was left running.")) << o.err;
    EXPECT_LT(took, std::chrono::seconds(3));
    EXPECT_FALSE(fs::exists(in.game.root / "ended"));
    // Nothing was compiled: the run waits for results.
    EXPECT_TRUE(fs::exists(in.game.main() / "FRWb_setup.ini"));
    EXPECT_TRUE(in.archived().empty());
    EXPECT_TRUE(waitFor([&] { return fs::exists(in.game.root / "ended"); }));
}

TEST(CliCycle, ModeTheDisplayCannotShowRunsInTheFallbackModeAndTheChartSaysSo) {
    // 2048x1536 is refused by the display: the game plays it at 640x480, so the
    // report holds two 640x480 lines.
    Install in("--largest-mode=1600x1200\n");
    writeFile(in.game.demos() / "bench1.fps", "99.9 48.0 47.4 47.8 99.9 50.0 50.5 51.0\n");
    auto o =
        in.cli("run " + in.gameArg() + " --levels normal --res 640x480,2048x1536 --yes --wait");
    ASSERT_EQ(o.status, cli::kOk) << o.err;
    ASSERT_EQ(in.archived().size(), 1u);
    auto reading = reports::readReport((in.archive() / in.archived()[0]).string());
    ASSERT_TRUE(reading.table) << reading.error.message();
    const auto& t = *reading.table;
    ASSERT_EQ(t.rows.size(), 2u);
    EXPECT_EQ(t.rows[1].width + "x" + t.rows[1].height, "640x480");

    // One bar, the line that ran as asked; the other is said, not drawn over it.
    auto m = reports::chartOf(t);
    EXPECT_EQ(m.resolutions, std::vector<std::string>{"640x480"});
    ASSERT_EQ(m.series.size(), 1u);
    ASSERT_TRUE(m.series[0].bars[0]);
    EXPECT_EQ(m.series[0].bars[0]->valueText, "47.73");
    EXPECT_EQ(m.notes, std::vector<std::string>{"Normal 2048x1536 (ran at 640x480): not drawn, "
                                                "the 640x480 bar is the earlier line"});
    // Compared with itself: the same line pairs on both sides, and the second is listed.
    auto c = reports::compareReports(t, t);
    ASSERT_EQ(c.pairs.size(), 1u);
    EXPECT_EQ(c.pairs[0].other.valueText, "47.73");
    EXPECT_EQ(c.pairs[0].base.valueText, "47.73");
    const std::vector<std::string> second{"Normal 2048x1536 (ran at 640x480)"};
    EXPECT_EQ(c.onlyInOther, second);
    EXPECT_EQ(c.onlyInBase, second);
}

TEST(CliCycle, ReportAndListReadTheArchive) {
    Install in;
    fs::copy_file(kData + kWorked, in.archive() / kWorked);
    writeFile(in.archive() / "notes.txt", "my notes\r\n");

    auto list = in.cli("list");
    EXPECT_EQ(list.status, cli::kOk);
    std::vector<std::string> inWindowOrder;
    for (const auto& item : results::archiveItems(in.program.parent_path().string() + "/"))
        if (item != results::kPlaceholder)
            inWindowOrder.push_back(fs::path(item).filename().string());
    ASSERT_EQ(inWindowOrder.size(), 2u);
    // One line each: the file, then what the report says of itself.
    const std::map<std::string, std::string> line{
        {kWorked, kWorked + "  bench1  Friday, December 04, 2026  07:30:05 PM  No Comment"},
        {"notes.txt", "notes.txt  (not readable: expected the title line of a Framewise report)"}};
    EXPECT_EQ(lf(list.out),
              (std::vector<std::string>{line.at(inWindowOrder[0]), line.at(inWindowOrder[1])}));
    auto listJson = in.cli("list --json");
    EXPECT_EQ(listJson.status, cli::kOk);
    // Parsed, each report's fields in their order; and the layout scripts have read.
    const auto listDoc = nlohmann::ordered_json::parse(listJson.out);
    EXPECT_EQ(listDoc["schema"], reports::kReportJsonSchema);
    std::map<std::string, nlohmann::ordered_json> listed;
    for (const auto& item : listDoc.at("reports"))
        listed[item.at("file").get<std::string>()] = item;
    EXPECT_EQ(listed.at(kWorked),
              nlohmann::ordered_json({{"file", kWorked},
                                      {"demo", "bench1"},
                                      {"startTime", "Friday, December 04, 2026  07:30:05 PM"},
                                      {"startTimeIso", "2026-12-04T19:30:05"},
                                      {"comment", "No Comment"},
                                      {"complete", true}}));
    EXPECT_EQ(listed.at("notes.txt"),
              nlohmann::ordered_json({{"file", "notes.txt"},
                                      {"error", "expected the title line of a Framewise report"}}));
    EXPECT_TRUE(has(listJson.out, "{\n  \"schema\": 2,\n  \"reports\": [\n    {\"file\": \""))
        << listJson.out;

    auto csv = in.cli("report " + kWorked + " --csv");
    EXPECT_EQ(csv.status, cli::kOk) << csv.err;
    const std::string report = kWorked + ",bench1,2026-12-04T19:30:05,";
    EXPECT_EQ(csv.out,
              "file,demo,startTime,level,width,height,run1,run2,run3,average,sd,min,max,spread,"
              "status\n" +
                  report + "Normal,640,480,48.0,47.4,47.8,47.73,0.31,47.4,48.0,0.6 %,complete\n" +
                  report + "Normal,1024,768,35.2,35.8,35.5,35.50,0.30,35.2,35.8,0.8 %,complete\n" +
                  report + "High,640,480,40.5,41.5,41.0,41.00,0.50,40.5,41.5,1.2 %,complete\n" +
                  report + "High,1024,768,30.1,30.4,30.2,30.23,0.15,30.1,30.4,0.5 %,complete\n");
    auto table = in.cli("report '" + (in.archive() / kWorked).string() + "'");
    EXPECT_EQ(table.status, cli::kOk);
    EXPECT_TRUE(has(
        table.out,
        "Normal      640    480    48.0    47.4    47.8    47.73    47.4    48.0  0.31 (0.6 %)\n"))
        << table.out;
    auto json = in.cli("report " + kWorked + " --json");
    EXPECT_TRUE(has(json.out, "\"average\": 30.23, \"min\": 30.1, \"max\": 30.4, \"sd\": 0.1528"))
        << json.out;
    // The fields scripts read, in their order, with the figures as numbers.
    const auto doc = nlohmann::ordered_json::parse(json.out);
    std::vector<std::string> keys;
    for (auto it = doc.begin(); it != doc.end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"schema", "file", "startTime", "startTimeIso",
                                              "comment", "demo", "levels", "resolutions", "runs",
                                              "stoppedEarly", "complete", "missing", "rows",
                                              "systemRecorded", "system", "frameTimes",
                                              "frameTimesNote"}));
    EXPECT_EQ(doc["runs"], 3);
    EXPECT_EQ(doc["rows"].size(), 4u);
    EXPECT_EQ(doc["rows"][0],
              nlohmann::ordered_json::parse(
                  R"({"level": "Normal", "width": 640, "height": 480, "figures": [48.0, 47.4, 47.8],)"
                  R"( "average": 47.73, "min": 47.4, "max": 48.0, "sd": 0.3055, "relativeSpread": 0.006400})"));

    auto foreign = in.cli("report notes.txt");
    EXPECT_EQ(foreign.status, cli::kBadReport);
    EXPECT_TRUE(has(foreign.err, (in.archive() / "notes.txt").string() + ", line 1: "))
        << foreign.err;
    EXPECT_EQ(foreign.out, "");
}

TEST(CliCycle, CompareJudgesReportsAgainstTheFirstAndNamesOneItCannotRead) {
    Install in;
    fs::copy_file(kData + kWorked, in.archive() / kWorked);
    // The same run again, Normal 640x480 ten per cent faster with its runs spread 1 %.
    std::string faster = readFile(kData + kWorked);
    faster.replace(faster.find("  (640x480)  48.0,  47.4,  47.8,   AVERAGE FPS:   47.73 "), 56,
                   "  (640x480)  52.0,  53.4,  52.8,   AVERAGE FPS:   52.73 ");
    faster.replace(faster.find("COMMENT:  No Comment"), 20, "COMMENT:  new driver");
    writeFile(in.archive() / "FRWb_120526_101500.txt", faster);

    auto text = in.cli("compare " + kWorked + " FRWb_120526_101500.txt");
    EXPECT_EQ(text.status, cli::kOk) << text.err;
    EXPECT_TRUE(has(text.out, "  new driver  December 04, 2026  07:30:05 PM, new driver  (bench1, "
                              "FRWb_120526_101500.txt)\n"))
        << text.out;
    EXPECT_TRUE(has(text.out,
                    "Normal      640    480  A             47.73    47.4    48.0  0.31 (0.6 %)\n"
                    "                        new driver    52.73    52.0    53.4  0.70 (1.3 %)    "
                    "    +10.5 %  faster\n"))
        << text.out;
    EXPECT_TRUE(has(text.out, "  0.0 %  within noise\n")) << text.out;
    EXPECT_TRUE(has(text.out, reports::verdictRule(2.0))) << text.out;
    // Neither report has frame times: said of each, and judged on the average alone.
    EXPECT_TRUE(has(text.out, "No frame times: A, new driver (judged on the average alone)\n"))
        << text.out;

    // Given newest first, still read before to after; another baseline is chosen by name.
    auto reversed = in.cli("compare FRWb_120526_101500.txt " + kWorked);
    EXPECT_EQ(reversed.out, text.out);
    auto against = in.cli("compare " + kWorked + " FRWb_120526_101500.txt --baseline FRWb_120526_101500.txt");
    EXPECT_EQ(against.status, cli::kOk) << against.err;
    EXPECT_TRUE(has(against.out, "Normal      640    480  A             47.73    47.4    48.0  0.31 (0.6 %)"
                                 "         -9.5 %  slower\n"))
        << against.out;
    auto wide = in.cli("compare " + kWorked + " FRWb_120526_101500.txt --min-change 12");
    EXPECT_TRUE(has(wide.out, "    +10.5 %  within noise\n")) << wide.out;
    EXPECT_TRUE(has(wide.out, "it is larger than 12 %")) << wide.out;
    EXPECT_EQ(in.cli("compare " + kWorked + " FRWb_120526_101500.txt --min-change -1").status,
              cli::kBadOptions);
    auto stranger = in.cli("compare " + kWorked + " FRWb_120526_101500.txt --baseline other.txt");
    EXPECT_EQ(stranger.status, cli::kBadOptions);
    EXPECT_TRUE(has(stranger.err, "is not one of the reports compared")) << stranger.err;
    EXPECT_EQ(stranger.out, "");

    auto csv = in.cli("compare " + kWorked + " FRWb_120526_101500.txt --csv");
    EXPECT_EQ(csv.status, cli::kOk);
    EXPECT_TRUE(
        has(csv.out, ",new driver,Normal,640,480,52.0,53.4,52.8,52.73,0.70,+10.5 %,faster,,,,\n"))
        << csv.out;
    auto json = in.cli("compare " + kWorked + " FRWb_120526_101500.txt --json");
    EXPECT_TRUE(has(json.out, "\"change\": 10.4756, \"verdict\": \"faster\"")) << json.out;
    const auto compared = nlohmann::ordered_json::parse(json.out);
    std::vector<std::string> keys;
    for (auto it = compared.begin(); it != compared.end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"schema", "reports", "baseline", "rule", "minChange",
                                              "busyAbove", "alikeShare", "settings", "notCompared",
                                              "notRun", "differences", "systemNotRecorded",
                                              "noFrameTimes"}));
    EXPECT_EQ(compared["schema"], 2);
    EXPECT_EQ(compared["reports"][0]["runs"], 3);
    EXPECT_EQ(compared["reports"][1]["shortLabel"], "new driver");
    EXPECT_EQ(compared["busyAbove"]["share"], 0.25);
    // The player's busy limit, as processors or a share; anything else is refused.
    auto limited = in.cli("compare " + kWorked + " FRWb_120526_101500.txt --json --busy-above 1.5");
    EXPECT_EQ(limited.status, cli::kOk) << limited.err;
    EXPECT_EQ(nlohmann::json::parse(limited.out)["busyAbove"]["processors"], 1.5);
    for (const char* bad : {"lots", "150%", "-1"}) {
        auto refused = in.cli("compare " + kWorked + " FRWb_120526_101500.txt --busy-above " + bad);
        EXPECT_EQ(refused.status, cli::kBadOptions) << bad;
        EXPECT_TRUE(has(refused.err, "is no busy limit")) << refused.err;
        EXPECT_EQ(refused.out, "");
    }
    const auto& first = compared["settings"][0];
    EXPECT_EQ(first["level"], "Normal");
    EXPECT_EQ(first["width"], 640);
    EXPECT_EQ(first["results"][1]["change"], 10.4756);
    EXPECT_EQ(first["results"][1]["verdict"], "faster");
    EXPECT_EQ(first["results"][1]["figures"], nlohmann::ordered_json::parse("[52.0, 53.4, 52.8]"));

    writeFile(in.archive() / "notes.txt", "my notes\r\n");
    auto foreign = in.cli("compare " + kWorked + " notes.txt missing.txt");
    EXPECT_EQ(foreign.status, cli::kBadReport);
    EXPECT_TRUE(has(foreign.err, (in.archive() / "notes.txt").string() + ", line 1: "))
        << foreign.err;
    EXPECT_TRUE(has(foreign.err, "missing.txt: could not be read")) << foreign.err;
    EXPECT_EQ(foreign.out, "");

    EXPECT_EQ(in.cli("compare " + kWorked).status, cli::kBadOptions);
}

TEST(CliCycle, DottedDemoNamesBenchmarkThatDemo) {
    // bench1 itself plays at other figures: a report of them would be bench1's.
    for (const std::string demo : {"bench1.old", "v1.2_final"}) {
        SCOPED_TRACE(demo);
        Install in;
        writeFile(in.game.demos() / (demo + ".dm_2"), std::string(4096, 'd'));
        writeFile(in.game.demos() / (demo + ".fps"), "99.9 61.0 62.0\n");
        auto o = in.cli("run " + in.gameArg() + " --levels normal --res 640x480 --runs 2 --demo '" +
                        demo + ".dm_2' --yes --wait");
        EXPECT_EQ(o.status, cli::kOk) << o.err;
        EXPECT_TRUE(has(o.out, "           DEMO:  " + demo + "\n")) << o.out;
        EXPECT_TRUE(has(o.out, "  (640x480)  61.0,  62.0,   AVERAGE FPS:   61.50\n")) << o.out;
    }
}

TEST(CliCycle, APipeFromRunEndsWhenTheToolEndsNotWhenTheGameQuits) {
    // The game holds at its "quit" until released, long after the tool has ended.
    Install in("--hold-quit=release\n");
    const fs::path out = in.tmp.path() / "last.txt";
    const std::string command = "cd '" + in.tmp.path().string() + "' && timeout 20 sh -c \"'" +
                                in.program.string() + "' run " + in.gameArg() + " " + kChoices +
                                " --yes 2>&1 | tail -1 >'" + out.string() + "'\" </dev/null";
    const auto start = std::chrono::steady_clock::now();
    const int raw = std::system(command.c_str());
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << raw;
    EXPECT_LT(took, std::chrono::seconds(10));
    EXPECT_TRUE(has(readFile(out), "framewise-cli results")) << readFile(out);
    // The game was still there when the pipe ended; released, it quits as usual.
    ASSERT_TRUE(waitFor([&] { return fs::exists(in.game.root / "release.waiting"); }));
    EXPECT_TRUE(
        platform::programRunning(in.game.root.string() + platform::folderSeparator(), "CoDMP.exe"));
    writeFile(in.game.root / "release", "");
    ASSERT_TRUE(in.quit());
}

TEST(CliCycle, TwoInstallsOneGameFolderOnlyOneWorksThereAtATime) {
    // Install a waits for its game, which holds at its "quit" until released.
    Install a("--hold-quit=release\n"), b;
    Outcome first;
    std::thread running(
        [&] { first = a.cli("run " + a.gameArg() + " " + kChoices + " --yes --wait"); });
    const bool waiting = waitFor([&] { return fs::exists(a.game.root / "release.waiting"); });
    for (const std::string command : {"results", "run --yes"}) {
        SCOPED_TRACE(command);
        auto o = b.cli(command + " " + a.gameArg());
        EXPECT_EQ(o.status, cli::kRefused) << o.err;
        EXPECT_TRUE(has(o.err, std::string(locate::kGameFolderBusy) + ":\n" + a.game.root.string()))
            << o.err;
    }
    writeFile(a.game.root / "release", "");
    running.join();
    ASSERT_TRUE(waiting);
    EXPECT_EQ(first.status, cli::kOk) << first.err;
    expectWorkedReport(a, first.out);
    EXPECT_TRUE(b.archived().empty());
    EXPECT_EQ(b.cli("results " + a.gameArg()).status, cli::kNoResults);
}

namespace {

// framewise-cli started in the background, its messages in a file.
struct Started {
    pid_t pid = -1;
    fs::path err;
    int wait() const {
        int raw = 0;
        if (::waitpid(pid, &raw, 0) != pid) return -1;
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
};

Started startCli(const Install& in, const std::vector<std::string>& args) {
    Started s;
    s.err = in.tmp.path() / "bg-err.txt";
    s.pid = ::fork();
    if (s.pid == 0) {
        const int fd = ::open(s.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 2);
        std::vector<char*> argv{const_cast<char*>(in.program.c_str())};
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(in.program.c_str(), argv.data());
        ::_exit(127);
    }
    return s;
}

} // namespace

TEST(CliCycle, WhileTheGameRunsResultsRefusesAndCtrlCLeavesItRunning) {
    Install in("--hold-quit=release.flag\n");
    const fs::path held = in.game.root / "release.flag.waiting";
    auto running = [&] {
        return platform::programRunning(in.game.root.string() + "/", "CoDMP.exe");
    };

    auto started = startCli(in, {"run", "--game", in.game.root.string(), "--levels", "normal",
                                 "--res", "640x480", "--yes", "--wait"});
    ASSERT_GT(started.pid, 0);
    ASSERT_TRUE(waitFor([&] { return fs::exists(held); }));
    ::kill(started.pid, SIGINT);
    EXPECT_EQ(started.wait(), cli::kInterrupted);
    const std::string said = readFile(started.err);
    EXPECT_TRUE(has(said, "The game is still running and the benchmark goes on. Once the game has "
                          "quit, framewise-cli results compiles the run."))
        << said;
    EXPECT_TRUE(running());

    // Compiling now would be undone by the game's own save when it quits.
    auto refused = in.cli("results " + in.gameArg());
    EXPECT_EQ(refused.status, cli::kRefused) << refused.err;
    EXPECT_TRUE(has(refused.err, "Error - CallOfDuty is still running")) << refused.err;
    EXPECT_TRUE(has(refused.err, "Quit CallOfDuty, then run framewise-cli results again."))
        << refused.err;
    EXPECT_FALSE(has(refused.err, "Generate Results")) << refused.err;
    EXPECT_TRUE(in.archived().empty());

    writeFile(in.game.root / "release.flag", "go");
    ASSERT_TRUE(waitFor([&] { return !running(); }));
    auto compiled = in.cli("results " + in.gameArg());
    EXPECT_EQ(compiled.status, cli::kOk) << compiled.err;
    EXPECT_EQ(in.archived().size(), 1u);
}

TEST(CliCycle, AReportThatCannotBeArchivedFails) {
    Install in;
    fs::remove(in.archive());
    writeFile(in.archive(), "a file where the results folder belongs");
    auto o = in.cli("run " + in.gameArg() + " " + kChoices + " --yes --wait");
    EXPECT_EQ(o.status, cli::kFailed) << o.err;
    EXPECT_TRUE(has(o.err, results::kReportNotArchived)) << o.err;
}

// OpenArena as Debian installs it, played by the stand-in: the program and its
// data in one folder, the player's files in a home folder of their own.
TEST(CliCycle, OpenArenaProfileRunsTheSameCycleInTheGamesOwnFilesAndNames) {
    for (bool onePerDump : {false, true}) {
        SCOPED_TRACE(onePerDump ? "one per dump" : "three per dump");
        Install in;
        const fs::path oa = in.tmp.path() / "openarena";
        const fs::path home = in.tmp.path() / "home";
        const fs::path write = home / "baseoa";
        writeFile(oa / "baseoa" / "pak0.pk3", "pak");
        fs::copy_file(GAMESIM_PROGRAM, oa / "openarena");
        writeFile(oa / "gamesim.ini", "--profile=openarena\n");
        const std::string config = "unbindall\nbind w \"+forward\"\nseta name \"Player\"\n";
        writeFile(write / "q3config.cfg", config);
        writeFile(write / "demos" / "bench1.dm_71", std::string(4096, 'd'));
        writeFile(write / "demos" / "bench1.fps", kFigures);

        auto o = in.cli("run --game '" + oa.string() + "' --fs-homepath '" + home.string() + "' " +
                        kChoices + " --yes --wait" + (onePerDump ? " --one-per-dump" : ""));
        EXPECT_EQ(o.status, cli::kOk) << o.err;
        expectWorkedReport(in, o.out);
        EXPECT_TRUE(has(o.err, "q3config.bak has been restored to q3config.cfg\n\nAll Framewise "
                               "related files have been removed from your OpenArena Directory."))
            << o.err;
        EXPECT_FALSE(has(o.err, "CallOfDuty")) << o.err;
        EXPECT_EQ(readFile(write / "q3config.cfg"), config);
        EXPECT_EQ(readFile(write / "q3config.bak"), config);
        for (const auto& n : testing_support::namesIn(write))
            EXPECT_NE(n.rfind("FRWb_", 0), 0u) << n << " was left behind";
        // The Call of Duty install beside it was not touched.
        EXPECT_EQ(readFile(in.game.main() / "config_mp.cfg"), in.configBefore);
        // The record read the renderer from the dumps under the names this game gives them.
        const auto reports = in.archived();
        ASSERT_EQ(reports.size(), 1u);
        auto system = results::readSystemRecord((in.archive() / reports[0]).string());
        ASSERT_TRUE(system);
        EXPECT_EQ(*system->find("renderer"), "gamesim software rasteriser");
        // Beside it the frame times of every run of every setting, read from the
        // logs the engine wrote; the report's text is the worked one all the same.
        const auto frames = results::readFrameTimes((in.archive() / reports[0]).string());
        ASSERT_TRUE(frames);
        ASSERT_EQ(frames->settings.size(), 4u);
        for (const auto& setting : frames->settings) {
            SCOPED_TRACE(setting.level + " " + setting.width);
            ASSERT_EQ(setting.runs.size(), 3u);
            for (const auto& run : setting.runs) {
                ASSERT_TRUE(run.figures) << run.missing;
                EXPECT_EQ(run.figures->frames, 115u); // 4096 bytes: 116 frames, the first untimed
                EXPECT_EQ(run.frameMs.size(), 115u);
                EXPECT_FALSE(run.figures->lastFramesOnly);
                ASSERT_TRUE(run.figures->low1Fps);
                EXPECT_LT(*run.figures->low1Fps, run.figures->engine.fps);
                // Kept to four decimals.
                EXPECT_GE(*run.figures->low1Fps + 1e-4, 1000.0 / run.figures->engine.maxMs);
            }
            ASSERT_TRUE(setting.figures);
        }
        EXPECT_FALSE(fs::exists(in.archive() / (reports[0].substr(0, reports[0].size() - 4) +
                                                "_unreported")));
        // The command line shows the lows beside each average, in every form.
        auto text = in.cli("report " + reports[0]);
        EXPECT_EQ(text.status, cli::kOk) << text.err;
        EXPECT_TRUE(has(text.out, "FRAME TIMES:\n  Normal 640x480: average 47.73 fps, 1% low "))
            << text.out;
        EXPECT_FALSE(has(text.out, core::kNoFrameTimes)) << text.out;
        auto csv = in.cli("report " + reports[0] + " --csv");
        EXPECT_TRUE(has(csv.out, ",status,low1Fps,low01Fps,engineMinMs,")) << csv.out;
        // A setting's frames are its runs' together: three runs of 115.
        EXPECT_TRUE(has(csv.out, ",345,the whole run\n")) << csv.out;
        auto json = in.cli("report " + reports[0] + " --json");
        EXPECT_TRUE(has(json.out, "\"frameTimes\": [\n    {\"level\": \"Normal\", \"width\": "
                                  "640, \"height\": 480, \"figures\": {\"frames\": 345"))
            << json.out;
        // One type per field in every command's JSON: sizes and counts are numbers.
        for (const std::string& command :
             {"report " + reports[0] + " --json", "compare " + reports[0] + " " + reports[0] + " --json",
              std::string("list --json")}) {
            SCOPED_TRACE(command);
            auto printed = in.cli(command);
            ASSERT_EQ(printed.status, cli::kOk) << printed.err;
            const auto doc = nlohmann::json::parse(printed.out);
            EXPECT_EQ(doc["schema"], reports::kReportJsonSchema);
            expectSizesAreNumbers(doc);
        }
        // What detail costs, for the average and the 1% low alike.
        // Whatever else this shared machine runs meanwhile: the limit allows every load.
        auto costs = in.cli("report " + reports[0] + " --costs --busy-above 100%");
        EXPECT_EQ(costs.status, cli::kOk) << costs.err;
        EXPECT_TRUE(has(costs.out, "\nCOST OF DETAIL:\nLevels, against the first level run at each "
                                   "resolution:\n  High costs 14 % of Normal's frame rate at "
                                   "640x480\n  High costs "))
            << costs.out;
        EXPECT_TRUE(has(costs.out, "% of 640x480's 1% low at High\n")) << costs.out;
        EXPECT_EQ(in.cli("report " + reports[0] + " --costs --json").status, cli::kBadOptions);
        // compare reads the records too, and judges the 1% lows of every setting.
        auto compared = in.cli("compare " + reports[0] + " " + reports[0]);
        EXPECT_EQ(compared.status, cli::kOk) << compared.err;
        EXPECT_TRUE(has(compared.out, "\nLOWS (fps; the 1% low judged as the average is, on each "
                                      "run's 1% low):\n"))
            << compared.out;
        EXPECT_TRUE(has(compared.out, "                        B         47.73 ")) << compared.out;
        EXPECT_FALSE(has(compared.out, "No frame times")) << compared.out;

        // A home folder the game's command line cannot carry is refused before
        // anything is written: blanks, quotes, semicolons, control characters.
        if (onePerDump) continue;
        for (const std::string bad : {"my home", "it's", "a;b", "line\x01" "feed"}) {
            SCOPED_TRACE(bad);
            const fs::path odd = in.tmp.path() / bad;
            auto refused = in.cli("run --game '" + oa.string() + "' --fs-homepath \"" +
                                  odd.string() + "\" " + kChoices + " --yes");
            EXPECT_EQ(refused.status, cli::kBadOptions) << refused.err;
            EXPECT_TRUE(has(refused.err, "cannot be handed to the game")) << refused.err;
            EXPECT_FALSE(fs::exists(odd));
        }
    }
}

TEST(CliCycle, GenerateResultsRecordsTheSystemBesideTheReportAndTheListLeavesItOut) {
    Install in;
    auto run = in.cli("run " + in.gameArg() + " " + kChoices + " --runs 3 --yes --wait");
    ASSERT_EQ(run.status, cli::kOk) << run.err;
    const auto names = testing_support::namesIn(in.archive());
    ASSERT_EQ(names.size(), 2u) << "the report and its system record";
    std::string report, record;
    for (const auto& name : names)
        (results::isSystemRecordName(name) ? record : report) = name;
    ASSERT_FALSE(report.empty());
    EXPECT_EQ(record, report.substr(0, report.size() - 4) + ".system.json");

    auto system = results::readSystemRecord((in.archive() / report).string());
    ASSERT_TRUE(system);
    auto field = [&](const char* key) {
        const std::string* v = system->find(key);
        return v ? *v : std::string("(absent)");
    };
    // From the stand-in's dumps, from this computer, and from the run's choices.
    EXPECT_EQ(field("report"), report);
    EXPECT_EQ(field("GL vendor"), "stand-in renderer");
    EXPECT_EQ(field("renderer"), "gamesim software rasteriser");
    EXPECT_EQ(field("GL version"), "1.1 gamesim");
    EXPECT_NE(field("GL extensions hash"), "");
    EXPECT_NE(field("OS"), "");
    EXPECT_GE(std::atoi(field("logical cores").c_str()), 1);
    EXPECT_GT(std::atoll(field("memory").c_str()), 0);
    EXPECT_EQ(field("levels"), "Normal, High");
    EXPECT_EQ(field("resolutions"), "640x480, 1024x768");
    EXPECT_EQ(field("runs"), "3");
    EXPECT_EQ(field("dump mode"), "three per dump");
    EXPECT_EQ(field("comment"), "No Comment");
    EXPECT_NE(field("Framewise version"), "");
    EXPECT_EQ(field("game"), "Call of Duty"); // the chart's chooser names it

    const auto listed = lf(in.cli("list").out);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].rfind(report + " ", 0), 0u) << listed[0];
    auto shown = in.cli("report " + report);
    EXPECT_TRUE(has(shown.out, "MEASURED ON: renderer: gamesim software rasteriser, GL version: "
                               "1.1 gamesim, CPU: "))
        << shown.out;
    auto json = in.cli("report " + report + " --json");
    EXPECT_TRUE(has(json.out, "\"systemRecorded\": true,\n  \"system\": {\"report\": \"" + report +
                                  "\", ")) << json.out;
    EXPECT_TRUE(has(json.out, "\"renderer\": \"gamesim software rasteriser\"")) << json.out;
    // An older report, without a record, is read as before and said so.
    fs::copy_file(kData + kWorked, in.archive() / kWorked);
    auto older = in.cli("report " + kWorked);
    EXPECT_TRUE(has(older.out, "MEASURED ON: system not recorded\n")) << older.out;
    auto olderJson = in.cli("report " + kWorked + " --json");
    EXPECT_TRUE(has(olderJson.out, "\"systemRecorded\": false,\n  \"system\": null,\n  \"frameTimes\": null,"))
        << olderJson.out;
    auto compared = in.cli("compare " + kWorked + " " + report);
    EXPECT_EQ(compared.status, cli::kOk);
    EXPECT_TRUE(has(compared.out, "System not recorded: A\n"))
        << compared.out;
}

namespace {

// Every byte of text is a character to show: UTF-8, no control but the line end.
std::string firstUnprintable(const std::string& text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t n = core::utf8Length(text, at);
        const auto c = static_cast<unsigned char>(text[at]);
        if (n == 0 || (c < 0x20 && c != '\n') || c == 0x7f ||
            (n == 2 && c == 0xc2 && static_cast<unsigned char>(text[at + 1]) < 0xa0))
            return "byte " + std::to_string(at) + " of:\n" + text;
        at += n;
    }
    return {};
}

} // namespace

// A system record is read from the archive, where anything may have been put:
// report and compare print its text, never a command to the terminal, and
// their JSON is valid UTF-8.
TEST(CliCycle, ControlBytesOfASystemRecordNeverReachTheTerminal) {
    Install in;
    const std::string other = "FRWb_120526_101500.txt";
    fs::copy_file(kData + kWorked, in.archive() / kWorked);
    std::string second = readFile(kData + kWorked);
    second.replace(second.find("FRWb_120426_193005.txt"), kWorked.size(), other);
    writeFile(in.archive() / other, second);
    // Clear the screen, retitle the window, ring, a NUL, a C1 CSI; a pair and a lone half.
    writeFile(in.archive() / "FRWb_120426_193005.system.json",
              "{\"report\": \"" + kWorked +
                  "\", \"renderer\": \"\\u001b[2J\\u001b]0;owned\\u0007GL\\u0000X\\u009b1m\","
                  " \"CPU\": \"\\ud800\\udc00 \\ud800\", \"OS\": \"caf\\u00e9\\r\\nOS\"}");
    writeFile(in.archive() / "FRWb_120526_101500.system.json",
              "{\"report\": \"" + other + "\", \"renderer\": \"llvmpipe\"}");

    const std::string both = kWorked + " " + other;
    for (const auto& command : {"report " + kWorked, "report " + kWorked + " --csv",
                                "compare " + both, "compare " + both + " --csv"}) {
        SCOPED_TRACE(command);
        auto o = in.cli(command);
        EXPECT_EQ(o.status, cli::kOk) << o.err;
        EXPECT_EQ(firstUnprintable(o.out), "");
        if (command.find("--csv") == std::string::npos) {
            EXPECT_TRUE(has(o.out, "renderer: \\x1b[2J\\x1b]0;owned\\x07GL\\x00X\\x9b1m")) << o.out;
        }
    }
    for (const auto& command : {"report " + kWorked + " --json", "compare " + both + " --json"}) {
        SCOPED_TRACE(command);
        auto o = in.cli(command);
        EXPECT_EQ(o.status, cli::kOk) << o.err;
        EXPECT_EQ(firstUnprintable(o.out), "");
        EXPECT_TRUE(has(o.out, "\"CPU\": \"\xf0\x90\x80\x80 \xef\xbf\xbd\"")) << o.out;
        EXPECT_TRUE(has(o.out, "\\u001b[2J")) << o.out;
    }
}

// The comment goes into the run record, which a hand may edit: the compiled
// report's text is printed, never obeyed.
TEST(CliCycle, AControlInTheCommentIsShownByResults) {
    Install in;
    auto o = in.cli("run " + in.gameArg() + " " + kChoices +
                    " --yes --wait --comment \"$(printf 'x\\033]0;owned\\007y')\"");
    EXPECT_EQ(o.status, cli::kOk) << o.err;
    EXPECT_EQ(firstUnprintable(o.out), "");
    EXPECT_TRUE(has(o.out, "COMMENT:  x\\x1b]0;owned\\x07y\n")) << o.out;
}

// Standard error is a terminal too: a name or an argument the command echoes
// there (a report it cannot read, an option it refuses) is shown with its
// control bytes written out, never obeyed. Nothing is changed by any of them.
TEST(CliCycle, ControlBytesOfANameOrAnArgumentNeverReachTheTerminalOnStandardError) {
    Install in;
    // Retitle the window, clear the screen, and a C1 CSI as UTF-8.
    const std::string hostile = "x\033]0;owned\007\033[2J\xc2\x9by";
    const std::string shown = "x\\x1b]0;owned\\x07\\x1b[2J\\x9by";
    const std::string file = "FRWb_" + hostile + ".txt";
    writeFile(in.archive() / file, "not a report\r\n");
    fs::copy_file(kData + kWorked, in.archive() / kWorked);
    // In double quotes the shell passes the bytes as they are.
    const std::string arg = "\"" + hostile + "\"";
    const std::string configBefore = in.configBefore;
    struct Case {
        std::string args;
        int status;
    } cases[] = {
        {"report \"" + file + "\"", cli::kBadReport},
        {"compare " + kWorked + " \"" + file + "\"", cli::kBadReport},
        {"run " + in.gameArg() + " --res " + arg, cli::kBadOptions},
        {"run " + in.gameArg() + " --res 640x480," + arg, cli::kBadOptions},
        {"run " + in.gameArg() + " --levels " + arg, cli::kBadOptions},
        {"run " + in.gameArg() + " --levels custom --custom " + arg, cli::kBadOptions},
        {"run " + in.gameArg() + " --levels custom --custom model-detail=" + arg, cli::kBadOptions},
        {"run " + in.gameArg() + " --demo " + arg, cli::kBadOptions},
        {"run --game " + arg, cli::kBadOptions},
        {"results --game " + arg, cli::kBadOptions},
        {"run " + in.gameArg() + " --profile " + arg, cli::kBadOptions},
        {"list " + arg, cli::kBadOptions},
    };
    for (const auto& e : cases) {
        SCOPED_TRACE(e.args);
        const auto o = in.cli(e.args);
        EXPECT_EQ(o.status, e.status) << o.err;
        EXPECT_EQ(firstUnprintable(o.err), "");
        EXPECT_TRUE(has(o.err, shown)) << o.err;
        EXPECT_EQ(readFile(in.game.main() / "config_mp.cfg"), configBefore);
        EXPECT_EQ(in.toolFilesLeft(), std::vector<std::string>{});
    }
}

// OpenArena writes below the player's home folder: copies of the tool that share
// one home take turns there, while players with homes of their own share the
// install freely. The refusal speaks of OpenArena.
// A player's own screen size: OpenArena plays it through its custom mode and the
// report's line names the size the engine's mode line gives; Call of Duty, whose
// engine takes no custom mode, refuses the same --res before anything is written.
TEST(CliCycle, OpenArenaRunsSizesOfYourOwnAndCallOfDutyRefusesThem) {
    for (bool onePerDump : {false, true}) {
        SCOPED_TRACE(onePerDump ? "one per dump" : "three per dump");
        Install in;
        const fs::path oa = in.tmp.path() / "openarena";
        const fs::path home = in.tmp.path() / "home";
        const fs::path write = home / "baseoa";
        writeFile(oa / "baseoa" / "pak0.pk3", "pak");
        fs::copy_file(GAMESIM_PROGRAM, oa / "openarena");
        writeFile(oa / "gamesim.ini", "--profile=openarena\n--windowed\n");
        const std::string config = "seta r_mode \"6\"\nseta r_customwidth \"1600\"\n";
        writeFile(write / "q3config.cfg", config);
        writeFile(write / "demos" / "bench1.dm_71", std::string(4096, 'd'));
        writeFile(write / "demos" / "bench1.fps", kFigures);

        auto o = in.cli("run --game '" + oa.string() + "' --fs-homepath '" + home.string() +
                        "' --levels normal --res 640x480,1920x1080,1366X768 --yes --wait" +
                        (onePerDump ? " --one-per-dump" : ""));
        ASSERT_EQ(o.status, cli::kOk) << o.err;
        EXPECT_EQ(readFile(write / "q3config.cfg"), config);
        const auto reports = in.archived();
        ASSERT_EQ(reports.size(), 1u);
        const std::string report = readFile(in.archive() / reports[0]);
        EXPECT_TRUE(has(report, "RESOLUTIONS RUN:  640x480 1920x1080 1366x768 \r\n")) << report;
        EXPECT_TRUE(has(report, "\r\n(1920x1080)  ")) << report;
        EXPECT_TRUE(has(report, "\r\n (1366x768)  ")) << report;
        // What measured it: the game, its version from the dump of its own, the
        // screen its mode lines name; none of the tool's files left behind.
        auto system = results::readSystemRecord((in.archive() / reports[0]).string());
        ASSERT_TRUE(system);
        EXPECT_EQ(*system->find("game"), "OpenArena");
        EXPECT_EQ(*system->find("game version"), "gamesim 1.2 sim-x86 win-x86 Dec  4 2026");
        EXPECT_EQ(*system->find("screen"), "windowed");
        EXPECT_EQ(*system->find("resolutions"), "640x480, 1920x1080, 1366x768");
        for (const auto& n : testing_support::namesIn(write))
            EXPECT_NE(n.rfind("FRWb_", 0), 0u) << n << " was left behind";
        auto json = in.cli("report " + reports[0] + " --json");
        EXPECT_EQ(json.status, cli::kOk) << json.err;
        EXPECT_TRUE(has(json.out, "\"width\": 1920, \"height\": 1080") ||
                    has(json.out, "\"width\": \"1920\", \"height\": \"1080\""))
            << json.out;
    }
    struct Case {
        const char* res;
        const char* says;
    };
    const Case refused[] = {
        {"1920x1080", "\"1920x1080\" is not one of the resolutions 320x240, "},
        {"640x480,hd", "--res: \"hd\" is not one of the resolutions"},
    };
    for (const auto& c : refused) {
        Install in;
        auto o = in.cli("run " + in.gameArg() + " --levels normal --res " + c.res + " --yes");
        EXPECT_EQ(o.status, cli::kBadOptions) << c.res;
        EXPECT_TRUE(has(o.err, c.says)) << o.err;
        for (const auto& n : testing_support::namesIn(in.game.main()))
            EXPECT_NE(n.rfind("FRWb_", 0), 0u) << n;
        EXPECT_EQ(readFile(in.game.main() / "config_mp.cfg"), in.configBefore);
    }
}

TEST(CliCycle, OpenArenaIsGuardedInTheHomeFolderItWritesInNotInTheSharedInstall) {
    Install a, b;
    const fs::path oa = a.tmp.path() / "openarena";
    writeFile(oa / "baseoa" / "pak0.pk3", "pak");
    fs::copy_file(GAMESIM_PROGRAM, oa / "openarena");
    writeFile(oa / "gamesim.ini", "--profile=openarena\n--hold-quit=release\n");
    const fs::path home = a.tmp.path() / "home", otherHome = a.tmp.path() / "home2";
    for (const auto& h : {home, otherHome}) {
        writeFile(h / "baseoa" / "q3config.cfg", "unbindall\n");
        writeFile(h / "baseoa" / "demos" / "bench1.dm_71", std::string(4096, 'd'));
        writeFile(h / "baseoa" / "demos" / "bench1.fps", kFigures);
    }
    auto game = [&](const fs::path& h) {
        return "--game '" + oa.string() + "' --fs-homepath '" + h.string() + "'";
    };

    Outcome first;
    std::thread running(
        [&] { first = a.cli("run " + game(home) + " " + kChoices + " --yes --wait"); });
    const bool waiting = waitFor([&] { return fs::exists(oa / "release.waiting"); });
    for (const std::string command : {"results", "run --yes"}) {
        SCOPED_TRACE(command);
        auto o = b.cli(command + " " + game(home));
        EXPECT_EQ(o.status, cli::kRefused) << o.err;
        EXPECT_TRUE(has(o.err, "Another copy of Framewise is working in this OpenArena folder:\n" +
                                   (home / "baseoa").string() + "/\n"))
            << o.err;
        EXPECT_FALSE(has(o.err, "CallOfDuty")) << o.err;
    }
    // Another home: nothing there to compile, and nothing in the way.
    auto elsewhere = b.cli("results " + game(otherHome));
    EXPECT_EQ(elsewhere.status, cli::kNoResults) << elsewhere.err;

    writeFile(oa / "release", "");
    running.join();
    ASSERT_TRUE(waiting);
    EXPECT_EQ(first.status, cli::kOk) << first.err;
    EXPECT_EQ(a.archived().size(), 1u);
    EXPECT_TRUE(b.archived().empty());
}

TEST(CliCycle, ARunBesideAProgramThatKeepsEveryProcessorBusyIsSaidBusyAndNotJudged) {
    // The game holds at its quit until released, 3 s on; meanwhile this process
    // keeps every processor busy. It is neither the game nor the watcher.
    Install in("--hold-quit=release\n");
    fs::copy_file(kData + kWorked, in.archive() / kWorked);
    std::atomic<bool> stop{false};
    std::vector<std::thread> spinners;
    for (unsigned i = 0; i < std::max(1u, std::thread::hardware_concurrency()); ++i)
        spinners.emplace_back([&] {
            volatile unsigned long n = 0;
            while (!stop.load(std::memory_order_relaxed)) n = n + 1;
        });
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::seconds(3));
        writeFile(in.game.root / "release", "");
    });
    auto run = in.cli("run " + in.gameArg() + " " + kChoices + " --yes --wait");
    stop = true;
    releaser.join();
    for (auto& t : spinners)
        t.join();
    ASSERT_EQ(run.status, cli::kOk) << run.err;
    EXPECT_TRUE(in.toolFilesLeft().empty()); // the load record went with the run's files

    std::vector<std::string> reports = in.archived();
    reports.erase(std::find(reports.begin(), reports.end(), kWorked));
    ASSERT_EQ(reports.size(), 1u);
    const std::string busy = reports.front();
    const std::string record = readFile(in.archive() / (busy.substr(0, busy.size() - 4) + ".system.json"));
    const auto stored = nlohmann::json::parse(record);
    EXPECT_EQ(stored["schema"], 3) << record;
    EXPECT_TRUE(stored["otherProgramsCpu"].is_number()) << record;
    EXPECT_TRUE(stored["processors"].is_number_integer()) << record;
    auto report = in.cli("report " + busy);
    EXPECT_TRUE(has(report.out, "\nLOAD: other programs used ")) << report.out;
    EXPECT_TRUE(has(report.out, " processors during the run, busy\n")) << report.out;

    // The worked example is later by its name, its load unmeasured: never called
    // faster or slower against the busy one.
    auto compared = in.cli("compare " + kWorked + " " + busy);
    EXPECT_EQ(compared.status, cli::kOk);
    EXPECT_FALSE(has(compared.out, "  faster\n")) << compared.out;
    EXPECT_FALSE(has(compared.out, "  slower\n")) << compared.out;
    EXPECT_FALSE(has(compared.out, "  within noise\n")) << compared.out;
    EXPECT_TRUE(has(compared.out, "  not judged (busy: B)\n")) << compared.out;
    EXPECT_TRUE(has(compared.out, "Load not measured: A (judged")) << compared.out;
    // run --wait printed the load it measured, as report does.
    EXPECT_TRUE(has(run.out, " processors during the run, busy\n")) << run.out;
    // Costs of a busy run are not worked out, unless the player's limit allows its load.
    auto costs = in.cli("report " + busy + " --costs");
    EXPECT_TRUE(has(costs.out, "\nCOST OF DETAIL: not worked out: other programs used ")) << costs.out;
    EXPECT_FALSE(has(costs.out, " costs ")) << costs.out;
    auto allowed = in.cli("report " + busy + " --costs --busy-above 100%");
    EXPECT_TRUE(has(allowed.out, "\nCOST OF DETAIL:\nLevels, against the first level run")) << allowed.out;
    EXPECT_FALSE(has(allowed.out, "during the run, busy\n")) << allowed.out;
}

// The window closes once RUN has started the game: the watcher it hands the
// start to stays with the game and leaves the load beside the dumps. Without
// a watcher the game is still started, and its report says the load was not
// measured.
TEST(CliCycle, TheWindowsRunIsMeasuredByTheWatcherThatStaysWithTheGame) {
    struct WatchCase {
        const char* name;
        bool watcherThere;
        std::string load; // the report's LOAD line starts so
    };
    const std::vector<WatchCase> cases{
        {"the watcher beside the window", true, "LOAD: other programs used "},
        {"no watcher beside the window", false,
         std::string("LOAD: ") + results::kLoadNotMeasured},
    };
    for (const auto& c : cases) {
        Install in("--hold-quit=release\n");
        const char sep = platform::folderSeparator();
        fs::create_directories(in.tmp.path() / "app");
        writeFile(in.tmp.path() / "app" / bench::kWarningFlagFile, "E04F32BC300\r\n");
        core::GameFolders folders{core::codProfile()};
        folders.appFolder = (in.tmp.path() / "app").string() + sep;
        folders.dataFolder = in.program.parent_path().string() + sep;
        folders.gameFolder = in.game.root.string() + sep;
        folders.gameDrive = folders.gameFolder.front();
        folders.mainFolder = in.game.main().string() + sep;
        folders.demosFolder = in.game.demos().string() + sep;
        bench::RunChoices choices;
        choices.levels = {true, false, false, false};
        choices.resolutions = {};
        choices.resolutions[3] = true; // 640x480
        choices.runs = 1;
        choices.demoEntries = platform::listFiles(folders.demosFolder, "*.dm_2");
        ASSERT_FALSE(choices.demoEntries.empty());
        choices.selectedDemo = 0;
        {
            testing_support::ScriptedDialogs dialogs;
            dialogs.expectInput("No Comment");
            auto launcher = platform::systemLauncher();
            testing_support::FixedClock clock;
            const std::string watcher =
                c.watcherThere ? in.program.string() : (in.tmp.path() / "none").string();
            const auto ran =
                flows::run(folders, choices, {}, dialogs, *launcher, clock, watcher);
            ASSERT_TRUE(ran.gameStarted) << c.name;
        } // the window has closed
        // While the game plays, RUN's and Generate Results' look at the game sees it.
        ASSERT_TRUE(waitFor([&] { return fs::exists(in.game.root / "release.waiting"); }))
            << c.name;
        EXPECT_TRUE(platform::programRunning(folders.gameFolder, "CoDMP.exe")) << c.name;
        writeFile(in.game.root / "release", "");
        ASSERT_TRUE(in.quit()) << c.name;
        if (c.watcherThere) {
            ASSERT_TRUE(waitFor([&] { return fs::exists(in.game.main() / "FRWb_load.ini"); }))
                << c.name;
        }

        auto compiled = in.cli("results " + in.gameArg());
        ASSERT_EQ(compiled.status, cli::kOk) << c.name << compiled.err;
        EXPECT_TRUE(in.toolFilesLeft().empty()) << c.name;
        const auto reports = in.archived();
        ASSERT_EQ(reports.size(), 1u) << c.name;
        auto report = in.cli("report " + reports.front());
        EXPECT_TRUE(has(report.out, "\n" + c.load)) << c.name << report.out;
    }
}

// --sessions: each session a start of its own, compiled into its own report;
// compare of them shows how far the averages move from one to the next.
TEST(CliCycle, SessionsArchiveAReportEachAndCompareShowsTheirSpread) {
    Install in;
    auto o = in.cli("run " + in.gameArg() + " " + kChoices +
                    " --yes --sessions 3 --comment driver-A");
    ASSERT_EQ(o.status, cli::kOk) << o.err;
    for (const char* said : {"Framewise: session 1 of 3.\n", "Framewise: session 3 of 3.\n"})
        EXPECT_TRUE(has(o.err, said)) << o.err;
    EXPECT_TRUE(in.toolFilesLeft().empty());
    auto names = in.archived();
    ASSERT_EQ(names.size(), 3u);
    std::sort(names.begin(), names.end());
    auto count = [](const std::string& text, const std::string& words) {
        std::size_t n = 0;
        for (auto at = text.find(words); at != std::string::npos; at = text.find(words, at + 1))
            ++n;
        return n;
    };
    // The warning in full once, then named; the reports named at the end, with
    // the command that compares them.
    EXPECT_EQ(count(o.err, "(the same warning as above)\n"), 2u) << o.err;
    EXPECT_EQ(count(o.err, "(answered Yes by --yes)\n"), 3u) << o.err;
    const std::string all = " " + names[0] + " " + names[1] + " " + names[2];
    EXPECT_TRUE(has(o.err, "The sessions' reports:" + all + ".\nCompare them to see how much this "
                           "machine varies:\n  framewise-cli compare" + all + "\n"))
        << o.err;
    // Each session's report is printed with what it measured besides the averages.
    EXPECT_EQ(count(o.out, "\nLOAD: "), 3u) << o.out;
    EXPECT_EQ(count(o.out, "\nMEASURED ON: "), 3u) << o.out;
    auto list = in.cli("list");
    for (int s = 1; s <= 3; ++s)
        EXPECT_TRUE(has(list.out, "driver-A, session " + std::to_string(s) + " of 3\n"))
            << list.out;
    auto compared = in.cli("compare " + names[0] + " " + names[1] + " " + names[2]);
    ASSERT_EQ(compared.status, cli::kOk) << compared.err;
    const auto at = compared.out.find("\nFROM REPORT TO REPORT (");
    ASSERT_NE(at, std::string::npos) << compared.out;
    // The stand-in plays the same figures each session: no noise at all.
    EXPECT_TRUE(has(compared.out.substr(at),
                    "\nNormal      640    480  47.73 to 47.73, SD 0.00 (0.0 %)\n"))
        << compared.out;

    struct Refused {
        const char* name;
        std::string options;
        int status;
        std::string said;
    };
    const std::vector<Refused> refused{
        {"never with --loop", " --sessions 2 --loop", cli::kBadOptions,
         "--sessions cannot be used with --loop"},
        {"a session that fails ends them, keeping the reports before it", " --sessions 2",
         cli::kGameNotStarted, "Stopped at session 1 of 2; the reports of the sessions before "
                               "it stay archived.\n"},
    };
    fs::permissions(in.game.root / "CoDMP.exe", fs::perms::owner_read | fs::perms::owner_write);
    for (const auto& r : refused) {
        auto run = in.cli("run " + in.gameArg() + " " + kChoices + " --yes" + r.options);
        EXPECT_EQ(run.status, r.status) << r.name << run.err;
        EXPECT_TRUE(has(run.err, r.said)) << r.name << run.err;
        EXPECT_EQ(in.archived().size(), 3u) << r.name;
    }
}

// A game that cannot be started is told by the window in the same words,
// whether the watcher or the window tried to start it; nothing is left running.
TEST(CliCycle, AGameTheWatcherCannotStartIsToldAsTheWindowTellsIt) {
    std::vector<std::string> told;
    for (bool watched : {false, true}) {
        Install in;
        fs::permissions(in.game.root / "CoDMP.exe", fs::perms::owner_read | fs::perms::owner_write);
        const char sep = platform::folderSeparator();
        fs::create_directories(in.tmp.path() / "app");
        writeFile(in.tmp.path() / "app" / bench::kWarningFlagFile, "E04F32BC300\r\n");
        core::GameFolders folders{core::codProfile()};
        folders.appFolder = (in.tmp.path() / "app").string() + sep;
        folders.dataFolder = in.program.parent_path().string() + sep;
        folders.gameFolder = in.game.root.string() + sep;
        folders.gameDrive = folders.gameFolder.front();
        folders.mainFolder = in.game.main().string() + sep;
        folders.demosFolder = in.game.demos().string() + sep;
        bench::RunChoices choices;
        choices.runs = 1;
        choices.demoEntries = platform::listFiles(folders.demosFolder, "*.dm_2");
        choices.selectedDemo = 0;
        testing_support::ScriptedDialogs dialogs;
        dialogs.expectInput("No Comment");
        dialogs.expectMessageHolding("ERROR: CallOfDuty could not be started.");
        auto launcher = platform::systemLauncher();
        testing_support::FixedClock clock;
        const auto ran = flows::run(folders, choices, {}, dialogs, *launcher, clock,
                                    watched ? in.program.string() : std::string());
        EXPECT_FALSE(ran.gameStarted);
        EXPECT_EQ(ran.outcome, core::Outcome::GameNotStarted);
        ASSERT_EQ(dialogs.shown.size(), 2u);
        // The folder's name differs from one install to the next.
        std::string text = dialogs.shown[1].message.text;
        for (auto at = text.find(in.tmp.path().string()); at != std::string::npos;
             at = text.find(in.tmp.path().string()))
            text.replace(at, in.tmp.path().string().size(), "<tmp>");
        told.push_back(text);
        EXPECT_FALSE(fs::exists(in.game.main() / "FRWb_watch.ini"));
        EXPECT_FALSE(fs::exists(in.game.main() / "FRWb_watched.ini"));
    }
    EXPECT_EQ(told[0], told[1]);
}
