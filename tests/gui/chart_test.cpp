// The chart window on reports the tool wrote: the bars and marks against the
// report's figures, a comparison, saving, and the window's Chart button.
#include "app/chart/chart_window.h"

#include "app/chart/frame_view.h"
#include "window_fixture.h"

#include "results/frame_times.h"

#include "results/dumps.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLabel>
#include <QLineSeries>
#include <QListWidget>
#include <QGraphicsSimpleTextItem>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QTableWidget>
#include <QValueAxis>
#include <QtTest/QTest>

#include <set>

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

const std::string kWorkedName = "FRWb_120426_193005.txt";

std::string worked() { return readFile(std::string(FRAMEWISE_RESULTS_DATA) + "/" + kWorkedName); }

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

QBarSeries* barsOf(QChart* chart) {
    for (auto* s : chart->series())
        if (auto* bars = qobject_cast<QBarSeries*>(s)) return bars;
    return nullptr;
}

std::vector<std::vector<double>> valuesOf(QBarSeries* bars) {
    std::vector<std::vector<double>> out;
    for (auto* set : bars->barSets()) {
        out.emplace_back();
        for (int i = 0; i < set->count(); ++i)
            out.back().push_back(set->at(i));
    }
    return out;
}

// The category names as read, whichever lines the width of the plot breaks them into.
QStringList categoriesOf(QChart* chart) {
    for (auto* axis : chart->axes(Qt::Horizontal))
        if (auto* c = qobject_cast<QBarCategoryAxis*>(axis)) return c->categories().replaceInStrings("<br>", " ");
    return {};
}

// The vertical stroke of each error bar: {low, high}.
std::vector<std::pair<double, double>> marksOf(QChart* chart) {
    std::vector<std::pair<double, double>> out;
    for (auto* s : chart->series())
        if (auto* line = qobject_cast<QLineSeries*>(s)) out.push_back({line->at(2).y(), line->at(3).y()});
    return out;
}

class ChartTest : public WindowTest {
  protected:
    std::string results = resultsFolder;
    std::string workedPath = results + kWorkedName;
    // A later run: Normal 640x480 faster, High 1024x768 not run.
    std::string laterPath = results + "FRWb_120526_101500.txt";

    ChartTest() {
        writeFile(workedPath, worked());
        std::string later = replaced(worked(), "  (640x480)  48.0,  47.4,  47.8,   AVERAGE FPS:   47.73 ",
                                     "  (640x480)  52.0,  53.4,  52.8,   AVERAGE FPS:   52.73 ");
        later = replaced(later, "\r\n (1024x768)  30.1,  30.4,  30.2,   AVERAGE FPS:   30.23 ", "");
        later = replaced(later, "FILE:  " + kWorkedName, "FILE:  FRWb_120526_101500.txt");
        later = replaced(later, "START TIME:  Friday, December 04, 2026  07:30:05 PM",
                         "START TIME:  Saturday, December 05, 2026  10:15:00 AM");
        later = replaced(later, "COMMENT:  No Comment", "COMMENT:  new driver");
        writeFile(laterPath, later);
    }
};

} // namespace

TEST_F(ChartTest, ChartOfAReportHasItsAveragesAndRunSpans) {
    chart::ChartWindow w({workedPath, laterPath}, dialogs);
    ASSERT_TRUE(w.open(workedPath));
    auto* bars = barsOf(w.chart());
    ASSERT_NE(bars, nullptr);
    EXPECT_EQ(categoriesOf(w.chart()), (QStringList{"640x480", "1024x768"}));
    ASSERT_EQ(bars->count(), 2);
    EXPECT_EQ(bars->barSets()[0]->label(), "Normal");
    EXPECT_EQ(bars->barSets()[1]->label(), "High");
    EXPECT_NE(bars->barSets()[0]->color(), bars->barSets()[1]->color());
    EXPECT_EQ(valuesOf(bars), (std::vector<std::vector<double>>{{47.73, 35.50}, {41.00, 30.23}}));
    // The figures stand above the bars as the report writes them, on the
    // chart's background: they must show on it.
    QStringList figures;
    for (const auto& v : w.valueLabels())
        figures << v.item->text();
    EXPECT_EQ(figures, (QStringList{"47.73", "35.50", "41.00", "30.23"}));
    const QBrush brush = w.chart()->backgroundBrush();
    const int background =
        (brush.gradient() ? brush.gradient()->stops().first().second : brush.color()).lightness();
    for (const auto& v : w.valueLabels())
        EXPECT_GT(std::abs(v.item->brush().color().lightness() - background), 128)
            << v.item->text().toStdString();
    // One sample standard deviation either side of the average, worked out by hand.
    const std::vector<std::pair<double, double>> marks{{47.73 - 0.305505, 47.73 + 0.305505},
                                                       {35.5 - 0.3, 35.5 + 0.3},
                                                       {41.0 - 0.5, 41.0 + 0.5},
                                                       {30.23 - 0.152753, 30.23 + 0.152753}};
    const auto drawn = marksOf(w.chart());
    ASSERT_EQ(drawn.size(), marks.size());
    for (std::size_t i = 0; i < marks.size(); ++i) {
        EXPECT_NEAR(drawn[i].first, marks[i].first, 1e-5) << i;
        EXPECT_NEAR(drawn[i].second, marks[i].second, 1e-5) << i;
    }
    EXPECT_TRUE(w.findChild<QLabel*>("ChartRule")->text().startsWith("Error bars: one standard"));
    EXPECT_EQ(w.findChild<QLabel*>("ChartTitle")->text(),
              "bench1, Friday, December 04, 2026  07:30:05 PM");
    EXPECT_EQ(w.findChild<QLabel*>("ChartComment")->text(), "No Comment");
    // An older report, without a record beside it.
    EXPECT_TRUE(w.findChild<QLabel*>("ChartNotes")->text().contains("Measured on: system not recorded<br>"));
}

