// What each flow did, as the front ends read it: the outcome and the exit status
// framewise-cli gives for it, over real files.
#include "bench/config_backup.h"
#include "cli/cli.h"
#include "flows/export.h"
#include "flows/generate_results.h"
#include "flows/run.h"
#include "flows/watch.h"
#include "bench/load_record.h"
#include "platform/files.h"
#include "support/fakes.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace {

namespace fs = std::filesystem;
using core::Outcome;
using testing_support::writeFile;

// Answers every question as a player who goes ahead would, and keeps what was told.
class GoAhead : public core::Dialogs {
  public:
    // Every text shown is kept in told; a box with only Ok gets Ok, and any other button set gets
    // Yes, so each warning or question about going on is accepted.
    core::Answer message(const core::Message& m) override {
        told.push_back(m.text);
        return m.buttons == core::Buttons::Ok ? core::Answer::Ok : core::Answer::Yes;
    }
    // The flow's own default comes back unchanged, as if the player pressed Ok without typing.
    std::string inputBox(const std::string&, const std::string&, const std::string& d) override {
        return d;
    }
    // An empty path answers every file dialog, as a player who cancels it.
    std::string openFile(core::FileDialog, const std::string&) override { return {}; }
    std::vector<std::string> told;
};

// A game install, with the worked example's finished benchmark when asked.
struct Game {
    // Members are built in declaration order, so tmp exists before game is made under tmp.path(),
    // and folders is filled in only by the constructor body.
    testing_support::TempDir tmp;
    testing_support::GameInstall game = testing_support::makeGameInstall(tmp.path() / "game");
    core::GameFolders folders{core::codProfile()};

    // Each folder string ends with the platform's separator, and gameDrive is the first character
    // of the game folder's path.
    Game() {
        const char sep = platform::folderSeparator();
        fs::create_directories(tmp.path() / "app");
        folders.appFolder = (tmp.path() / "app").string() + sep;
        folders.gameFolder = game.root.string() + sep;
        folders.gameDrive = folders.gameFolder.front();
        folders.mainFolder = game.main().string() + sep;
        folders.demosFolder = game.demos().string() + sep;
    }
    fs::path main() const { return game.main(); }
    // The benchmark of the worked example, played through and waiting for its results.
    void finishedRun() {
        // The worked example's files go into the main folder, then the player's configuration goes
        // into config_mp.bak beside the pending mark, with a benchmark setting in config_mp.cfg: a
        // run that played through and waits for Generate Results.
        for (const auto& e : fs::directory_iterator(std::string(FRAMEWISE_RESULTS_DATA) +
                                                    "worked_con3"))
            fs::copy_file(e.path(), main() / e.path().filename());
        writeFile(main() / "config_mp.bak", "seta name \"Before\"\r\n");
        writeFile(main() / bench::kBackupPendingFile, "pending\r\n");
        writeFile(main() / "config_mp.cfg", "seta r_mode \"6\"\r\n");
    }
};

// name labels failures, arrange shapes a fresh Game, and outcome and status are what the flow and
// framewise-cli must report for it.
struct Case {
    const char* name;
    std::function<void(Game&)> arrange;
    Outcome outcome;
    cli::ExitCode status;
};

// Outcomes are compared as ints, so a mismatch prints as a number; the status checks
// cli::exitCode's mapping of the outcome actually got.
void check(const Case& c, Outcome got) {
    EXPECT_EQ(static_cast<int>(got), static_cast<int>(c.outcome)) << c.name;
    EXPECT_EQ(cli::exitCode(got), c.status) << c.name;
}

