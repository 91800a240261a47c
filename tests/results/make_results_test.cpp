#include "results/dumps.h"
#include "results/make_results.h"
#include "results/report.h"
#include "results/restore.h"

#include "results/archive_list.h"
#include "bench/config_backup.h"
#include "bench/script_chain.h"
#include "core/game_profile.h"
#include "results/frame_times.h"
#include "core/textfile.h"
#include "platform/files.h"
#include "support/fakes.h"
#include "support/worked_example.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <gtest/gtest.h>

using namespace results;
using testing_support::readFile;
using testing_support::ScriptedDialogs;
using testing_support::writeFile;
namespace fs = std::filesystem;

namespace {

const std::string kData = FRAMEWISE_RESULTS_DATA;
using testing_support::worked::kClosing;
using testing_support::worked::kReportName;
const std::string kBackup = "seta name \"Before the benchmark\"\r\n";

// A game install whose main folder holds a finished benchmark of the fixtures.
struct Install {
    testing_support::TempDir tmp;
    testing_support::GameInstall game = testing_support::makeGameInstall(tmp.path() / "game");
    core::GameFolders folders{core::codProfile()};

    explicit Install(const std::string& fixture) {
        const char sep = platform::folderSeparator();
        fs::create_directories(tmp.path() / "app");
        folders.appFolder = (tmp.path() / "app").string() + sep;
        folders.gameFolder = game.root.string() + sep;
        folders.mainFolder = game.main().string() + sep;
        for (const auto& e : fs::directory_iterator(kData + fixture))
            fs::copy_file(e.path(), game.main() / e.path().filename());
        writeFile(game.main() / "config_mp.bak", kBackup);
        writeFile(game.main() / bench::kBackupPendingFile, "pending\r\n");
        writeFile(game.main() / "config_mp.cfg", "seta r_mode \"6\"\r\n"); // the benchmark's
        for (const char* other : {"frwb_old.txt", "FRWb", "FRWbX.cfg"})
            writeFile(game.main() / other, "not the tool's");
    }
    fs::path main() const { return game.main(); }
    fs::path archived() const { return tmp.path() / "app" / "User Results" / kReportName; }
    fs::path unreportedFolder() const {
        return tmp.path() / "app" / "User Results" / "FRWb_120426_193005_unreported";
    }
    fs::path setAsideFolder() const {
        return tmp.path() / "app" / "User Results" / "FRWb_damaged_run_1";
    }
    std::vector<std::string> toolFilesLeft() const {
        std::vector<std::string> left;
        for (const auto& n : platform::listFiles(folders.mainFolder))
            if (n.rfind("FRWb_", 0) == 0) left.push_back(n);
        return left;
    }
};

std::string expectedReport() {
    return readFile(kData + kReportName);
}

// The expected report's first n lines, each with its line end.
std::string firstLines(std::size_t n) {
    auto lines = core::splitLines(expectedReport());
    lines.resize(n);
    return testing_support::crlf(lines);
}

std::string preview(const std::string& report) {
    std::string text;
    for (const auto& l : core::splitLines(report))
        text += "\r\n" + l;
    return text;
}

} // namespace

TEST(MakeResults, WorkedExampleIsArchivedShownRestoredAndCleanedInBothModes) {
    // engine_con1: the same run as a windowed game dumps it, each dump holding the
    // next play's loading block and the dumps after a "Clear" no mode line.
    for (const char* fixture : {"worked_con3", "worked_con1", "engine_con1"}) {
        SCOPED_TRACE(fixture);
        Install in(fixture);
        ScriptedDialogs d;
        d.expectMessage(kClosing);
        ResultsOutcome out = makeResults(in.folders, d);

        EXPECT_TRUE(out.archived);
        EXPECT_EQ(readFile(in.archived()), expectedReport());
        EXPECT_EQ(out.resultsloc, in.archived().string());
        EXPECT_EQ(out.comboItems, results::archiveItems(in.folders.appFolder));
        ASSERT_TRUE(out.comboItems);
        EXPECT_EQ(out.comboItems->size(), 2u);
        EXPECT_EQ(out.resultsText, preview(expectedReport()));
        EXPECT_EQ(out.resultsText->substr(0, 4), "\r\n--");

        EXPECT_EQ(readFile(in.main() / "config_mp.cfg"), kBackup);
        EXPECT_EQ(readFile(in.main() / "config_mp.bak"), kBackup);
        EXPECT_TRUE(in.toolFilesLeft().empty());
        for (const char* other : {"frwb_old.txt", "FRWb", "FRWbX.cfg", "pak0.pk3"})
            EXPECT_TRUE(fs::exists(in.main() / other)) << other;
    }
}