TEST_F(ChartTest, ThreeReportsStandSideBySideLabelledWithTheirVerdictsAndDifferences) {
    // A third report: another demo, one run, holding only Normal 640x480 and High 1024x768.
    const std::string dusk = results + "FRWb_120626_090000.txt";
    writeFile(dusk, crlf({"--------------------- Framewise RESULTS ---------------------", "",
                          "      FILE:  FRWb_120626_090000.txt",
                          "START TIME:  Sunday, December 06, 2026  09:00:00 AM",
                          "   COMMENT:  overclock", " ", "BENCHMARK SETUP:  ", "----------------",
                          "           DEMO:  dusk", "  CFG FILES RUN:  Normal High  ",
                          "RESOLUTIONS RUN:  640x480 1024x768 ", " NUMBER OF RUNS:  1 times.", "",
                          "", "NORMAL Configuration File Settings:", "  (640x480)  46.0, ", "",
                          "HIGH Configuration File Settings:", " (1024x768)  31.0, "}));
    // What measured the first two; the overclock is an older report without a record.
    auto record = [](const std::string& report, const char* renderer, const char* glVersion) {
        const std::string name = std::filesystem::path(report).filename().string();
        writeFile(report.substr(0, report.size() - 4) + ".system.json",
                  "{\"report\": \"" + name + "\", \"game\": \"Call of Duty\", \"renderer\": \"" + renderer +
                      "\", \"GL version\": \"" +
                      glVersion + "\", \"memory\": \"15890 MiB\", \"OS\": \"Debian\"}");
    };
    record(workedPath, "llvmpipe", "4.5 Mesa 22.3.6");
    record(laterPath, "radeonsi", "4.6 Mesa 23.2.1");
    chart::ChartWindow w({dusk, laterPath, workedPath}, dialogs);
    ASSERT_TRUE(w.open(workedPath));
    EXPECT_TRUE(w.findChild<QLabel*>("ChartNotes")->text().contains(
        "Measured on: renderer: llvmpipe, GL version: 4.5 Mesa 22.3.6, memory: 15890 MiB, OS: "
        "Debian<br>"));
    // The chooser tells the reports by date, game (where the record beside a
    // report names it), demo and comment, never by a path.
    auto* chooser = w.findChild<QListWidget*>("Reports_Compare");
    ASSERT_EQ(chooser->count(), 2);
    EXPECT_EQ(chooser->item(0)->text(), "Sunday, December 06, 2026  09:00:00 AM\ndusk - overclock");
    EXPECT_EQ(chooser->item(1)->text(),
              "Saturday, December 05, 2026  10:15:00 AM\nCall of Duty - bench1 - new driver");
    // Ticked as a user ticks them: the later report, then the overclock.
    chooser->item(1)->setCheckState(Qt::Checked);
    chooser->item(0)->setCheckState(Qt::Checked);
    ASSERT_TRUE(w.comparison());
    ASSERT_EQ(w.comparison()->reports.size(), 3u);

    auto* bars = barsOf(w.chart());
    ASSERT_NE(bars, nullptr);
    EXPECT_EQ(categoriesOf(w.chart()),
              (QStringList{"Normal 640x480", "Normal 1024x768", "High 640x480", "High 1024x768"}));
    QStringList labels;
    for (auto* set : bars->barSets())
        labels << set->label();
    EXPECT_EQ(labels, (QStringList{"December 04, 2026  07:30:05 PM, No Comment",
                                   "December 05, 2026  10:15:00 AM, new driver",
                                   "December 06, 2026  09:00:00 AM, overclock"}));
    // Absent settings stand as no bar (0), never a guess.
    EXPECT_EQ(valuesOf(bars), (std::vector<std::vector<double>>{{47.73, 35.50, 41.00, 30.23},
                                                                {52.73, 35.50, 41.00, 0},
                                                                {46.0, 0, 0, 31.0}}));
    // Error bars only where a setting ran more than once: 4 + 3, none for the single runs.
    EXPECT_EQ(marksOf(w.chart()).size(), 7u);

    // The cells' styles (the gap after each) aside.
    const QString notes = w.findChild<QLabel*>("ChartNotes")->text().remove(
        QRegularExpression(QStringLiteral(" style=\"[^\"]*\"")));
    for (const char* said :
         {"<td>Normal 640x480</td><td>47.73</td><td>52.73, +10.5 % faster</td><td>46.0, -3.6 % "
          "not judged (one run)</td>",
          "<td>Normal 1024x768</td><td>35.50</td><td>35.50, 0.0 % within noise</td><td>not "
          "held</td>",
          "<td>High 1024x768</td><td>30.23</td><td>not held</td><td>31.0, +2.5 % not judged "
          "(one run)</td>",
          // Short labels over the columns, the whole label once in the key under the table.
          "</font> A (baseline)</th>", "</font> new driver</th>", "</font> overclock</th>",
          "</font> overclock: December 06, 2026  09:00:00 AM, overclock<br>",
          "These reports are of different demos",
          "Differs: demo: bench1 \u2192 bench1 \u2192 dusk",
          "Differs: number of runs: 3 \u2192 3 \u2192 1",
          "Not compared: High 1024x768: not in December 05, 2026  10:15:00 AM, new driver",
          // Both headers ask for more than their reports hold.
          "Did not run in December 05, 2026  10:15:00 AM, new driver: High 1024x768",
          "Did not run in December 06, 2026  09:00:00 AM, overclock: Normal 1024x768, High "
          "640x480",
          "Differs: renderer: llvmpipe \u2192 radeonsi \u2192 system not recorded",
          "Differs: driver version: 4.5 Mesa 22.3.6 \u2192 4.6 Mesa 23.2.1 \u2192 system not "
          "recorded",
          "System not recorded: December 06, 2026  09:00:00 AM, overclock"})
        EXPECT_TRUE(notes.contains(QString::fromUtf8(said))) << said << "\n" << notes.toStdString();
    EXPECT_TRUE(w.findChild<QLabel*>("ChartRule")->text().contains("Welch's t-test"));
    EXPECT_EQ(w.findChild<QLabel*>("ChartComment")->text(),
              QString::fromUtf8("Earliest first, each judged against the baseline (before \u2192 "
                                "after): December 04, 2026  07:30:05 PM, No Comment"));

    // The table saved is the comparison's, one row per report and setting.
    const std::string csv = tmp.folder() + "compare.csv";
    dialogs.expectSaveChoice(csv);
    ASSERT_TRUE(w.saveCsv());
    const std::string saved = readFile(csv);
    EXPECT_EQ(saved.substr(0, saved.find("\r\n")),
              "report,date,comment,level,width,height,run1,run2,run3,mean,sd,change,verdict,low1,low01,lowChange,"
              "lowVerdict");
    EXPECT_NE(saved.find(",new driver,Normal,640,480,52.0,53.4,52.8,52.73,0.70,+10.5 %,faster,,,,\r\n"),
              std::string::npos)
        << saved;

    // The picture saved is the comparison's: every report's bars are in its chart
    // (the colour table under the chart is left out of the look).
    const std::string png = tmp.folder() + "compare.png";
    w.resize(1100, 820);
    dialogs.expectSaveChoice(png);
    ASSERT_TRUE(w.savePng());
    const QImage picture = QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_RGB32);
    auto* area = w.findChild<QWidget*>("ChartArea");
    ASSERT_EQ(picture.size(), area->size());
    const QRect plot = w.findChild<QWidget*>("ChartView")->geometry();
    std::set<QRgb> colours;
    for (int y = plot.top(); y <= plot.bottom(); ++y)
        for (int x = plot.left(); x <= plot.right(); ++x)
            colours.insert(picture.pixel(x, y));
    for (auto* set : bars->barSets())
        EXPECT_TRUE(colours.count(set->color().rgb())) << set->label().toStdString();

    // Unticking the overclock leaves two, whose systems differ; unticking the
    // other ends the comparison.
    chooser->item(0)->setCheckState(Qt::Unchecked);
    ASSERT_EQ(w.comparison()->reports.size(), 2u);
    const QString two = w.findChild<QLabel*>("ChartNotes")->text();
    EXPECT_TRUE(two.contains(QString::fromUtf8("Differs: renderer: llvmpipe \u2192 radeonsi<br>")))
        << two.toStdString();
    EXPECT_FALSE(two.contains("System not recorded")) << two.toStdString();
    chooser->item(1)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(w.comparison());
    EXPECT_EQ(categoriesOf(w.chart()), (QStringList{"640x480", "1024x768"}));
}

