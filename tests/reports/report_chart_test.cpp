// The chart's bars and the comparison's pairs, taken from reports the tool wrote.
#include "reports/report_chart.h"

#include "support/fakes.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace results;
using namespace reports;
using testing_support::crlf;
using testing_support::readFile;

namespace {

// Directory of the sample reports, supplied by the build. Paths are formed by plain concatenation
// below, so the value must end with a path separator or no file is found.
const std::string kData = FRAMEWISE_RESULTS_DATA;

// Parses the bytes as a report with the given file name. The default name is the worked report's
// own, which is why compareReports gives it back as baseFile. A failed parse records a failure
// with the parser's message but still returns an empty table, so the calling test runs on and its
// later checks fail too.
ReportTable tableOf(const std::string& bytes, const std::string& name = "FRWb_120426_193005.txt") {
    auto reading = parseReport(bytes, name);
    // EXPECT rather than ASSERT: gtest's ASSERT macros return from the enclosing function and only
    // compile in functions returning void, and this one returns a table.
    EXPECT_TRUE(reading.table) << reading.error.message();
    return reading.table ? *reading.table : ReportTable{};
}

// Read fresh from disk on each call, so every test edits its own copy through replaced() and no
// edit leaks into another test.
std::string worked() { return readFile(kData + "FRWb_120426_193005.txt"); }

// The reports with these labels as the text's notes name them: by short label.
std::string shortOf(const ManyComparison& c, const std::vector<std::string>& labels) {
    // Joins with ", " in the order the labels are asked for, not the order of the reports. A label
    // that matches no report adds nothing. This is the form the text uses after "System not
    // recorded:", "Load not measured:" and "No frame times:".
    std::string out;
    for (const auto& label : labels)
        for (const auto& r : c.reports)
            if (r.label == label) out += (out.empty() ? "" : ", ") + r.shortLabel;
    return out;
}

// Replaces only the first occurrence. A pattern that is absent fails the test and returns the text
// unchanged, so a sample report whose wording drifts is caught here rather than passing silently.
// The text is taken by value, so the caller's string is untouched.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

} // namespace

// The worked report holds two levels at two resolutions, three runs each, so it gives four bars.
TEST(ReportChart, WorkedExampleGivesOneBarPerLevelAndResolution) {
    auto m = chartOf(tableOf(worked()));
    // The title is the demo joined to the report's start time; the subtitle is its comment.
    EXPECT_EQ(m.title, "bench1, Friday, December 04, 2026  07:30:05 PM");
    EXPECT_EQ(m.subtitle, "No Comment");
    // Resolutions keep the order the report gives them, and bars are indexed by that order.
    EXPECT_EQ(m.resolutions, (std::vector<std::string>{"640x480", "1024x768"}));
    ASSERT_EQ(m.series.size(), 2u);
    struct Expect {
        std::size_t series, res;
        const char* text;
        double value, low, high;
    };
    // Series follow the order of the levels' headings. low and high are the smallest and largest
    // run: Normal 640x480 ran 48.0, 47.4 and 47.8, giving 47.4 and 48.0. valueText keeps the
    // average exactly as the report printed it.
    for (const auto& e : std::vector<Expect>{{0, 0, "47.73", 47.73, 47.4, 48.0},
                                            {0, 1, "35.50", 35.5, 35.2, 35.8},
                                            {1, 0, "41.00", 41.0, 40.5, 41.5},
                                            {1, 1, "30.23", 30.23, 30.1, 30.4}}) {
        SCOPED_TRACE(e.text);
        const auto& bar = m.series[e.series].bars[e.res];
        ASSERT_TRUE(bar);
        EXPECT_EQ(bar->valueText, e.text);
        EXPECT_DOUBLE_EQ(bar->value, e.value);
        EXPECT_DOUBLE_EQ(bar->low, e.low);
        EXPECT_DOUBLE_EQ(bar->high, e.high);
        EXPECT_EQ(bar->runs.size(), 3u);
    }
    EXPECT_EQ(m.series[0].name, "Normal");
    EXPECT_EQ(m.series[1].name, "High");
    // No notes when every setting the header asks for ran to its average.
    EXPECT_TRUE(m.notes.empty());
}

// No resolutions are asked in the header here, so the categories come from the lines themselves:
// 640x480, then 800x600. The last field of a row is true only on the line that stands as complete.
// The other lines give no bar even with two figures and are noted as stopped early.
TEST(ReportChart, LinesWithoutAnAverageGiveTheirOnlyFigureOrNoBar) {
    ReportTable t;
    t.demo = "d";
    t.rows = {{"Normal", "640", "480", {"9.5"}, "", true},
              {"High", "640", "480", {"41.0", "40.0"}, "", false},
              {"High", "800", "600", {}, "", false}};
    auto m = chartOf(t);
    ASSERT_EQ(m.series.size(), 2u);
    ASSERT_TRUE(m.series[0].bars[0]);
    // The single figure of a complete line stands as its value.
    EXPECT_EQ(m.series[0].bars[0]->valueText, "9.5");
    EXPECT_FALSE(m.series[0].bars[1]); // Normal never ran at 800x600
    EXPECT_FALSE(m.series[1].bars[0]);
    EXPECT_FALSE(m.series[1].bars[1]);
    // Notes follow the order of the lines. Normal at 800x600 has no line at all and, with nothing
    // asked, no note.
    EXPECT_EQ(m.notes, (std::vector<std::string>{"High 640x480: stopped early",
                                                 "High 800x600: stopped early"}));
}