// Scripts without a record and without anything measured (an older version's
// cancelled RUN) say nothing of the config.
TEST(MakeResults, WithoutARunRecordOnlyAPendingBackupIsRestored) {
    auto removeDumps = [](const Install& in) {
        for (const auto& n : bench::measuredFiles(in.folders.mainFolder))
            fs::remove(in.main() / n);
    };
    {
        SCOPED_TRACE("nothing pending: nothing is touched");
        Install in("worked_con3");
        fs::remove(in.main() / "FRWb_setup.ini");
        fs::remove(in.main() / bench::kBackupPendingFile);
        removeDumps(in);
        ScriptedDialogs d;
        d.expectMessage(kNoResults);
        ResultsOutcome out = makeResults(in.folders, d);
        EXPECT_FALSE(out.archived);
        EXPECT_FALSE(out.resultsloc || out.comboItems || out.resultsText);
        EXPECT_EQ(readFile(in.main() / "config_mp.cfg"), "seta r_mode \"6\"\r\n");
        EXPECT_EQ(in.toolFilesLeft().size(), 1u);
        EXPECT_FALSE(fs::exists(in.tmp.path() / "app" / "User Results"));
    }
    {
        // A RUN stopped after its clean-up took the record but left the backup pending.
        SCOPED_TRACE("backup pending: it is given back");
        Install in("worked_con3");
        fs::remove(in.main() / "FRWb_setup.ini");
        removeDumps(in);
        ScriptedDialogs d;
        d.expectMessage(std::string(kNoResults) + "\r\n\r\n" + kRestored);
        ResultsOutcome out = makeResults(in.folders, d);
        EXPECT_FALSE(out.archived);
        EXPECT_EQ(readFile(in.main() / "config_mp.cfg"), kBackup);
        EXPECT_FALSE(fs::exists(in.main() / bench::kBackupPendingFile));
    }
}