TEST_F(ChartTest, TheEarlierReportIsTheBaselineUntilThePlayerPicksAnother) {
    // Opened on the later report, the earlier one ticked: it still reads before to after.
    chart::ChartWindow w({laterPath, workedPath}, dialogs);
    ASSERT_TRUE(w.open(laterPath));
    auto* box = w.findChild<QComboBox*>("Baseline");
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isEnabled());
    w.findChild<QListWidget*>("Reports_Compare")->item(0)->setCheckState(Qt::Checked);
    ASSERT_TRUE(w.comparison());
    EXPECT_EQ(w.comparison()->reports.front().file, workedPath);
    EXPECT_EQ(w.comparison()->baseline, 0u);
    EXPECT_TRUE(box->isEnabled());
    EXPECT_EQ(box->currentText(), "December 04, 2026  07:30:05 PM, No Comment");
    // The cells' gaps are left out, to read the table's figures.
    auto notes = [&] {
        return w.findChild<QLabel*>("ChartNotes")
            ->text()
            .remove(QStringLiteral(" style=\"padding-right: 14px\""));
    };
    EXPECT_TRUE(notes().contains("A (baseline)</th>")) << notes().toStdString();
    EXPECT_TRUE(notes().contains("<td>Normal 640x480</td><td>47.73</td><td>52.73, +10.5 % faster"))
        << notes().toStdString();

    // The player picks the later one: the earlier reads against it, the order stays.
    ASSERT_EQ(box->count(), 2);
    emit box->activated(1);
    EXPECT_EQ(w.comparison()->baseline, 1u);
    EXPECT_EQ(w.comparison()->reports.front().file, workedPath);
    EXPECT_EQ(box->currentIndex(), 1);
    EXPECT_TRUE(notes().contains("<td>Normal 640x480</td><td>47.73, -9.5 % slower</td><td>52.73</td>"))
        << notes().toStdString();
    EXPECT_FALSE(w.chooseBaseline(results + "FRWb_010101_000000.txt"));
    EXPECT_EQ(w.comparison()->baseline, 1u);

    // The smallest change that matters is the player's: at 15 % the 9.5 % is within noise.
    auto* minimum = w.findChild<QDoubleSpinBox*>("Min_Change");
    ASSERT_NE(minimum, nullptr);
    EXPECT_EQ(minimum->value(), 2.0);
    minimum->setValue(15);
    EXPECT_TRUE(notes().contains("<td>47.73, -9.5 % within noise</td>")) << notes().toStdString();
    EXPECT_TRUE(w.findChild<QLabel*>("ChartRule")->text().contains("it is larger than 15 %"));
    // Neither report's load was measured: judged, and said.
    EXPECT_TRUE(notes().contains("Load not measured: December 05, 2026  10:15:00 AM, new driver "
                                 "(judged, but not known to be quiet)"))
        << notes().toStdString();
}

