// The window's size does not follow what it lists: the same width at every
// start, whatever the archive holds or the game is, and whole on a screen 768
// pixels high.
#include "window_fixture.h"

#include "app/qt_dialogs.h"

#include <QFontMetrics>
#include <QInputDialog>
#include <QTimer>

#include <QLabel>
#include <QLayout>
#include <QListWidget>

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

QSize shownSize(Framewise_Form1& w) {
    w.show();
    QApplication::processEvents();
    w.adjustSize();
    QApplication::processEvents();
    return w.size();
}

} // namespace

TEST_F(WindowTest, WidthStaysWhateverTheArchiveAndGameHoldAndItFitsA768PixelScreen) {
    rememberGame();
    // A benchmark waits: its line is shown too.
    for (const auto& e : fs::directory_iterator(FRAMEWISE_RESULTS_DATA "/worked_con3"))
        fs::copy_file(e.path(), game.main() / e.path().filename());
    ASSERT_TRUE(window->Form_Load());
    ASSERT_FALSE(get("WaitingMain")->isHidden());
    const QSize first = shownSize(*window);

    // An archive of many reports under a long folder name, and a demo with a long name.
    std::vector<std::string> items{"Previously Generated Results"};
    for (int i = 0; i < 40; ++i)
        items.push_back(resultsFolder + std::string(60, 'x') + "/FRWb_120426_1930" +
                        std::to_string(10 + i) + ".txt");
    window->setArchiveItems(items);
    window->setResultsLocation(items.back());
    get<QListWidget>("DemoList")->addItem(QString(120, QLatin1Char('d')) + ".dm_2");
    EXPECT_EQ(shownSize(*window).width(), first.width());

    // Another game, with its own notes and a home folder frame naming a long path.
    const fs::path oa = tmp.path() / "openarena";
    writeFile(oa / "openarena", "program");
    writeFile(oa / "baseoa" / "pak0.pk3", "pak");
    const ScopedHome home{tmp.path() / std::string(80, 'h')};
    writeFile(appFolder + "CoD_path.ini", crlf({folderValue(oa)}));
    auto other = std::make_unique<Framewise_Form1>(
        WindowServices{dialogs, registry, launcher, shell, clock, keys, appFolder});
    ASSERT_TRUE(other->Form_Load());
    ASSERT_EQ(other->folders().profile().key, std::string("openarena"));
    EXPECT_EQ(shownSize(*other).width(), first.width());
    EXPECT_LE(shownSize(*other).height(), 700);

    // A screen 768 pixels high leaves about 700 below the title bar and above a panel.
    EXPECT_LE(first.height(), 700);
    // Every note is shown whole: as high as its text needs at its width.
    shownSize(*window);
    for (const char* name : {"Label9", "Label10", "Label13", "Label14", "WaitingMain"}) {
        SCOPED_TRACE(name);
        auto* note = get<QLabel>(name);
        EXPECT_GE(note->height(), note->heightForWidth(note->width()));
    }
}

// The comment box's title bar is the window manager's, which cuts a title wider
// than the box: "RESULT FIL... NT / NOTE". The box the window asks with is wide
// enough for its whole title beside the bar's buttons, and a short title leaves
// the box its own width.
TEST_F(WindowTest, TheCommentBoxIsWideEnoughForItsWholeTitle) {
    QtDialogs qt;
    for (const std::string title : {"RESULT FILE COMMENT / NOTE", "X"}) {
        SCOPED_TRACE(title);
        int width = 0, own = 0, needed = 0;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            if (!box) {
                ADD_FAILURE() << "the input box is not on show";
                return;
            }
            width = box->width();
            own = box->sizeHint().width();
            QFont font = QApplication::font("QMdiSubWindowTitleBar");
            font.setBold(true);
            needed = QFontMetrics(font).horizontalAdvance(box->windowTitle());
            box->reject();
        });
        EXPECT_EQ(qt.inputBox("Comment for the Result File?", title, "No Comment"), "");
        EXPECT_GE(width, own);
        EXPECT_GE(width, needed + 150) << "title " << needed << " pixels wide";
    }
}
