/*
 * Tests how the tool finds, confirms and remembers a game install, and how it guards the folder it
 * writes in. Each test scripts every dialog it expects on a ScriptedDialogs fake, and the test
 * fails if the tool shows something else. A FakeRegistry stands in for the registry and counts its
 * reads. A path file in the app folder holds one line: the game folder with its trailing
 * separator, ended by CRLF. startUp tries that file first, then the registry, then a file dialog,
 * and confirms each candidate before remembering it; relocate goes straight to the file dialog.
 */
#include "core/game_dialogs.h"
#include "locate/locate.h"
#include "locate/game_folder_guard.h"
#include "platform/files.h"

#include "support/fakes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace testing_support;

namespace {
// The platform's folder separator as a one-character string, so expected paths are built with the
// same separator the code under test appends.
const std::string sep(1, platform::folderSeparator());
}
using core::Answer;

namespace {

// Each test gets a fresh temporary root and its own fakes. Members initialise in declaration
// order, so tmp must stay first: app and game are built from tmp.path().
class LocateTest : public ::testing::Test {
  protected:
    TempDir tmp;
    std::string app = (tmp.path() / "app").string() + sep;
    // From its use below, this install has pak0.pk3 in its main folder and one demo, bench1.dm_2.
    GameInstall game = makeGameInstall(tmp.path() / "game");
    // gameFolder ends in a separator, which is the form stored and reported. gameNoSep is the form
    // passed to confirmText, which adds the separator itself.
    std::string gameFolder = game.root.string() + sep;
    std::string gameNoSep = game.root.string();
    ScriptedDialogs dialogs;
    FakeRegistry registry;

    // The app folder must exist before path files are written in it or listed with namesIn.
    LocateTest() { std::filesystem::create_directories(tmp.path() / "app"); }

