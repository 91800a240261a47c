// The command line in-process: where it finds the game, and what it refuses
// before anything is written.
#include "cli/cli.h"

#include "bench/config_backup.h"
#include "bench/run_command.h"
#include "core/textfile.h"
#include "locate/game_folder_guard.h"
#include "locate/locate.h"
#include "platform/files.h"
#include "results/messages.h"
#include "support/fakes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>

using testing_support::writeFile;
namespace fs = std::filesystem;

namespace {

// Each test builds its own Cli, so no state carries between tests: a temp folder, an app folder
// inside it, a game install, a fake registry, a fixed clock and captured output streams, all
// handed to cli::run through services. Declaration order matters here, because appFolder and game
// are initialised from tmp, and services holds references to registry, clock, out and err, so each
// of these must already exist.
struct Cli {
    testing_support::TempDir tmp;
    // The trailing separator lets file names be appended by plain concatenation, as the
    // constructor and the tests do.
    std::string appFolder = tmp.folder() + "app" + platform::folderSeparator();
    testing_support::GameInstall game = testing_support::makeGameInstall(tmp.path() / "game");
    testing_support::FakeRegistry registry;
    testing_support::FixedClock clock;
    // Each start the command line asks for is recorded here as folder, a bar, then the command
    // line, so tests can compare whole launches as single strings.
    std::vector<std::string> started; // working folder | command line
    std::ostringstream out, err;
    cli::Services services{appFolder,
                           registry,
                           clock,
                           [this](const std::string& folder, const std::string& line) {
                               started.push_back(folder + "|" + line);
                               // The launcher only records the request and answers with a started
                               // result, an empty error and no program handle, so no program is
                               // actually launched by any test here.
                               return platform::WatchedStart{{true, {}}, nullptr};
                           },
                           {},
                           out,
                           err,
                           false,
                           [] {}};

    // The app folder and its one-line user1.ini exist before any test calls run.
    Cli() {
        fs::create_directories(appFolder);
        writeFile(appFolder + "user1.ini", "E04F32BC300\r\n");
    }
    // Arguments are taken by value so tests can pass brace lists inline.
    int run(std::vector<std::string> args) { return cli::run(args, services); }
    // This is the game root with a trailing separator, the form that both the recorded starts and
    // the error messages use.
    std::string gameFolder() const { return game.root.string() + platform::folderSeparator(); }
};

} // namespace

// Three blocks, each with a fresh Cli. In the first, a remembered CoD_path.ini wins over a
// registry entry that points at a second, equally valid install. The start happens in the
// remembered folder with FRWb_lo.cfg when no --levels is given.
TEST(CliGameFolder, RememberedPathFileThenRegistryThenNone) {
    {
        Cli c;
        testing_support::makeGameInstall(c.tmp.path() / "other");
        writeFile(c.appFolder + "CoD_path.ini", testing_support::crlf({c.gameFolder()}));
        c.registry.setText("SOFTWARE\\Activision\\Call of Duty", "InstallPath",
                           (c.tmp.path() / "other").string());
        EXPECT_EQ(c.run({"run"}), cli::kOk) << c.err.str();
        EXPECT_EQ(c.started,
                  (std::vector<std::string>{c.gameFolder() + "|CoDMP.exe +exec FRWb_lo.cfg"}));
    }
    {
        // With only the registry entry, the registry folder is used, --levels max selects
        // FRWb_max.cfg, and err names where the folder came from.
        Cli c;
        c.registry.setText("SOFTWARE\\Activision\\Call of Duty", "InstallPath",
                           c.game.root.string());
        EXPECT_EQ(c.run({"run", "--levels", "max"}), cli::kOk) << c.err.str();
        EXPECT_EQ(c.started,
                  (std::vector<std::string>{c.gameFolder() + "|CoDMP.exe +exec FRWb_max.cfg"}));
        EXPECT_NE(c.err.str().find("from the registry: " + c.gameFolder()), std::string::npos);
        // Nothing asked the user, so nothing is remembered.
        EXPECT_FALSE(fs::exists(c.appFolder + "CoD_path.ini"));
    }
    {
        // With neither source, the command is refused as bad options with a hint to pass --game,
        // and nothing is started.
        Cli c;
        EXPECT_EQ(c.run({"run"}), cli::kBadOptions);
        EXPECT_NE(c.err.str().find("give --game DIR"), std::string::npos);
        EXPECT_TRUE(c.started.empty());
    }
}

