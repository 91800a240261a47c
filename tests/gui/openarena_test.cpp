// OpenArena in the window: the locator takes the folder holding baseoa as well as
// the program, and the Advanced tab sets where the game reads and writes
// (fs_homepath), which RUN then uses. Laid out as Debian installs the game.
#include "window_fixture.h"

#include "app/qt_dialogs.h"
#include "archive/browser.h"
#include "archive/sheet_export.h"
#include "bench/run_command.h"
#include "core/game_profile.h"
#include "locate/locate.h"
#include "results/messages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QTabWidget>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

const char* kNotInRegistry = "Framewise was unable to find the location of\r\n\"CoDMP.exe\"in the "
                             "registry.\r\n  \r\nPlease Locate CoDMP.exe:";

class OpenArenaWindow : public WindowTest {
  protected:
    const fs::path home = tmp.path() / "home";
    const fs::path oa = tmp.path() / "openarena"; // an install: the program and baseoa
    const std::string ownWriteFolder = folderValue(home / ".openarena" / "baseoa");
    const ScopedHome homeSet{home};

    OpenArenaWindow() {
        writeFile(oa / "openarena", "program");
        writeFile(oa / "baseoa" / "pak0.pk3", "pak");
        writeFile(oa / "baseoa" / "demos" / "arena.dm_71", "demo");
    }

    std::string confirmation(const fs::path& folder) {
        return "Is: \"" + folderValue(folder) + "\"  the correct path to OpenArena?";
    }
    void rememberOpenArena() { writeFile(appFolder + "CoD_path.ini", crlf({folderValue(oa)})); }
};

// Call of Duty's names, as its texts spell them: none may reach another game's player.
const char* const kCodWords[] = {"CallOfDuty", "Call of Duty", "Call Of Duty", "CoD",  "COD",
                                 "CoDMP.exe",  "config_mp",    "CODconfig",    ".dm_2", "MP.exe"};

// The Call of Duty names in text, each with where it was met.
std::vector<std::string> codWordsIn(const std::string& where, const std::string& text) {
    std::vector<std::string> found;
    for (const char* word : kCodWords)
        if (text.find(word) != std::string::npos) found.push_back(where + " holds " + word + ": " + text);
    return found;
}

// Every text a widget shows: its title, text, tooltip, tab texts and list items.
// Each with the name of the widget that shows it.
std::vector<std::pair<std::string, std::string>> shownTexts(QWidget* top) {
    std::vector<std::pair<std::string, std::string>> texts{{"title", top->windowTitle().toStdString()}};
    QList<QWidget*> all = top->findChildren<QWidget*>();
    all.prepend(top);
    for (QWidget* w : all) {
        const std::string name = w->objectName().toStdString();
        texts.push_back({name + " tooltip", w->toolTip().toStdString()});
        if (auto* l = qobject_cast<QLabel*>(w)) texts.push_back({name, l->text().toStdString()});
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            texts.push_back({name, b->text().toStdString()});
        if (auto* g = qobject_cast<QGroupBox*>(w))
            texts.push_back({name, g->title().toStdString()});
        if (auto* t = qobject_cast<QTabWidget*>(w))
            for (int i = 0; i < t->count(); ++i)
                texts.push_back({name + " tab", t->tabText(i).toStdString() + " " +
                                t->tabToolTip(i).toStdString()});
        if (auto* c = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < c->count(); ++i)
                texts.push_back({name + " item", c->itemText(i).toStdString()});
        if (auto* list = qobject_cast<QListWidget*>(w))
            for (int i = 0; i < list->count(); ++i)
                texts.push_back({name + " item", list->item(i)->text().toStdString()});
        if (auto* e = qobject_cast<QLineEdit*>(w))
            texts.push_back({name, e->text().toStdString() + " " +
                            e->placeholderText().toStdString()});
    }
    return texts;
}