    // Writes the path file as the tool does: one CRLF-ended line naming the game folder with its
    // separator. Other spellings of the name check that the file is matched whatever its case.
    void rememberGame(const std::string& fileName = "CoD_path.ini") {
        writeFile(app + fileName, crlf({gameFolder}));
    }
    std::string remembered(const std::string& fileName = "CoD_path.ini") {
        return readFile(app + fileName);
    }
    // Callers pass the folder without a trailing separator. For example, "/t/game" gives Is:
    // "/t/game/" followed by two spaces and then "the correct path to CallOfDuty?".
    std::string confirmText(const std::string& folder) {
        return "Is: \"" + folder + sep + "\"  the correct path to CallOfDuty?";
    }
};

// A readable path file is trusted outright, so no registry read and no dialog. The main folder is
// the game folder plus MAIN, and demos sits below that.
TEST_F(LocateTest, RememberedFileSkipsRegistryAndDialogs) {
    rememberGame();
    auto out = locate::startUp(app, dialogs, registry);
    ASSERT_TRUE(out.proceed);
    EXPECT_EQ(registry.reads, 0);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(out.folders->appFolder, app);
    EXPECT_EQ(out.folders->gameFolder, gameFolder);
    // gameDrive is simply the first character of gameFolder.
    EXPECT_EQ(out.folders->gameDrive, gameFolder.front()); // the drive letter on Windows
    EXPECT_EQ(out.folders->mainFolder, gameFolder + "MAIN" + sep);
    EXPECT_EQ(out.folders->demosFolder, gameFolder + "MAIN" + sep + "demos" + sep);
    EXPECT_EQ(out.demos, std::vector<std::string>{"bench1.dm_2"});
}

TEST_F(LocateTest, AnySpellingOfTheRememberedFileCountsAndIsRewrittenInPlace) {
    rememberGame("COD_path.ini");
    EXPECT_TRUE(locate::startUp(app, dialogs, registry).proceed);
    EXPECT_EQ(registry.reads, 0);

    auto other = makeGameInstall(tmp.path() / "other");
    dialogs.expectMessage("Please Locate CoDMP.exe:")
        .expectFileChoice((other.root / "CoDMP.exe").string())
        .expectMessage(confirmText(other.root.string()), Answer::Yes);
    EXPECT_TRUE(locate::relocate(app, dialogs).proceed);
    EXPECT_EQ(namesIn(app), std::vector<std::string>{"COD_path.ini"});
    EXPECT_EQ(remembered("COD_path.ini"), crlf({other.root.string() + sep}));
}

// The registry read happens only because no path file exists. The value is confirmed once, and
// after Yes it is written to the path file.
TEST_F(LocateTest, RegistryPathIsConfirmedAndRemembered) {
    // The registered value is the game folder itself, whatever its last name.
    registry.setText(core::codProfile().registryKey, locate::kRegistryValue, gameFolder);
    dialogs.expectMessage(confirmText(gameNoSep), Answer::Yes);
    auto out = locate::startUp(app, dialogs, registry);
    ASSERT_TRUE(out.proceed);
    EXPECT_EQ(registry.reads, 1);
    EXPECT_EQ(remembered(), crlf({gameFolder}));
    EXPECT_EQ(out.folders->gameFolder, gameFolder);

    const auto& m = dialogs.shown.at(0).message;
    EXPECT_EQ(m.title, "CONFIRM COD ARENA PATH");
    EXPECT_EQ(m.buttons, core::Buttons::YesNo);
    EXPECT_EQ(m.icon, core::Icon::Critical);
    EXPECT_EQ(m.defaultButton, Answer::No);
    EXPECT_EQ(m.helpFile, "DEMO.HLP");
    EXPECT_EQ(m.helpTopic, 1000);
}

// The fake's map is keyed by registry key and value name joined with '|'. A numeric value is
// offered as its decimal text, here "-42". Answering No falls through to the file dialog.
TEST_F(LocateTest, RegistryNumberBecomesItsDigits) {
    platform::RegistryValue v;
    v.kind = platform::RegistryValue::Kind::Number;
    v.number = -42;
    registry.values[std::string(core::codProfile().registryKey) + "|" + locate::kRegistryValue] = v;
    dialogs.expectMessage(confirmText("-42"), Answer::No)
        .expectMessage("Please Locate CoDMP.exe:")
        .expectFileChoice(gameFolder + "CoDMP.exe")
        .expectMessage(confirmText(gameNoSep), Answer::Yes);
    EXPECT_TRUE(locate::startUp(app, dialogs, registry).proceed);
    EXPECT_EQ(remembered(), crlf({gameFolder}));
}

// With no registry value, the first message prefixes the explanation to the usual "Please Locate"
// prompt. The folder of the chosen program is what gets remembered.
TEST_F(LocateTest, NoRegistryValueAsksForTheProgramAndRemembersItsFolder) {
    dialogs
        .expectMessage("Framewise was unable to find the location of\r\n\"CoDMP.exe\"in the "
                       "registry.\r\n  \r\nPlease Locate CoDMP.exe:")
        .expectFileChoice(gameFolder + "CoDMP.exe")
        .expectMessage(confirmText(gameNoSep), Answer::Yes);
    auto out = locate::startUp(app, dialogs, registry);
    ASSERT_TRUE(out.proceed);
    EXPECT_EQ(remembered(), crlf({gameFolder}));

    const auto& first = dialogs.shown.at(0).message;
    EXPECT_EQ(first.title, "Framewise");
    EXPECT_EQ(first.buttons, core::Buttons::Ok);
    EXPECT_EQ(first.icon, core::Icon::None);
    EXPECT_EQ(dialogs.shown.at(1).which, core::FileDialog::DIALOG_COD_FIND);
    EXPECT_EQ(dialogs.shown.at(1).filter, "CoDMP.exe (CoDMP.exe)");
}

// Answering No asks again with the short prompt. Cancelling that file dialog does not end the run:
// the previous pick, other, is offered again. Only the last confirmed folder is remembered.
TEST_F(LocateTest, AnsweringNoAsksAgainAndCancelKeepsThePreviousChoice) {
    auto other = makeGameInstall(tmp.path() / "other");
    dialogs.expectMessage(locate::notInRegistryText())
        .expectFileChoice((other.root / "CoDMP.exe").string())
        .expectMessage(confirmText(other.root.string()), Answer::No)
        .expectMessage("Please Locate CoDMP.exe:")
        .expectFileCancel()
        .expectMessage(confirmText(other.root.string()), Answer::No)
        .expectMessage("Please Locate CoDMP.exe:")
        .expectFileChoice(gameFolder + "CoDMP.exe")
        .expectMessage(confirmText(gameNoSep), Answer::Yes);
    auto out = locate::startUp(app, dialogs, registry);
    ASSERT_TRUE(out.proceed);
    EXPECT_EQ(out.folders->gameFolder, gameFolder);
    EXPECT_EQ(remembered(), crlf({gameFolder}));
}

// An empty or unreadable file at start is treated as absent: the user is asked.
// Cancelling the first dialog then deletes it and ends the program silently.
TEST_F(LocateTest, CancellingTheFirstDialogForgetsTheLocationAndEnds) {
    // Both an empty file and a lone CRLF count as no remembered folder. The odd spelling
    // cod_PATH.ini also checks that the deletion finds the file whatever its case.
    for (const std::string& content : {std::string(), std::string("\r\n")}) {
        SCOPED_TRACE(testing::PrintToString(content));
        writeFile(app + "cod_PATH.ini", content);
        ScriptedDialogs d;
        d.expectMessage(locate::notInRegistryText()).expectFileCancel();
        EXPECT_FALSE(locate::startUp(app, d, registry).proceed);
        EXPECT_TRUE(namesIn(app).empty());
    }
}

// Unlike the later cancels above, cancelling relocation's first dialog deletes the path file and
// stops.
TEST_F(LocateTest, CancellingTheFirstRelocationDialogForgetsTheLocation) {
    rememberGame();
    dialogs.expectMessage("Please Locate CoDMP.exe:").expectFileCancel();
    EXPECT_FALSE(locate::relocate(app, dialogs).proceed);
    EXPECT_TRUE(namesIn(app).empty());
}

// The second pass adds a file named PAK0.PK3 in upper case, and that still counts as no pak files.
// Each start fails with the same message, while the path file is kept and the registry is never
// read.
TEST_F(LocateTest, MissingPakFilesEndTheProgramButKeepTheFile) {
    for (const char* stray : {"", "PAK0.PK3"}) {
        SCOPED_TRACE(stray);
        std::filesystem::remove(game.main() / "pak0.pk3");
        if (*stray) writeFile(game.main() / stray, "x");
        rememberGame();
        // Every later start says the same without asking anything.
        for (int start = 0; start < 2; ++start) {
            ScriptedDialogs d;
            d.expectMessage("ERROR!  No CallOfDuty PAK Files Detected!");
            EXPECT_FALSE(locate::startUp(app, d, registry).proceed);
            EXPECT_EQ(remembered(), crlf({gameFolder}));
        }
    }
    EXPECT_EQ(registry.reads, 0);
}

// Only .dm_2 files are listed: a.dm_2 comes before B.dm_2 whatever order they were written in, and
// other files are dropped. The folders Main and Demos, spelled in mixed case, are reported with
// their own spelling.
TEST_F(LocateTest, DemoScanListsWholeNamesInListingOrder) {
    struct Case {
        std::vector<std::string> files;
        std::vector<std::string> demos;
    };
    const Case cases[] = {
        {{"B.dm_2", "notes.txt", "a.dm_2"}, {"a.dm_2", "B.dm_2"}},
        {{"readme.txt"}, {}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.files));
        TempDir t;
        std::string appFolder = t.folder();
        auto root = t.path() / "cod";
        writeFile(root / "Main" / "pak0.pk3", "pak");
        std::filesystem::create_directories(root / "Main" / "Demos");
        for (const auto& f : c.files)
            writeFile(root / "Main" / "Demos" / f, "demo");
        writeFile(appFolder + "CoD_path.ini", crlf({root.string() + sep}));
        ScriptedDialogs d;
        auto out = locate::startUp(appFolder, d, registry);
        ASSERT_TRUE(out.proceed);
        EXPECT_EQ(out.folders->mainFolder, root.string() + sep + "Main" + sep);
        EXPECT_EQ(out.folders->demosFolder, root.string() + sep + "Main" + sep + "Demos" + sep);
        EXPECT_EQ(out.demos, c.demos);
    }
}

