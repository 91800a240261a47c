/*
 * Drives flows::runSteps, the RUN sequence, over a made-up game install in a temporary folder,
 * with scripted dialogs, a recording launcher and a fixed clock. The cases show the order: check
 * the choices, demo, game program and config, warn unless user1.ini holds the stored flag, then
 * ask for a comment. Next it ends any run left in the main folder, writes the run record, backs up
 * config_mp.cfg and writes the scripts. Last, it launches the game on the first level's script.
 * Refusals here leave the main folder's listing unchanged and the launcher unused. A failed start
 * keeps the tool open with the config and backup kept.
 */
#include "flows/run.h"
#include "bench/bench.h"
#include "bench_test_support.h"
#include "core/textfile.h"
#include "platform/files.h"
#include "results/make_results.h"
#include "results/messages.h"
#include "support/fakes.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using core::Answer;
using testing_support::crlf;
using testing_support::readFile;
using testing_support::writeFile;

// The overwrite warning is matched in full, including its double blanks and the five CRLFs before
// the question.
const std::string kWarning =
    "WARNING:  Your CallOfDuty config file WILL BE OVERWRITTEN\r\n\r\n"
    "Framewise has made a backup of this file.  When the benchmarks\r\n"
    "finish, CallOfDuty will EXIT and you will need to RESTART Framewise\r\n"
    "to Generate results.\r\n\r\n"
    "When you press the GENERATE RESULTS button, your config\r\n"
    " file will be RESTORED AUTOMATICALLY.\r\n\r\n"
    "(The CODConfig.cfg backup file has been stored as CODconfig.bak)\r\n\r\n\r\n\r\n\r\n"
    "                 SHOW THIS WARNING AGAIN?";

// Each test gets its own temporary install. The defaults choose the first level, only resolution
// slot 3, one run and one selectable demo. Tests change these fields before calling run.
class RunCommand : public ::testing::Test {
  public:
    testing_support::TempDir tmp;
    testing_support::GameInstall game = testing_support::makeGameInstall(tmp.path() / "game");
    core::GameFolders folders{core::codProfile()};
    testing_support::RecordingLauncher launcher;
    testing_support::FixedClock clock;
    bench::RunChoices choices;
    bench::CustomSettings custom;
    std::string userConfig;

    void SetUp() override {
        const char sep = platform::folderSeparator();
        fs::create_directories(tmp.path() / "app");
        folders.appFolder = (tmp.path() / "app").string() + sep;
        folders.gameFolder = game.root.string() + sep;
        // The drive is taken as the first character of the game folder's path.
        folders.gameDrive = folders.gameFolder.front();
        folders.mainFolder = game.main().string() + sep;
        folders.demosFolder = game.demos().string() + sep;
        choices.levels = {true, false, false, false};
        // Clearing the array first leaves slot 3 as the only resolution. Later tests name the dump
        // FRWb_3.lo to match it.
        choices.resolutions = {};
        choices.resolutions[3] = true;
        choices.runs = 1;
        choices.demoEntries = {"bench1.dm_2"};
        choices.selectedDemo = 0;
        // This is the player's config before any run. Tests compare the config and the backup
        // against it to show that nothing of the player's was lost.
        userConfig = readFile(game.main() / "config_mp.cfg");
    }

    bench::RunOutcome run(testing_support::ScriptedDialogs& dialogs) {
        return flows::runSteps(folders, choices, custom, dialogs, launcher, clock);
    }

    std::vector<std::string> mainFiles() const { return testing_support::namesIn(game.main()); }
    std::vector<std::string> record() const {
        // The optional is dereferenced without a check, so record() may be called only while
        // FRWb_setup.ini exists. Indices used below: 1 is the demo, 7 the report name, 8 the start
        // time, and 9 or back() the comment.
        return *core::readLines(game.main() / "FRWb_setup.ini");
    }
    bool inMain(const std::string& name) const { return fs::exists(game.main() / name); }
};