// Each case must give kBadOptions, an err text containing says, no start, and a MAIN folder left
// with exactly its three original entries.
TEST(CliOptions, BadOrConflictingOptionsTouchNothing) {
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    const std::vector<Case> cases{
        {{"run", "--wait", "--loop"}, "--wait cannot be used with --loop"},
        {{"run", "--levels", "normal,ultra"}, "\"ultra\" is not a detail level"},
        {{"run", "--res", "640x480,641x480"}, "\"641x480\" is not one of the resolutions"},
        {{"run", "--runs", "4"}, "--runs"},
        {{"run", "--preset", "extreme"}, "--preset"},
        {{"run", "--custom", "model-detail=huge"},
         "model-detail takes minimum, low, normal, maximum"},
        {{"run", "--custom", "fog=on"}, "the settings are"},
        // Options that would do nothing.
        {{"run", "--preset", "low"}, "--preset sets the Custom level, which --levels does not run"},
        {{"run", "--levels", "normal,max", "--custom", "wall-marks=off"},
         "--custom sets the Custom level"},
        {{"run", "--stall-minutes", "5"}, "--stall-minutes only limits --wait"},
        {{"run", "--demo", "nosuch"}, "The demo \"nosuch\" is not in the demos folder"},
        {{"run", "--game", "/no/such/folder"}, "does not exist"},
        {{"report", "x.txt", "--csv", "--json"}, "excludes"},
        {{"frobnicate"}, "A subcommand is required"},
        {{}, "A subcommand is required"},
    };
    for (const auto& c : cases) {
        // The trace names the first and last argument; an empty argument list gets "(none)" so
        // front() is never called on an empty vector.
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args.front() + " " + c.args.back());
        Cli cli;
        auto args = c.args;
        // Run commands without their own --game get the fixture's game folder, so the refusal
        // under test is the listed one rather than a missing game folder. The case that names a
        // missing folder keeps its own.
        if (!args.empty() && args[0] == "run" &&
            std::find(args.begin(), args.end(), "--game") == args.end())
            args.insert(args.end(), {"--game", cli.gameFolder()});
        EXPECT_EQ(cli.run(args), cli::kBadOptions);
        EXPECT_NE(cli.err.str().find(c.says), std::string::npos) << cli.err.str();
        EXPECT_TRUE(cli.started.empty());
        // These are the names makeGameInstall leaves, so any file written before the refusal would
        // show up as an extra entry.
        EXPECT_EQ(testing_support::namesIn(cli.game.main()),
                  (std::vector<std::string>{"config_mp.cfg", "demos", "pak0.pk3"}));
    }
}

// Refused by another copy's guard, the command line says which copy holds it
// and what to do, and changes nothing; the window's box stays "Already Running".
TEST(CliSingleCopy, AnotherCopysGuardIsNamedWithWhatToDo) {
    struct Case {
        std::string holder;
        long process;
        std::string says;
    };
    const std::vector<Case> cases{
        {"window", 4321,
         "The Framewise window (process 4321) is open. Close it, then run this command again; "
         "nothing was changed."},
        {"cli", 77,
         "Another framewise-cli (process 77) is still working. Wait for it to end, then run this "
         "command again; nothing was changed."},
        {"", 0,
         "Another copy of Framewise is running: the window, or a framewise-cli still working. "
         "Close the window or wait for the command to end, then run this command again; nothing "
         "was changed."},
    };
    for (const auto& c : cases) {
        // Each holder is tried with both run --yes and results, and both must refuse the same way.
        for (const std::vector<std::string>& command :
             {std::vector<std::string>{"run", "--yes"}, std::vector<std::string>{"results"}}) {
            SCOPED_TRACE(c.holder + " " + command[0]);
            Cli cli;
            // The guard is replaced so that it reports another copy holding it. An empty holder
            // with process 0 must give the generic text that names neither copy.
            cli.services.claimSingleCopy = [&] {
                platform::SingleCopy copy;
                copy.state = platform::SingleCopy::State::Elsewhere;
                copy.holder = c.holder;
                copy.holderProcess = c.process;
                return copy;
            };
            auto args = command;
            args.insert(args.end(), {"--game", cli.gameFolder()});
            EXPECT_EQ(cli.run(args), cli::kRefused);
            // err must hold exactly the title line and then the message, each ending in a newline,
            // with nothing else.
            EXPECT_EQ(cli.err.str(), "Already Running\n" + c.says + "\n");
            EXPECT_TRUE(cli.started.empty());
            EXPECT_EQ(testing_support::namesIn(cli.game.main()),
                      (std::vector<std::string>{"config_mp.cfg", "demos", "pak0.pk3"}));
        }
    }
}