// A desktop whose background work is steady: both reports were measured beside
// about a processor of other work, alike. Over the default limit neither is
// judged; under the player's, the change is.
TEST_F(ChartTest, BusyAboveIsThePlayersLimitAndReportsLoadedAlikeUnderItAreJudged) {
    auto loaded = [](const std::string& report, const char* other) {
        const std::string name = std::filesystem::path(report).filename().string();
        writeFile(report.substr(0, report.size() - 4) + ".system.json",
                  "{\"report\": \"" + name +
                      "\", \"renderer\": \"llvmpipe\", \"other programs' CPU\": \"" + other +
                      "\", \"processors\": \"2\"}");
    };
    loaded(workedPath, "0.90");
    loaded(laterPath, "1.10");
    chart::ChartWindow w({workedPath, laterPath}, dialogs);
    ASSERT_TRUE(w.open(workedPath));
    w.findChild<QListWidget*>("Reports_Compare")->item(0)->setCheckState(Qt::Checked);
    ASSERT_TRUE(w.comparison());
    auto notes = [&] {
        return w.findChild<QLabel*>("ChartNotes")
            ->text()
            .remove(QStringLiteral(" style=\"padding-right: 14px\""))
            .toStdString();
    };
    EXPECT_NE(notes().find("<td>52.73, +10.5 % not judged (busy: A, new driver)</td>"),
              std::string::npos)
        << notes();
    auto* busy = w.findChild<QDoubleSpinBox*>("Busy_Above");
    ASSERT_NE(busy, nullptr);
    EXPECT_EQ(busy->value(), 25.0);
    busy->setValue(60);
    EXPECT_NE(notes().find("<td>52.73, +10.5 % faster</td>"), std::string::npos) << notes();
    EXPECT_NE(notes().find("<td>35.50, 0.0 % within noise</td>"), std::string::npos) << notes();
    EXPECT_NE(notes().find("new driver: December 05, 2026  10:15:00 AM, new driver (other "
                           "programs used 1.1 of 2 processors during the run)<br>"),
              std::string::npos)
        << notes();
    EXPECT_TRUE(w.findChild<QLabel*>("ChartRule")->text().contains(
        "other programs used at most 60 % of the processors"));

    // The report alone: its costs by the same limit, withheld over it and shown under it.
    chart::ChartWindow alone({workedPath, laterPath}, dialogs);
    ASSERT_TRUE(alone.open(laterPath));
    auto* table = alone.frameTimes()->costTable();
    auto* note = alone.findChild<QLabel*>("CostNote");
    EXPECT_TRUE(table->isHidden());
    EXPECT_TRUE(note->text().startsWith("Costs not worked out: other programs used 1.1 of 2 "
                                        "processors during the run, over the busy limit (25 % of "
                                        "the processors)"))
        << note->text().toStdString();
    EXPECT_TRUE(alone.findChild<QLabel*>("ChartNotes")->text().contains(
        "Load: other programs used 1.1 of 2 processors during the run, busy<br>"));
    alone.findChild<QDoubleSpinBox*>("Busy_Above")->setValue(60);
    EXPECT_FALSE(table->isHidden());
    EXPECT_GT(table->rowCount(), 0);
    EXPECT_FALSE(note->text().contains("not worked out")) << note->text().toStdString();
    EXPECT_TRUE(alone.findChild<QLabel*>("ChartNotes")->text().contains(
        "Load: other programs used 1.1 of 2 processors during the run<br>"));
}