// Another game's player reads none of Call of Duty's names: not in any text of
// the window chosen for that game, nor in any message its flows give (every
// catalogued text in that game's words, and what RUN, Generate Results and the
// export tell when driven from the window).
TEST_F(OpenArenaWindow, NoTextNamesCallOfDuty) {
    std::vector<std::string> found;
    for (const core::GameProfile* game : core::gameProfiles()) {
        if (game == &core::codProfile()) continue;
        for (auto* catalog : {&locate::messageCatalog, &bench::messageCatalog,
                              &results::messageCatalog, &archive::messageCatalog,
                              &archive::sheetMessageCatalog})
            for (const std::string& text : (*catalog)())
                for (auto& f : codWordsIn(std::string(game->key) + " catalog",
                                          core::forGame(*game, text)))
                    found.push_back(f);
    }

    rememberOpenArena();
    ASSERT_TRUE(window->Form_Load());
    for (const auto& [where, text] : shownTexts(window.get()))
        for (auto& f : codWordsIn(where, text))
            found.push_back(f);

    // The flows, each as far as this install lets it go; whatever they say is kept.
    writeFile(appFolder + "user1.ini", crlf({"E04F32BC300"}));
    const std::size_t before = dialogs.shown.size();
    dialogs.expectMessageHolding("");
    get<QPushButton>("RUN")->click(); // no q3config.cfg yet: refused
    dialogs.expectMessageHolding("");
    get<QPushButton>("MakeResults")->click(); // nothing to compile
    for (std::size_t i = before; i < dialogs.shown.size(); ++i) {
        const auto& m = dialogs.shown[i].message;
        for (auto& f : codWordsIn("flow message", m.title + " | " + m.text))
            found.push_back(f);
    }
    EXPECT_GT(dialogs.shown.size(), before + 1) << "the flows told nothing";
    for (const std::string& f : found)
        ADD_FAILURE() << f;
}

#ifndef _WIN32
// framewise --profile openarena on a machine with OpenArena alone: the first
// start finds the game on the PATH, asks about it in its own words and opens on
// MAIN with its demos; the question, the path file and the Advanced tab name
// one folder; no text the player meets names Call of Duty.
TEST_F(OpenArenaWindow, StartedForOpenArenaFindsItAndNeverNamesCallOfDuty) {
    fs::permissions(oa / "openarena", fs::perms::owner_exec, fs::perm_options::add);
    const char* was = std::getenv("PATH");
    const std::string before = was ? was : "";
    ::setenv("PATH", oa.string().c_str(), 1);
    dialogs.expectMessage(confirmation(oa), core::Answer::Yes);
    const bool loaded = window->Form_Load(&core::openArenaProfile());
    ::setenv("PATH", before.c_str(), 1);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(readFile(appFolder + "CoD_path.ini"), crlf({folderValue(oa)}));
    EXPECT_EQ(get<QLineEdit>("TEXT_BOX_COD_Path")->text().toStdString(), folderValue(oa));
    auto* demos = get<QListWidget>("DemoList");
    ASSERT_EQ(demos->count(), 1);
    EXPECT_EQ(demos->item(0)->text().toStdString(), "arena.dm_71");
    std::vector<std::string> found;
    for (const auto& shown : dialogs.shown)
        for (auto& f : codWordsIn("start-up message", shown.message.title + " | " + shown.message.text))
            found.push_back(f);
    for (const auto& [where, text] : shownTexts(window.get()))
        for (auto& f : codWordsIn(where, text))
            found.push_back(f);
    for (const std::string& f : found)
        ADD_FAILURE() << f;
}
#endif

// The real locator dialog: path is typed and Open pressed. Whether the dialog
// closed, or stayed open in the folder it entered.
struct Opened {
    std::string returned;
    bool stayedOpen = false;
    std::string folderShown;
};
Opened openInLocator(QtDialogs& qt, const fs::path& path) {
    Opened o;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "the locator's dialog is not on show";
            return;
        }
        dialog->selectFile(QString::fromStdString(path.string()));
        QMetaObject::invokeMethod(dialog, "accept");
        if (dialog->isVisible()) {
            o.stayedOpen = true;
            o.folderShown = dialog->directory().absolutePath().toStdString();
            dialog->reject();
        }
    });
    o.returned = qt.openFile(core::FileDialog::DIALOG_COD_FIND, "CoDMP.exe (CoDMP.exe)");
    return o;
}