// After relocating, both the folders and the demo list come from the new install: bench1 is gone
// and zz.dm_2 was added.
TEST_F(LocateTest, RelocationMovesToTheNewInstallAndItsDemos) {
    rememberGame();
    auto other = makeGameInstall(tmp.path() / "other");
    std::filesystem::remove(other.demos() / "bench1.dm_2");
    writeFile(other.demos() / "zz.dm_2", "demo");
    dialogs.expectMessage("Please Locate CoDMP.exe:")
        .expectFileChoice((other.root / "CoDMP.exe").string())
        .expectMessage(confirmText(other.root.string()), Answer::Yes);
    auto out = locate::relocate(app, dialogs);
    ASSERT_TRUE(out.proceed);
    EXPECT_EQ(out.folders->gameFolder, other.root.string() + sep);
    EXPECT_EQ(out.demos, std::vector<std::string>{"zz.dm_2"});
}

// A stored folder without a trailing separator is given one before MAIN is appended.
TEST_F(LocateTest, RememberedFolderWithoutSeparatorStillFindsTheGame) {
    writeFile(app + "CoD_path.ini", crlf({gameNoSep}));
    auto out = locate::startUp(app, dialogs, registry);
    ASSERT_TRUE(out.proceed);
    EXPECT_EQ(out.folders->mainFolder, gameFolder + "MAIN" + sep);
}

} // namespace