TEST_F(RunCommand, StartsTheGameOnTheFirstLevelAfterBackingUpTheConfig) {
    testing_support::ScriptedDialogs dialogs;
    dialogs.expectMessage(kWarning, Answer::Yes).expectInput("No Comment");
    writeFile(game.main() / "config_mp.bak", "an old backup");

    auto outcome = run(dialogs);

    EXPECT_TRUE(outcome.closeTool);
    ASSERT_EQ(2u, dialogs.shown.size());
    const auto& warning = dialogs.shown[0].message;
    EXPECT_EQ("COD CONFIG FILE WARNING", warning.title);
    EXPECT_EQ(core::Buttons::YesNoCancel, warning.buttons);
    EXPECT_EQ(core::Icon::Critical, warning.icon);
    const auto& prompt = dialogs.shown[1];
    EXPECT_EQ("Comment for the Result File?\r\n(ie: system settings and/or notes, etc.)",
              prompt.prompt);
    EXPECT_EQ("RESULT FILE COMMENT / NOTE", prompt.title);
    EXPECT_EQ("No Comment", prompt.defaultText);

    ASSERT_EQ(1u, launcher.calls.size());
    EXPECT_EQ("game", launcher.calls[0].kind);
    EXPECT_EQ(folders.gameFolder, launcher.calls[0].workingFolder);
    // The game starts in its own folder, with the program name, then +exec and the first level's
    // script.
    EXPECT_EQ("CoDMP.exe +exec FRWb_lo.cfg", launcher.calls[0].commandLine);

    EXPECT_EQ(userConfig, readFile(game.main() / "config_mp.bak"));
    EXPECT_EQ(userConfig, readFile(game.main() / "config_mp.cfg"));
    EXPECT_EQ("No Comment", record().back());
    // The report name comes from the fixed clock. December 04, 2026 at 07:30:05 PM gives 12 04 26
    // and 19 30 05, so the name is FRWb_120426_193005.txt. The stored time keeps two blanks before
    // the clock time.
    EXPECT_EQ("FRWb_120426_193005.txt", record()[7]);
    EXPECT_EQ("Friday, December 04, 2026  07:30:05 PM", record()[8]);
    // The listing is sorted and holds everything this run writes. user1.ini stays absent because
    // answering Yes stores no flag.
    EXPECT_EQ((std::vector<std::string>{"FRWb_condump_list.ini", "FRWb_cont_lo.cfg", "FRWb_lo.cfg",
                                        "FRWb_master.cfg", "FRWb_setup.ini", "config_mp.bak",
                                        "config_mp.cfg", "demos", "pak0.pk3"}),
              mainFiles());
    EXPECT_FALSE(fs::exists(tmp.path() / "app" / "user1.ini"));
}

TEST_F(RunCommand, ChecksStopBeforeAnythingChanges) {
    struct Case {
        const char* name;
        void (*spoil)(RunCommand&);
        std::string message;
    };
    // Each case spoils one thing. Its message must be the only dialog, shown with an OK button and
    // no icon, before any warning or prompt.
    const Case cases[] = {
        {"no level", [](RunCommand& t) { t.choices.levels = {}; }, "! NO CONFIG FILES SELECTED !"},
        {"no resolution", [](RunCommand& t) { t.choices.resolutions = {}; },
         "! NO RESOLUTIONS SELECTED !"},
        // Call of Duty's engine takes no custom mode: its scripts never ask for one.
        {"a size of your own for a game of fixed modes",
         [](RunCommand& t) { t.choices.extraSizes = {{1920, 1080}}; },
         "ERROR: Call of Duty plays only the resolutions of its own list, not sizes of your "
         "own.\r\nThe game was not started."},
        {"game program in another case",
         [](RunCommand& t) {
             // The program must be present under its exact name. A file named in another case does
             // not count, even on a file system that ignores case.
             fs::remove(t.game.root / "CoDMP.exe");
             writeFile(t.game.root / "codmp.exe", "program");
         },
         "ERROR:  CallOfDuty Folder location invlaid!\r\n\r\n"
         "CLICK on the ADVANCED TAB and relocate CoDMP.exe."},
    };
    // Choices are restored before each case. The program file removed by the last case is written
    // back at the end of the loop.
    const auto saved = choices;
    for (const auto& c : cases) {
        choices = saved;
        // An earlier run's FRWb_ file shows that the checks delete nothing.
        writeFile(game.main() / "FRWb_old.txt", "old");
        c.spoil(*this);
        const auto before = mainFiles();
        {
            testing_support::ScriptedDialogs dialogs;
            dialogs.expectMessage(c.message);
            EXPECT_FALSE(run(dialogs).closeTool) << c.name;
            ASSERT_EQ(1u, dialogs.shown.size()) << c.name;
            EXPECT_EQ("Framewise", dialogs.shown[0].message.title) << c.name;
            EXPECT_EQ(core::Buttons::Ok, dialogs.shown[0].message.buttons) << c.name;
            EXPECT_EQ(core::Icon::None, dialogs.shown[0].message.icon) << c.name;
        }
        EXPECT_EQ(before, mainFiles()) << c.name;
        EXPECT_TRUE(launcher.calls.empty()) << c.name;
        fs::remove(game.main() / "FRWb_old.txt");
        if (fs::exists(game.root / "codmp.exe")) {
            fs::remove(game.root / "codmp.exe");
            writeFile(game.root / "CoDMP.exe", "placeholder");
        }
    }
}