// Each case gets its own Game and temporary folder, so no case sees another's files.
TEST(GenerateResultsFlow, SaysWhatItDid) {
    const std::vector<Case> cases{
        {"a sound run", [](Game& g) { g.finishedRun(); }, Outcome::Done, cli::kOk},
        {"no run waits", [](Game&) {}, Outcome::NothingToCompile, cli::kNoResults},
        {"a run whose game never started",
         [](Game& g) {
             g.finishedRun();
             // config_mp.cfg is back to the backup's content, the not-started mark is written and
             // the four dumps are removed, so nothing was measured and the expected result is
             // NeverStarted.
             writeFile(g.main() / "config_mp.cfg", "seta name \"Before\"\r\n");
             writeFile(g.main() / bench::kNotStartedFile, "not started\r\n");
             for (const char* dump : {"FRWb_3.lo", "FRWb_6.lo", "FRWb_3.hi", "FRWb_6.hi"})
                 fs::remove(g.main() / dump);
         },
         Outcome::NeverStarted, cli::kNoResults},
        {"a damaged dump",
         [](Game& g) {
             g.finishedRun();
             // A dump that exists but is empty makes the run Damaged, not CutShort.
             writeFile(g.main() / "FRWb_3.lo", "");
         },
         Outcome::Damaged, cli::kDamaged},
        {"a dump the game never wrote",
         [](Game& g) {
             g.finishedRun();
             // With one of the four dumps missing, the run is CutShort, which the command line
             // reports as a game crash.
             fs::remove(g.main() / "FRWb_6.hi");
         },
         Outcome::CutShort, cli::kGameCrashed},
        {"a damaged run record, set aside",
         [](Game& g) {
             g.finishedRun();
             // A one-line run record cannot be read, so the run is Damaged and its files are set
             // aside.
             writeFile(g.main() / "FRWb_setup.ini", "con3\r\n");
         },
         Outcome::Damaged, cli::kDamaged},
        {"the backup is gone",
         [](Game& g) {
             g.finishedRun();
             // Without config_mp.bak the player's configuration cannot be given back, and the flow
             // reports Failed.
             fs::remove(g.main() / "config_mp.bak");
         },
         Outcome::Failed, cli::kFailed},
    };
    for (const auto& c : cases) {
        Game g;
        c.arrange(g);
        GoAhead d;
        const auto out = flows::generateResults(g.folders, d);
        check(c, out.outcome);
        // The run's files went only where a report or the archive holds them.
        if (c.outcome == Outcome::Done || c.outcome == Outcome::Damaged) {
            EXPECT_FALSE(platform::exactNamePresent(g.folders.mainFolder, "FRWb_setup.ini"))
                << c.name;
        }
    }
}

TEST(RunFlow, SaysWhatItDid) {
    // startable tells whether the launcher may start the game, and choose fills in the player's
    // RUN choices for the case.
    struct RunCase {
        Case c;
        bool startable;
        std::function<void(bench::RunChoices&)> choose;
    };
    // The smallest valid choice: the first level, the first resolution, one run and one demo.
    auto oneSetting = [](bench::RunChoices& ch) {
        ch.levels = {true, false, false, false};
        ch.resolutions = {};
        ch.resolutions[0] = true;
        ch.runs = 1;
        ch.demoEntries = {"bench1.dm_2"};
        ch.selectedDemo = 0;
    };
    const std::vector<RunCase> cases{
        {{"the game starts", [](Game&) {}, Outcome::Done, cli::kOk}, true, oneSetting},
        {{"no level chosen", [](Game&) {}, Outcome::Refused, cli::kRefused},
         true,
         [&](bench::RunChoices& ch) {
             oneSetting(ch);
             // With no level chosen, RUN must refuse before any file is written or any game is
             // started.
             ch.levels = {};
         }},
        {{"the game cannot be started", [](Game&) {}, Outcome::GameNotStarted,
          cli::kGameNotStarted},
         false,
         oneSetting},
        {{"a run waiting is saved first, then the game starts",
          [](Game& g) { g.finishedRun(); }, Outcome::Done, cli::kOk},
         true,
         oneSetting},
        {{"a run waiting cannot be saved: RUN stops",
          [](Game& g) {
              // A file where the results folder belongs keeps the archive from being made.
              g.finishedRun();
              // The archive cannot be made, nor the report kept in the main folder.
              writeFile(g.tmp.path() / "app" / "User Results", "a file, not a folder");
              // A folder with the report's name keeps the report from being written to the main
              // folder as well, so the waiting run has nowhere to go.
              fs::create_directory(g.main() / "Framewise_FRWb_120426_193005.txt");
          },
          Outcome::Failed, cli::kFailed},
         true,
         oneSetting},
    };
    for (const auto& rc : cases) {
        Game g;
        rc.c.arrange(g);
        // The comment marks this file as the warning already answered; its text is written as it
        // stands.
        writeFile(g.tmp.path() / "app" / "user1.ini", "E04F32BC300\r\n"); // warning answered
        bench::RunChoices choices;
        rc.choose(choices);
        testing_support::RecordingLauncher launcher;
        // A launcher that refuses makes RUN end with GameNotStarted.
        if (!rc.startable) launcher.result = {false, "no such program"};
        testing_support::FixedClock clock;
        GoAhead d;
        const auto ran = flows::run(g.folders, choices, {}, d, launcher, clock);
        check(rc.c, ran.outcome);
        // Only a Done outcome means the game was started.
        EXPECT_EQ(ran.gameStarted, rc.c.outcome == Outcome::Done) << rc.c.name;
    }
}

