// The sequences in which players lost their configuration or their results,
// each walked on a real install with the stand-in game.
#include "sequence_support.h"

#include "bench/config_backup.h"
#include "results/restore.h"

#include <gtest/gtest.h>

namespace {

using sequence::Player;
using sequence::Step;
namespace fs = std::filesystem;
using testing_support::readFile;
using testing_support::writeFile;

// Tests that walk a Player through sequences of Steps (RUN, Generate Results, export, edits and
// injected faults) on a temporary install. Each test checks that the player's config ends where it
// started, that a backup outlives every press that still needs it, and that the tool's FRWb_ files
// are either removed or set aside whole. Every case builds a fresh Player, drives it with walk or
// generate, then inspects config(), backup(), runFiles(), reportFiles(), setAside() and the dialog
// messages. Loops wrap each case in SCOPED_TRACE so a failure names its case.
const std::string kRestoredAndRemoved =
    "CODconfig.bak has been restored to CODconfig.cfg\r\n\r\nAll Framewise related files have "
    "been removed from your CallOfDuty Directory.";

// The message shown last, or first; nothing when none was shown.
std::string last(const Player& p) {
    // Returning an empty string keeps EXPECT_EQ readable and avoids calling back() or front() on
    // an empty vector, which is undefined.
    return p.dialogs.messages.empty() ? std::string() : p.dialogs.messages.back();
}
std::string first(const Player& p) {
    return p.dialogs.messages.empty() ? std::string() : p.dialogs.messages.front();
}

// Collects the names in the main folder that start with FRWb_. rfind(prefix, 0) only matches at
// position 0, so it acts as a prefix test. A finished sequence must leave this list empty.
std::vector<std::string> toolFiles(const Player& p) {
    std::vector<std::string> left;
    for (const auto& n : platform::listFiles(p.folders.mainFolder))
        if (n.rfind("FRWb_", 0) == 0) left.push_back(n);
    return left;
}

// Each interruption is an aborted RUN between two good ones. It must not replace the backup taken
// by the first RUN, so Generate Results still gives back the player's own config.
TEST(PlayerSequence, InterruptedRunBetweenTwoRunsKeepsTheFirstBackup) {
    const Step interruptions[] = {Step::RunCancel, Step::RunNoDemo, Step::RunBadDemo,
                                  Step::RunNoConfig, Step::RunNoWrite};
    for (Step interruption : interruptions) {
        SCOPED_TRACE(sequence::nameOf(interruption));
        Player p;
        // The copy is taken before the walk because userConfig follows later edits (see the Edit
        // step in the next test).
        const std::string own = p.userConfig;
        p.walk({Step::RunYes, interruption, Step::RunYes});
        EXPECT_EQ(p.backup(), own);
        p.generate();
        EXPECT_EQ(last(p), kRestoredAndRemoved);
        EXPECT_EQ(p.config(), own);
    }
}

// The export gives the config back, shown as kRestored. An Edit and then a RUN must back up the
// edited file, not the one from before the export.
TEST(PlayerSequence, ChangesMadeAfterAnExportSurviveTheNextBenchmark) {
    Player p;
    p.walk({Step::RunYes, Step::Export});
    EXPECT_EQ(first(p), results::kRestored);
    p.walk({Step::Edit, Step::RunYes});
    const std::string edited = p.userConfig;
    EXPECT_EQ(p.backup(), edited);
    p.generate();
    EXPECT_EQ(p.config(), edited);
    EXPECT_EQ(last(p), kRestoredAndRemoved);
}

// After the export returned the config, there is nothing to restore, so Generate Results leaves
// the file alone and says so. It still removes every FRWb_ file.
TEST(PlayerSequence, ExportThenGenerateResultsLeavesTheGivenBackConfigAlone) {
    Player p;
    p.walk({Step::RunYes, Step::Export, Step::Edit});
    p.generate();
    EXPECT_EQ(p.config(), p.userConfig);
    EXPECT_EQ(last(p),
              "CODconfig.cfg was left as it is: it already holds your own config.\r\n\r\nAll "
              "Framewise related files have been removed from your CallOfDuty Directory.");
    EXPECT_TRUE(toolFiles(p).empty());
}

// Each fault breaks the restore during Generate Results. The message must open with the failure
// line, include the reason, and point to where the backup lies. The setup file and the pending
// backup must remain so a later RUN and Generate can finish the job.
TEST(PlayerSequence, FailedRestoreKeepsEverythingItNeedsAndGivesTheReason) {
    struct Fault {
        const char* what;
        Step step;
        std::string reason; // found in the message
    };
    const Fault faults[] = {
        {"backup unreadable", Step::GenerateBackupUnreadable,
         "config_mp.bak is a folder, not a file"},
        {"disk full", Step::GenerateDiskFull, "File too large"},
    };
    for (const auto& f : faults) {
        SCOPED_TRACE(f.what);
        Player p;
        const std::string own = p.userConfig;
        p.walk({Step::RunYes, f.step});
        const std::string closing = last(p);
        // A match at position 0 means the message begins with this text.
        EXPECT_EQ(closing.rfind("CODconfig.bak could not be restored to CODconfig.cfg: ", 0), 0u)
            << closing;
        EXPECT_NE(closing.find(f.reason), std::string::npos) << closing;
        EXPECT_NE(closing.find("config_mp.cfg was left as it is. Your own config is safe in " +
                               p.folders.mainFolder + "config_mp.bak"),
                  std::string::npos)
            << closing;
        EXPECT_TRUE(fs::exists(p.main() / "FRWb_setup.ini"));
        EXPECT_TRUE(bench::backupPending(p.folders.mainFolder));
        // The next RUN keeps the backup, and the next Generate Results gives it back.
        p.walk({Step::RunYes, Step::Generate});
        EXPECT_EQ(p.config(), own);
    }
}

// Replacing config_mp.cfg with a directory makes the restore fail. The message must name the
// folder, and both the backup and the setup file must survive.
TEST(PlayerSequence, ConfigThatIsAFolderIsNotClaimedRestored) {
    Player p;
    p.walk({Step::RunYes});
    fs::remove(p.main() / "config_mp.cfg");
    fs::create_directory(p.main() / "config_mp.cfg");
    p.generate();
    EXPECT_NE(last(p).find("config_mp.cfg is a folder, not a file"), std::string::npos)
        << p.dialogs.all();
    EXPECT_EQ(p.backup(), p.userConfig);
    EXPECT_TRUE(fs::exists(p.main() / "FRWb_setup.ini"));
}

// While the game is held running, Generate Results must show exactly one error and change nothing:
// run files, config and reports. After releaseGame the same press completes normally.
TEST(PlayerSequence, GenerateResultsWhileTheGameRunsChangesNothing) {
    Player p;
    p.walk({Step::RunHeld});
    const auto before = p.runFiles();
    const std::string config = p.config();
    p.generate();
    // ASSERT stops the test here, so messages[0] is never read from an empty vector.
    ASSERT_EQ(p.dialogs.messages.size(), 1u);
    EXPECT_EQ(p.dialogs.messages[0],
              "Error - CallOfDuty is still running.\r\n\r\nIt saves its settings into "
              "config_mp.cfg when it quits, which would undo anything done now, so nothing was "
              "changed. Your own config is safe in " +
                  p.folders.mainFolder +
                  "config_mp.bak; Generate Results puts it back.\r\n\r\nQuit CallOfDuty, then "
                  "press Generate Results again.");
    EXPECT_EQ(p.runFiles(), before);
    EXPECT_EQ(p.config(), config);
    EXPECT_TRUE(p.reportFiles().empty());

    p.releaseGame();
    p.generate();
    EXPECT_EQ(last(p), kRestoredAndRemoved);
    EXPECT_EQ(p.config(), p.userConfig);
    EXPECT_TRUE(toolFiles(p).empty());
}

// A report the results folder cannot take is kept nowhere else: the run waits
// whole with the config given back, and the next RUN archives it first.
TEST(PlayerSequence, RunWhoseReportCannotBeArchivedWaitsForTheNextPress) {
    Player p;
    p.walk({Step::RunYes});
    // Captured before the failing archive, so the run files can be checked unchanged afterwards.
    const auto run = p.runFiles();
    p.walk({Step::GenerateArchiveUnwritable});
    EXPECT_TRUE(p.reportFiles().empty());
    EXPECT_EQ(p.runFiles(), run);
    EXPECT_EQ(p.config(), p.userConfig);
    EXPECT_TRUE(p.dialogs.said("Error - The report ")) << p.dialogs.all();
    // The next RUN archives the waiting report first, giving one report and the kEarlierSaved
    // notice. The Generate after it adds its own report, making two.
    p.walk({Step::RunYes});
    ASSERT_EQ(p.reportFiles().size(), 1u);
    EXPECT_TRUE(p.dialogs.said(results::kEarlierSaved)) << p.dialogs.all();
    p.walk({Step::Generate});
    EXPECT_EQ(p.reportFiles().size(), 2u);
    EXPECT_EQ(p.config(), p.userConfig);
}

// A run no report can be made of is set aside whole in the archive, the player's
// config is given back, and the main folder is left clean for the next RUN.
TEST(PlayerSequence, RunWhoseReportCannotBeWrittenIsSetAsideWhole) {
    struct Damage {
        const char* what;
        std::string reportName;
    };
    // Each name cannot become a report file. The first climbs out of the folder, the second
    // collides with a tool file, and the third is 309 characters (5 + 300 + 4), beyond common
    // file-system name limits.
    const Damage damages[] = {
        {"not a plain name", "../FRWb_escape.txt"},
        {"another of the tool's files", "FRWb_condump_list.ini"},
        {"too long for the file system", "FRWb_" + std::string(300, 'x') + ".txt"},
    };
    for (const auto& d : damages) {
        SCOPED_TRACE(d.what);
        Player p;
        p.walk({Step::RunYes});
        // Dereferencing assumes the setup file was read. The third line from the end is the one
        // overwritten with the report name.
        auto record = *core::readLines(p.main() / "FRWb_setup.ini");
        record[record.size() - 3] = d.reportName;
        core::writeLines(p.main() / "FRWb_setup.ini", record);
        const auto before = p.runFiles();
        p.generate();
        const auto aside = p.setAside();
        // Exactly one set-aside entry must exist, and each original run file must appear in it
        // with its original bytes.
        ASSERT_EQ(aside.size(), 1u) << p.dialogs.all();
        for (const auto& [name, bytes] : before)
            EXPECT_EQ(aside.begin()->second.at(name), bytes) << name;
        EXPECT_TRUE(p.runFiles().empty());
        EXPECT_TRUE(p.reportFiles().empty());
        EXPECT_EQ(p.config(), p.userConfig);
        EXPECT_NE(p.dialogs.all().find("were set aside whole in"), std::string::npos)
            << p.dialogs.all();
        EXPECT_NE(last(p).find("CODconfig.bak has been restored to CODconfig.cfg"),
                  std::string::npos);
        // With the main folder cleared, a fresh RUN and Generate produce exactly one report.
        p.walk({Step::RunYes, Step::Generate});
        EXPECT_EQ(p.reportFiles().size(), 1u);
    }
}

TEST(PlayerSequence, DumpListWithLineFeedsAloneIsAnErrorAndTheRunIsSetAside) {
    Player p;
    p.walk({Step::RunYes});
    const fs::path list = p.main() / "FRWb_condump_list.ini";
    std::string bytes = readFile(list);
    // Each pass erases the '\r' of the first remaining CRLF, so "a\r\nb\r\n" becomes "a\nb\n". The
    // loop ends when no CRLF is left.
    for (std::size_t at; (at = bytes.find("\r\n")) != std::string::npos;)
        bytes.erase(at, 1);
    writeFile(list, bytes);
    const auto before = p.runFiles();
    p.generate();
    EXPECT_EQ(first(p).rfind("Error - The dump list FRWb_condump_list.ini has "
                             "lines ended by a line feed alone",
                             0),
              0u)
        << p.dialogs.all();
    const auto aside = p.setAside();
    ASSERT_EQ(aside.size(), 1u);
    // The run is set aside byte for byte, as in the damaged-name cases.
    for (const auto& [name, text] : before)
        EXPECT_EQ(aside.begin()->second.at(name), text) << name;
    EXPECT_TRUE(p.reportFiles().empty());
}

// The game's config_mp.cfg is a symlink into another folder. Restoring must keep the link and
// write the player's config into its target.
TEST(PlayerSequence, RestoreGoesThroughALinkedConfiguration) {
    Player p;
    // The player's configuration lives in a dotfiles folder; the game sees a link.
    const fs::path dotfiles = p.tmp.path() / "dotfiles" / "config_mp.cfg";
    fs::create_directories(dotfiles.parent_path());
    fs::rename(p.main() / "config_mp.cfg", dotfiles);
    fs::create_symlink(dotfiles, p.main() / "config_mp.cfg");
    p.walk({Step::RunYes, Step::Generate});
    EXPECT_TRUE(fs::is_symlink(p.main() / "config_mp.cfg"));
    EXPECT_EQ(readFile(dotfiles), p.userConfig);
    EXPECT_EQ(last(p), kRestoredAndRemoved);
}

} // namespace

