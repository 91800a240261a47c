// What detail costs inside one report, against figures worked out by hand.
#include "reports/detail_costs.h"

#include "support/fakes.h"

#include <gtest/gtest.h>

using namespace results;
using namespace reports;
using testing_support::readFile;

namespace {

// Each report name is appended straight onto this value, so it must end in a path separator.
const std::string kData = FRAMEWISE_RESULTS_DATA;

// A failed parse is flagged but still returns an empty table, so the test goes on and fails on its
// comparisons instead of dereferencing an empty optional.
ReportTable worked() {
    auto reading = parseReport(readFile(kData + "FRWb_120426_193005.txt"), "FRWb_120426_193005.txt");
    EXPECT_TRUE(reading.table);
    return reading.table ? *reading.table : ReportTable{};
}

// Builds a frame-times record for the worked report with one setting per tuple (level, width,
// height, 1% low); every setting gets the same frame count, and its last field is left empty.
FrameTimesRecord lows(const std::vector<std::tuple<std::string, std::string, std::string, double>>& settings) {
    FrameTimesRecord r;
    r.report = "FRWb_120426_193005.txt";
    for (const auto& [level, w, h, low1] : settings) {
        FrameFigures f;
        f.frames = 500;
        f.low1Fps = low1;
        r.settings.push_back({level, w, h, f, {}});
    }
    return r;
}

// Flattens costs in the order the text prints them: each cost's frame-rate sentence, then its 1%
// low sentence only when low1Cost is set, so a cost with no low yields one line.
std::vector<std::string> sentences(const std::vector<DetailCost>& costs) {
    std::vector<std::string> out;
    for (const auto& c : costs) {
        out.push_back(costSentence(c, false));
        if (c.low1Cost) out.push_back(costSentence(c, true));
    }
    return out;
}

} // namespace

TEST(DetailCosts, WorkedReportSetsEachLevelAndResolutionAgainstItsReference) {
    // Normal 47.73 / 35.50, High 41.00 / 30.23 at 640x480 / 1024x768;
    // 1% lows 30 / 20 and 24 / 16.
    const auto record = lows({{"Normal", "640", "480", 30}, {"Normal", "1024", "768", 20},
                              {"High", "640", "480", 24}, {"High", "1024", "768", 16}});
    // The record's settings match the table's rows by level and resolution, which is how each cost
    // gains a 1% low beside its average.
    const auto c = detailCosts(worked(), record);
    // Normal is the first level at both resolutions, so High is set against it; each per cent is
    // rounded, e.g. 14.1 becomes 14 and 14.8 becomes 15.
    EXPECT_EQ(sentences(c.levels),
              (std::vector<std::string>{
                  "High costs 14 % of Normal's frame rate at 640x480",  // 6.73 / 47.73 = 14.1 %
                  "High costs 20 % of Normal's 1% low at 640x480",      // 6 / 30
                  "High costs 15 % of Normal's frame rate at 1024x768", // 5.27 / 35.50 = 14.8 %
                  "High costs 20 % of Normal's 1% low at 1024x768"}));  // 4 / 20
    // Each level's 640x480 figure is the reference for its own 1024x768 figure.
    EXPECT_EQ(sentences(c.resolutions),
              (std::vector<std::string>{
                  "1024x768 costs 26 % of 640x480's at Normal",        // 12.23 / 47.73 = 25.6 %
                  "1024x768 costs 33 % of 640x480's 1% low at Normal", // 10 / 30
                  "1024x768 costs 26 % of 640x480's at High",          // 10.77 / 41 = 26.3 %
                  "1024x768 costs 33 % of 640x480's 1% low at High"})); // 8 / 24
    // Levels come before resolutions, each section under its heading, with two-space indented
    // lines that each end in a newline.
    EXPECT_EQ(detailCostsText(c),
              "COST OF DETAIL:\n"
              "Levels, against the first level run at each resolution:\n"
              "  High costs 14 % of Normal's frame rate at 640x480\n"
              "  High costs 20 % of Normal's 1% low at 640x480\n"
              "  High costs 15 % of Normal's frame rate at 1024x768\n"
              "  High costs 20 % of Normal's 1% low at 1024x768\n"
              "Resolutions, against the smallest one each level ran:\n"
              "  1024x768 costs 26 % of 640x480's at Normal\n"
              "  1024x768 costs 33 % of 640x480's 1% low at Normal\n"
              "  1024x768 costs 26 % of 640x480's at High\n"
              "  1024x768 costs 33 % of 640x480's 1% low at High\n");

    // Without frame times: the averages alone, and the lows said to be unrecorded.
    const auto bare = detailCosts(worked(), std::nullopt);
    // Only the frame-rate sentences remain, one per resolution at which both levels ran.
    EXPECT_EQ(sentences(bare.levels).size(), 2u);
    const std::string text = detailCostsText(bare);
    EXPECT_EQ(text.find("1% low at"), std::string::npos) << text;
    // Missing frame times are still reported, as one closing note instead of silence.
    EXPECT_NE(text.find("1% lows: frame times: not recorded by this game\n"), std::string::npos) << text;
}