// Each case builds one Normal line per entry of ran, in order, so the first line's figure is 10
// and the second's is 20.
TEST(ReportChart, LineInAnotherModeThanAskedIsDrawnOnceAndSaid) {
    struct Case {
        std::vector<std::string> asked;
        std::vector<std::string> ran; // one line of Normal each
        std::vector<std::string> categories;
        std::vector<std::string> notes;
    } cases[] = {
        // The fallback mode was not asked for itself: its figures are drawn under it.
        {{"1024x768", "2048x1536"},
         {"1024x768", "640x480"},
         {"1024x768", "640x480"},
         {"Normal 2048x1536 (ran at 640x480): drawn as 640x480"}},
        // A second line with nothing asked at its place.
        {{"640x480"},
         {"640x480", "640x480"},
         {"640x480"},
         {"Normal 640x480 (again): not drawn, the 640x480 bar is the earlier line"}},
    };
    // The first note names the case in the trace; each case gives exactly one note.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.notes[0]);
        ReportTable t;
        t.resolutions = c.asked;
        // The values rise by 10 per line, so a bar of 10 can only be the first line.
        // std::to_string prints six decimals, so only value is checked here, not valueText.
        double fps = 10;
        for (const auto& r : c.ran) {
            // Splits "640x480" at the 'x' into the width "640" and the height "480".
            const auto x = r.find('x');
            t.rows.push_back(
                {"Normal", r.substr(0, x), r.substr(x + 1), {std::to_string(fps)}, "", true});
            fps += 10;
        }
        // In the first case, the line at 640x480 stands second, where 2048x1536 was asked, and its
        // figures become their own 640x480 category. In the second, the repeated 640x480 line is
        // dropped and the earlier one kept.
        auto m = chartOf(t);
        EXPECT_EQ(m.resolutions, c.categories);
        ASSERT_EQ(m.series.size(), 1u);
        ASSERT_TRUE(m.series[0].bars[0]);
        // Both cases keep the first line's figure at bar 0.
        EXPECT_DOUBLE_EQ(m.series[0].bars[0]->value, 10);
        EXPECT_EQ(m.notes, c.notes);
    }
}

// compareReports takes the other report first and the base second. Percent is (other − base) /
// base: (52.73 − 47.73) / 47.73 = 10.48 %, printed "+10.5 %".
TEST(ReportChart, ComparisonPairsWhatBothHoldAndListsTheRest) {
    // The other report: a faster Normal 640x480, no High 1024x768, and two runs.
    std::string other = replaced(worked(), "  (640x480)  48.0,  47.4,  47.8,   AVERAGE FPS:   47.73 ",
                                 "  (640x480)  52.0,  53.4,  52.8,   AVERAGE FPS:   52.73 ");
    // The CRLF before the line goes too, so the report ends on the High 640x480 line with no
    // trailing blank.
    other = replaced(other, "\r\n (1024x768)  30.1,  30.4,  30.2,   AVERAGE FPS:   30.23 ", "");
    auto c = compareReports(tableOf(other, "FRWb_new.txt"), tableOf(worked()));
    EXPECT_TRUE(c.sameDemo);
    EXPECT_EQ(c.baseFile, "FRWb_120426_193005.txt");
    // Four settings less the one the other report lacks leave three pairs, in the base's order.
    // Normal 1024x768 has equal averages, hence "0.0 %".
    ASSERT_EQ(c.pairs.size(), 3u);
    EXPECT_EQ(c.pairs[0].level, "Normal");
    EXPECT_EQ(c.pairs[0].resolution, "640x480");
    EXPECT_EQ(c.pairs[0].base.valueText, "47.73");
    EXPECT_EQ(c.pairs[0].other.valueText, "52.73");
    EXPECT_EQ(formatPercent(c.pairs[0].percent), "+10.5 %");
    EXPECT_EQ(formatPercent(c.pairs[1].percent), "0.0 %");
    // A setting missing from one side is listed, not paired. Because the other's header still asks
    // for it, it also counts as not run there.
    EXPECT_EQ(c.onlyInBase, (std::vector<std::string>{"High 1024x768"}));
    EXPECT_TRUE(c.onlyInOther.empty());
    EXPECT_TRUE(c.otherDifferences.empty());
    // Its header asked for High 1024x768: the game stopped before it.
    EXPECT_EQ(c.notRunInOther, (std::vector<std::string>{"High 1024x768"}));
    EXPECT_TRUE(c.notRunInBase.empty());
}