TEST(ExportFlow, SaysWhatItDidBeforeTheSpreadsheetStarts) {
    const std::vector<Case> cases{
        {"no run waits", [](Game&) {}, Outcome::NothingToCompile, cli::kNoResults},
        {"a damaged run record",
         [](Game& g) {
             g.finishedRun();
             writeFile(g.main() / "FRWb_setup.ini", "con3\r\n");
         },
         Outcome::Damaged, cli::kDamaged},
        {"the spreadsheet cannot be started", [](Game& g) { g.finishedRun(); }, Outcome::Failed,
         cli::kFailed},
    };
    for (const auto& c : cases) {
        Game g;
        c.arrange(g);
        // A spreadsheet the tool remembers, which the launcher cannot start.
        const auto sheet = g.tmp.path() / "EXCEL.EXE";
        writeFile(sheet, "x");
        writeFile(g.tmp.path() / "app" / "e_path.ini", sheet.string() + "\r\n");
        testing_support::RecordingLauncher launcher;
        launcher.result = {false, "no such program"};
        testing_support::RecordingKeySender keys;
        GoAhead d;
        const auto panel = flows::exportResults(g.folders, d, launcher, keys);
        check(c, panel.outcome);
    }
}

// Every outcome has its status, and a refusal weighs more than what a run lacks.
TEST(Outcomes, WeighAndMapToExitStatuses) {
    // worse returns the heavier of two outcomes: Failed outweighs CutShort, Refused outweighs
    // Failed, and Damaged outweighs both Done and CutShort.
    EXPECT_EQ(core::worse(Outcome::CutShort, Outcome::Failed), Outcome::Failed);
    EXPECT_EQ(core::worse(Outcome::Refused, Outcome::Failed), Outcome::Refused);
    EXPECT_EQ(core::worse(Outcome::Done, Outcome::Damaged), Outcome::Damaged);
    EXPECT_EQ(core::worse(Outcome::Damaged, Outcome::CutShort), Outcome::Damaged);
}

} // namespace

namespace {

// The machine's load as a watch would read it: 16 processor seconds of other
// programs over 10 s on 2 processors.
class FixedLoad : public platform::LoadWatch {
  public:
    // Samples are ignored, and finish always gives the same figures: 16 s of others over 10 s is
    // 1.6 processors, the value checked below.
    void sample() override {}
    std::optional<platform::LoadFigures> finish() override {
        platform::LoadFigures f;
        f.seconds = 10;
        f.otherProcessorSeconds = 16;
        f.processors = 2;
        return f;
    }
};

// A game that plays for a few looks, then quits.
class ShortGame : public platform::RunningProgram {
  public:
    // Post-decrement from 3 gives true on the first three calls and false on every call after
    // them.
    bool running() override { return looks_-- > 0; }

  private:
    int looks_ = 3;
};

// The system as the window's launcher sees it: the watcher program runs
// flows::watchGame on a thread of its own (or never, when it stays silent).
class WatcherSystem : public platform::Launcher {
  public:
    // Runs starts watchGame on a thread, CannotStart refuses the start, and Silent reports success
    // but never runs anything, so the launcher must stop waiting.
    enum class Watcher { Runs, CannotStart, Silent } watcher = Watcher::Runs;
    std::string gameError; // set: the game cannot be started, for these words
    std::vector<std::string> directStarts;
    std::thread thread;
    std::string why;
    std::optional<flows::WatchEnd> end;

    ~WatcherSystem() override {
        if (thread.joinable()) thread.join();
    }
    // A watched start fails with gameError's words when it is set, and otherwise gives process
    // 4242 and a ShortGame; every load watch is a FixedLoad, and the last service does nothing.
    flows::WatcherServices services() {
        return {[this](const std::string&, const std::string&) {
                    platform::WatchedStart s;
                    if (!gameError.empty()) {
                        s.result = {false, gameError};
                        return s;
                    }
                    s.result = {true, {}, 4242};
                    s.program = std::make_unique<ShortGame>();
                    return s;
                },
                [](std::int64_t) { return std::make_unique<FixedLoad>(); }, [] {}};
    }
    // A direct start is recorded as folder|command line and always succeeds with process 7.
    platform::LaunchResult startGame(const std::string& wf, const std::string& cl) override {
        directStarts.push_back(wf + "|" + cl);
        return {true, {}, 7};
    }
    platform::LaunchResult openTextFile(const std::string&) override { return {false, "no"}; }
    using platform::Launcher::startProgram;
    platform::LaunchResult startProgram(const std::string& path,
                                        const std::vector<std::string>& args) override {
        // Only a start of "watcher" with exactly {"watch", main folder} is accepted, and any other
        // start fails as a watcher that cannot be started.
        if (watcher == Watcher::CannotStart || path != "watcher" || args.size() != 2 ||
            args[0] != "watch")
            return {false, "Could not start \"" + path + "\""};
        if (watcher == Watcher::Runs)
            thread = std::thread([this, main = args[1]] {
                end = flows::watchGame(main, services(), why);
            });
        return {true, {}, 99};
    }
};

// Names in the main folder that begin with FRWb_watch, the files the watcher and launcher use
// between them.
std::vector<std::string> watchFilesIn(const fs::path& main) {
    std::vector<std::string> left;
    for (const auto& n : testing_support::namesIn(main))
        if (n.rfind("FRWb_watch", 0) == 0) left.push_back(n);
    return left;
}

} // namespace