// A RUN that does not go ahead leaves the main folder as it was: an earlier
// run's files hold its only results.
TEST_F(RunCommand, RefusedDemoChangesNothing) {
    struct Case {
        std::vector<std::string> entries;
        std::string message;
        // -1 means no demo is selected. 2 is past the end of a two-entry list. Both give the
        // noneChosen message.
        int selected = 0;
    };
    const std::string noneChosen = "ERROR: NO DEMO CHOSEN!\r\n\r\nClick a demo in the \"Demo To "
                                   "Run\" list on the MAIN tab, then press RUN again.";
    const std::string refused =
        "\" cannot be benchmarked.\r\n\r\nIts name must not be empty or hold "
        "blanks, quotes, semicolons or control characters.\r\nRename the "
        "demo file in the demos folder and restart Framewise.";
    // The demo name appears in the message exactly as it stands, tab and line break included.
    const Case cases[] = {
        {{}, "ERROR: NO AVAILABLE DEMO TO RUN!", -1},
        {{"bench1.dm_2", "my demo.dm_2"}, noneChosen, -1},
        {{"bench1.dm_2", ".dm_2"}, noneChosen, 2},
        {{"my demo.dm_2"}, "ERROR: The demo \"my demo.dm_2" + refused},
        {{"x\";quit;\".dm_2"}, "ERROR: The demo \"x\";quit;\".dm_2" + refused},
        {{"a;quit.dm_2"}, "ERROR: The demo \"a;quit.dm_2" + refused},
        {{"tab\there.dm_2"}, "ERROR: The demo \"tab\there.dm_2" + refused},
        {{"line\nbreak.dm_2"}, "ERROR: The demo \"line\nbreak.dm_2" + refused},
        {{".dm_2"}, "ERROR: The demo \".dm_2" + refused},
    };
    for (const auto& c : cases) {
        writeFile(game.main() / "FRWb_old.txt", "old");
        writeFile(game.main() / "FRWb_3.lo", "old dump");
        // The lower-case name is not one of the tool's FRWb_ files and must survive like the
        // others.
        writeFile(game.main() / "frwb_x", "not ours");
        choices.demoEntries = c.entries;
        choices.selectedDemo = c.selected;
        {
            testing_support::ScriptedDialogs dialogs;
            dialogs.expectMessage(c.message);
            EXPECT_FALSE(run(dialogs).closeTool);
        }
        EXPECT_EQ((std::vector<std::string>{"FRWb_3.lo", "FRWb_old.txt", "config_mp.cfg", "demos",
                                            "frwb_x", "pak0.pk3"}),
                  mainFiles())
            << c.message;
        EXPECT_TRUE(launcher.calls.empty());
    }
}

TEST_F(RunCommand, CancelAtTheWarningChangesNothing) {
    writeFile(game.main() / "FRWb_3.lo", "an earlier run's dump");
    const auto before = mainFiles();
    testing_support::ScriptedDialogs dialogs;
    dialogs.expectMessage(kWarning, Answer::Cancel);
    EXPECT_FALSE(run(dialogs).closeTool);
    EXPECT_EQ(before, mainFiles());
    EXPECT_TRUE(launcher.calls.empty());
    // Cancel stores no flag, so the next RUN warns again.
    EXPECT_FALSE(fs::exists(tmp.path() / "app" / "user1.ini"));
}