// The two cases differ only in how far the last line got: removed whole, or cut just before its
// average.
TEST(ReportChart, SettingsTheHeaderAsksForThatDidNotRunAreSaid) {
    const std::string lastLine = "\r\n (1024x768)  30.1,  30.4,  30.2,   AVERAGE FPS:   30.23 ";
    struct Case {
        std::string report;
        std::vector<std::string> notes;
    } cases[] = {
        {replaced(worked(), lastLine, ""), {"High 1024x768: did not run"}},
        // Cut short inside its line: said once, as the line that stopped.
        {worked().substr(0, worked().rfind("  AVERAGE")), {"High 1024x768: stopped early"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.notes.front());
        EXPECT_EQ(chartOf(tableOf(c.report)).notes, c.notes);
    }
    // A level whose heading never came: each of its settings.
    std::string noHigh = worked();
    // The +2 keeps the CRLF that ends the last Normal line and drops the blank line and the HIGH
    // heading. The header still asks for High, so each of its resolutions is noted in order.
    noHigh.resize(noHigh.find("\r\n\r\nHIGH") + 2);
    EXPECT_EQ(
        chartOf(tableOf(noHigh)).notes,
        (std::vector<std::string>{"High 640x480: did not run", "High 1024x768: did not run"}));
}

// The run count is changed only in the header; every line still holds three figures. The "2
// against 3" difference is therefore read from the header, the other report first.
TEST(ReportChart, ComparisonOfDifferentDemosSaysSo) {
    std::string other = replaced(worked(), "DEMO:  bench1", "DEMO:  dusk");
    other = replaced(other, "NUMBER OF RUNS:  3 times.", "NUMBER OF RUNS:  2 times.");
    auto c = compareReports(tableOf(other), tableOf(worked()));
    EXPECT_FALSE(c.sameDemo);
    EXPECT_EQ(c.otherDifferences,
              (std::vector<std::string>{"demo: dusk against bench1", "number of runs: 2 against 3"}));
    // A different demo is said, not refused: all four settings are still paired.
    EXPECT_EQ(c.pairs.size(), 4u);
}

TEST(ReportChart, PercentIsRoundedToOneDecimalWithItsSign) {
    struct Case {
        double in;
        const char* out;
    } cases[] = {{12.345, "+12.3 %"}, {-4.0, "-4.0 %"}, {-0.04, "0.0 %"}, {0.05, "+0.1 %"}};
    for (const auto& c : cases)
        EXPECT_EQ(formatPercent(c.in), c.out) << c.in;
}

namespace {

// The worked example run again: Normal 640x480 faster, High 1024x768 not run.
std::string later() {
    // The same edits as the two-report comparison above, plus a new start time and comment. Its
    // label therefore differs from the worked report's, and "new driver" becomes its short label.
    std::string t = replaced(worked(), "  (640x480)  48.0,  47.4,  47.8,   AVERAGE FPS:   47.73 ",
                             "  (640x480)  52.0,  53.4,  52.8,   AVERAGE FPS:   52.73 ");
    t = replaced(t, "\r\n (1024x768)  30.1,  30.4,  30.2,   AVERAGE FPS:   30.23 ", "");
    t = replaced(t, "START TIME:  Friday, December 04, 2026  07:30:05 PM",
                 "START TIME:  Saturday, December 05, 2026  10:15:00 AM");
    return replaced(t, "COMMENT:  No Comment", "COMMENT:  new driver");
}

// One run per setting, on another demo, holding only Normal 640x480 and a High
// 1024x768 the first report holds too.
std::string single() {
    // crlf joins the lines with CRLF like the tool's own reports. With one run per setting, each
    // line has a single figure and no AVERAGE field. The header asks for both levels at both
    // resolutions, but only Normal 640x480 and High 1024x768 are present.
    return crlf({"--------------------- Framewise RESULTS ---------------------", "",
                 "      FILE:  FRWb_120626_090000.txt",
                 "START TIME:  Sunday, December 06, 2026  09:00:00 AM", "   COMMENT:  No Comment",
                 " ", "BENCHMARK SETUP:  ", "----------------", "           DEMO:  dusk",
                 "  CFG FILES RUN:  Normal High  ", "RESOLUTIONS RUN:  640x480 1024x768 ",
                 " NUMBER OF RUNS:  1 times.", "", "", "NORMAL Configuration File Settings:",
                 "  (640x480)  46.0, ", "", "HIGH Configuration File Settings:",
                 " (1024x768)  31.0, "});
}

} // namespace

// The first table is the baseline. Labels are the start time without its weekday, then the
// comment. Differences list each report's value in order, joined by arrows, and only for the
// fields that differ.
TEST(ReportChart, ComparisonOfManyJudgesEachAgainstTheFirstAndListsWhatOnlySomeHold) {
    auto c = compareAll({tableOf(worked()), tableOf(later(), "FRWb_120526_101500.txt"),
                         tableOf(single(), "FRWb_120626_090000.txt")},
                        {"a/FRWb_120426_193005.txt", "a/FRWb_120526_101500.txt",
                         "a/FRWb_120626_090000.txt"});
    ASSERT_EQ(c.reports.size(), 3u);
    EXPECT_EQ(c.reports[0].label, "December 04, 2026  07:30:05 PM, No Comment");
    EXPECT_EQ(c.reports[1].label, "December 05, 2026  10:15:00 AM, new driver");
    EXPECT_FALSE(c.sameDemo);
    EXPECT_EQ(c.differences,
              (std::vector<std::string>{"demo: bench1 \u2192 bench1 \u2192 dusk",
                                        "number of runs: 3 \u2192 3 \u2192 1"}));

    // Settings are indexed in the first report's order: 0 Normal 640x480, 1 Normal 1024x768, 2
    // High 640x480, 3 High 1024x768. The sd is the sample SD over n − 1. For 52.0, 53.4 and 52.8
    // the mean is 52.73, the squared deviations sum to 0.987, and 0.987 / 2 = 0.493 gives an SD of
    // 0.70.
    struct Cell {
        std::size_t setting, report;
        const char* mean;
        const char* sd;
        const char* change; // "" for none
        Verdict verdict;
    } cells[] = {
        {0, 0, "47.73", "0.31", "", Verdict::NotJudged},
        {0, 1, "52.73", "0.70", "+10.5 %", Verdict::Faster},
        {0, 2, "46.0", "one run: no spread", "-3.6 %", Verdict::NotJudged},
        {1, 1, "35.50", "0.30", "0.0 %", Verdict::WithinNoise},
        {2, 1, "41.00", "0.50", "0.0 %", Verdict::WithinNoise},
        {3, 0, "30.23", "0.15", "", Verdict::NotJudged},
        {3, 2, "31.0", "one run: no spread", "+2.5 %", Verdict::NotJudged},
    };
    ASSERT_EQ(c.settings.size(), 4u);
    EXPECT_EQ(c.settings[3].level, "High");
    EXPECT_EQ(c.settings[3].resolution, "1024x768");
    for (const auto& e : cells) {
        SCOPED_TRACE(std::to_string(e.setting) + "/" + std::to_string(e.report));
        const auto& cell = c.settings[e.setting].cells[e.report];
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->bar.valueText, e.mean);
        EXPECT_EQ(sdText(cell->spread), e.sd);
        EXPECT_EQ(cell->percent ? formatPercent(*cell->percent) : "", e.change);
        EXPECT_EQ(cell->judgement.verdict, e.verdict);
    }
    EXPECT_FALSE(c.settings[1].cells[2]); // the single-run report holds no Normal 1024x768
    EXPECT_FALSE(c.settings[3].cells[1]);
    // Each report that lacks settings gets one entry: its missing settings by level and
    // resolution, then its label.
    EXPECT_EQ(c.partial,
              (std::vector<std::string>{
                  "Normal 1024x768, High 640x480: not in December 06, 2026  09:00:00 AM, No "
                  "Comment",
                  "High 1024x768: not in December 05, 2026  10:15:00 AM, new driver"}));

    // The CSV: one row per report and setting, the verdict against the first.
    const std::string csv = comparisonCsv(c);
    // The header has three run columns, matching the largest run count here; shorter reports leave
    // the rest empty. The four low columns are empty when no frame times are given.
    EXPECT_EQ(csv.substr(0, csv.find("\r\n")),
              "report,date,comment,level,width,height,run1,run2,run3,mean,sd,change,verdict,low1,low01,lowChange,"
              "lowVerdict");
    // The date field is quoted because it contains commas; the comment field is not. Rows end in
    // CRLF.
    EXPECT_NE(csv.find("FRWb_120526_101500.txt,\"Saturday, December 05, 2026  10:15:00 AM\",new "
                       "driver,Normal,640,480,52.0,53.4,52.8,52.73,0.70,+10.5 %,faster,,,,\r\n"),
              std::string::npos)
        << csv;
    // A one-run row fills run1 only. Its mean is the single figure, and its verdict says why it
    // was not judged.
    EXPECT_NE(csv.find("FRWb_120626_090000.txt,\"Sunday, December 06, 2026  09:00:00 AM\",No "
                       "Comment,High,1024,768,31.0,,,31.0,one run: no spread,+2.5 %,one run: not "
                       "judged,,,,\r\n"),
              std::string::npos)
        << csv;
    // The baseline's row leaves change and verdict empty, then the four low columns, giving six
    // trailing empty fields.
    EXPECT_NE(csv.find("No Comment,High,1024,768,30.1,30.4,30.2,30.23,0.15,,,,,,\r\n"),
              std::string::npos)
        << csv;
}