TEST_F(ChartTest, MoreThanEightReportsAreRefused) {
    std::vector<std::string> archive{workedPath};
    for (int i = 0; i < 8; ++i) {
        archive.push_back(results + "FRWb_1205" + std::to_string(10 + i) + "_101500.txt");
        writeFile(archive.back(), worked());
    }
    chart::ChartWindow w(archive, dialogs);
    ASSERT_TRUE(w.open(workedPath));
    auto* chooser = w.findChild<QListWidget*>("Reports_Compare");
    ASSERT_EQ(chooser->count(), 8);
    for (int i = 0; i < 7; ++i)
        chooser->item(i)->setCheckState(Qt::Checked);
    EXPECT_EQ(w.comparison()->reports.size(), 8u);
    dialogs.expectMessage(
        "Up to eight reports can be compared at once: untick one before ticking another.");
    chooser->item(7)->setCheckState(Qt::Checked);
    EXPECT_EQ(chooser->item(7)->checkState(), Qt::Unchecked);
    EXPECT_EQ(w.comparison()->reports.size(), 8u);
}

TEST_F(ChartTest, DamagedReportsAreToldAndNotDrawn) {
    std::string foreign = results + "FRWb_notes.txt";
    writeFile(foreign, crlf({"shopping list"}));
    dialogs.expectMessage("Error - The report cannot be shown as a chart.\r\n\r\n" + foreign +
                          ", line 1: expected the title line of a Framewise report");
    chart::ChartWindow w({}, dialogs);
    EXPECT_FALSE(w.open(foreign));
}

TEST_F(ChartTest, SavesTheTableAsCsvAndTheChartAsPngAndNothingHalfWritten) {
    chart::ChartWindow w({workedPath}, dialogs);
    ASSERT_TRUE(w.open(workedPath));
    w.resize(800, 500);

    const std::string csv = tmp.folder() + "out.csv", png = tmp.folder() + "out.png";
    dialogs.expectSaveChoice(csv).expectSaveChoice(png);
    ASSERT_TRUE(w.saveCsv());
    const std::string report = "FRWb_120426_193005.txt,bench1,2026-12-04T19:30:05,";
    EXPECT_EQ(readFile(csv),
              "file,demo,startTime,level,width,height,run1,run2,run3,average,sd,min,max,spread,"
              "status\r\n" +
                  report + "Normal,640,480,48.0,47.4,47.8,47.73,0.31,47.4,48.0,0.6 %,complete\r\n" +
                  report +
                  "Normal,1024,768,35.2,35.8,35.5,35.50,0.30,35.2,35.8,0.8 %,complete\r\n" +
                  report + "High,640,480,40.5,41.5,41.0,41.00,0.50,40.5,41.5,1.2 %,complete\r\n" +
                  report + "High,1024,768,30.1,30.4,30.2,30.23,0.15,30.1,30.4,0.5 %,complete\r\n");
    ASSERT_TRUE(w.savePng());
    QImage image(QString::fromStdString(png));
    EXPECT_FALSE(image.isNull());
    EXPECT_GT(image.width(), 100);

    // A folder that is not there: told, and nothing left behind.
    const std::string nowhere = tmp.folder() + "missing/out.csv";
    dialogs.expectSaveChoice(nowhere);
    dialogs.expectMessage("Error - The table could not be saved as " + nowhere +
                          " (its folder does not exist).\r\n\r\nNothing was written.");
    EXPECT_FALSE(w.saveCsv());
    EXPECT_FALSE(fs::exists(nowhere));
    EXPECT_FALSE(fs::exists(nowhere + ".part"));

    dialogs.expectSaveChoice(""); // cancel writes nothing
    EXPECT_FALSE(w.saveCsv());
}