// Debian's layout: a starter script in one folder naming the data folder, the
// data in another, the player's files in the home folder.
TEST_F(LocateTest, OpenArenaIsKnownByItsProgramOrItsDataAndWritesInItsHome) {
    // Debian-style layout. The starter script is in games/, the data is in lib/openarena/baseoa,
    // and the player's files are in home/baseoa.
    const auto root = tmp.path() / "oa";
    const std::string lib = (root / "lib" / "openarena").string() + sep;
    writeFile(lib + "baseoa" + sep + "pak0.pk3", "pak");
    writeFile(lib + "baseoa" + sep + "demos" + sep + "shipped.dm_71", "demo");
    // substr drops lib's trailing separator, because the script names the folder without one.
    writeFile(root / "games" / "openarena",
              "#!/bin/sh\nIOQ3BINARY=ioquake3\nFS_BASEPATH=" + lib.substr(0, lib.size() - 1) +
                  "\nexec /usr/lib/ioquake3/${IOQ3BINARY} \"$@\"\n");
    const std::string home = (root / "home").string();
    writeFile(home + sep + "baseoa" + sep + "demos" + sep + "mine.dm_71", "demo");
    writeFile(home + sep + "baseoa" + sep + "demos" + sep + "old.dm_2", "demo");

    const auto& oa = core::openArenaProfile();
    // Picking either the starter or the data folder must yield the same install folder, lib. Demos
    // come from both the home and the install; old.dm_2 is left out, and mine.dm_71 is listed
    // before shipped.dm_71.
    for (const std::string& picked : {(root / "games" / "openarena").string(), lib}) {
        SCOPED_TRACE(picked);
        auto choice = locate::recogniseGame(picked, nullptr);
        EXPECT_EQ(choice.game, &oa);
        EXPECT_EQ(choice.installFolder, lib);
        choice.homePath = home;
        auto set = locate::setUpGame(app, choice, dialogs);
        ASSERT_EQ(set.status, locate::SetUp::Status::Ready);
        EXPECT_EQ(&set.folders->profile(), &oa);
        EXPECT_EQ(set.folders->gameFolder, lib);
        // For OpenArena the write folder is the home's baseoa, not the install's.
        EXPECT_EQ(set.folders->mainFolder, home + sep + "baseoa" + sep);
        EXPECT_EQ(set.demos, (std::vector<std::string>{"mine.dm_71", "shipped.dm_71"}));
    }
    // The starter's folder is where the game is started from.
    EXPECT_EQ(locate::recogniseGame((root / "games" / "openarena").string(), nullptr).programFolder,
              (root / "games").string() + sep);

    // Call of Duty's folder and an unknown one stay Call of Duty's.
    EXPECT_EQ(locate::recogniseGame(gameFolder, nullptr).game, &core::codProfile());
    // A folder matching no game falls back to Call of Duty. A non-null second argument makes that
    // profile win even over Call of Duty's own folder.
    EXPECT_EQ(locate::recogniseGame((tmp.path() / "nothing").string(), nullptr).game, &core::codProfile());
    EXPECT_EQ(locate::recogniseGame(gameFolder, &oa).game, &oa);

    // An install without its data is told in the game's own words.
    ScriptedDialogs d;
    d.expectMessage("ERROR!  No OpenArena PAK Files Detected!");
    core::GameNamedDialogs named(d, oa);
    // The games folder holds no baseoa, so setUpGame reports NoPakFiles. GameNamedDialogs puts
    // OpenArena's name into the message.
    locate::GameChoice broken{(root / "games").string() + sep, &oa, "", home};
    EXPECT_EQ(locate::setUpGame(app, broken, named).status, locate::SetUp::Status::NoPakFiles);
}