TEST_F(OpenArenaWindow, TheLocatorDialogOpensAGameFolderAndEntersAnyOther) {
    QtDialogs qt;
    const fs::path plain = tmp.path() / "plain";
    writeFile(plain / "readme.txt", "text");
    struct Case {
        fs::path opened;
        std::string returned; // empty: the dialog stays open and is cancelled
    };
    const Case cases[] = {
        {oa, oa.string()},                               // the folder holding baseoa
        {oa / "baseoa", oa.string()},                    // baseoa itself: its install
        {oa / "openarena", (oa / "openarena").string()}, // the program, as ever
        {plain, ""},                                     // any other folder is entered
    };
    std::string previous;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opened.string());
        const Opened o = openInLocator(qt, c.opened);
        if (c.returned.empty()) {
            EXPECT_TRUE(o.stayedOpen);
            EXPECT_EQ(o.folderShown, plain.string());
            EXPECT_EQ(o.returned, previous); // a cancel gives the last choice
        } else {
            EXPECT_FALSE(o.stayedOpen);
            EXPECT_EQ(o.returned, c.returned);
        }
        previous = o.returned;
    }
}

TEST_F(OpenArenaWindow, ChoosingTheFolderHoldingBaseoaOrBaseoaItselfFindsOpenArena) {
    // The program kept apart, as Debian does: the folder shows the game by its data.
    fs::remove(oa / "openarena");
    dialogs.expectMessage(kNotInRegistry)
        .expectFileChoice(oa.string())
        .expectMessage(confirmation(oa), core::Answer::Yes);
    ASSERT_TRUE(window->Form_Load());
    auto check = [&] {
        EXPECT_EQ(window->windowTitle().toStdString(),
                  "Framewise  v 1.0.0 Public Beta - OpenArena");
        EXPECT_EQ(&window->folders().profile(), &core::openArenaProfile());
        EXPECT_EQ(window->folders().gameFolder, folderValue(oa));
        EXPECT_EQ(window->folders().mainFolder, ownWriteFolder);
        EXPECT_EQ(readFile(appFolder + "CoD_path.ini"), crlf({folderValue(oa)}));
        auto* demos = get<QListWidget>("DemoList");
        ASSERT_EQ(demos->count(), 1);
        EXPECT_EQ(demos->item(0)->text(), "arena.dm_71");
    };
    check();

    dialogs.expectMessage("Please Locate CoDMP.exe:")
        .expectFileChoice((oa / "baseoa").string())
        .expectMessage(confirmation(oa), core::Answer::Yes);
    get<QPushButton>("UpdateCODLoc")->click();
    ASSERT_FALSE(window->ended());
    check();
}

TEST_F(OpenArenaWindow, TheLocationAndHomeFolderFramesNameTheGame) {
    rememberGame();
    ASSERT_TRUE(window->Form_Load());
    EXPECT_TRUE(get("HomePathFrame")->isHidden());
    EXPECT_EQ(get<QGroupBox>("Frame2")->title().toStdString(), "Call Of Duty Location:");
    EXPECT_EQ(get<QLabel>("Label10")->text().toStdString(),
              "*Framewise requires the 1.2 version of Call Of Duty Multiplay");

    rememberOpenArena();
    window = std::make_unique<Framewise_Form1>(
        WindowServices{dialogs, registry, launcher, shell, clock, keys, appFolder});
    ASSERT_TRUE(window->Form_Load());
    EXPECT_FALSE(get("HomePathFrame")->isHidden());
    EXPECT_EQ(get<QGroupBox>("Frame2")->title().toStdString(), "OpenArena Location:");
    // The MAIN tab's notes speak of this game, not of Call of Duty's version and demo.
    for (const char* note : {"Label10", "Label13"}) {
        const std::string text = get<QLabel>(note)->text().toStdString();
        EXPECT_NE(text.find("OpenArena"), std::string::npos) << note << ": " << text;
        EXPECT_EQ(text.find("CoD"), std::string::npos) << note << ": " << text;
        EXPECT_EQ(text.find("Call Of Duty"), std::string::npos) << note << ": " << text;
    }
    EXPECT_EQ(get<QPushButton>("UpdateCODLoc")->text().toStdString(),
              "UpdateOpenArena Folder/EXE Location");
    EXPECT_EQ(get<QGroupBox>("HomePathFrame")->title().toStdString(),
              "OpenArena Home Folder (fs_homepath):");
    EXPECT_EQ(get<QLineEdit>("HomePathBox")->text().toStdString(),
              folderValue(home / ".openarena"));
    // The path may break after any separator; it reads as the path.
    EXPECT_NE(get<QLabel>("HomePathWrites")
                  ->text()
                  .remove(QChar(0x200B))
                  .toStdString()
                  .find(ownWriteFolder),
              std::string::npos);
    EXPECT_FALSE(get("DefaultHomePath")->isEnabled());
}