TEST_F(RunCommand, AnsweringNoStoresTheFlagAndTheNextRunDoesNotWarn) {
    {
        testing_support::ScriptedDialogs dialogs;
        dialogs.expectMessage(kWarning, Answer::No).expectInput("first");
        EXPECT_TRUE(run(dialogs).closeTool);
    }
    // Answering No stores the flag line, ending in CRLF, in user1.ini.
    EXPECT_EQ(crlf({"E04F32BC300"}), readFile(tmp.path() / "app" / "user1.ini"));
    {
        // The first game wrote no dump: nothing was measured, nothing is archived.
        testing_support::ScriptedDialogs dialogs;
        // An empty answer still lets the run go ahead, and its record stores an empty comment.
        dialogs.expectInput(""); // a cancelled comment prompt
        EXPECT_TRUE(run(dialogs).closeTool);
    }
    EXPECT_EQ("", record().back());
    // Both runs reached the launcher, although the first one's record was still in the main
    // folder.
    EXPECT_EQ(2u, launcher.calls.size());
}

TEST_F(RunCommand, AFlagFileInAnotherCaseDoesNotSilenceTheWarning) {
    // The flag is looked up only under its exact name, so this file leaves the warning in place.
    writeFile(tmp.path() / "app" / "USER1.INI", crlf({"E04F32BC300"}));
    testing_support::ScriptedDialogs dialogs;
    dialogs.expectMessage(kWarning, Answer::Yes).expectInput("No Comment");
    EXPECT_TRUE(run(dialogs).closeTool);
}

TEST_F(RunCommand, ASecondRunBeforeResultsArchivesTheFirstAndKeepsTheUsersConfig) {
    {
        testing_support::ScriptedDialogs dialogs;
        dialogs.expectMessage(kWarning, Answer::Yes).expectInput("first");
        ASSERT_TRUE(run(dialogs).closeTool);
    }
    // The benchmark ran and the game saved its configuration on quit.
    writeFile(game.main() / "config_mp.cfg", crlf({"unbindall", "seta r_picmip \"3\""}));
    writeFile(game.main() / "FRWb_3.lo",
              "...setting mode 3:\nMODE: 3, 640 x 480 fullscreen hz:N/A\n"
              "]timedemo 1\n]demo bench1\n"
              "1300 frames, 27.4 seconds: 48.0 fps\n]condump\n");
    // Named as the tool names it, with the system's separator.
    const std::string archived = folders.appFolder + "User Results" +
                                 platform::folderSeparator() + "FRWb_120426_193005.txt";
    {
        testing_support::ScriptedDialogs dialogs;
        dialogs.expectMessage(kWarning, Answer::Yes)
            .expectInput("second")
            .expectMessage(std::string(results::kEarlierSaved) + archived + ".");
        ASSERT_TRUE(run(dialogs).closeTool);
    }
    const std::string report = readFile(archived);
    EXPECT_NE(report.find("   COMMENT:  first\r\n"), std::string::npos) << report;
    EXPECT_NE(report.find("  (640x480)  48.0, "), std::string::npos) << report;
    // The config the game overwrote is restored from the first backup before the second backup is
    // made, so both files equal the player's config again.
    EXPECT_EQ(userConfig, readFile(game.main() / "config_mp.bak"));
    EXPECT_EQ(userConfig, readFile(game.main() / "config_mp.cfg"));
    EXPECT_FALSE(inMain("FRWb_3.lo"));
    EXPECT_EQ("second", record().back());
    EXPECT_EQ("FRWb_120426_193005_2.txt", record()[7]);
}

TEST_F(RunCommand, ACompiledRunLeavesNoRecordSoTheBackupIsRenewed) {
    writeFile(game.main() / "config_mp.bak", "backup of an earlier, compiled run");
    testing_support::ScriptedDialogs dialogs;
    dialogs.expectMessage(kWarning, Answer::Yes).expectInput("No Comment");
    ASSERT_TRUE(run(dialogs).closeTool);
    // With no record left by an earlier run, the stale backup is replaced with the current config.
    EXPECT_EQ(userConfig, readFile(game.main() / "config_mp.bak"));
}