// On a laptop's 1366x768 screen: the window fits, the table under the chart is
// whole and reachable, and every figure stands clear of its bar's spread mark,
// of the other figures and of the plot's top, written as the table writes it.
TEST_F(ChartTest, FitsALaptopScreenWithItsTableReachableAndFiguresClearOfTheMarks) {
    // A report of three levels at five resolutions, compared with two others.
    std::vector<std::string> lines{"--------------------- Framewise RESULTS ---------------------",
                                   "", "      FILE:  FRWb_120726_090000.txt",
                                   "START TIME:  Monday, December 07, 2026  09:00:00 AM",
                                   "   COMMENT:  wide", " ", "BENCHMARK SETUP:  ",
                                   "----------------", "           DEMO:  bench1",
                                   "  CFG FILES RUN:  Normal High Maximum  ",
                                   "RESOLUTIONS RUN:  640x480 800x600 1024x768 1280x1024 1600x1200 ",
                                   "", " NUMBER OF RUNS:  3 times.", "", ""};
    const char* levels[] = {"NORMAL", "HIGH", "MAX"};
    const std::string sizes[] = {"(640x480)", "(800x600)", "(1024x768)", "(1280x1024)", "(1600x1200)"};
    for (int l = 0; l < 3; ++l) {
        lines.push_back(std::string(levels[l]) + " Configuration File Settings:");
        for (int r = 0; r < 5; ++r) {
            const int fps = 209 - 30 * r - 20 * l;
            std::string line = std::string(11 - sizes[r].size(), ' ') + sizes[r] + " ";
            for (int run : {fps - 1, fps, fps + 2})
                line += results::valueField(std::to_string(run) + ".0");
            const int hundredths = fps * 100 + 33;
            lines.push_back(line + "  AVERAGE FPS: " +
                            results::FormatAverage(std::to_string(hundredths / 100) + "." +
                                                   std::to_string(hundredths % 100)));
        }
        if (l < 2) lines.push_back("");
    }
    const std::string wide = results + "FRWb_120726_090000.txt";
    writeFile(wide, crlf(lines));
    std::string second = readFile(wide), third = readFile(wide);
    second = replaced(second, "FILE:  FRWb_120726_090000.txt", "FILE:  FRWb_120726_100000.txt");
    third = replaced(third, "FILE:  FRWb_120726_090000.txt", "FILE:  FRWb_120726_110000.txt");
    writeFile(results + "FRWb_120726_100000.txt", second);
    writeFile(results + "FRWb_120726_110000.txt", third);

    chart::ChartWindow w({wide, results + "FRWb_120726_100000.txt", results + "FRWb_120726_110000.txt"},
                         dialogs);
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    EXPECT_LE(w.width(), screen.width());
    EXPECT_LE(w.height(), screen.height());
    ASSERT_TRUE(w.open(wide));
    // The laptop: 1366x768, less a panel and the title bar.
    w.resize(1366, 768 - 70);
    w.show();
    ASSERT_TRUE(w.compareWithMany({results + "FRWb_120726_100000.txt", results + "FRWb_120726_110000.txt"}));
    for (int i = 0; i < 10; ++i) { // the plot settles, the figures turn upright if need be
        QTest::qWait(30);
    }
    EXPECT_LE(w.height(), 768 - 70);

    auto* notes = w.findChild<QLabel*>("ChartNotes");
    auto* area = w.findChild<QWidget*>("ChartArea");
    auto* scroll = w.findChild<QScrollArea*>("ChartScroll");
    ASSERT_TRUE(notes && area && scroll);
    EXPECT_GE(notes->height(), notes->heightForWidth(notes->width())) << "the table is cut off";
    EXPECT_LE(notes->geometry().bottom(), area->height());
    scroll->ensureWidgetVisible(notes, 0, 0);
    const QPoint top = notes->mapTo(scroll->viewport(), QPoint(0, 0));
    EXPECT_GE(top.y(), 0);
    EXPECT_LT(top.y(), scroll->viewport()->height()) << "the table cannot be scrolled to";
    EXPECT_TRUE(notes->text().contains("209.33"));

    QChart* chart = w.chart();
    auto* bars = barsOf(chart);
    ASSERT_EQ(w.valueLabels().size(), 45u);
    std::vector<QRectF> boxes;
    for (const auto& v : w.valueLabels()) {
        SCOPED_TRACE(v.item->text().toStdString());
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d\\d$")).match(v.item->text()).hasMatch());
        const QRectF box = v.item->mapRectToParent(v.item->boundingRect());
        const QPointF mark = chart->mapToPosition(QPointF(v.x, v.top), bars);
        EXPECT_LE(box.bottom(), mark.y()) << "on the spread mark";
        EXPECT_GE(box.top(), chart->plotArea().top() - 1) << "above the plot";
        EXPECT_LE(box.left(), mark.x());
        EXPECT_GE(box.right(), mark.x());
        for (const auto& other : boxes)
            EXPECT_FALSE(box.intersects(other)) << "on another figure";
        boxes.push_back(box);
    }
}