// The chosen home folder is where RUN writes the scripts and the game is told to
// write; it is remembered in a file of its own, and the game's own comes back.
TEST_F(OpenArenaWindow, RunWritesInTheChosenHomeFolderAndTheChoiceIsRemembered) {
    rememberOpenArena();
    const std::string pathFile = readFile(appFolder + "CoD_path.ini");
    ASSERT_TRUE(window->Form_Load());
    const fs::path chosen = tmp.path() / "oa-home";
    const std::string writeFolder = folderValue(chosen / "baseoa");
    writeFile(chosen / "baseoa" / "q3config.cfg", "seta name player\n");
    writeFile(chosen / "baseoa" / "demos" / "mine.dm_71", "demo");

    // A folder the game's command line cannot take is refused.
    dialogs.expectFolderChoice((tmp.path() / "my games").string())
        .expectMessage("\"" + (tmp.path() / "my games").string() +
                       "\" cannot be OpenArena's home folder: the game takes no path holding "
                       "blanks, quotes or semicolons.\r\nThe home folder was not changed.");
    get<QPushButton>("ChooseHomePath")->click();
    EXPECT_EQ(window->folders().mainFolder, ownWriteFolder);

    dialogs.expectFolderChoice(chosen.string());
    get<QPushButton>("ChooseHomePath")->click();
    EXPECT_EQ(window->folders().mainFolder, writeFolder);
    EXPECT_EQ(get<QLineEdit>("HomePathBox")->text().toStdString(), folderValue(chosen));
    auto* demos = get<QListWidget>("DemoList");
    ASSERT_EQ(demos->count(), 2);
    EXPECT_EQ(demos->item(0)->text(), "mine.dm_71");

    writeFile(appFolder + "user1.ini", crlf({"E04F32BC300"})); // the warning was seen
    dialogs.expectInput("No Comment");
    get<QPushButton>("RUN")->click();
    ASSERT_EQ(launcher.calls.size(), 1u);
    EXPECT_EQ(launcher.calls[0].commandLine,
              "openarena +set fs_homepath " + chosen.string() + " +exec FRWb_lo.cfg");
    std::vector<std::string> scripts;
    for (const auto& name : namesIn(chosen / "baseoa"))
        if (name.rfind("FRWb_", 0) == 0) scripts.push_back(name);
    EXPECT_FALSE(scripts.empty());
    EXPECT_TRUE(fs::exists(chosen / "baseoa" / "q3config.bak"));
    // The game's own home was never made: the player chose another before any work.
    EXPECT_FALSE(fs::exists(home / ".openarena"));

    // The next start uses it; the game's path file means what it meant.
    window = std::make_unique<Framewise_Form1>(
        WindowServices{dialogs, registry, launcher, shell, clock, keys, appFolder});
    ASSERT_TRUE(window->Form_Load());
    EXPECT_EQ(window->folders().mainFolder, writeFolder);
    EXPECT_EQ(readFile(appFolder + "CoD_path.ini"), pathFile);

    ASSERT_TRUE(get("DefaultHomePath")->isEnabled());
    get<QPushButton>("DefaultHomePath")->click();
    EXPECT_EQ(window->folders().mainFolder, ownWriteFolder);
    EXPECT_FALSE(fs::exists(appFolder + locate::kHomePathFileName));
    EXPECT_FALSE(fs::exists(home / ".openarena"));

    // RUN in the game's own home before the game ever made it: refused, and
    // still nothing made there.
    dialogs.expectMessage("ERROR: The game's config file \"" + ownWriteFolder +
                          "q3config.cfg\" was not found.\r\n\r\nStart OpenArena once so that it "
                          "creates its config file, then press RUN again.\r\nThe game was not "
                          "started.");
    get<QPushButton>("RUN")->click();
    EXPECT_EQ(launcher.calls.size(), 1u);
    EXPECT_FALSE(fs::exists(home / ".openarena"));
}