TEST_F(RunCommand, NoGameConfigMeansNoRecordNoBackupNoStart) {
    fs::remove(game.main() / "config_mp.cfg");
    testing_support::ScriptedDialogs dialogs;
    dialogs.expectMessage(
        "ERROR: The game's config file \"" + folders.mainFolder +
        "config_mp.cfg\" was not found.\r\n\r\nStart CallOfDuty once so that it "
        "creates its config file, then press RUN again.\r\nThe game was not started.");
    EXPECT_FALSE(run(dialogs).closeTool);
    // Only the install's files remain: no record, no backup and no scripts.
    EXPECT_EQ((std::vector<std::string>{"demos", "pak0.pk3"}), mainFiles());
    EXPECT_TRUE(launcher.calls.empty());
}

TEST_F(RunCommand, AFailedStartIsReportedAndTheToolStaysOpen) {
    // The launcher reports the start as failed, with this reason.
    launcher.result = {false, "Wine is not installed."};
    {
        testing_support::ScriptedDialogs dialogs;
        dialogs.expectMessage(kWarning, Answer::Yes)
            .expectInput("No Comment")
            .expectMessage(
                "ERROR: CallOfDuty could not be started.\r\n\r\nWine is not installed.\r\n\r\n"
                "Your config file and its backup \"config_mp.bak\" were kept. Your own config "
                "is " + folders.mainFolder + "config_mp.cfg. Press RUN again once the game can "
                "be started.");
        EXPECT_FALSE(run(dialogs).closeTool);
    }
    EXPECT_EQ(userConfig, readFile(game.main() / "config_mp.cfg"));
    EXPECT_EQ(userConfig, readFile(game.main() / "config_mp.bak"));
    // The game never ran: nothing waits to be restored, and the run is told apart
    // from one that stopped early.
    EXPECT_FALSE(bench::backupPending(folders.mainFolder));
    EXPECT_TRUE(bench::runNeverStarted(folders.mainFolder));
    // The mark alone never says so: once the config is no longer its backup (the
    // game ran after all, and the mark's removal was lost), it is given back.
    writeFile(game.main() / "config_mp.cfg", "seta r_mode \"6\"\r\n");
    EXPECT_FALSE(bench::runNeverStarted(folders.mainFolder));
    EXPECT_TRUE(bench::backupPending(folders.mainFolder));
}

// A RUN over a run whose game wrote no dump ends that run as one that never
// started: the config is given back, and the new run backs it up anew and is
// itself marked until its game starts.
TEST_F(RunCommand, RunOverARunWithoutDumpsStartsAfreshWithItsOwnBackup) {
    {
        testing_support::ScriptedDialogs dialogs;
        dialogs.expectMessage(kWarning, Answer::Yes).expectInput("First");
        ASSERT_TRUE(run(dialogs).closeTool);
    }
    // Its game started, wrote its settings and no dump.
    writeFile(game.main() / "config_mp.cfg", "seta r_mode \"6\"\r\n");
    writeFile(game.main() / "config_mp.bak", userConfig);
    launcher.result = {false, "Wine is not installed."};
    testing_support::ScriptedDialogs dialogs;
    dialogs.expectMessage(kWarning, Answer::Yes)
        .expectInput("Second")
        .expectMessageHolding("ERROR: CallOfDuty could not be started.");
    EXPECT_FALSE(run(dialogs).closeTool);
    // Ending the first run restored the player's config from its backup before the second run
    // backed it up again.
    EXPECT_EQ(userConfig, readFile(game.main() / "config_mp.cfg"));
    EXPECT_EQ(record()[9], "Second");
    // The second run never started: it is told so, and nothing is restored over
    // the player's config.
    EXPECT_TRUE(bench::runNeverStarted(folders.mainFolder));
    testing_support::ScriptedDialogs results;
    results.expectMessageHolding("Error - The benchmark never started");
    // Generate Results on a never-started run reports it and removes the run's files. The config
    // and backup stay exactly as they were.
    results::makeResults(folders, results);
    EXPECT_EQ(userConfig, readFile(game.main() / "config_mp.cfg"));
    EXPECT_TRUE(testing_support::namesIn(game.main()) ==
                (std::vector<std::string>{"config_mp.bak", "config_mp.cfg", "demos", "pak0.pk3"}));
}