// Equal labels are told apart by a count in parentheses starting at (2). Identical reports show no
// differences and no missing settings, and each setting is within noise because the change is
// zero.
TEST(ReportChart, ComparisonLabelsAlikeReportsApart) {
    auto c = compareAll({tableOf(worked()), tableOf(worked())}, {"x", "y"});
    EXPECT_EQ(c.reports[1].label, "December 04, 2026  07:30:05 PM, No Comment (2)");
    EXPECT_TRUE(c.differences.empty());
    EXPECT_TRUE(c.partial.empty());
    for (const auto& s : c.settings)
        EXPECT_EQ(s.cells[1]->judgement.verdict, Verdict::WithinNoise);
}

TEST(ReportChart, ComparisonSaysWhatDiffersBetweenTheRecordedSystems) {
    // Every record carries the same CPU, so the CPU never shows as a difference. The "GL version"
    // key is reported under the name "driver version".
    auto system = [](const char* renderer, const char* glVersion, const char* memory) {
        SystemRecord r;
        r.set("renderer", renderer);
        r.set("GL version", glVersion);
        r.set("CPU", "Ryzen 5 3600");
        r.set("memory", memory);
        return std::optional<SystemRecord>(r);
    };
    // The baseline system record that the cases vary from.
    const auto mesa = system("llvmpipe", "4.5 Mesa 22.3.6", "15890 MiB");
    const std::vector<ReportTable> three{tableOf(worked()), tableOf(worked()), tableOf(worked())};
    const std::vector<std::string> files{"x", "y", "z"};
    // Differences keep the order of the record's keys, and only keys whose values differ are
    // listed.
    struct Case {
        const char* what;
        std::vector<std::optional<SystemRecord>> systems;
        std::vector<std::string> differences, notRecorded;
    } cases[] = {
        {"alike systems", {mesa, mesa, mesa}, {}, {}},
        {"a new driver and more memory",
         {mesa, system("llvmpipe", "4.5 Mesa 23.2.1", "15890 MiB"),
          system("radeonsi", "4.6 Mesa 23.2.1", "31980 MiB")},
         {"renderer: llvmpipe \u2192 llvmpipe \u2192 radeonsi",
          "driver version: 4.5 Mesa 22.3.6 \u2192 4.5 Mesa 23.2.1 \u2192 4.6 Mesa 23.2.1",
          "memory: 15890 MiB \u2192 15890 MiB \u2192 31980 MiB"},
         {}},
        // A report without a record is named, never taken for a difference; where the
        // others differ, each value stands in its report's place.
        {"one not recorded, the others alike",
         {mesa, std::nullopt, mesa},
         {},
         {"December 04, 2026  07:30:05 PM, No Comment (2)"}},
        {"one not recorded, the others apart",
         {std::nullopt, mesa, system("radeonsi", "4.5 Mesa 22.3.6", "15890 MiB")},
         {"renderer: system not recorded \u2192 llvmpipe \u2192 radeonsi"},
         {"December 04, 2026  07:30:05 PM, No Comment"}},
        {"none recorded", {}, {}, {"December 04, 2026  07:30:05 PM, No Comment",
                                   "December 04, 2026  07:30:05 PM, No Comment (2)",
                                   "December 04, 2026  07:30:05 PM, No Comment (3)"}},
    };
    for (const auto& e : cases) {
        SCOPED_TRACE(e.what);
        const auto c = compareAll(three, files, e.systems);
        EXPECT_EQ(c.differences, e.differences);
        EXPECT_EQ(c.notRecorded, e.notRecorded);
        const std::string text = comparisonText(c);
        for (const auto& d : e.differences)
            EXPECT_NE(text.find("Differs: " + d + "\n"), std::string::npos) << text;
        // The text names unrecorded reports by short label. All three comments are "No Comment",
        // so the labels fall back to letters.
        if (!e.notRecorded.empty())
            EXPECT_NE(text.find("System not recorded: " + shortOf(c, e.notRecorded) + "\n"),
                      std::string::npos)
                << text;
    }
    // The JSON carries each report's record, or null.
    const auto json = comparisonJson(compareAll(three, files, {mesa, std::nullopt, mesa}));
    EXPECT_NE(json.find("\"system\": {\"renderer\": \"llvmpipe\", \"GL version\": \"4.5 Mesa "
                        "22.3.6\", \"CPU\": \"Ryzen 5 3600\", \"memory\": \"15890 MiB\"}}"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("\"label\": \"December 04, 2026  07:30:05 PM, No Comment (2)\", "
                        "\"shortLabel\": \"B\", \"system\": null}"),
              std::string::npos)
        << json;
}

// Reports are put in order by the moment their file names carry, whatever order the tables came
// in. The baseline defaults to the earliest.
TEST(ReportChart, ComparisonReadsBeforeToAfterWhateverOrderTheReportsCameIn) {
    const auto earlier = tableOf(worked()), newer = tableOf(later(), "FRWb_120526_101500.txt");
    struct Case {
        const char* what;
        std::vector<ReportTable> tables;
        std::vector<std::string> files;
        std::string baseline;
        std::vector<std::string> order;
        std::size_t baselineAt;
        // Names the case in the trace.
        const char* change; // of Normal 640x480 in the last report, or the first when that is the baseline
        Verdict verdict;
    } cases[] = {
        {"newest given first", {newer, earlier}, {"b/FRWb_120526_101500.txt", "a/FRWb_120426_193005.txt"},
         "", {"a/FRWb_120426_193005.txt", "b/FRWb_120526_101500.txt"}, 0, "+10.5 %", Verdict::Faster},
        // _10 of a second comes after _9 of it, and January 2027 after December 2026.
        {"by the names' moments, not their letters",
         {newer, earlier, earlier},
         {"FRWb_010127_000000.txt", "FRWb_120426_193005_10.txt", "FRWb_120426_193005_9.txt"},
         "",
         {"FRWb_120426_193005_9.txt", "FRWb_120426_193005_10.txt", "FRWb_010127_000000.txt"},
         0, "+10.5 %", Verdict::Faster},
        {"the newer chosen as baseline", {newer, earlier}, {"FRWb_120526_101500.txt", "FRWb_120426_193005.txt"},
         "FRWb_120526_101500.txt", {"FRWb_120426_193005.txt", "FRWb_120526_101500.txt"}, 1,
         "-9.5 %", Verdict::Slower},
        {"a baseline that is not compared gives way to the earliest", {newer, earlier},
         {"FRWb_120526_101500.txt", "FRWb_120426_193005.txt"}, "FRWb_010101_000000.txt",
         {"FRWb_120426_193005.txt", "FRWb_120526_101500.txt"}, 0, "+10.5 %", Verdict::Faster},
        // A name that is not the tool's tells no moment: it follows, as given.
        {"a renamed copy follows", {earlier, newer}, {"mine.txt", "FRWb_120526_101500.txt"}, "",
         {"FRWb_120526_101500.txt", "mine.txt"}, 0, "-9.5 %", Verdict::Slower},
    };
    for (const auto& e : cases) {
        SCOPED_TRACE(e.what);
        CompareOptions options;
        options.baseline = e.baseline;
        // compareAll takes tables, file names, system records and options. An empty systems vector
        // means none recorded.
        const auto c = compareAll(e.tables, e.files, {}, options);
        std::vector<std::string> order;
        for (const auto& r : c.reports)
            order.push_back(r.file);
        EXPECT_EQ(order, e.order);
        EXPECT_EQ(c.baseline, e.baselineAt);
        const auto& cells = c.settings.at(0).cells;
        EXPECT_FALSE(cells[c.baseline]->percent);
        // When the baseline is first, the last report is the one checked; otherwise it is the
        // first report, which comes before the baseline.
        const std::size_t judged = c.baseline == 0 ? cells.size() - 1 : 0;
        ASSERT_TRUE(cells[judged]->percent);
        EXPECT_EQ(formatPercent(*cells[judged]->percent), e.change);
        EXPECT_EQ(cells[judged]->judgement.verdict, e.verdict);
    }
    // Said in the text, the CSV leaves the baseline's verdict empty, the JSON names it.
    CompareOptions options;
    options.baseline = "FRWb_120526_101500.txt";
    const auto c = compareAll({newer, earlier}, {"FRWb_120526_101500.txt", "FRWb_120426_193005.txt"},
                              {}, options);
    // The key names the baseline by its comment and still reads earliest first, even though the
    // baseline is the later report.
    EXPECT_NE(comparisonText(c).find("KEY (earliest first; each judged against new driver, the "
                                      "baseline: before \u2192 after):\n"),
              std::string::npos)
        << comparisonText(c);
    // The baseline's row has no change and no verdict, only the run and mean columns.
    EXPECT_NE(comparisonCsv(c).find("new driver,Normal,640,480,52.0,53.4,52.8,52.73,0.70,,,,,,\r\n"),
              std::string::npos)
        << comparisonCsv(c);
    // c.baseline is 1 here while the JSON reads 2, so the JSON numbers reports from one.
    EXPECT_NE(comparisonJson(c).find("\"baseline\": 2,"), std::string::npos);
}

TEST(ReportChart, TheLoadRuleJudgesOnlyReportsMeasuredUnderTheLimitAndAlike) {
    // kOtherCpuKey holds how much of the processors other programs used during the run, and
    // kProcessorsKey holds how many the machine has. Both are stored as text.
    auto load = [](const char* other, const char* processors) {
        SystemRecord r;
        r.set("renderer", "llvmpipe");
        r.set(kOtherCpuKey, other);
        r.set(kProcessorsKey, processors);
        return std::optional<SystemRecord>(r);
    };
    // A limit the test's own cases must parse; a refusal fails the test and falls back to a
    // default BusyLimit.
    auto limit = [](const char* given) {
        const auto l = parseBusyLimit(given);
        EXPECT_TRUE(l) << given;
        return l.value_or(BusyLimit{});
    };
    // Normal 640x480 is 10.5 % faster with about 1 % spread; Normal 1024x768 alike in both.
    const auto earlier = tableOf(worked()), newer = tableOf(later(), "FRWb_120526_101500.txt");
    const std::vector<std::string> files{"FRWb_120426_193005.txt", "FRWb_120526_101500.txt"};
    const std::string a = "December 04, 2026  07:30:05 PM, No Comment",
                      b = "December 05, 2026  10:15:00 AM, new driver";
    struct Case {
        const char* what;
        std::vector<std::optional<SystemRecord>> systems;
        BusyLimit busy;
        Verdict verdict;
        std::string said, cell;
        std::vector<std::string> notMeasured;
    } cases[] = {
        {"both quiet", {load("0.05", "2"), load("0.20", "2")}, {}, Verdict::Faster, "faster",
         "faster", {}},
        // The default is a quarter of the processors: 0.5 of 2 is not over it, 0.6 of 2 is.
        {"the later busy", {load("0.45", "2"), load("0.6", "2")}, {}, Verdict::Busy,
         "not judged: the machine was busy during " + b, "not judged (busy: new driver)", {}},
        {"both busy", {load("2.1", "8"), load("1.62", "2")}, {}, Verdict::Busy,
         "not judged: the machine was busy during " + a + " and " + b,
         "not judged (busy: A, new driver)", {}},
        // Both loaded alike on an ordinary desktop, under the player's limit.
        {"loaded alike under a share", {load("0.90", "2"), load("1.10", "2")}, limit("60%"),
         Verdict::Faster, "faster", "faster", {}},
        {"loaded alike under processors", {load("0.90", "2"), load("1.10", "2")}, limit("1.2"),
         Verdict::Faster, "faster", "faster", {}},
        {"over a limit in processors", {load("0.90", "2"), load("1.25", "2")}, limit("1.2"),
         Verdict::Busy, "not judged: the machine was busy during " + b,
         "not judged (busy: new driver)", {}},
        // Under the limit but 0.5 of 2 apart: the change may be the other programs'.
        {"loads differ", {load("0.75", "2"), load("1.25", "2")}, limit("70 %"),
         Verdict::LoadsDiffer,
         "not judged: the loads differed (" + a + " 0.8 of 2 and " + b + " 1.2 of 2)",
         "not judged (loads differ)", {}},
        // Every processor is no limit: a full machine's count can come out a hair over.
        {"limit of every processor", {load("2.02", "2"), load("1.98", "2")}, limit("100%"),
         Verdict::Faster, "faster", "faster", {}},
        // A share is of each report's own processors: 4 of 8 and 1 of 2 are both half.
        {"alike on machines of other sizes", {load("4.0", "8"), load("1.0", "2")}, limit("50%"),
         Verdict::Faster, "faster", "faster", {}},
        // Not measured is not known busy: judged, and said to be unmeasured.
        {"one unmeasured", {std::nullopt, load("0.05", "2")}, {}, Verdict::Faster, "faster",
         "faster", {a}},
        {"a damaged figure is unmeasured", {load("lots", "2"), load("0.05", "2")}, {},
         Verdict::Faster, "faster", "faster", {a}},
    };
    for (const auto& e : cases) {
        SCOPED_TRACE(e.what);
        CompareOptions options;
        options.busy = e.busy;
        // options.busy stays at its default when the case gives no limit, so the quarter rule
        // applies there.
        const auto c = compareAll({earlier, newer}, files, e.systems, options);
        const auto& cell = c.settings.at(0).cells[1];
        EXPECT_EQ(cell->judgement.verdict, e.verdict);
        EXPECT_EQ(verdictText(cell->judgement), e.said);
        EXPECT_EQ(shortVerdictText(cell->judgement), e.cell);
        EXPECT_EQ(c.loadNotMeasured, e.notMeasured);
        // Equal figures are within noise only when the load lets them be judged.
        const bool judged = e.verdict == Verdict::Faster;
        // The load verdict covers every setting alike. Normal 1024x768 has equal figures, so it is
        // within noise only when the load allowed judging; otherwise it carries the same Busy or
        // loads-differ verdict.
        EXPECT_EQ(c.settings.at(1).cells[1]->judgement.verdict,
                  judged ? Verdict::WithinNoise : e.verdict);
        const std::string text = comparisonText(c);
        EXPECT_NE(text.find("  " + e.cell + "\n"), std::string::npos) << text;
        // The rule is stated in the text with the default minimum change and the case's limit.
        EXPECT_NE(text.find(verdictRule(kDefaultMinChange, e.busy)), std::string::npos) << text;
        if (!e.notMeasured.empty())
            EXPECT_NE(text.find("Load not measured: " + shortOf(c, e.notMeasured) +
                                " (judged, but not known to be quiet)\n"),
                      std::string::npos)
                << text;
        // The CSV and JSON keep the verdict in full.
        EXPECT_NE(comparisonCsv(c).find(e.said), std::string::npos) << comparisonCsv(c);
        const auto json = nlohmann::json::parse(comparisonJson(c));
        EXPECT_EQ(json["settings"][0]["results"][1]["verdict"], e.said);
        EXPECT_EQ(json["settings"][0]["results"][1]["verdictShort"], e.cell);
    }
    // No limit is given, so the default quarter applies: 0.05 of 2 is quiet and 1.62 of 2 is busy.
    const auto busy = compareAll({earlier, newer}, files, {load("0.05", "2"), load("1.62", "2")});
    const std::string text = comparisonText(busy);
    // Under each report, the text shows the load to one decimal, with "busy" added only when the
    // load is over the limit.
    EXPECT_NE(text.find("\n              other programs used 1.6 of 2 processors during the "
                        "run, busy\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\n              other programs used 0.1 of 2 processors during the run\n"),
              std::string::npos)
        << text;
    // The JSON keeps the figure as recorded, 1.62, not rounded.
    EXPECT_NE(comparisonJson(busy).find("\"otherProcessors\": 1.62, \"processors\": 2, \"busy\": true"),
              std::string::npos);
    // The rule as said, with the player's minimum and limit.
    EXPECT_EQ(verdictRule(2),
              "A change is called faster or slower only when Welch's t-test on the runs of both "
              "reports finds it at 95 % confidence, it is larger than 2 %, and other programs "
              "used at most 25 % of the processors while each report was measured, no more than "
              "10 % of the processors apart; otherwise it is within noise, or not judged when a "
              "side ran once, its machine was busy or the loads differed.");
    EXPECT_NE(verdictRule(2.5).find("larger than 2.5 %"), std::string::npos);
    // A limit in processors replaces the share in the rule's wording.
    EXPECT_NE(verdictRule(2, limit("1.5")).find("used at most 1.5 processors while"),
              std::string::npos);
    // Limits as the player types them; anything else is refused, never guessed.
    struct Given {
        const char* text;
        std::optional<double> amount;
        bool share;
        const char* said;
    } given[] = {
        {"60%", 0.6, true, "60 % of the processors"},
        {"12.5 %", 0.125, true, "12.5 % of the processors"},
        {"0%", 0.0, true, "0 % of the processors"},
        {"1.5", 1.5, false, "1.5 processors"},
        {"1", 1.0, false, "1 processor"},
        {"101%", std::nullopt, false, ""},
        {"-1", std::nullopt, false, ""},
        {"1e2", std::nullopt, false, ""},
        {"half", std::nullopt, false, ""},
        {"", std::nullopt, false, ""},
        {"%", std::nullopt, false, ""},
    };
    for (const auto& g : given) {
        SCOPED_TRACE(g.text);
        const auto l = parseBusyLimit(g.text);
        // A refusal is an empty optional, never a default limit.
        ASSERT_EQ(l.has_value(), g.amount.has_value());
        if (!l) continue;
        EXPECT_DOUBLE_EQ(l->amount, *g.amount);
        EXPECT_EQ(l->share, g.share);
        EXPECT_EQ(busyLimitText(*l), g.said);
    }
}

// Three reports compared: each cell holds a change and a word or two, the
// reports named by short labels, their dates and comments once in the key.
TEST(ReportChart, ComparisonTextNamesReportsShortlyWithAKeyUnderTheTable) {
    // Sets each session's comment, start time and file name; everything else stays the worked
    // report.
    auto session = [](const char* comment, const char* time, const char* name) {
        std::string t = replaced(worked(), "COMMENT:  No Comment", std::string("COMMENT:  ") + comment);
        return tableOf(replaced(t, "START TIME:  Friday, December 04, 2026  07:30:05 PM",
                                std::string("START TIME:  ") + time),
                       name);
    };
    const auto c = compareAll(
        {session("session 1 of 3", "Friday, December 04, 2026  07:30:05 PM", "FRWb_120426_193005.txt"),
         session("session 2 of 3", "Friday, December 04, 2026  07:40:05 PM", "FRWb_120426_194005.txt"),
         session("session 3 of 3", "Friday, December 04, 2026  07:50:05 PM", "FRWb_120426_195005.txt")},
        {"FRWb_120426_193005.txt", "FRWb_120426_194005.txt", "FRWb_120426_195005.txt"});
    const std::string text = comparisonText(c);
    // The key follows the table and names the baseline by its comment.
    const auto key = text.find("\nKEY (earliest first; each judged against session 1 of 3, the "
                               "baseline: before \u2192 after):\n");
    ASSERT_NE(key, std::string::npos) << text;
    // A row is level, width, height, short label, mean, low, high and SD with its share of the
    // mean: 0.31 / 47.73 = 0.6 %. The baseline's row ends there, while later rows add the change
    // and verdict.
    EXPECT_NE(text.find("Normal      640    480  session 1 of 3    47.73    47.4    48.0  0.31 (0.6 %)\n"
                        "                        session 2 of 3    47.73    47.4    48.0  0.31 (0.6 %)"
                        "          0.0 %  within noise\n"),
              std::string::npos)
        << text;
    // Each date once, in the key under the table.
    for (const char* date : {"December 04, 2026  07:30:05 PM", "December 04, 2026  07:40:05 PM"}) {
        // Each date appears only in the key and only once, so the table rows carry the short
        // labels alone.
        EXPECT_GT(text.find(date), key) << date;
        EXPECT_EQ(text.find(date), text.rfind(date)) << date;
    }
    // A key line gives the short label, then the full label, then the demo and file name in
    // parentheses.
    EXPECT_NE(text.find("  session 2 of 3  December 04, 2026  07:40:05 PM, session 2 of 3  (bench1, "
                        "FRWb_120426_194005.txt)\n"),
              std::string::npos)
        << text;

    // Short labels: a comment when it is short, unique and no other's letter; else the place.
    struct Case {
        const char* what;
        std::vector<std::string> comments, labels;
    } cases[] = {
        {"unique comments", {"old driver", "new driver"}, {"old driver", "new driver"}},
        {"the same comment", {"vsync", "vsync", "fast"}, {"A", "B", "fast"}},
        {"RUN's word for none", {"No Comment", "new"}, {"A", "new"}},
        {"empty and too long", {"", "a comment of more than twenty bytes"}, {"A", "B"}},
        {"a comment that is another's letter", {"B", "x"}, {"A", "x"}},
    };
    for (const auto& e : cases) {
        SCOPED_TRACE(e.what);
        EXPECT_EQ(shortLabels(e.comments), e.labels);
    }
}

// The averages' spread from report to report: of sessions played with the same
// choices, the noise a change must clear. 47.73, 52.73 and 47.73: mean 49.40,
// SD sqrt(((-1.667)^2 * 2 + 3.333^2) / 2) = 2.89, 5.8 % of the mean.
TEST(ReportChart, ComparisonShowsHowMuchTheAveragesMoveFromReportToReport) {
    // The third report is the worked report again under another name, so the averages of Normal
    // 640x480 are 47.73, 52.73 and 47.73.
    const auto earlier = tableOf(worked()), newer = tableOf(later(), "FRWb_120526_101500.txt");
    const auto c = compareAll({earlier, newer, earlier},
                              {"FRWb_120426_193005.txt", "FRWb_120526_101500.txt",
                               "FRWb_120626_101500.txt"});
    const std::string text = comparisonText(c);
    // The search for each row below starts at this heading, so the rows must sit in this section
    // and not elsewhere in the text.
    const auto at = text.find("\nFROM REPORT TO REPORT (the spread of the averages; between "
                              "sessions of the same choices, the machine's own noise):\n");
    ASSERT_NE(at, std::string::npos) << text;
    // Range is the smallest to the largest average. The SD uses n − 1, and 2.89 / 49.40 = 5.8 %.
    EXPECT_NE(text.find("Normal      640    480  47.73 to 52.73, SD 2.89 (5.8 %)\n", at),
              std::string::npos)
        << text;
    // A setting every report measured alike moves not at all.
    EXPECT_NE(text.find("Normal     1024    768  35.50 to 35.50, SD 0.00 (0.0 %)\n", at),
              std::string::npos)
        << text;
}

namespace {

// A frame-time record of Normal 640x480 whose runs have these 1% lows; the
// setting's own lows are their mean and 10 fps below it.
std::optional<FrameTimesRecord> lowsRecord(const std::string& report, std::vector<double> lows) {
    // r.report ties the record to the file name of its report.
    FrameTimesRecord r;
    r.report = report;
    // Only Normal 640x480 is held, so every other setting has no lows.
    SettingFrameTimes s{"Normal", "640", "480", std::nullopt, {}};
    double sum = 0;
    for (std::size_t i = 0; i < lows.size(); ++i) {
        FrameFigures f;
        // Every run and the mean claim 1000 frames; the 0.1 % low is always 10 fps below the 1 %
        // low.
        f.frames = 1000;
        f.low1Fps = lows[i];
        f.low01Fps = lows[i] - 10;
        sum += lows[i];
        // Runs are numbered from 1 and all share one log name.
        s.runs.push_back({static_cast<int>(i + 1), "FRWb_x.log", f, "", {}});
    }
    FrameFigures mean;
    mean.frames = 1000;
    // The setting's 1 % low is the mean of the runs' lows: 30, 31 and 29 give 30.
    mean.low1Fps = sum / static_cast<double>(lows.size());
    mean.low01Fps = *mean.low1Fps - 10;
    s.figures = mean;
    r.settings.push_back(s);
    return r;
}

} // namespace

// The lows are judged with the same rule as the average, but on each run's 1 % low instead of each
// run's figure.
TEST(ReportChart, ComparisonJudgesTheOnePercentLowAsItJudgesTheAverage) {
    const auto earlier = tableOf(worked()), newer = tableOf(later(), "FRWb_120526_101500.txt");
    const std::vector<std::string> files{"FRWb_120426_193005.txt", "FRWb_120526_101500.txt"};
    SystemRecord busy;
    // 1.62 of 2 processors is over the default quarter, so a report with this record counts as
    // busy.
    busy.set(kOtherCpuKey, "1.62");
    busy.set(kProcessorsKey, "2");
    const std::vector<double> base{30, 31, 29};
    struct Case {
        const char* what;
        std::vector<double> other;
        bool otherBusy;
        const char* change;
        Verdict verdict;
    } cases[] = {
        // The average went up 10.5 % while the worst frames got a third slower.
        {"lows fell", {20, 21, 19}, false, "-33.3 %", Verdict::Slower},
        {"lows rose", {40, 41, 39}, false, "+33.3 %", Verdict::Faster},
        {"within the runs' spread", {30.2, 31.1, 29.3}, false, "+0.7 %", Verdict::WithinNoise},
        // Welch finds it, but 1.0 % is below the smallest change that matters.
        {"too small to matter", {30.3, 31.3, 29.3}, false, "+1.0 %", Verdict::WithinNoise},
        {"busy", {20, 21, 19}, true, "-33.3 %", Verdict::Busy},
        // Only one run's log held a 1% low.
        {"one run", {20}, false, "-33.3 %", Verdict::NotJudged},
    };
    for (const auto& e : cases) {
        SCOPED_TRACE(e.what);
        // The frame-time records come last, after the systems and an empty options; each names its
        // report's file. The base's system is never recorded, and the other's is busy only where
        // the case says so.
        const auto c = compareAll(
            {earlier, newer}, files,
            {std::nullopt, e.otherBusy ? std::optional(busy) : std::nullopt}, {},
            {lowsRecord(files[0], base), lowsRecord(files[1], e.other)});
        // Both sides have frame times, so no report is listed as missing them.
        EXPECT_TRUE(c.noFrameTimes.empty());
        const auto& baseCell = c.settings.at(0).cells[0];
        const auto& cell = c.settings.at(0).cells[1];
        ASSERT_TRUE(baseCell->lows && cell->lows);
        EXPECT_FALSE(baseCell->lows->judgement); // the baseline is not judged against itself
        ASSERT_TRUE(cell->lows->judgement);
        EXPECT_EQ(cell->lows->judgement->verdict, e.verdict);
        EXPECT_EQ(formatPercent(*cell->lows->percent), e.change);
        // The judged side keeps each run's 1 % low as given.
        EXPECT_EQ(cell->lows->runs, e.other);
        // The average keeps its own verdict, whatever the lows did.
        EXPECT_EQ(cell->judgement.verdict, e.otherBusy ? Verdict::Busy : Verdict::Faster);
        // Settings the record does not hold have no lows, and no verdict of them.
        EXPECT_FALSE(c.settings.at(1).cells[1]->lows);
    }

    // Repeats the "lows fell" case to check the three output forms.
    const auto c = compareAll({earlier, newer}, files, {}, {},
                              {lowsRecord(files[0], base), lowsRecord(files[1], {20, 21, 19})});
    const std::string text = comparisonText(c);
    // The lows table shows the mean, then the setting's 1 % and 0.1 % lows to one decimal. The
    // baseline's row has no change or verdict.
    EXPECT_NE(text.find("LOWS (fps; the 1% low judged as the average is, on each run's 1% low):\n"
                        "LEVEL     WIDTH HEIGHT  REPORT         MEAN   1% LOW  0.1% LOW   CHANGE  VERDICT\n"
                        "Normal      640    480  A             47.73     30.0      20.0\n"
                        "                        new driver    52.73     20.0      10.0  -33.3 %  slower\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("No frame times"), std::string::npos);
    const std::string csv = comparisonCsv(c);
    // The CSV's four low columns hold the 1 % low, the 0.1 % low, their change and their verdict.
    EXPECT_NE(csv.find("Normal,640,480,52.0,53.4,52.8,52.73,0.70,+10.5 %,faster,20.0,10.0,-33.3 "
                       "%,slower\r\n"),
              std::string::npos)
        << csv;
    // The baseline's row fills the lows but leaves their change and verdict empty.
    EXPECT_NE(csv.find("Normal,640,480,48.0,47.4,47.8,47.73,0.31,,,30.0,20.0,,\r\n"),
              std::string::npos)
        << csv;
    const std::string json = comparisonJson(c);
    // The JSON prints the lows to two decimals and the change unrounded, then the verdict and the
    // t statistic.
    EXPECT_NE(json.find("\"lows\": {\"low1\": 20.00, \"low01\": 10.00, \"runLow1\": [20.00, 21.00, "
                        "19.00], \"lastFramesOnly\": false, \"change\": -33.3333, \"verdict\": "
                        "\"slower\", \"verdictShort\": \"slower\", \"t\": "),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("\"noFrameTimes\": []"), std::string::npos);
}

TEST(ReportChart, AReportWithoutFrameTimesIsJudgedOnTheAverageAloneAndSaysSo) {
    const auto earlier = tableOf(worked()), newer = tableOf(later(), "FRWb_120526_101500.txt");
    const std::vector<std::string> files{"FRWb_120426_193005.txt", "FRWb_120526_101500.txt"};
    // Gives a frame-time record to one side only, the baseline first and then the other.
    for (bool baseHasThem : {true, false}) {
        SCOPED_TRACE(baseHasThem);
        std::vector<std::optional<FrameTimesRecord>> records{std::nullopt, std::nullopt};
        // Fills only the index of the side that has lows.
        records[baseHasThem ? 0 : 1] = lowsRecord(files[baseHasThem ? 0 : 1], {30, 31, 29});
        const auto c = compareAll({earlier, newer}, files, {}, {}, records);
        const std::string without = c.reports[baseHasThem ? 1 : 0].label;
        // The side without frame times is listed by its full label; the text uses its short label.
        EXPECT_EQ(c.noFrameTimes, std::vector<std::string>{without});
        const auto& cell = c.settings.at(0).cells[1];
        // The average is still judged faster, whichever side lacks lows.
        EXPECT_EQ(cell->judgement.verdict, Verdict::Faster);
        // The side that has lows shows them; no verdict is made of one side.
        EXPECT_FALSE(cell->lows && cell->lows->judgement);
        const std::string text = comparisonText(c);
        EXPECT_NE(text.find("No frame times: " + shortOf(c, {without}) + " (judged on the average alone)\n"),
                  std::string::npos)
            << text;
        EXPECT_EQ(nlohmann::json::parse(comparisonJson(c))["noFrameTimes"],
                  nlohmann::json::array({without}));
    }
    // Neither has them: the table of lows is not shown at all.
    const auto none = compareAll({earlier, newer}, files);
    EXPECT_EQ(none.noFrameTimes.size(), 2u);
    // Without frame times on either side, the LOWS section is left out of the text and the four
    // low columns of the CSV stay empty.
    EXPECT_EQ(comparisonText(none).find("LOWS"), std::string::npos);
    EXPECT_NE(comparisonCsv(none).find(",faster,,,,\r\n"), std::string::npos);
}