TEST(MakeResults, StoppedBenchmarkStillArchivesThePartialReportAndRestores) {
    struct Case {
        const char* what;
        const char* fixture;
        const char* removeDump; // from the folder only
        bool dropLastListLine;
        std::string message;
        std::string report;
        const char* unreported; // a dump after the stop, kept beside the report
    };
    const Case cases[] = {
        {"dump missing, three per dump", "worked_con3", "FRWb_6.hi", false, kPrematureTermination,
         firstLines(20), nullptr},
        {"last run missing", "worked_con1", "FRWb_6_3.hi", false, kPrematureTermination,
         firstLines(20) + " (1024x768)  30.1,  30.4, ", nullptr},
        {"group short of runs", "worked_con1", nullptr, true, kStoppedEarly,
         firstLines(20) + " (1024x768)  30.1,  30.4, ", "FRWb_6_3.hi"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Install in(c.fixture);
        if (c.removeDump) fs::remove(in.main() / c.removeDump);
        if (c.dropLastListLine) {
            auto list = *core::readLines(in.main() / "FRWb_condump_list.ini");
            list.pop_back();
            core::writeLines(in.main() / "FRWb_condump_list.ini", list);
        }
        const fs::path aside = in.unreportedFolder();
        const std::string dump = c.unreported ? readFile(in.main() / c.unreported) : "";
        ScriptedDialogs d;
        d.expectMessage(c.message);
        // A dump the list no longer names is in no report, and said to be.
        if (c.dropLastListLine)
            d.expectMessage("Error - The console dump " + std::string(c.unreported) +
                            " is not named in FRWb_condump_list.ini, so no setting of the report "
                            "is its.\r\n\r\nWhat it holds was left out of the report; every "
                            "other console dump was compiled.");
        d
            .expectMessage(c.unreported ? "The console dumps that are in no report (" +
                                              std::string(c.unreported) + ") were moved to " +
                                              aside.string() + platform::folderSeparator() +
                                              ", so nothing measured is lost.\r\n\r\n" + kClosing
                                        : kClosing);
        ResultsOutcome out = makeResults(in.folders, d);
        EXPECT_TRUE(out.archived);
        EXPECT_EQ(readFile(in.archived()), c.report);
        if (c.unreported)
            EXPECT_EQ(readFile(aside / c.unreported), dump);
        else
            EXPECT_FALSE(fs::exists(aside));
        EXPECT_EQ(out.resultsText, preview(c.report));
        ASSERT_TRUE(out.comboItems);
        EXPECT_EQ(out.comboItems->back(), in.archived().string());
        EXPECT_EQ(readFile(in.main() / "config_mp.cfg"), kBackup);
        EXPECT_TRUE(in.toolFilesLeft().empty());
    }
}

// Without the backup there is nothing to restore, however often it is tried:
// said once, then the run is finished like any other.
TEST(MakeResults, MissingBackupIsSaidOnceAndTheRunIsFinished) {
    for (bool marked : {true, false}) {
        SCOPED_TRACE(marked ? "an earlier version's mark" : "no mark");
        Install in("worked_con3");
        fs::remove(in.main() / "config_mp.bak");
        if (!marked) fs::remove(in.main() / bench::kBackupPendingFile);
        ScriptedDialogs d;
        d.expectMessage("CODconfig.bak is missing, so there was nothing to restore to "
                        "CODconfig.cfg. It was left as it is and may still hold the benchmark's "
                        "settings.\r\n\r\nAll Framewise related files have been removed from "
                        "your CallOfDuty Directory.");
        ResultsOutcome out = makeResults(in.folders, d);
        EXPECT_TRUE(out.archived);
        EXPECT_EQ(readFile(in.archived()), expectedReport());
        EXPECT_EQ(readFile(in.main() / "config_mp.cfg"), "seta r_mode \"6\"\r\n");
        EXPECT_TRUE(in.toolFilesLeft().empty());
        ScriptedDialogs again;
        again.expectMessage(kNoResults);
        makeResults(in.folders, again);
    }
}

// A run no report can be made of is set aside whole in the archive: its config
// is given back, the game's folder is clean, and a new RUN is not blocked.
TEST(MakeResults, RunNoReportCanBeMadeOfIsSetAsideWhole) {
    struct Case {
        const char* what;
        std::function<void(const fs::path& main)> damage;
        std::string fault;
    };
    const auto reportName = [](const char* name) {
        return [name](const fs::path& main) {
            auto record = *core::readLines(main / "FRWb_setup.ini");
            record[9] = name;
            core::writeLines(main / "FRWb_setup.ini", record);
        };
    };
    const Case cases[] = {
        {"report name not a plain name", reportName("../FRWb_escape.txt"),
         "Error - The run record FRWb_setup.ini is damaged: line 10 (the report name) is "
         "\"../FRWb_escape.txt\", not a file name of the form FRWb_....txt."},
        {"report name another of the tool's files", reportName("FRWb_condump_list.ini"),
         "Error - The run record FRWb_setup.ini is damaged: line 10 (the report name) is "
         "\"FRWb_condump_list.ini\", not a file name of the form FRWb_....txt."},
        {"dump list missing",
         [](const fs::path& main) { fs::remove(main / "FRWb_condump_list.ini"); },
         "Error - The dump list FRWb_condump_list.ini could not be read (it does not exist), so "
         "no console dump could be found."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Install in("worked_con3");
        c.damage(in.main());
        std::map<std::string, std::string> run;
        for (const auto& name : in.toolFilesLeft())
            run[name] = readFile(in.main() / name);
        const fs::path aside = in.setAsideFolder();
        ScriptedDialogs d;
        d.expectMessage(c.fault +
                        "\r\n\r\nNo report could be made of the benchmark, so its files were set "
                        "aside whole in " +
                        aside.string() + platform::folderSeparator() +
                        " and removed from the game's folder.\r\n\r\n" + kClosing);
        ResultsOutcome out = makeResults(in.folders, d);
        EXPECT_FALSE(out.archived);
        EXPECT_FALSE(out.resultsloc || out.resultsText);
        EXPECT_FALSE(fs::exists(in.game.root / "FRWb_escape.txt"));
        for (const auto& [name, bytes] : run)
            EXPECT_EQ(readFile(aside / name), bytes) << name;
        EXPECT_EQ(readFile(in.main() / "config_mp.cfg"), kBackup);
        EXPECT_TRUE(in.toolFilesLeft().empty());
        EXPECT_TRUE(archivedReports(in.folders.appFolder).empty());
    }
}

// A damaged dump costs its own figures: every other dump is reported, and the
// dump is kept beside the report, byte for byte, before the clean-up. A dump cut
// short of its runs is averaged over what it holds.
TEST(MakeResults, DamagedDumpCostsItsOwnLineAndIsKeptBesideTheReport) {
    struct Case {
        const char* what;
        const char* dump;
        std::string bytes;
        std::string why; // empty: the dump is sound and reported
        std::string line;
    };
    const std::string mode = "MODE: 3, 640 x 480 fullscreen\n";
    const std::string r = "1300 frames, 27.4 seconds: ";
    const Case cases[] = {
        {"emptied", "FRWb_3.lo", "", "is empty", ""},
        {"no result line", "FRWb_3.lo", mode,
         "holds no result line (\"<frames> frames, <time> seconds: <fps> fps\")", ""},
        {"four results", "FRWb_3.lo",
         mode + r + "48.0 fps\n" + r + "47.4 fps\n" + r + "47.8 fps\n" + r + "47.0 fps\n",
         "holds 4 results instead of 3, one per run: some of them are not this benchmark's", ""},
        {"cut to two results", "FRWb_3.lo", mode + r + "48.0 fps\n" + r + "47.4 fps\n", "",
         "  (640x480)  48.0,  47.4,   AVERAGE FPS:   47.70\r\n"},
        {"cut to one result", "FRWb_6.hi", "MODE: 6, 1024 x 768 fullscreen\n" + r + "30.1 fps\n",
         "", " (1024x768)  30.1, \r\n"},
        // A console left writing: too large to be read for the report, yet kept
        // whole beside it.
        {"larger than a dump is read", "FRWb_3.lo",
         mode + r + "48.0 fps\n" + std::string(core::kReadLimit, '.'),
         "could not be read: it is larger than " + std::to_string(core::kReadLimit) + " bytes",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Install in("worked_con3");
        writeFile(in.main() / c.dump, c.bytes);
        // The worked example with the dump's line replaced.
        auto lines = core::splitLines(expectedReport());
        const std::size_t at = std::string(c.dump) == "FRWb_3.lo" ? 15 : 20;
        std::string report;
        for (std::size_t i = 0; i < lines.size(); ++i)
            report += i == at ? c.line : lines[i] + "\r\n";
        ScriptedDialogs d;
        const fs::path aside = in.unreportedFolder();
        if (c.why.empty()) {
            d.expectMessage(kClosing);
        } else {
            d.expectMessage("Error - The console dump " + std::string(c.dump) + " " + c.why +
                            ".\r\n\r\nWhat it holds was left out of the report; every other "
                            "console dump was compiled.")
                .expectMessage("The console dumps that are in no report (" + std::string(c.dump) +
                               ") were moved to " + aside.string() + platform::folderSeparator() +
                               ", so nothing measured is lost.\r\n\r\n" + kClosing);
        }
        ResultsOutcome out = makeResults(in.folders, d);
        EXPECT_TRUE(out.archived);
        EXPECT_EQ(readFile(in.archived()), report);
        if (c.why.empty())
            EXPECT_FALSE(fs::exists(aside));
        else
            EXPECT_EQ(readFile(aside / c.dump), c.bytes);
        EXPECT_EQ(readFile(in.main() / "config_mp.cfg"), kBackup);
        EXPECT_TRUE(in.toolFilesLeft().empty());
        EXPECT_EQ(archivedReports(in.folders.appFolder).size(), 1u);
    }
}

// A dump that cannot be kept beside the report keeps the whole run in place,
// given back; once the fault is mended, a second press finishes it.
TEST(MakeResults, DumpThatCannotBeKeptBesideTheReportKeepsTheRun) {
    Install in("worked_con3");
    writeFile(in.main() / "FRWb_3.lo", "");
    const std::string skipped =
        "Error - The console dump FRWb_3.lo is empty.\r\n\r\nWhat it holds was left out of the "
        "report; every other console dump was compiled.";
    ScriptedDialogs d;
    d.expectMessage(skipped).expectMessageHolding(
        std::string("CODconfig.bak has been restored to CODconfig.cfg\r\n\r\n") +
        kRunKeptUnreported);
    // An interrupted try archived the report, and another file stands where the
    // dump goes.
    ScriptedDialogs first;
    first.expectMessage(skipped);
    writeFile(in.archived(), compileReport(in.folders.mainFolder, first, core::codProfile()).text);
    writeFile(in.unreportedFolder() / "FRWb_3.lo", "another file");
    makeResults(in.folders, d);
    EXPECT_EQ(readFile(in.unreportedFolder() / "FRWb_3.lo"), "another file");
    EXPECT_TRUE(fs::exists(in.main() / "FRWb_3.lo"));
    EXPECT_TRUE(fs::exists(in.main() / "FRWb_setup.ini"));
    EXPECT_EQ(readFile(in.main() / "config_mp.cfg"), kBackup);
    EXPECT_FALSE(bench::backupPending(in.folders.mainFolder));

    fs::remove_all(in.unreportedFolder());
    ScriptedDialogs again;
    again.expectMessage(skipped).expectMessageHolding("were moved to");
    makeResults(in.folders, again);
    EXPECT_TRUE(in.toolFilesLeft().empty());
    EXPECT_EQ(readFile(in.unreportedFolder() / "FRWb_3.lo"), "");
    EXPECT_EQ(archivedReports(in.folders.appFolder).size(), 1u);
}

// A record or dumps folder left in the archive by a report deleted since is
// never taken for a new report's: the name is taken while either is there.
TEST(MakeResults, LeftoverCompanionOfADeletedReportTakesItsName) {
    for (const char* leftover :
         {"FRWb_120426_193005.system.json", "FRWb_120426_193005_unreported"}) {
        SCOPED_TRACE(leftover);
        Install in("worked_con3");
        const fs::path archive = in.tmp.path() / "app" / "User Results";
        writeFile(archive / leftover, "{\"report\": \"FRWb_120426_193005.txt\"}");
        ScriptedDialogs d;
        d.expectMessage(kClosing);
        ResultsOutcome out = makeResults(in.folders, d);
        EXPECT_EQ(out.resultsloc, (archive / "FRWb_120426_193005_2.txt").string());
        EXPECT_TRUE(fs::exists(archive / "FRWb_120426_193005_2.system.json"));
        EXPECT_FALSE(fs::exists(archive / kReportName));
    }
}

// A report outside the archive is one no list shows: when the results folder
// cannot take it, the run waits whole with the config given back, and the next
// press archives it with its records once the folder can be written.
TEST(MakeResults, ReportThatCannotBeArchivedLeavesTheRunWaitingWhole) {
    for (std::string fixture : {"worked_con3", "worked_con1"}) {
        SCOPED_TRACE(fixture);
        Install in(fixture);
        const std::string empty = fixture == "worked_con3" ? "FRWb_3.lo" : "FRWb_3_1.lo";
        writeFile(in.main() / empty, ""); // a dump the report leaves out
        const fs::path archive = in.tmp.path() / "app" / "User Results";
        writeFile(archive, "a file where the folder should be");
        std::map<std::string, std::string> run;
        // The record, the list and the dumps; the pending mark gives way to the
        // mark of the config given back.
        for (const auto& n : platform::listFiles(in.folders.mainFolder))
            if (n.rfind("FRWb_", 0) == 0 && n != bench::kBackupPendingFile)
                run[n] = readFile(in.main() / n);
        ScriptedDialogs d;
        d.expectMessageHolding(empty + " is empty")
            .expectMessage("Error - The report " + kReportName +
                           " could not be saved in the results folder " + archive.string() +
                           platform::folderSeparator() + " (its folder does not exist).")
            .expectMessage(std::string(kRestored) + "\r\n\r\n" + kRunKeptNotArchived);
        ResultsOutcome out = makeResults(in.folders, d);
        EXPECT_FALSE(out.archived);
        EXPECT_EQ(out.outcome, core::Outcome::Failed);
        EXPECT_FALSE(out.resultsloc);
        ASSERT_TRUE(out.resultsText);
        for (const auto& [name, bytes] : run)
            EXPECT_EQ(readFile(in.main() / name), bytes) << name << " of the waiting run";
        EXPECT_EQ(readFile(in.main() / "config_mp.cfg"), kBackup);
        for (const auto& n : platform::listFiles(in.folders.mainFolder))
            EXPECT_EQ(n.find("Framewise_"), std::string::npos) << n;

        fs::remove(archive);
        ScriptedDialogs again;
        again.expectMessageHolding(empty + " is empty")
            .expectMessageHolding("were moved to");
        out = makeResults(in.folders, again);
        EXPECT_TRUE(out.archived);
        EXPECT_TRUE(fs::exists(in.archived()));
        EXPECT_TRUE(fs::exists(systemRecordPath(in.archived().string())));
        EXPECT_TRUE(in.toolFilesLeft().empty());
        EXPECT_EQ(readFile(in.main() / "config_mp.cfg"), kBackup);
    }
}

TEST(MakeResults, EarlierReportsStayListed) {
    Install in("worked_con3");
    const fs::path earlier = in.tmp.path() / "app" / "User Results" / "FRWb_010126_080000.txt";
    writeFile(earlier, "earlier\r\n");
    ScriptedDialogs d;
    d.expectMessage(kClosing);
    ResultsOutcome out = makeResults(in.folders, d);
    ASSERT_TRUE(out.comboItems);
    EXPECT_EQ(*out.comboItems,
              (std::vector<std::string>{results::kPlaceholder, in.archived().string(),
                                        earlier.string()}));
    EXPECT_EQ(readFile(earlier), "earlier\r\n");
}

TEST(ClosingMessage, NamesFilesThatCouldNotBeRemoved) {
    bench::RestoreResult restored;
    restored.state = bench::RestoreState::Restored;
    EXPECT_EQ(closingMessage(restored, {"FRWb_3.lo", "FRWb_lo.cfg"}, true, "/game/MAIN/", core::codProfile()),
              "CODconfig.bak has been restored to CODconfig.cfg\r\n\r\nThese Framewise related "
              "files could not be removed from your CallOfDuty Directory: FRWb_3.lo, "
              "FRWb_lo.cfg.");
}

// RUN's compile of a run left waiting archives what Generate Results would: the
// report, what measured it, and the dumps it could not hold.
TEST(SettleEarlierRun, ArchivesTheReportWithItsSystemRecordAndUnreportedDumps) {
    Install in("worked_con3");
    writeFile(in.main() / "FRWb_6.hi", "");
    ScriptedDialogs d;
    d.expectMessageHolding(std::string(kEarlierSaved) + in.archived().string() + ".");
    EXPECT_TRUE(settleEarlierRun(in.folders, d).goOn);
    ASSERT_EQ(d.shown.size(), 1u);
    const std::string told = d.shown[0].message.text;
    EXPECT_NE(told.find("Error - The console dump FRWb_6.hi is empty."), std::string::npos) << told;
    EXPECT_NE(told.find("were moved to"), std::string::npos) << told;
    EXPECT_TRUE(fs::exists(in.tmp.path() / "app" / "User Results" /
                           "FRWb_120426_193005.system.json"));
    EXPECT_EQ(readFile(in.unreportedFolder() / "FRWb_6.hi"), "");
    EXPECT_EQ(readFile(in.main() / "config_mp.cfg"), kBackup);
    EXPECT_TRUE(in.toolFilesLeft().empty());
}

namespace {

// The worked run as OpenArena leaves it: its dumps under the engine's ".txt"
// with the frame times on each result line, and beside each run the log the
// engine writes of it (1299 frame times for a result line of 1300 frames).
void asOpenArenaRun(Install& in) {
    core::GameFolders oa{core::openArenaProfile()};
    oa.appFolder = in.folders.appFolder;
    oa.gameFolder = in.folders.gameFolder;
    oa.mainFolder = in.folders.mainFolder;
    in.folders = oa;
    static const std::regex result(R"((\d+) frames, ([\d.]+) seconds: ([\d.]+) fps)");
    for (const char* dump : {"FRWb_3.lo", "FRWb_3.hi", "FRWb_6.lo", "FRWb_6.hi"}) {
        const std::string text = readFile(in.main() / dump);
        writeFile(in.main() / (std::string(dump) + ".txt"),
                  std::regex_replace(text, result, "$1 frames $2 seconds $3 fps 1.0/21.1/60.0/4.0 ms"));
        fs::remove(in.main() / dump);
        for (int run = 1; run <= 3; ++run) {
            std::string log = "# 1300 frames 27.4 seconds 47.4 fps 1.0/21.1/60.0/4.0 ms\n";
            for (int f = 1; f < 1300; ++f)
                log += f % 100 == 0 ? "60\n" : "21\n";
            writeFile(in.main() / bench::frameLogName(dump, run), log);
        }
    }
    fs::rename(in.main() / "config_mp.bak", in.main() / "q3config.bak");
    fs::rename(in.main() / "config_mp.cfg", in.main() / "q3config.cfg");
}

} // namespace

TEST(MakeResults, AFrameLogDamagedOrMissingIsSaidAndTheDamagedOneKeptBesideTheReport) {
    Install in("worked_con3");
    asOpenArenaRun(in);
    // One log cut off in its middle, one the game never wrote.
    writeFile(in.main() / "FRWb_3.lo_2.log", "# 1300 frames 27.4 seconds 47.4 fps 1.0/21.1/60.0/4.0 ms\n21\n2");
    fs::remove(in.main() / "FRWb_6.hi_3.log");
    const std::string damagedBytes = readFile(in.main() / "FRWb_3.lo_2.log");
    ScriptedDialogs d;
    const std::string unreported = in.unreportedFolder().string() + platform::folderSeparator();
    d.expectMessage(
        "These runs have no frame times; their averages are in the report all the same: Normal "
        "640x480 run 2 (the log is damaged: it holds 2 frame times where the 1300 frames of its "
        "result line give 1299); High 1024x768 run 3 (the game wrote no frame-time log).\r\n\r\n"
        "The console dumps and frame-time logs that are in no report (FRWb_3.lo_2.log) were "
        "moved to " + unreported + ", so nothing measured is lost.\r\n\r\n" +
        // In Call of Duty's words here: the window and the command line say them in the game's.
        kClosing);
    ResultsOutcome out = makeResults(in.folders, d);
    EXPECT_TRUE(out.archived);
    // The report is the worked one; the damaged log lies beside it as the game wrote it.
    EXPECT_EQ(readFile(in.archived()), expectedReport());
    EXPECT_EQ(readFile(in.unreportedFolder() / "FRWb_3.lo_2.log"), damagedBytes);
    EXPECT_EQ(testing_support::namesIn(in.unreportedFolder()),
              std::vector<std::string>{"FRWb_3.lo_2.log"});
    // The record holds every other run, and says why the two have no figures.
    const auto record = readFrameTimes(in.archived().string());
    ASSERT_TRUE(record);
    ASSERT_EQ(record->settings.size(), 4u);
    const auto* normal = record->find("Normal", "640", "480");
    ASSERT_TRUE(normal && normal->figures);
    EXPECT_FALSE(normal->runs[1].figures);
    EXPECT_EQ(normal->runs[1].missing.rfind("the log is damaged: ", 0), 0u);
    EXPECT_EQ(normal->figures->frames, 2u * 1299u); // the two whole runs
    const auto* high = record->find("High", "1024", "768");
    ASSERT_TRUE(high);
    EXPECT_EQ(high->runs[2].missing, "the game wrote no frame-time log");
    // The player's configuration is back and the game's folder is clean.
    EXPECT_EQ(readFile(in.main() / "q3config.cfg"), kBackup);
    EXPECT_TRUE(in.toolFilesLeft().empty());
}

namespace {

// Takes every message, for tests that look at what was said as a whole.
class ToldDialogs : public core::Dialogs {
  public:
    std::vector<std::string> told;
    core::Answer message(const core::Message& m) override {
        told.push_back(m.text);
        return core::Answer::Ok;
    }
    std::string inputBox(const std::string&, const std::string&, const std::string&) override {
        ADD_FAILURE() << "no input box was expected";
        return {};
    }
    std::string openFile(core::FileDialog, const std::string&) override {
        ADD_FAILURE() << "no file dialog was expected";
        return {};
    }
    std::string allText() const {
        std::string all;
        for (const auto& t : told)
            all += "[" + t + "]\n";
        return all;
    }
};

// The dumps in the archive's folder of those no report holds.
std::set<std::string> unreportedNames(const Install& in) {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(in.unreportedFolder(), ec))
        names.insert(e.path().filename().string());
    return names;
}

} // namespace

// Every entry of the dump list is the plain name of a dump of the main folder,
// named once: any other is named, never opened, and the run's status says that
// the report lacks something; each sound dump's figures are in the report or
// kept beside it.
TEST(MakeResults, DumpListEntriesThatNameNoDumpOfTheRunAreNamedAndNeverOpened) {
    struct Case {
        const char* what;
        std::vector<std::string> list;
        const char* said;                 // in the dump list's message
        std::set<std::string> unreported; // the sound dumps kept beside the report
    };
    const Case cases[] = {
        {"empty", {}, "names no console dump at all",
         {"FRWb_3.hi", "FRWb_3.lo", "FRWb_6.hi", "FRWb_6.lo"}},
        {"a path", {"FRWb_3.lo", "FRWb_6.lo", "FRWb_3.hi", "../../../../etc/passwd"},
         "line 4, \"../../../../etc/passwd\", is not a file name of the main folder",
         {"FRWb_6.hi"}},
        {"a name twice", {"FRWb_3.lo", "FRWb_3.lo", "FRWb_6.lo", "FRWb_3.hi", "FRWb_6.hi"},
         "line 2, \"FRWb_3.lo\", names a dump a second time", {}},
        {"a name of another folder", {"FRWb_3.lo", "FRWb_6.lo", "FRWb_3.hi", "sub/FRWb_6.hi"},
         "line 4, \"sub/FRWb_6.hi\", is not a file name of the main folder", {"FRWb_6.hi"}},
        {"no level's dump", {"FRWb_3.lo", "FRWb_6.lo", "FRWb_3.hi", "FRWb_6.hi", "FRWb_setup.ini"},
         "line 5, \"FRWb_setup.ini\", names no detail level's dump", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Install in("worked_con3");
        core::writeLines(in.main() / "FRWb_condump_list.ini", c.list);
        std::map<std::string, std::string> dumps;
        for (const auto& n : {"FRWb_3.lo", "FRWb_6.lo", "FRWb_3.hi", "FRWb_6.hi"})
            dumps[n] = readFile(in.main() / n);
        ToldDialogs d;
        ResultsOutcome out = makeResults(in.folders, d);
        EXPECT_EQ(out.outcome, core::Outcome::Damaged);
        const std::string told = d.allText();
        EXPECT_NE(told.find(std::string("Error - The dump list FRWb_condump_list.ini ")),
                  std::string::npos) << told;
        EXPECT_NE(told.find(c.said), std::string::npos) << told;
        EXPECT_EQ(unreportedNames(in), c.unreported);
        for (const auto& n : c.unreported)
            EXPECT_EQ(readFile(in.unreportedFolder() / n), dumps[n]);
        // What is not kept beside it stands in the report.
        const std::string report = readFile(in.archived());
        const auto expected = core::splitLines(expectedReport());
        const std::map<std::string, std::size_t> lineOf{
            {"FRWb_3.lo", 15}, {"FRWb_6.lo", 16}, {"FRWb_3.hi", 19}, {"FRWb_6.hi", 20}};
        for (const auto& [n, line] : lineOf) {
            if (c.unreported.count(n)) continue;
            EXPECT_NE(report.find(expected[line]), std::string::npos) << n;
        }
        EXPECT_EQ(readFile(in.main() / "config_mp.cfg"), kBackup);
        EXPECT_TRUE(in.toolFilesLeft().empty());
    }
}

// A dump the game did not write ends the report only where no later dump
// exists; when later ones do, the game went on, so they are compiled and the
// setting that lacks all its dumps says "did not run".
TEST(MakeResults, MissingDumpWithLaterDumpsCostsOnlyItsOwnSetting) {
    const auto expected = core::splitLines(expectedReport());
    struct Case {
        const char* fixture;
        std::vector<std::string> removed;
        std::map<std::size_t, std::string> lines; // the report's lines that change
        const char* setting;
    };
    const Case cases[] = {
        {"worked_con3", {"FRWb_3.lo"}, {{15, "  (640x480) did not run"}}, "Normal 640x480"},
        {"worked_con3", {"FRWb_6.lo"}, {{16, " (1024x768) did not run"}}, "Normal 1024x768"},
        {"worked_con3", {"FRWb_3.hi"}, {{19, "  (640x480) did not run"}}, "High 640x480"},
        {"worked_con1", {"FRWb_3_1.hi", "FRWb_3_2.hi", "FRWb_3_3.hi"},
         {{19, "  (640x480) did not run"}}, "High 640x480"},
        // One run of a setting: its line averages the runs the game wrote.
        {"worked_con1", {"FRWb_6_2.hi"},
         {{20, " (1024x768)  30.1,  30.2,   AVERAGE FPS:   30.15 "}}, "High 1024x768"},
        {"worked_con1", {"FRWb_3_1.lo"},
         {{15, "  (640x480)  47.4,  47.8,   AVERAGE FPS:   47.60"}}, "Normal 640x480"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fixture) + " without " + c.removed.front());
        Install in(c.fixture);
        for (const auto& n : c.removed)
            fs::remove(in.main() / n);
        ToldDialogs d;
        ResultsOutcome out = makeResults(in.folders, d);
        EXPECT_TRUE(out.archived);
        EXPECT_EQ(out.outcome, core::Outcome::Damaged);
        const std::string told = d.allText();
        EXPECT_EQ(told.find(kPrematureTermination), std::string::npos) << told;
        EXPECT_NE(told.find(std::string(kMissedDump) + c.removed.front()), std::string::npos)
            << told;
        EXPECT_NE(told.find(c.setting), std::string::npos) << told;
        auto lines = expected;
        for (const auto& [at, text] : c.lines)
            lines[at] = text;
        EXPECT_EQ(readFile(in.archived()), testing_support::crlf(lines));
        EXPECT_EQ(readFile(in.main() / "config_mp.cfg"), kBackup);
        EXPECT_TRUE(in.toolFilesLeft().empty());
    }
}

// The files of a run whose record the player deleted still hold its
// measurements and say whose config the backup is: Generate Results sets them
// aside whole with the config as the benchmark left it and gives the config back.
TEST(MakeResults, RunWithoutItsRecordIsSetAsideWholeAndTheConfigGivenBack) {
    for (const char* gone : {"FRWb_setup.ini", "FRWb_condump_list.ini"}) {
        SCOPED_TRACE(gone);
        Install in("worked_con3");
        fs::remove(in.main() / bench::kBackupPendingFile); // as this version's RUN leaves it
        fs::remove(in.main() / "FRWb_setup.ini");
        fs::remove(in.main() / gone);
        std::map<std::string, std::string> run;
        for (const auto& n : platform::listFiles(in.folders.mainFolder))
            if (n.rfind("FRWb_", 0) == 0) run[n] = readFile(in.main() / n);
        const std::string benchmarkConfig = readFile(in.main() / "config_mp.cfg");
        ToldDialogs d;
        ResultsOutcome out = makeResults(in.folders, d);
        EXPECT_EQ(out.outcome, core::Outcome::Damaged);
        const std::string told = d.allText();
        EXPECT_NE(told.find(kNoResults), std::string::npos) << told;
        EXPECT_NE(told.find(kRecordMissing), std::string::npos) << told;
        EXPECT_NE(told.find(kRestored), std::string::npos) << told;
        for (const auto& [name, bytes] : run)
            EXPECT_EQ(readFile(in.setAsideFolder() / name), bytes) << name;
        EXPECT_EQ(readFile(in.setAsideFolder() / "config_mp.cfg"), benchmarkConfig);
        EXPECT_EQ(readFile(in.main() / "config_mp.cfg"), kBackup);
        EXPECT_EQ(readFile(in.main() / "config_mp.bak"), kBackup);
        EXPECT_TRUE(in.toolFilesLeft().empty());
    }
}

// The frame-time logs of a run stand in the tool's own folder, under names
// mangohud chose: the clean-up takes the folder whole, and only that folder.
TEST(RemoveToolFiles, TakesTheCaptureFolderWholeAndNoOtherFolder) {
    testing_support::TempDir tmp;
    const fs::path main = tmp.path() / "MAIN";
    fs::create_directories(main / "FRWb_capture");
    fs::create_directories(main / "captures");
    writeFile(main / "FRWb_capture" / "CoDMP_2026-12-13_08-49-32.csv", "os,cpu\n");
    writeFile(main / "FRWb_capture" / "CoDMP_2026-12-13_08-49-32_summary.csv", "0.1% Min FPS\n");
    writeFile(main / "captures" / "mine.csv", "the player's\n");
    writeFile(main / "FRWb_lo.cfg", "exec\n");
    writeFile(main / "config_mp.cfg", "seta r_mode \"3\"\n");
    EXPECT_TRUE(removeToolFiles(main.string() + "/").empty());
    EXPECT_FALSE(fs::exists(main / "FRWb_capture"));
    EXPECT_FALSE(fs::exists(main / "FRWb_lo.cfg"));
    EXPECT_EQ(readFile(main / "captures" / "mine.csv"), "the player's\n");
    EXPECT_EQ(readFile(main / "config_mp.cfg"), "seta r_mode \"3\"\n");
}