// A run record no report can be made of never blocks RUN: the run is set aside
// whole in the archive and the new one goes ahead.
TEST_F(RunCommand, DamagedRunRecordIsSetAsideAndRunGoesAhead) {
    {
        testing_support::ScriptedDialogs dialogs;
        dialogs.expectMessage(kWarning, Answer::Yes).expectInput("First");
        ASSERT_TRUE(run(dialogs).closeTool);
    }
    writeFile(game.main() / "FRWb_3.lo", "MODE: 3, 640 x 480 fullscreen\n1300 frames, 27.4 seconds: 48.0 fps\n");
    auto broken = record();
    broken[7] = "FRWb_setup.ini";
    core::writeLines(game.main() / "FRWb_setup.ini", broken);
    const std::string brokenBytes = readFile(game.main() / "FRWb_setup.ini");
    writeFile(game.main() / "config_mp.cfg", "seta r_mode \"6\"\r\n");
    // The first RUN sets the damaged run aside and says so. The second finds the first one's valid
    // record, so the damage message appears once.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        testing_support::ScriptedDialogs dialogs;
        dialogs.expectMessage(kWarning, Answer::Yes).expectInput("Next");
        if (i == 0)
            dialogs.expectMessageHolding(
                "Error - The run record FRWb_setup.ini is damaged: line 8 (the report name)");
        EXPECT_TRUE(run(dialogs).closeTool);
    }
    // The aside folder sits under User Results, numbered from 1. It holds the record's bytes
    // unchanged together with the dump.
    const fs::path aside = tmp.path() / "app" / "User Results" / "FRWb_damaged_run_1";
    EXPECT_EQ(readFile(aside / "FRWb_setup.ini"), brokenBytes);
    EXPECT_EQ(readFile(aside / "FRWb_3.lo").substr(0, 5), "MODE:");
    // The player's config was given back before the new run backed it up.
    EXPECT_EQ(userConfig, readFile(game.main() / "config_mp.bak"));
    EXPECT_EQ(record()[9], "Next");
}

TEST_F(RunCommand, AFileThatCannotBeWrittenStopsTheRun) {
    struct Case {
        const char* blocker; // a folder standing where a file must be written
        const char* file;    // the file named
    };
    // The record is written beside its name first.
    const Case cases[] = {{"FRWb_master.cfg", "FRWb_master.cfg"},
                          {"FRWb_setup.ini.tmp", "FRWb_setup.ini"}};
    for (const auto& c : cases) {
        fs::create_directory(game.main() / c.blocker);
        {
            testing_support::ScriptedDialogs dialogs;
            dialogs.expectMessage(kWarning, Answer::Yes).expectInput("No Comment");
            dialogs.expectMessage(
                "ERROR: Could not write \"" + folders.mainFolder + c.file +
                "\".\r\n\r\nYour config file was not touched. Your own config is " +
                folders.mainFolder + "config_mp.cfg. The game was not started.");
            EXPECT_FALSE(run(dialogs).closeTool) << c.blocker;
        }
        // After a failed write, neither the record nor the not-started mark stays behind.
        EXPECT_FALSE(inMain("FRWb_setup.ini")) << c.blocker;
        EXPECT_FALSE(inMain(bench::kNotStartedFile)) << c.blocker;
        EXPECT_EQ(userConfig, readFile(game.main() / "config_mp.cfg"));
        EXPECT_TRUE(launcher.calls.empty()) << c.blocker;
        fs::remove(game.main() / c.blocker);
    }
}