#ifndef _WIN32
namespace {

// OpenArena as Debian lays it out, below root: the starter in games/, the data
// in lib/openarena/baseoa, the starter naming that folder.
struct PackagedOpenArena {
    // Builds the packaged layout below at. The starter is given owner execute permission so it can
    // be found as a program on PATH.
    std::filesystem::path root;
    std::string lib, games, program;
    explicit PackagedOpenArena(const std::filesystem::path& at)
        : root(at), lib((at / "lib" / "openarena").string() + sep),
          games((at / "games").string() + sep), program(games + "openarena") {
        writeFile(lib + "baseoa" + sep + "pak0.pk3", "pak");
        writeFile(program, "#!/bin/sh\nFS_BASEPATH=" + lib.substr(0, lib.size() - 1) +
                               "\nexec /usr/lib/ioquake3/ioquake3 \"$@\"\n");
        std::filesystem::permissions(program, std::filesystem::perms::owner_exec,
                                     std::filesystem::perm_options::add);
    }
};

// PATH for the length of a test: the game's program is looked for there.
class PathSetTo {
  public:
    // Saves PATH and replaces it for the object's lifetime. The destructor puts the saved value
    // back.
    explicit PathSetTo(const std::string& path) {
        if (const char* was = std::getenv("PATH")) was_ = was;
        ::setenv("PATH", path.c_str(), 1);
    }
    ~PathSetTo() { ::setenv("PATH", was_.c_str(), 1); }

  private:
    std::string was_;
};

// No Call of Duty name reaches a player who started the window for another game.
void expectNoCallOfDutyName(const ScriptedDialogs& d) {
    // Checks each dialog's text, title and file filter. "COD " keeps its trailing space so it
    // matches the game's name as a word.
    for (const auto& shown : d.shown) {
        for (const std::string& text : {shown.message.text, shown.message.title, shown.filter})
            for (const char* name : {"CoDMP.exe", "Call of Duty", "CallOfDuty", "Call Of Duty", "COD "})
                EXPECT_EQ(text.find(name), std::string::npos) << text;
    }
}

} // namespace