// A report that cannot be shown gives the reason, and for a bare name where
// else it was looked for and how to find the archived ones.
TEST(CliReport, AReportThatCannotBeShownSaysWhy) {
    // One Cli serves every case; err is cleared before each run, while out is never cleared, so
    // its empty check also proves that no earlier case wrote to it.
    Cli cli;
    writeFile(cli.tmp.folder() + "notes.txt", "hello\r\n");
    const std::string archive = cli.appFolder + "User Results" + platform::folderSeparator();
    struct Case {
        std::string file;
        std::string says;
    };
    // Only the bare name gets the second line about the archive and list. Paths with a folder, a
    // folder itself, and a readable file whose first line is not a title each give a one-line
    // reason.
    const std::vector<Case> cases{
        {"nosuchfile.txt",
         "Not a readable Framewise report: nosuchfile.txt: could not be read (it does not "
         "exist)\n\"nosuchfile.txt\" is neither in this folder nor in the archive " +
             archive + ". framewise-cli list names the archived reports.\n"},
        {cli.tmp.folder() + "gone.txt", "Not a readable Framewise report: " + cli.tmp.folder() +
                                            "gone.txt: could not be read (it does not exist)\n"},
        {cli.tmp.path().string(),
         "Not a readable Framewise report: " + cli.tmp.path().string() + ": is a folder, not a "
                                                                          "report\n"},
        {cli.tmp.folder() + "notes.txt",
         "Not a readable Framewise report: " + cli.tmp.folder() +
             "notes.txt, line 1: expected the title line of a Framewise report\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        cli.err.str("");
        EXPECT_EQ(cli.run({"report", c.file}), cli::kBadReport);
        EXPECT_EQ(cli.err.str(), c.says);
        EXPECT_EQ(cli.out.str(), "");
    }
}

TEST(CliOptions, DemoIsNamedWithOrWithoutItsExtension) {
    // Bare, with extension and in other case, the name must find dusk.dm_2 and be recorded as
    // "dusk".
    for (const char* name : {"dusk", "dusk.dm_2", "DUSK"}) {
        SCOPED_TRACE(name);
        Cli c;
        writeFile(c.game.demos() / "dusk.dm_2", "d");
        ASSERT_EQ(c.run({"run", "--game", c.gameFolder(), "--demo", name}), cli::kOk)
            << c.err.str();
        // Every other choice as the window starts.
        auto record = core::splitLines(testing_support::readFile(c.game.main() / "FRWb_setup.ini"));
        ASSERT_EQ(record.size(), 16u);
        EXPECT_EQ(std::vector<std::string>(record.begin(), record.begin() + 13),
                  (std::vector<std::string>{"con3", "dusk", "3", "Normal", "High", "Maximum", "5",
                                            "640x480", "800x600", "1024x768", "1280x1024",
                                            "1600x1200", "3"}));
        EXPECT_EQ(record.back(), "No Comment");
    }
}

TEST(CliStatus, HelpGivesTheTableOnceAndEachCommandItsOwnStatuses) {
    Cli top;
    EXPECT_EQ(top.run({"--help"}), cli::kOk);
    const std::string help = top.out.str();
    EXPECT_NE(help.find("Exit status:"), std::string::npos) << help;
    // find equal to rfind proves that the top-level help gives the exit-status heading exactly
    // once.
    EXPECT_EQ(help.find("Exit status:"), help.rfind("Exit status:"));
    EXPECT_NE(help.find("  130  run --wait was stopped with Ctrl-C"), std::string::npos) << help;
    struct Case {
        const char* command;
        std::vector<int> statuses;
    };
    for (const auto& c : std::vector<Case>{{"run", {0, 1, 2, 3, 4, 5, 6, 7, 8, 130}},
                                           {"results", {0, 1, 2, 3, 5, 6, 8}},
                                           {"report", {0, 2, 9}},
                                           {"list", {0, 2}}}) {
        SCOPED_TRACE(c.command);
        Cli cli;
        EXPECT_EQ(cli.run({c.command, "--help"}), cli::kOk);
        const std::string text = cli.out.str();
        const auto table = text.find("Exit status:\n");
        ASSERT_NE(table, std::string::npos) << text;
        std::vector<int> listed;
        std::istringstream lines(text.substr(table));
        std::string line;
        // A status line carries its number right-aligned in the first five characters, then two
        // spaces. For "  130  run --wait…", line[4] is '0' and line[5] and line[6] are blanks, so
        // stoi of "  130" gives 130. Continuation lines, whose fifth character is a blank, are
        // skipped.
        while (std::getline(lines, line))
            if (line.size() > 6 && line[5] == ' ' && line[6] == ' ' && line[4] != ' ')
                listed.push_back(std::stoi(line.substr(0, 5)));
        // Order counts as well, so each command's table must list its own statuses ascending and
        // no others.
        EXPECT_EQ(listed, c.statuses);
    }
    Cli version;
    EXPECT_EQ(version.run({"--version"}), cli::kOk);
    // rfind with a start position of 0 only matches at the front, so this is a prefix test.
    EXPECT_EQ(version.out.str().rfind("framewise-cli ", 0), 0u) << version.out.str();
}

// Sizes of the player's own follow bench's rule for them, word by word and then
// their count; a refused --res writes nothing and starts nothing.
TEST(CliOptions, SizesOfYourOwnFollowBenchsRule) {
    struct Case {
        const char* res;
        int status;
        std::string says;
    };
    const std::vector<Case> cases{
        {"640x480,8000x600", cli::kBadOptions,
         "--res: \"8000x600\" is outside the sizes OpenArena is asked for: 320x200 to 7680x4320\n"},
        {"1920x1080,1366x768,1600x900,2560x1440,3840x2160", cli::kBadOptions,
         "--res: at most 4 sizes beyond the resolutions of the list can be run at once\n"},
        // Each word is checked before the count.
        {"1920x1080,1366x768,1600x900,2560x1440,319x200", cli::kBadOptions,
         "--res: \"319x200\" is outside the sizes OpenArena is asked for: 320x200 to 7680x4320\n"},
        // A size given twice counts once.
        {"1920x1080,1920X1080,1366x768,1600x900,2560x1440", cli::kOk, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.res);
        Cli cli;
        // An OpenArena install and a separate home path are built, holding a config and one demo
        // that --fs-homepath points at.
        const fs::path oa = cli.tmp.path() / "openarena", home = cli.tmp.path() / "home";
        writeFile(oa / "baseoa" / "pak0.pk3", "pak");
        writeFile(oa / "openarena", "program");
        writeFile(home / "baseoa" / "q3config.cfg", "unbindall\n");
        writeFile(home / "baseoa" / "demos" / "bench1.dm_71", "d");
        const int status = cli.run({"run", "--game", oa.string(), "--profile", "openarena",
                                    "--fs-homepath", home.string(), "--levels", "normal",
                                    "--res", c.res, "--yes"});
        EXPECT_EQ(status, c.status) << cli.err.str();
        // On success, only the single recorded start is checked.
        if (c.status == cli::kOk) {
            EXPECT_EQ(cli.started.size(), 1u);
            continue;
        }
        EXPECT_EQ(cli.err.str(), c.says);
        EXPECT_TRUE(cli.started.empty());
        // A refused --res leaves home/baseoa with only the demos folder and q3config.cfg written
        // above.
        EXPECT_EQ(testing_support::namesIn(home / "baseoa"),
                  (std::vector<std::string>{"demos", "q3config.cfg"}));
    }
}