TEST_F(RunCommand, DottedDemoIsAskedForByItsWholeNameUnlessItEndsInADemoExtension) {
    for (const char* entry : {"bench1.old.dm_2", "v1.2_final.dm_2"}) {
        choices.demoEntries = {"bench1.dm_2", entry};
        choices.selectedDemo = 1;
        testing_support::ScriptedDialogs dialogs;
        dialogs.expectMessage(kWarning, Answer::Yes).expectInput("No Comment");
        EXPECT_TRUE(run(dialogs).closeTool);
        // Dropping the five characters of ".dm_2" gives the name the game is asked for. For
        // example, "v1.2_final.dm_2" becomes "v1.2_final".
        const std::string demo = std::string(entry).substr(0, std::string(entry).size() - 5);
        EXPECT_EQ(record()[1], demo);
        EXPECT_NE(readFile(game.main() / "FRWb_master.cfg").find("; demo " + demo + "; "),
                  std::string::npos);
    }
    // Asked for "x.dm_2", the game would open x.dm_2 itself.
    launcher.calls.clear();
    // Stripping one extension leaves "x.dm_2", which still ends in the demo extension, so RUN
    // refuses this demo.
    choices.demoEntries = {"x.dm_2.dm_2"};
    choices.selectedDemo = 0;
    testing_support::ScriptedDialogs dialogs;
    dialogs.expectMessage("ERROR: The demo \"x.dm_2.dm_2\" cannot be benchmarked.\r\n\r\n"
                          "Asked for \"x.dm_2\", the game would open the demo file of that very "
                          "name instead.\r\nRename the demo file in the demos folder without its "
                          "inner \".dm_2\" and restart Framewise.");
    EXPECT_FALSE(run(dialogs).closeTool);
    EXPECT_TRUE(launcher.calls.empty());
}

TEST_F(RunCommand, AFailedBackupWithdrawsTheRunRecord) {
    fs::create_directory(game.main() / "config_mp.bak");
    testing_support::ScriptedDialogs dialogs;
    dialogs.expectMessage(kWarning, Answer::Yes)
        .expectInput("No Comment")
        .expectMessage("ERROR: Could not back up \"" + folders.mainFolder +
                       "config_mp.cfg\" to \"config_mp.bak\" (" + folders.mainFolder +
                       "config_mp.bak is a folder, not a file).\r\n\r\nYour config file was not "
                       "touched. Your own config is " + folders.mainFolder +
                       "config_mp.cfg. The game was not started.");
    EXPECT_FALSE(run(dialogs).closeTool);
    EXPECT_FALSE(inMain("FRWb_setup.ini"));
    EXPECT_EQ(userConfig, readFile(game.main() / "config_mp.cfg"));
    EXPECT_TRUE(launcher.calls.empty());
}

// The tool's own files are made anew and never written through a link planted
// under their names; config_mp.cfg, the player's, is followed on purpose.
TEST_F(RunCommand, LinksUnderTheToolsNamesAreReplacedAndTheirTargetsKept) {
    const fs::path elsewhere = tmp.path() / "elsewhere";
    fs::create_directories(elsewhere);
    // Each tool file name is made a link to a file elsewhere. The test is skipped where links
    // cannot be created.
    for (const char* name : {"config_mp.bak", "FRWb_setup.ini", "FRWb_master.cfg", "FRWb_lo.cfg",
                             "FRWb_condump_list.ini", "FRWb_not_started.ini"}) {
        writeFile(elsewhere / name, "not the tool's\r\n");
        std::error_code ec;
        fs::create_symlink(elsewhere / name, game.main() / name, ec);
        if (ec) GTEST_SKIP() << "no symbolic links here: " << ec.message();
    }
    // The player keeps the config elsewhere and links it into the game.
    const fs::path ownConfig = elsewhere / "my_config.cfg";
    fs::rename(game.main() / "config_mp.cfg", ownConfig);
    // config_mp.cfg is left as a link to the player's file, which the run reads and restores
    // through.
    fs::create_symlink(ownConfig, game.main() / "config_mp.cfg");

    // The planted record looks like a run waiting: its planted backup is no copy of
    // the player's config and is never restored.
    testing_support::ScriptedDialogs dialogs;
    dialogs.expectMessage(kWarning, Answer::Yes)
        .expectInput("No Comment")
        .expectMessage(results::kBackupMissing);
    EXPECT_TRUE(run(dialogs).closeTool);

    // Every link target keeps its contents. Anything at these names in the main folder afterwards
    // is a regular file, not a link.
    for (const char* name : {"config_mp.bak", "FRWb_setup.ini", "FRWb_master.cfg", "FRWb_lo.cfg",
                             "FRWb_condump_list.ini", "FRWb_not_started.ini"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(readFile(elsewhere / name), "not the tool's\r\n");
        if (fs::exists(game.main() / name)) {
            EXPECT_FALSE(fs::is_symlink(game.main() / name));
        }
    }
    // The backup is a new file copied through the config link. The link itself and its target stay
    // as the player set them.
    EXPECT_EQ(readFile(game.main() / "config_mp.bak"), userConfig);
    EXPECT_TRUE(fs::is_symlink(game.main() / "config_mp.cfg"));
    EXPECT_EQ(readFile(ownConfig), userConfig);
}

} // namespace