TEST_F(ChartTest, ChartButtonOpensTheChosenReportFromTheLoadedModule) {
    rememberGame();
    ASSERT_TRUE(window->Form_Load());
    window->setChartModule(FRAMEWISE_CHART_MODULE);
    auto* chartButton = get<QPushButton>("Chart");
    // Nothing chosen yet: Chart shows the newest report, ready to be compared.
    ASSERT_TRUE(chartButton->isEnabled());
    QTest::mouseClick(chartButton, Qt::LeftButton);
    auto* newest = window->findChild<QWidget*>("ChartWindow");
    ASSERT_NE(newest, nullptr);
    EXPECT_TRUE(newest->windowTitle().contains("FRWb_120526_101500.txt"))
        << newest->windowTitle().toStdString();
    newest->close();
    delete newest;

    auto* combo = get<QComboBox>("Combo_Results");
    int index = combo->findText(QString::fromStdString(workedPath));
    ASSERT_GE(index, 1);
    combo->setCurrentIndex(index);
    emit combo->activated(index);
    ASSERT_TRUE(chartButton->isEnabled());
    QTest::mouseClick(chartButton, Qt::LeftButton);

    auto* shown = window->findChild<QWidget*>("ChartWindow");
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_TRUE(shown->windowTitle().contains(QString::fromStdString(kWorkedName)));
    auto* compare = shown->findChild<QListWidget*>("Reports_Compare");
    ASSERT_NE(compare, nullptr);
    EXPECT_EQ(compare->count(), 1); // the other archived report
    shown->close();
}

namespace {

// A run of 200 frames: 198 at base ms and 2 five times as slow, so that its 1%
// low is the slow frame's rate (the two slow frames are 4.8 % of its time).
results::RunFrameTimes runOf(int run, int base) {
    core::FrameLog log;
    log.ms.assign(198, base);
    log.ms.insert(log.ms.begin() + 50, 5 * base);
    log.ms.insert(log.ms.begin() + 150, 5 * base);
    log.engine = core::EngineFigures{201, 4.0, 50.0, double(base), double(base), 5.0 * base, 1.0};
    results::RunFrameTimes r;
    r.run = run;
    r.log = "FRWb_x.log";
    r.figures = results::runFigures(log, &r.frameMs);
    return r;
}

} // namespace

