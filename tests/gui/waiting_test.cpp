// The window closes at RUN; started again while that benchmark waits to be
// compiled, it says so on MAIN and Compile Results in a line, not a dialog.
#include "window_fixture.h"

#include "bench/config_backup.h"
#include "bench/run_record.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

class WaitingLine : public WindowTest {
  protected:
    // The lines of this window, or of another started on the same files.
    std::vector<std::string> shownLines(Framewise_Form1& w) {
        std::vector<std::string> shown;
        for (const char* name : {"WaitingMain", "WaitingResults"}) {
            auto* line = w.findChild<QLabel*>(QString::fromLatin1(name));
            EXPECT_NE(line, nullptr) << name;
            if (line && !line->isHidden()) shown.push_back(line->text().toStdString());
        }
        return shown;
    }
    std::unique_ptr<Framewise_Form1> restarted() {
        auto w = std::make_unique<Framewise_Form1>(
            WindowServices{dialogs, registry, launcher, shell, clock, keys, appFolder});
        EXPECT_TRUE(w->Form_Load());
        return w;
    }
};

} // namespace

TEST_F(WaitingLine, ARunLeftByRunIsToldOnMainAndCompileResultsUntilItIsCompiled) {
    rememberGame();
    writeFile(appFolder + "user1.ini", crlf({"E04F32BC300"})); // no warning
    ASSERT_TRUE(window->Form_Load());
    EXPECT_TRUE(shownLines(*window).empty()); // nothing waits yet

    clock.time = {2027, 1, 15, 9, 5, 7, "Friday, January 15, 2027", "AM"};
    dialogs.expectInput("No Comment");
    QTest::mouseClick(get<QPushButton>("RUN"), Qt::LeftButton);
    ASSERT_TRUE(window->ended());
    ASSERT_TRUE(fs::exists(game.main() / bench::kRunRecordFile));

    // Every message box of the start is scripted: an unscripted one fails the test.
    auto next = restarted();
    const std::string line =
        "A benchmark of Friday, January 15, 2027 09:05:07 AM is waiting: press Generate Results";
    EXPECT_EQ(shownLines(*next), (std::vector<std::string>{line, line}));
    auto* tabs = next->findChild<QTabWidget*>(QStringLiteral("SSTab1"));
    EXPECT_EQ(tabs->indexOf(next->findChild<QLabel*>(QStringLiteral("WaitingMain"))->parentWidget()),
              0);
    EXPECT_EQ(
        tabs->indexOf(next->findChild<QLabel*>(QStringLiteral("WaitingResults"))->parentWidget()),
        2);
}

TEST_F(WaitingLine, GoneOnceGenerateResultsCompiledTheRunAndNeverForARunNeverStarted) {
    rememberGame();
    for (const auto& e : fs::directory_iterator(FRAMEWISE_RESULTS_DATA "/worked_con3"))
        fs::copy_file(e.path(), game.main() / e.path().filename());
    writeFile(game.main() / "config_mp.bak", "seta name \"me\"\r\n");
    ASSERT_TRUE(window->Form_Load());
    const std::string line =
        "A benchmark of Friday, December 04, 2026 07:30:05 PM is waiting: press Generate Results";
    EXPECT_EQ(shownLines(*window), (std::vector<std::string>{line, line}));

    dialogs.expectMessage("CODconfig.bak has been restored to CODconfig.cfg\r\n\r\n"
                          "All Framewise related files have been removed from your CallOfDuty "
                          "Directory.");
    QTest::mouseClick(get<QPushButton>("MakeResults"), Qt::LeftButton);
    EXPECT_TRUE(shownLines(*window).empty());
    EXPECT_TRUE(shownLines(*restarted()).empty());

    // RUN wrote its files but the game never started: nothing was measured, so
    // nothing waits (Generate Results would only clear the files away).
    writeFile(game.main() / bench::kRunRecordFile, readFile(FRAMEWISE_RESULTS_DATA "/worked_con3/FRWb_setup.ini"));
    writeFile(game.main() / bench::kDumpListFile, crlf({"FRWb_3.lo"}));
    writeFile(game.main() / bench::kNotStartedFile, "\r\n");
    writeFile(game.main() / "config_mp.cfg", "seta name \"me\"\r\n");
    EXPECT_TRUE(shownLines(*restarted()).empty());

    // A record a hand has damaged still waits, with no date to give.
    fs::remove(game.main() / bench::kNotStartedFile);
    writeFile(game.main() / bench::kRunRecordFile, "con3\r\nbench1\r\nmany\r\n");
    EXPECT_EQ(shownLines(*restarted()),
              (std::vector<std::string>{"A benchmark is waiting: press Generate Results",
                                        "A benchmark is waiting: press Generate Results"}));
}