namespace {

// With nothing of a run left, a backup that differs from the config may be the
// player's own (all the run's files deleted) or a stale one: RUN keeps it in
// the results folder before it replaces it, once per content; and when it
// cannot keep it, RUN stops with the backup and the main folder untouched.
TEST_F(RunCommand, ABackupThatDiffersFromTheConfigIsKeptBeforeItIsReplaced) {
    // Kept backups go into this folder under User Results, numbered from 1.
    const fs::path kept = tmp.path() / "app" / "User Results" / bench::kKeptConfigsFolder;
    writeFile(game.main() / "config_mp.bak", "the player's own, before a lost run\r\n");
    // The same differing backup is met on both presses. The first keeps it as config_mp.bak.1; the
    // second finds that content already kept and adds no .2.
    for (int press = 1; press <= 2; ++press) {
        SCOPED_TRACE("RUN " + std::to_string(press));
        if (press == 2) writeFile(game.main() / "config_mp.bak", "the player's own, before a lost run\r\n");
        // Deleting every FRWb_ file leaves no trace of a run, only the differing backup.
        for (const auto& n : platform::listFiles(folders.mainFolder))
            if (n.rfind("FRWb_", 0) == 0) fs::remove(game.main() / n);
        testing_support::ScriptedDialogs dialogs;
        dialogs.expectMessage(kWarning, Answer::Yes).expectInput("No Comment");
        const auto outcome = run(dialogs);
        EXPECT_TRUE(outcome.closeTool);
        // keptBackup gives the path of the copy it kept.
        EXPECT_EQ(outcome.keptBackup, (kept / "config_mp.bak.1").string());
        EXPECT_EQ(readFile(kept / "config_mp.bak.1"), "the player's own, before a lost run\r\n");
        EXPECT_FALSE(fs::exists(kept / "config_mp.bak.2")) << "the same backup kept twice";
        EXPECT_EQ(readFile(game.main() / "config_mp.bak"), userConfig);
    }
    {
        SCOPED_TRACE("a backup equal to the config is only replaced");
        for (const auto& n : platform::listFiles(folders.mainFolder))
            if (n.rfind("FRWb_", 0) == 0) fs::remove(game.main() / n);
        testing_support::ScriptedDialogs dialogs;
        dialogs.expectMessage(kWarning, Answer::Yes).expectInput("No Comment");
        // An empty keptBackup means nothing was kept.
        EXPECT_EQ(run(dialogs).keptBackup, "");
    }
    {
        SCOPED_TRACE("nowhere to keep it");
        fs::remove_all(kept);
        // A file where the folder belongs makes keeping impossible.
        writeFile(kept, "a file where the folder should be");
        for (const auto& n : platform::listFiles(folders.mainFolder))
            if (n.rfind("FRWb_", 0) == 0) fs::remove(game.main() / n);
        writeFile(game.main() / "config_mp.bak", "another\r\n");
        testing_support::ScriptedDialogs dialogs;
        dialogs.expectMessage(kWarning, Answer::Yes)
            .expectInput("No Comment")
            .expectMessageHolding("the backup it would replace could not be kept in");
        launcher.calls.clear();
        const auto outcome = run(dialogs);
        EXPECT_FALSE(outcome.closeTool);
        // The outcome is Failed. The game is not launched, the backup keeps its contents and no
        // record is written.
        EXPECT_EQ(outcome.outcome, core::Outcome::Failed);
        EXPECT_TRUE(launcher.calls.empty());
        EXPECT_EQ(readFile(game.main() / "config_mp.bak"), "another\r\n");
        EXPECT_FALSE(inMain("FRWb_setup.ini"));
    }
}

} // namespace