// framewise --profile openarena: the game is found where its package put it and
// asked about in its own words; the install folder holding baseoa is the one
// path the question names, the path file keeps and the window shows, whether
// the game was found or picked (program, install or data folder). A player who
// gives up keeps the game remembered before.
TEST_F(LocateTest, StartedForOpenArenaFindsItAndShowsOnePathForOneInstall) {
    PackagedOpenArena oa(tmp.path() / "oa");
    const std::string question = "Is: \"" + oa.lib + "\"  the correct path to OpenArena?";
    const auto& profile = core::openArenaProfile();
    {
        SCOPED_TRACE("found on the PATH");
        // With the games folder on PATH, the starter is found without asking. The question and the
        // path file both name lib, and the program folder is games.
        PathSetTo path(oa.games);
        ScriptedDialogs d;
        d.expectMessage(question, Answer::Yes);
        auto out = locate::startUpFor(app, d, registry, profile);
        ASSERT_TRUE(out.proceed);
        EXPECT_EQ(d.shown.at(0).message.title, "CONFIRM OPENARENA PATH");
        EXPECT_EQ(remembered(), crlf({oa.lib}));
        EXPECT_EQ(out.folders->gameFolder, oa.lib);
        EXPECT_EQ(&out.folders->profile(), &profile);
        EXPECT_EQ(out.folders->programFolder, oa.games);
        expectNoCallOfDutyName(d);
        // Started for it again: the remembered install, no question.
        ScriptedDialogs again;
        EXPECT_TRUE(locate::startUpFor(app, again, registry, profile).proceed);
        EXPECT_TRUE(again.shown.empty());
        // The path file is removed after each case so the next one starts with nothing remembered.
        std::filesystem::remove(app + "CoD_path.ini");
    }
    // Whether the player picks the program, the install, or its baseoa folder, the question, the
    // path file and the window all name lib.
    for (const std::string& picked : {oa.program, oa.lib, oa.lib + "baseoa"}) {
        SCOPED_TRACE("picked " + picked);
        PathSetTo path(oa.games);
        ScriptedDialogs d;
        d.expectMessage(question, Answer::No)
            .expectMessage("Please Locate openarena:")
            .expectFileChoice(picked)
            .expectMessage(question, Answer::Yes);
        auto out = locate::startUpFor(app, d, registry, profile);
        ASSERT_TRUE(out.proceed);
        // Index 2 is the file dialog, after the question and the "Please Locate" message.
        EXPECT_EQ(d.shown.at(2).filter, "openarena (openarena)");
        EXPECT_EQ(remembered(), crlf({oa.lib}));
        EXPECT_EQ(out.folders->gameFolder, oa.lib);
        expectNoCallOfDutyName(d);
        // The first game's start-up, picking the same, says the same path.
        std::filesystem::remove(app + "CoD_path.ini");
        ScriptedDialogs first;
        first.expectMessage(locate::notInRegistryText())
            .expectFileChoice(picked)
            .expectMessage(question, Answer::Yes);
        // Plain startUp, the Call of Duty start-up, recognises the same pick as OpenArena and asks
        // the same question.
        auto firstOut = locate::startUp(app, first, registry);
        ASSERT_TRUE(firstOut.proceed);
        EXPECT_EQ(remembered(), crlf({oa.lib}));
        EXPECT_EQ(firstOut.folders->gameFolder, oa.lib);
        std::filesystem::remove(app + "CoD_path.ini");
    }
    {
        SCOPED_TRACE("a starter the PATH does not lead back to keeps its own folder");
        // PATH points at a folder that does not exist, so the starter cannot be traced back
        // through it. The install folder stays the starter's own folder, games.
        PathSetTo path((tmp.path() / "empty").string());
        ScriptedDialogs d;
        d.expectMessage(locate::notInRegistryText())
            .expectFileChoice(oa.program)
            .expectMessage("Is: \"" + oa.games + "\"  the correct path to OpenArena?", Answer::Yes);
        auto out = locate::startUp(app, d, registry);
        ASSERT_TRUE(out.proceed);
        EXPECT_EQ(remembered(), crlf({oa.games}));
        EXPECT_EQ(out.folders->programFolder, oa.games);
        std::filesystem::remove(app + "CoD_path.ini");
    }
    {
        SCOPED_TRACE("giving up keeps Call of Duty remembered");
        // A Call of Duty path file remembered earlier must survive the player giving up on
        // OpenArena.
        rememberGame();
        PathSetTo path(oa.games);
        ScriptedDialogs d;
        d.expectMessage(question, Answer::No)
            .expectMessage("Please Locate openarena:")
            .expectFileCancel();
        EXPECT_FALSE(locate::startUpFor(app, d, registry, profile).proceed);
        EXPECT_EQ(remembered(), crlf({gameFolder}));
        expectNoCallOfDutyName(d);
    }
    {
        SCOPED_TRACE("started for Call of Duty: its first start as ever");
        ScriptedDialogs d;
        d.expectMessage(locate::notInRegistryText())
            .expectFileChoice(gameFolder + "CoDMP.exe")
            .expectMessage(confirmText(gameNoSep), Answer::Yes);
        std::filesystem::remove(app + "CoD_path.ini");
        // startUpFor given Call of Duty's profile behaves like startUp: the same prompt, filter
        // and remembered folder.
        EXPECT_TRUE(locate::startUpFor(app, d, registry, core::codProfile()).proceed);
        EXPECT_EQ(d.shown.at(1).filter, "CoDMP.exe (CoDMP.exe)");
        EXPECT_EQ(remembered(), crlf({gameFolder}));
    }
}
#endif