TEST(WatchFlow, TheWindowsGameIsStartedThroughTheWatcherOrDirectlyButAlwaysStarted) {
    const std::string wine = "\"CoDMP.exe\" is a Windows program and Wine is not installed.\r\n"
                             "Install Wine (apt-get install wine) to run it on this system.";
    struct WatchCase {
        const char* name;
        WatcherSystem::Watcher watcher;
        std::string gameError;
        bool runRecord;          // the run is still there when the game quits
        bool started, directly;  // what the window is told, and who started the game
        std::optional<flows::WatchEnd> end;
    };
    using W = WatcherSystem::Watcher;
    using E = flows::WatchEnd;
    // The fields are, in order: name, watcher mode, game error, whether a run record exists,
    // whether the window is told the game started, whether it started directly, and how the watch
    // ended.
    const std::vector<WatchCase> cases{
        {"the watcher starts the game and measures it", W::Runs, {}, true, true, false,
         E::Measured},
        {"the game cannot start: told in the direct start's words", W::Runs, wine, true, false,
         false, E::GameNotStarted},
        {"the run was compiled before the watcher saw the end: no stale load file", W::Runs, {},
         false, true, false, E::NotMeasured},
        {"the watcher cannot start: the game is started directly", W::CannotStart, {}, true,
         true, true, std::nullopt},
        {"the watcher never answers: its orders are taken back, the game started directly",
         W::Silent, {}, true, true, true, std::nullopt},
    };
    for (const auto& c : cases) {
        Game g;
        // Without a run record, the watcher finds the run already compiled when the game quits and
        // writes no load file.
        if (c.runRecord) writeFile(g.main() / "FRWb_setup.ini", "con3\r\n");
        WatcherSystem system;
        system.watcher = c.watcher;
        system.gameError = c.gameError;
        // The launcher waits 300 ms for the watcher before it takes its orders back and starts the
        // game itself.
        flows::WatchingLauncher launcher(system, "watcher", g.folders.mainFolder,
                                         std::chrono::milliseconds(300));
        const auto result = launcher.startGame(g.folders.gameFolder, "CoDMP.exe +exec x.cfg");
        // Joining here makes end and why final before they are checked.
        if (system.thread.joinable()) system.thread.join();
        EXPECT_EQ(result.started, c.started) << c.name;
        // The start counts as watched only when the watcher started the game.
        EXPECT_EQ(launcher.watched(), c.started && !c.directly) << c.name;
        if (!c.gameError.empty()) {
            EXPECT_EQ(result.error, c.gameError) << c.name;
        }
        EXPECT_EQ(system.directStarts.size(), c.directly ? 1u : 0u) << c.name;
        if (c.directly) {
            EXPECT_EQ(system.directStarts.front(), g.folders.gameFolder + "|CoDMP.exe +exec x.cfg");
        } else if (c.started) {
            // 4242 comes from the watcher's start service, not from the direct start's 7.
            EXPECT_EQ(result.processId, 4242) << c.name;
        }
        EXPECT_EQ(system.end, c.end) << c.name << ": " << system.why;
        const auto load = bench::readLoadRecord(g.folders.mainFolder);
        // A load record exists only after a Measured end, and it holds FixedLoad's 16 s over 10 s.
        EXPECT_EQ(load.has_value(), c.end == E::Measured) << c.name;
        if (load) {
            EXPECT_DOUBLE_EQ(load->otherProcessors(), 1.6) << c.name;
        }
        // No case, successful or not, leaves watch files behind.
        EXPECT_TRUE(watchFilesIn(g.main()).empty()) << c.name;

        // A watcher that wakes after its orders were taken back starts no second game.
        if (c.watcher == W::Silent) {
            std::string why;
            // With its orders taken back, a late watcher ends with NoOrders instead of starting a
            // second game.
            EXPECT_EQ(flows::watchGame(g.folders.mainFolder, system.services(), why),
                      E::NoOrders);
        }
    }
}
