/*
 * Checks the run record and load figures that bench writes and reads. writeRunRecord's file is
 * compared byte for byte with stored records. reportFileName and startTimeText are checked against
 * hand-built LocalTime values, and the record lines are checked when no demo is selected.
 * loadFigure is checked on a range of numeric texts. FixedClock gives a constant time, so the
 * dated lines in each written record repeat from run to run.
 */
#include "bench/bench.h"
#include "bench/load_record.h"
#include "bench_test_support.h"
#include "support/fakes.h"

#include <cmath>
#include <gtest/gtest.h>
#include <optional>

namespace {

using testing_support::FixedClock;
using testing_support::TempDir;

TEST(RunRecord, WrittenByteForByte) {
    struct Case {
        const char* fixture;
        std::array<bool, 4> levels;
        std::vector<int> modes;
        int runs;
        bool threePerDump;
        const char* comment;
    };
    const Case cases[] = {
        {"records/normal_640_con3.ini", {true, false, false, false}, {3}, 1, true, "No Comment"},
        {"records/all_levels_con1.ini",
         {true, true, true, true},
         {4, 11},
         3,
         false,
         "P4 2.4GHz, \"quoted\" notes; and blanks"},
    };
    for (const auto& c : cases) {
        bench::RunChoices choices;
        // The array is cleared first, so only the listed modes are ticked; each mode number
        // indexes the array directly, so {4, 11} sets entries 4 and 11.
        choices.levels = c.levels;
        choices.resolutions = {};
        for (int m : c.modes)
            choices.resolutions[static_cast<std::size_t>(m)] = true;
        choices.runs = c.runs;
        choices.threePerDump = c.threePerDump;
        choices.demoEntries = {"bench1.dm_2"};
        choices.selectedDemo = 0;
        TempDir dir;
        // writeRunRecord writes FRWb_setup.ini in the folder; the second case's comment text holds
        // quotes and a semicolon, so the byte comparison also covers how such text is written.
        ASSERT_TRUE(bench::writeRunRecord(dir.folder(), choices, c.comment, FixedClock().time));
        EXPECT_EQ(testing_support::readFile(bench_test::dataPath(c.fixture)),
                  testing_support::readFile(dir.path() / "FRWb_setup.ini"))
            << c.fixture;
    }
}

TEST(RunRecord, ReportNameAndStartTimeFollowTheClock) {
    struct Case {
        int year, month, day, hour, minute, second;
        const char* amPm;
        const char* reportName;
        const char* startTime;
    };
    const Case cases[] = {
        {2026, 12, 4, 19, 30, 5, "PM", "FRWb_120426_193005.txt", "D  07:30:05 PM"},
        {2004, 3, 15, 21, 30, 5, "PM", "FRWb_031504_213005.txt", "D  09:30:05 PM"},
        {2000, 1, 2, 0, 0, 9, "AM", "FRWb_010200_000009.txt", "D  12:00:09 AM"},
        {2099, 7, 9, 12, 5, 0, "PM", "FRWb_070999_120500.txt", "D  12:05:00 PM"},
        {2010, 11, 30, 11, 59, 59, "", "FRWb_113010_115959.txt", "D  11:59:59"},
    };
    for (const auto& c : cases) {
        platform::LocalTime t;
        t.year = c.year, t.month = c.month, t.day = c.day;
        t.hour = c.hour, t.minute = c.minute, t.second = c.second;
        t.longDate = "D";
        t.amPm = c.amPm;
        EXPECT_EQ(c.reportName, bench::reportFileName(t));
        EXPECT_EQ(c.startTime, bench::startTimeText(t));
    }
}

TEST(RunRecord, NoSelectedDemoGivesAnEmptyDemoLine) {
    bench::RunChoices choices;
    choices.demoEntries = {"bench1.dm_2"};
    // A selectedDemo of -1 picks no entry, so the record's second line and its last line must both
    // be empty.
    choices.selectedDemo = -1;
    auto lines = bench::runRecordLines(choices, "", FixedClock().time);
    // This assertion keeps lines[1] and back() in range.
    ASSERT_GT(lines.size(), 2u);
    EXPECT_EQ("", lines[1]);
    EXPECT_EQ("", lines.back());
}

} // namespace

// A load file's figure: a whole number text within its bounds; the texts it has
// always taken and refused.
TEST(LoadRecord, AFigureIsAWholeNumberTextWithinItsBounds) {
    struct Case {
        std::string text;
        std::optional<double> value;
    };
    const Case cases[] = {
        {"12.5", 12.5},
        {"0", 0.0},
        {"-0", 0.0},
        {"0x10", 16.0},
        {" 3", 3.0},
        {"1e12", 1e12},
        {"1.1e12", std::nullopt}, // beyond the largest figure
        {"-1", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"", std::nullopt},
        {"3 ", std::nullopt},
        {"3s", std::nullopt},
        {"0000000000000000000000000000001", 1.0},            // 31 characters
        {"00000000000000000000000000000001", 1.0},           // 32
        {"000000000000000000000000000000001", std::nullopt}, // 33: too long to be one
    };
    for (const auto& c : cases) {
        const auto v = bench::loadFigure(std::string_view(c.text));
        EXPECT_EQ(v, c.value) << '"' << c.text << '"';
        if (v) {
            // EXPECT_EQ counts -0.0 equal to 0.0, so the sign bit is checked on its own: "-0" must
            // come back as positive zero.
            EXPECT_FALSE(std::signbit(*v)) << c.text;
        }
    }
}