// The sizes of the player's own: a field on the Advanced tab for OpenArena only,
// read at RUN into the scripts; a word that is no size is refused before any file
// is written.
TEST_F(OpenArenaWindow, SizesOfYourOwnAreAskedForOpenArenaOnlyAndReachTheScripts) {
    rememberGame();
    ASSERT_TRUE(window->Form_Load());
    EXPECT_TRUE(get("ExtraSizesFrame")->isHidden());

    rememberOpenArena();
    const fs::path write = home / ".openarena" / "baseoa";
    writeFile(write / "q3config.cfg", "seta name player\n");
    window = std::make_unique<Framewise_Form1>(
        WindowServices{dialogs, registry, launcher, shell, clock, keys, appFolder});
    ASSERT_TRUE(window->Form_Load());
    EXPECT_FALSE(get("ExtraSizesFrame")->isHidden());
    writeFile(appFolder + "user1.ini", crlf({"E04F32BC300"})); // the warning was seen

    get<QLineEdit>("ExtraSizes")->setText("1920x1080, hd");
    dialogs.expectMessage("Resolutions of your own: \"hd\" is not a size from 320x200 to "
                          "7680x4320, such as 1920x1080.\r\n\r\nNothing was changed and the "
                          "game was not started.");
    get<QPushButton>("RUN")->click();
    EXPECT_TRUE(launcher.calls.empty());
    for (const auto& name : namesIn(write))
        EXPECT_NE(name.rfind("FRWb_", 0), 0u) << name;

    get<QLineEdit>("ExtraSizes")->setText("1920x1080, 2560x1440");
    dialogs.expectInput("No Comment");
    get<QPushButton>("RUN")->click();
    ASSERT_EQ(launcher.calls.size(), 1u);
    const std::string list = readFile(write / "FRWb_condump_list.ini");
    EXPECT_NE(list.find("FRWb_1920x1080.lo\r\nFRWb_2560x1440.lo\r\n"), std::string::npos) << list;
    const std::string master = readFile(write / "FRWb_master.cfg");
    EXPECT_NE(master.find("\"r_mode -1; r_customwidth 2560; r_customheight 1440;wait;"),
              std::string::npos)
        << master;
}

} // namespace

namespace {

// Each shown child of a frame in its own place: no text drawn under another control.
std::vector<std::string> overlapsIn(QWidget* frame) {
    std::vector<std::string> found;
    std::vector<QWidget*> shown;
    for (QWidget* w : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->isVisible()) shown.push_back(w);
    for (std::size_t i = 0; i < shown.size(); ++i)
        for (std::size_t j = i + 1; j < shown.size(); ++j)
            if (shown[i]->geometry().intersects(shown[j]->geometry()))
                found.push_back(shown[i]->objectName().toStdString() + " overlaps " +
                                shown[j]->objectName().toStdString());
    return found;
}

} // namespace

// On a first start the Advanced tab's home folder frame shows the folder the
// game writes in below its note; on a screen of 1366x768 the note's second line
// (the folder) was drawn under the frame's buttons. Every line of the frame has
// a place of its own, for a short home and a long one.
TEST_F(OpenArenaWindow, TheHomeFolderFrameShowsEveryLineOnA1366x768Screen) {
    for (const fs::path& own : {home, tmp.path() / "a-home-folder-whose-path-is-long" /
                                          "enough-to-wrap-on-its-own-in-the-frame" / "player"}) {
        SCOPED_TRACE(own.string());
        const ScopedHome homeSet2{own};
        rememberOpenArena();
        window = std::make_unique<Framewise_Form1>(
            WindowServices{dialogs, registry, launcher, shell, clock, keys, appFolder});
        ASSERT_TRUE(window->Form_Load());
        window->show();
        tabs()->setCurrentIndex(3);
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        auto* frame = get<QGroupBox>("HomePathFrame");
        ASSERT_TRUE(frame->isVisible());
        for (const std::string& f : overlapsIn(frame))
            ADD_FAILURE() << f;
        auto* writes = get<QLabel>("HomePathWrites");
        EXPECT_GE(writes->height(), writes->heightForWidth(writes->width()));
        EXPECT_LE(window->height(), 768 - 60) << "the window no longer fits the screen";
    }
}