// The window's remembered home folder is handed to the game on its command line:
// a stored value the game could not take is the game's own default instead.
TEST_F(LocateTest, RememberedHomeFolderIsUsedOnlyWhenTheGameCanTakeIt) {
    // Only an absolute path on a line of its own is handed back. A space, a semicolon, a control
    // character, a relative path or an empty line each give "", meaning the game's default.
    const std::string home = (tmp.path() / "oa-home").string();
    struct Case {
        std::string stored;
        std::string used;
    };
    const Case cases[] = {
        {home + "\r\n", home},
        {home + "\n", home}, // written by hand with a line feed alone
        {home + " 2\r\n", ""},
        {home + ";quit\r\n", ""},
        {home + "\x1b" + "x\r\n", ""},
        {"relative\r\n", ""},
        {"\r\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        writeFile(app + "fs_homepath.ini", c.stored);
        EXPECT_EQ(locate::rememberedHomePath(app), c.used);
    }
    // Writing stores one CRLF-ended line. Writing an empty path removes the file instead.
    ASSERT_TRUE(locate::rememberHomePath(app, home));
    EXPECT_EQ(readFile(app + "fs_homepath.ini"), crlf({home}));
    ASSERT_TRUE(locate::rememberHomePath(app, ""));
    EXPECT_FALSE(std::filesystem::exists(app + "fs_homepath.ini"));
    EXPECT_EQ(locate::rememberedHomePath(app), "");
}

// The guard stands on the folder the tool writes in: the install for Call of
// Duty, the home's write folder for OpenArena, whose install players share.
TEST(GameFolderGuard, HeldOnTheWriteFolderAndToldInTheGamesWords) {
    // The cod/MAIN, baseoa and home folders exist before any guard is taken in them.
    TempDir dir;
    for (const char* f : {"cod/MAIN", "oa/baseoa", "home1/baseoa", "home2/baseoa"})
        std::filesystem::create_directories(dir.path() / f);
    // Builds folders with '/' directly; gameFolder is the install and mainFolder the write folder.
    auto folders = [&](const core::GameProfile& game, const char* install, const char* write) {
        core::GameFolders f{game};
        f.gameFolder = dir.folder() + install + "/";
        f.mainFolder = dir.folder() + write + "/";
        return f;
    };
    struct Case {
        const char* name;
        // GameFolders needs a profile to be built, so both members default to Call of Duty's. Each
        // case overwrites them.
        core::GameFolders first{core::codProfile()}, second{core::codProfile()};
        std::string refusal; // empty: both hold at once
    };
    const auto& cod = core::codProfile();
    const auto& oa = core::openArenaProfile();
    // Call of Duty is refused on the same install and is told the install folder. OpenArena is
    // refused only on the same home and is told the home's write folder. Two homes sharing one
    // install both hold.
    const Case cases[] = {
        {"one Call of Duty install", folders(cod, "cod", "cod/MAIN"),
         folders(cod, "cod", "cod/MAIN"),
         "Another copy of Framewise is working in this CallOfDuty folder:\r\n" + dir.folder() +
             "cod/\r\n\r\nNothing was changed. Wait until it has finished, then try again."},
        {"one OpenArena home", folders(oa, "oa", "home1/baseoa"), folders(oa, "oa", "home1/baseoa"),
         "Another copy of Framewise is working in this OpenArena folder:\r\n" + dir.folder() +
             "home1/baseoa/\r\n\r\nNothing was changed. Wait until it has finished, then try "
             "again."},
        {"two OpenArena homes, one install", folders(oa, "oa", "home1/baseoa"),
         folders(oa, "oa", "home2/baseoa"), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDialogs quiet;
        // held lives until the end of each loop pass. The second attempt meets a taken guard, and
        // the next case starts with it released.
        const auto held = locate::holdGameFolder(c.first, quiet);
        ASSERT_TRUE(held.guard);
        ScriptedDialogs told;
        if (!c.refusal.empty()) told.expectMessage(c.refusal);
        const auto second = locate::holdGameFolder(c.second, told);
        // A refusal must come with no guard and must show exactly the scripted message.
        EXPECT_EQ(second.refused, !c.refusal.empty());
        EXPECT_EQ(second.guard != nullptr, c.refusal.empty());
    }
}