TEST_F(ChartTest, AReportAloneShowsItsCostsAndTheFrameTimesOfEachSettingAndSavesThemAsPng) {
    // Frame times of the 640x480 settings only: Normal's 1% low 10 fps, High's 8.
    results::FrameTimesRecord record;
    record.report = kWorkedName;
    for (const auto& [level, base] : {std::pair{"Normal", 20}, {"High", 25}}) {
        results::SettingFrameTimes s{level, "640", "480", std::nullopt, {}};
        for (int run = 1; run <= 3; ++run)
            s.runs.push_back(runOf(run, base));
        s.figures = results::settingFigures(s.runs);
        record.settings.push_back(s);
    }
    // Normal 1024x768: 1000 frames of 10 ms, one of 30 and twenty of 15: the
    // slowest 0.1 % of its time is the 30 ms frame (33.3 fps), the slowest 1 %
    // reaches into the 15 ms ones (66.7 fps).
    {
        results::SettingFrameTimes s{"Normal", "1024", "768", std::nullopt, {}};
        core::FrameLog log;
        log.ms.assign(1021, 10);
        log.ms[500] = 30;
        std::fill(log.ms.begin() + 600, log.ms.begin() + 620, 15);
        log.engine = core::EngineFigures{1022, 10.3, 99.1, 10, 10.1, 30, 1.0};
        results::RunFrameTimes r;
        r.run = 1;
        r.figures = results::runFigures(log, &r.frameMs);
        s.runs.push_back(r);
        s.figures = results::settingFigures(s.runs);
        record.settings.push_back(s);
    }
    std::string why;
    ASSERT_TRUE(results::writeFrameTimes(results::frameTimesPath(workedPath), record, why)) << why;

    chart::ChartWindow w({workedPath, laterPath}, dialogs);
    ASSERT_TRUE(w.open(workedPath));
    w.show();
    auto* panel = w.frameTimes();
    ASSERT_TRUE(panel->isVisible());
    // The cost table: each level at each resolution, then each resolution of each level.
    auto* table = panel->costTable();
    const std::vector<std::vector<std::string>> rows{
        {"High at 640x480", "Normal", "costs 14 %", "costs 20 %"},
        {"High at 1024x768", "Normal", "costs 15 %", "-"},
        {"1024x768 at Normal", "640x480", "costs 26 %", "gains 567 %"}, // 10 to 66.7 fps
        {"1024x768 at High", "640x480", "costs 26 %", "-"}};
    ASSERT_EQ(table->rowCount(), 4);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(table->item(r, c)->text().toStdString(), rows[r][c]) << r << "," << c;

    // The frame-time view: a line per run over the frame numbers, and the lows
    // as flat lines at the frame time they stand for.
    auto* chooser = w.findChild<QComboBox*>("FrameSetting");
    ASSERT_EQ(chooser->count(), 3);
    EXPECT_EQ(chooser->itemText(1).toStdString(), "High 640x480");
    auto linesOf = [&] {
        std::map<std::string, QLineSeries*> out;
        for (auto* s : panel->frameView()->chart()->series())
            if (auto* line = qobject_cast<QLineSeries*>(s)) out[line->name().toStdString()] = line;
        return out;
    };
    auto lines = linesOf();
    for (const char* run : {"Run 1", "Run 2", "Run 3"}) {
        ASSERT_TRUE(lines.count(run)) << run;
        EXPECT_EQ(lines[run]->count(), 200);
        EXPECT_EQ(lines[run]->at(50), QPointF(51, 100)); // the first slow frame, in played order
        EXPECT_EQ(lines[run]->at(0), QPointF(1, 20));
    }
    // The two slow frames are the slowest 1 % and 0.1 % alike: one line for both.
    ASSERT_EQ(lines.size(), 4u);
    ASSERT_TRUE(lines.count("1% and 0.1% low 10.0 fps (100.0 ms)"));
    EXPECT_EQ(lines["1% and 0.1% low 10.0 fps (100.0 ms)"]->at(1), QPointF(200, 100));
    EXPECT_TRUE(w.findChild<QLabel*>("FrameTimesNotes")->text().startsWith("1% low 10.0 fps"));
    ASSERT_TRUE(panel->chooseSetting(1));
    lines = linesOf();
    EXPECT_TRUE(lines.count("1% and 0.1% low 8.0 fps (125.0 ms)"));
    EXPECT_EQ(w.findChild<QLabel*>("FrameTimesTitle")->text().toStdString(),
              "Frame times, High 640x480 (" + kWorkedName + ")");
    // Lows apart: a line each.
    ASSERT_TRUE(panel->chooseSetting(2));
    lines = linesOf();
    EXPECT_EQ(lines.size(), 3u);
    EXPECT_TRUE(lines.count("1% low 66.7 fps (15.0 ms)"));
    EXPECT_TRUE(lines.count("0.1% low 33.3 fps (30.0 ms)"));

    // Saved as PNG: the setting's title, its plot and its notes.
    const std::string png = tmp.folder() + "frames.png";
    dialogs.expectSaveChoice(png);
    ASSERT_TRUE(w.saveFramesPng());
    QImage image(QString::fromStdString(png));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), panel->frameArea()->size() * panel->frameArea()->devicePixelRatioF());
    EXPECT_FALSE(fs::exists(png + ".part"));

    // A comparison has its own table: the costs and frame times of one report step aside.
    ASSERT_TRUE(w.compareWith(laterPath));
    EXPECT_FALSE(panel->isVisible());
    // Its table gives the 1% low under the average of a report that has one,
    // and names the report judged on its average alone.
    const QString notes = w.findChild<QLabel*>("ChartNotes")->text();
    EXPECT_TRUE(notes.contains("47.73<br>1% low 10.0</td>")) << notes.toStdString();
    EXPECT_TRUE(notes.contains("No frame times: December 05, 2026  10:15:00 AM, new driver (judged "
                               "on the average alone)<br>"))
        << notes.toStdString();
    EXPECT_FALSE(w.findChild<QPushButton*>("Save_Frames_Png")->isVisible());
    EXPECT_FALSE(w.saveFramesPng());

    // A report without frame times: the averages' costs, and the lows said to be unrecorded.
    ASSERT_TRUE(w.open(laterPath));
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(panel->hasFrameTimes());
    EXPECT_FALSE(w.findChild<QPushButton*>("Save_Frames_Png")->isVisible());
    EXPECT_EQ(w.findChild<QLabel*>("CostNote")->text().toStdString(),
              "1% lows: frame times: not recorded by this game.");
    EXPECT_EQ(w.findChild<QLabel*>("FrameTimesTitle")->text().toStdString(),
              "Frame times: not recorded by this game");
    EXPECT_EQ(table->item(0, 3)->text().toStdString(), "-");
    EXPECT_FALSE(w.saveFramesPng());
}