TEST(DetailCosts, ReferencesAreTheFirstLevelWithAFigureAndTheSmallestResolutionByPixels) {
    ReportTable t;
    t.demo = "d";
    t.runs = "1";
    // The larger resolution first; Normal has no figure at 800x600 (cut short),
    // and High ran faster than Normal at 1024x768 (noise, or a level that changes nothing).
    t.rows = {{"Normal", "1024", "768", {"50.0"}, "", true},
              {"Normal", "800", "600", {}, "", false},
              {"High", "1024", "768", {"51.0"}, "", true},
              {"High", "800", "600", {"60.0"}, "", true},
              {"Maximum", "1024", "768", {"0.0"}, "", true},
              {"Maximum", "800", "600", {"30.0"}, "", true}};
    const auto c = detailCosts(t, std::nullopt);
    // 51 against 50 is 1/50 = 2 % and is worded as a gain; 0 against 50 costs 100 %; at 800x600
    // High's 60 is the reference, so Maximum's 30 costs 30/60 = 50 %.
    EXPECT_EQ(sentences(c.levels),
              (std::vector<std::string>{"High gains 2 % on Normal's frame rate at 1024x768",
                                        "Maximum costs 100 % of Normal's frame rate at 1024x768",
                                        // Normal has no figure here: High is the reference.
                                        "Maximum costs 50 % of High's frame rate at 800x600"}));
    // Normal has a figure at only one resolution, so it gives no line; at High, 800x600 is the
    // smaller by pixels although listed second, and 51 against 60 costs 9/60 = 15 %.
    EXPECT_EQ(sentences(c.resolutions),
              (std::vector<std::string>{"1024x768 costs 15 % of 800x600's at High",
                                        // No cost against 0 fps: Maximum 800x600 is the reference
                                        // and 1024x768 at 0 fps costs all of it.
                                        "1024x768 costs 100 % of 800x600's at Maximum"}));

    // One setting alone has nothing to be set against.
    ReportTable one;
    one.rows = {{"Normal", "640", "480", {"50.0"}, "", true}};
    // An empty section prints a placeholder line rather than vanishing, and the lows note still
    // closes the text.
    EXPECT_EQ(detailCostsText(detailCosts(one, std::nullopt)),
              "COST OF DETAIL:\n"
              "Levels, against the first level run at each resolution:\n"
              "  (no resolution ran at two levels)\n"
              "Resolutions, against the smallest one each level ran:\n"
              "  (no level ran at two resolutions)\n"
              "1% lows: frame times: not recorded by this game\n");

    // A reference of 0 fps gives no per cent.
    ReportTable zero;
    // Normal's 0.0 counts as a figure, so it stays the reference, and High's cost would divide by
    // zero.
    zero.rows = {{"Normal", "640", "480", {"0.0"}, "", true}, {"High", "640", "480", {"10.0"}, "", true}};
    EXPECT_TRUE(detailCosts(zero, std::nullopt).levels.empty());
}