namespace {

// Each file of a run waiting for its results, deleted by the player, then RUN
// and Generate Results in both orders: the config and every measurement stay.
TEST(PlayerSequence, AFileOfAWaitingRunDeletedCostsNoConfigAndNoResult) {
    // File names come from a throwaway Player in its own scope. The loop assumes every fresh
    // Player's RUN makes the same names.
    std::vector<std::string> files;
    {
        Player p;
        p.walk({Step::RunYes});
        for (const auto& n : platform::listFiles(p.folders.mainFolder))
            if (n.rfind("FRWb_", 0) == 0) files.push_back(n);
    }
    // Requiring more than four names stops an empty or short list from letting the loop pass
    // without testing anything.
    ASSERT_GT(files.size(), 4u);
    for (const auto& file : files) {
        // Both orders of the following presses are tried for each deleted file, so every file is
        // covered twice.
        for (bool generateFirst : {true, false}) {
            SCOPED_TRACE(file + (generateFirst ? ", then Generate Results" : ", then RUN"));
            Player p;
            p.walk({Step::RunYes});
            ASSERT_TRUE(fs::remove(p.main() / file));
            if (generateFirst)
                p.walk({Step::Generate, Step::RunYes, Step::Generate});
            else
                p.walk({Step::RunYes, Step::Generate, Step::Generate});
            EXPECT_EQ(p.config(), p.userConfig);
            EXPECT_TRUE(toolFiles(p).empty());
        }
    }
}

} // namespace
