// Reports the tool writes read back into the same figures; anything else is
// refused with the file and the line at fault.
#include "reports/report_reader.h"

#include "core/textfile.h"
#include "results/report.h"
#include "reports/report_chart.h"
#include "support/fakes.h"
#include "reports/report_formats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

using namespace results;
using namespace reports;
using testing_support::readFile;
using testing_support::ScriptedDialogs;
using testing_support::writeFile;
namespace fs = std::filesystem;

namespace {

// Folder prefix that file and fixture names are joined to by plain string concatenation, so it has
// to end in a path separator for the paths to resolve.
const std::string kData = FRAMEWISE_RESULTS_DATA;
const std::string kWorked = "FRWb_120426_193005.txt";

// A plain copy of one report row that can be compared and printed. `complete` defaults to true, so
// expected rows only spell it out when a row was cut short.
struct Row {
    std::string level, width, height;
    std::vector<std::string> figures;
    std::string average;
    bool complete = true;
};

// Copies every field of each table row in order, so one EXPECT_EQ compares whole tables and
// PrintTo can show any rows that differ.
std::vector<Row> rowsOf(const ReportTable& t) {
    std::vector<Row> out;
    for (const auto& r : t.rows)
        out.push_back({r.level, r.width, r.height, r.figures, r.average, r.complete});
    return out;
}

// Sits in the same anonymous namespace as Row, so argument-dependent lookup finds it inside
// EXPECT_EQ. All six fields must match.
bool operator==(const Row& a, const Row& b) {
    return a.level == b.level && a.width == b.width && a.height == b.height &&
           a.figures == b.figures && a.average == b.average && a.complete == b.complete;
}

// gtest calls this to print a Row in a failure message. The marker shows when `complete` is false.
void PrintTo(const Row& r, std::ostream* os) {
    *os << r.level << " " << r.width << "x" << r.height << " [";
    for (const auto& f : r.figures)
        *os << f << " ";
    *os << "] avg " << r.average << (r.complete ? "" : " (cut short)");
}

// Averages are the means of the figures to two places. For example, (48.0 + 47.4 + 47.8) / 3 =
// 47.733 gives "47.73", and 90.7 / 3 = 30.233 gives "30.23".
const std::vector<Row> kWorkedRows = {
    {"Normal", "640", "480", {"48.0", "47.4", "47.8"}, "47.73"},
    {"Normal", "1024", "768", {"35.2", "35.8", "35.5"}, "35.50"},
    {"High", "640", "480", {"40.5", "41.5", "41.0"}, "41.00"},
    {"High", "1024", "768", {"30.1", "30.4", "30.2"}, "30.23"},
};

// A parse failure is recorded as a non-fatal failure carrying the parser's message. An empty table
// comes back so the test goes on and its later comparisons fail as well.
ReportTable mustRead(const std::string& bytes) {
    auto reading = parseReport(bytes, "report.txt");
    EXPECT_TRUE(reading.table) << reading.error.message();
    return reading.table.value_or(ReportTable{});
}

// A main folder with a run record, a dump list and one dump per entry, compiled
// by the report writer.
struct Bench {
    // Holds the run record, the dump list and the dumps while the Bench lives.
    testing_support::TempDir tmp;
    // Dump names in the order `dump` was called; they are written out as the dump list only by
    // `compile`.
    std::vector<std::string> listed;

    // The record is one value per CRLF line: mode, demo, the level count and levels, the
    // resolution count and resolutions, then runs. For example, Bench("con3", {"Normal"}, five,
    // "1") writes con3, bench1, 1, Normal, 5, the five sizes, then 1.
    Bench(const std::string& mode, std::vector<std::string> levels,
          std::vector<std::string> resolutions, const std::string& runs) {
        std::vector<std::string> record{mode, "bench1", std::to_string(levels.size())};
        record.insert(record.end(), levels.begin(), levels.end());
        record.push_back(std::to_string(resolutions.size()));
        record.insert(record.end(), resolutions.begin(), resolutions.end());
        // Report name, start-time text and comment follow. The start time the formats give is read
        // from the name (2003-01-02T04:05:06), not from this text, which only stands in once the
        // file is renamed.
        record.insert(record.end(),
                      {runs, "FRWb_010203_040506.txt", "Sunday, January 02, 2033  04:05:06 AM",
                       "a comment, \"quoted\""});
        writeFile(tmp.path() / "FRWb_setup.ini", testing_support::crlf(record));
    }
    // A dump of the given mode line and figures, named in the dump list.
    Bench& dump(const std::string& name, const std::string& size,
                const std::vector<std::string>& figures, bool write = true) {
        // The name is listed even when `write` is false. A listed dump with no file is how a dump
        // the game never wrote is staged.
        listed.push_back(name);
        // A dump is a restart line, a mode line carrying the size, and one result line per figure;
        // an empty `figures` gives a dump with no result line.
        std::string text = "]vid_restart\nMODE: 3, " + size + " fullscreen hz:N/A\n";
        for (const auto& f : figures)
            text += "1300 frames, 27.4 seconds: " + f + " fps\n";
        if (write) writeFile(tmp.path() / name, text);
        return *this;
    }
    // All `dump` calls have to come first, because the dump list is written here from `listed`.
    // Returns the compiled report's text.
    std::string compile(ScriptedDialogs& d) {
        writeFile(tmp.path() / "FRWb_condump_list.ini", testing_support::crlf(listed));
        return compileReport(tmp.folder(), d, core::codProfile()).text;
    }
};

} // namespace

TEST(ReportReader, ArchivedWorkedExample) {
    // The archived report's name carries its start time; the formats below give it as
    // 2026-12-04T19:30:05.
    auto t = mustRead(readFile(kData + kWorked));
    EXPECT_EQ(t.file, kWorked);
    EXPECT_EQ(t.startTime, "Friday, December 04, 2026  07:30:05 PM");
    EXPECT_EQ(t.comment, "No Comment");
    EXPECT_EQ(t.demo, "bench1");
    EXPECT_EQ(t.levels, (std::vector<std::string>{"Normal", "High"}));
    EXPECT_EQ(t.resolutions, (std::vector<std::string>{"640x480", "1024x768"}));
    EXPECT_EQ(t.runs, "3");
    EXPECT_FALSE(t.stoppedEarly);
    EXPECT_EQ(rowsOf(t), kWorkedRows);
}

// Two fixture folders, one per dump mode, must compile into exactly the archived report's rows.
TEST(ReportReader, ReportsCompiledFromBothDumpModesGiveTheirFigures) {
    for (const char* fixture : {"worked_con1", "worked_con3"}) {
        SCOPED_TRACE(fixture);
        ScriptedDialogs d;
        auto text = compileReport(kData + fixture + "/", d, core::codProfile()).text;
        EXPECT_EQ(rowsOf(mustRead(text)), kWorkedRows);
    }
}

TEST(ReportReader, EveryShapeTheWriterProduces) {
    struct Case {
        const char* name;
        // Builds a Bench, scripts the dialogs the compile is expected to raise, and returns the
        // report text.
        std::function<std::string(ScriptedDialogs&)> write;
        std::vector<std::string> resolutions;
        std::vector<Row> rows;
        bool stopped = false;
        // What the header asks for without a whole line.
        std::vector<std::string> missing = {};
    };
    const std::vector<std::string> five{"320x240", "400x300", "512x384", "640x480", "800x600"};
    const std::vector<std::string> seven{"320x240", "400x300", "512x384", "640x480",
                                         "800x600", "960x720", "1024x768"};
    std::vector<Case> cases{
        {"five resolutions leave an empty line; one result has no average",
         [&](ScriptedDialogs& d) {
             // One level over five resolutions with one figure each and a single run. No row gets
             // an average, so each expected `average` is empty.
             Bench b("con3", {"Normal"}, five, "1");
             for (const auto& r : five)
                 b.dump("FRWb_" + r + ".lo",
                        r.substr(0, r.find('x')) + " x " + r.substr(r.find('x') + 1), {"9.5"});
             return b.compile(d);
         },
         five,
         {{"Normal", "320", "240", {"9.5"}, ""},
          {"Normal", "400", "300", {"9.5"}, ""},
          {"Normal", "512", "384", {"9.5"}, ""},
          {"Normal", "640", "480", {"9.5"}, ""},
          {"Normal", "800", "600", {"9.5"}, ""}}},
        {"seven resolutions continue on the next line; four results and a level not run",
         [&](ScriptedDialogs& d) {
             // Two levels by seven resolutions make 14 settings in the header. One dump with four
             // figures fills one of them, and the other 13 are listed as missing; its average is
             // 224.65 / 4 = 56.1625, shown as "56.16".
             Bench b("con3", {"Normal", "Maximum"}, seven, "4");
             b.dump("FRWb_9.max", "1600 x 1200", {"123.4", "7", "47.25", "47.0"});
             return b.compile(d);
         },
         seven,
         {{"Maximum", "1600", "1200", {"123.4", "7", "47.25", "47.0"}, "56.16"}},
         false,
         {"Normal 320x240", "Normal 400x300", "Normal 512x384", "Normal 640x480", "Normal 800x600",
          "Normal 960x720", "Normal 1024x768", "Maximum 400x300", "Maximum 512x384",
          "Maximum 640x480", "Maximum 800x600", "Maximum 960x720", "Maximum 1024x768"}},
        {"one per dump, a run's dump missing mid-group: the line stops after its figures",
         [&](ScriptedDialogs& d) {
             // Mode con1 writes one dump per run. The second run's dump for High 2048x1536 is
             // listed but not written, so that row stops after 20.5 with no average and is marked
             // cut short.
             d.expectMessage(kPrematureTermination);
             Bench b("con1", {"High", "Custom"}, {"640x480", "2048x1536"}, "2");
             b.dump("FRWb_3_1.hi", "640 x 480", {"41.0"})
                 .dump("FRWb_3_2.hi", "640 x 480", {"41.0"});
             b.dump("FRWb_10_1.hi", "2048 x 1536", {"20.5"}).dump("FRWb_10_2.hi", "", {}, false);
             return b.compile(d);
         },
         {"640x480", "2048x1536"},
         {{"High", "640", "480", {"41.0", "41.0"}, "41.00"},
          {"High", "2048", "1536", {"20.5"}, "", false}},
         true,
         {"High 2048x1536", "Custom 640x480", "Custom 2048x1536"}},
        {"one per dump, a run's dump missing with later dumps: the game went on past it",
         [&](ScriptedDialogs& d) {
             // Same as the case before, plus a later Custom dump. Now the missed dump is named in
             // a message, High 2048x1536 averages 20.50 over its one figure, and the Custom row is
             // the one cut short.
             d.expectMessage(kStoppedEarly)
                 .expectMessageHolding(std::string(kMissedDump) + "FRWb_10_2.hi.");
             Bench b("con1", {"High", "Custom"}, {"640x480", "2048x1536"}, "2");
             b.dump("FRWb_3_1.hi", "640 x 480", {"41.0"})
                 .dump("FRWb_3_2.hi", "640 x 480", {"41.0"});
             b.dump("FRWb_10_1.hi", "2048 x 1536", {"20.5"}).dump("FRWb_10_2.hi", "", {}, false);
             b.dump("FRWb_3_1.cus", "640 x 480", {"50.0"});
             return b.compile(d);
         },
         {"640x480", "2048x1536"},
         {{"High", "640", "480", {"41.0", "41.0"}, "41.00"},
          {"High", "2048", "1536", {"20.5"}, "20.50"},
          {"Custom", "640", "480", {"50.0"}, "", false}},
         true,
         {"Custom 640x480", "Custom 2048x1536"}},
        {"one per dump, a run short: the line stops after the runs there are",
         [&](ScriptedDialogs& d) {
             // Two runs are asked for and one dump with one figure exists. The row is cut short,
             // the report stopped early, and the setting still counts as missing.
             d.expectMessage(kStoppedEarly);
             Bench b("con1", {"Normal"}, {"640x480"}, "2");
             b.dump("FRWb_3_1.lo", "640 x 480", {"47.0"});
             return b.compile(d);
         },
         {"640x480"},
         {{"Normal", "640", "480", {"47.0"}, "", false}},
         true,
         {"Normal 640x480"}},
        {"a dump without results: left out, the setting did not run",
         [&](ScriptedDialogs& d) {
             // The dump below is written with no figures. The compile must show exactly this
             // message, and the setting then yields no row.
             d.expectMessage(
                 "Error - The console dump FRWb_3.lo holds no result line (\"<frames> frames, "
                 "<time> seconds: <fps> fps\").\r\n\r\nWhat it holds was left out of the "
                 "report; every other console dump was compiled.");
             Bench b("con3", {"Normal"}, {"640x480"}, "3");
             b.dump("FRWb_3.lo", "640 x 480", {});
             return b.compile(d);
         },
         {"640x480"},
         {},
         false,
         {"Normal 640x480"}},
        {"the first dump of a level missing: the heading alone",
         [&](ScriptedDialogs& d) {
             // The only dump is listed but never written, so no row comes out at all.
             d.expectMessage(kPrematureTermination);
             Bench b("con3", {"Normal"}, {"640x480"}, "3");
             b.dump("FRWb_3.lo", "640 x 480", {}, false);
             return b.compile(d);
         },
         {"640x480"},
         {},
         false,
         {"Normal 640x480"}},
    };
    // Each case gets fresh dialogs, so expectations scripted by one case cannot carry over to the
    // next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDialogs d;
        auto t = mustRead(c.write(d));
        EXPECT_EQ(t.resolutions, c.resolutions);
        // The comment from Bench's record must come back with its comma and quotes intact.
        EXPECT_EQ(t.comment, "a comment, \"quoted\"");
        EXPECT_EQ(rowsOf(t), c.rows);
        EXPECT_EQ(t.stoppedEarly, c.stopped);
        std::vector<std::string> missing;
        for (const auto& m : t.missing)
            missing.push_back(settingName(m));
        EXPECT_EQ(missing, c.missing);
        // A report counts as incomplete when it stopped early or when any setting is missing.
        EXPECT_EQ(t.incomplete(), c.stopped || !c.missing.empty());
    }
}

TEST(ReportReader, DamagedOrForeignFilesNameTheLineAtFault) {
    const std::string worked = readFile(kData + kWorked);
    // Replaces only the first occurrence. `from` must be present, since a replace at npos throws
    // std::out_of_range.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string s = worked;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    struct Case {
        const char* name;
        std::string bytes;
        // 1-based line of the fault, or 0 when the fault is the file as a whole, as with the size
        // limit.
        std::size_t line;
        std::string words;
    };
    const std::vector<Case> cases{
        {"an empty file", "", 1, "ends here"},
        {"someone's notes", "my notes\r\nabout drivers\r\n", 1, "title line"},
        {"the report with bare LF line ends", replaced("\r\n", "\n"), 1, "title line"},
        {"binary bytes", std::string("\x89PNG\r\n\x1a\n\0\0", 10), 1, "title line"},
        {"cut inside the header", worked.substr(0, worked.find("DEMO:") + 5), 9, "DEMO:"},
        {"cut after a heading", worked.substr(0, worked.find("File Settings:") + 14), 15,
         "inside a line"},
        {"a figure edited into words", replaced(" 47.4,", "abcd,"), 16, "not a run's figure"},
        {"a figure changed", replaced(" 47.4,", " 47.5,"), 16, "not the average"},
        {"an average changed", replaced("  47.73 ", "  47.74 "), 16, "not the average"},
        {"an average without its blanks", replaced("  47.73 ", "47.73"), 16, "not an average"},
        {"an unknown heading", replaced("HIGH Configuration", "LOW Configuration"), 19, "heading"},
        {"levels out of order", replaced("HIGH Configuration", "NORMAL Configuration"), 19,
         "heading"},
        {"a result line without its label", replaced("  (640x480)  48.0", "  640x480   48.0"), 16,
         "result line"},
        {"two figures without an average", replaced(",   AVERAGE FPS:   47.73 ", ", "), 16,
         "no AVERAGE FPS:"},
        {"runs without times", replaced("3 times.", "3"), 12, "times."},
        {"too large", std::string(kMaxReportBytes + 1, 'x'), 0, "too large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The file argument only labels the error; the parse works on `bytes` alone.
        auto reading = parseReport(c.bytes, "User Results/FRWb_x.txt");
        ASSERT_FALSE(reading.table);
        EXPECT_EQ(reading.error.line, c.line) << reading.error.message();
        EXPECT_EQ(reading.error.file, "User Results/FRWb_x.txt");
        EXPECT_NE(reading.error.what.find(c.words), std::string::npos) << reading.error.what;
        // rfind(prefix, 0) == 0 is a starts-with check. The message opens with "file, line N: ",
        // or with just "file: " when the line is 0.
        EXPECT_EQ(reading.error.message().rfind(c.line ? "User Results/FRWb_x.txt, line " +
                                                             std::to_string(c.line) + ": "
                                                       : "User Results/FRWb_x.txt: ",
                                                0),
                  0u);
    }
}

TEST(ReportReader, EveryPrefixOfAReportIsReadOrRefusedWithoutCrashing) {
    const std::string worked = readFile(kData + kWorked);
    std::size_t read = 0;
    // `n` runs up to the full size, so the empty file and the whole report are both among the
    // prefixes.
    for (std::size_t n = 0; n <= worked.size(); ++n) {
        auto reading = parseReport(worked.substr(0, n), "r");
        if (reading.table) {
            ++read;
        } else {
            EXPECT_GE(reading.error.line, 1u);
        }
    }
    // Cut at the end of the header or of a result line, it is a report that stopped.
    EXPECT_GE(read, 6u);
}

TEST(ReportReader, FilesThatCannotBeReadAreNamed) {
    testing_support::TempDir tmp;
    // A path that does not exist is refused with the reason in the message, not with a thrown
    // error.
    auto missing = readReport((tmp.path() / "gone.txt").string());
    ASSERT_FALSE(missing.table);
    EXPECT_EQ(missing.error.message(),
              (tmp.path() / "gone.txt").string() + ": could not be read (it does not exist)");
    // A folder path is refused as well, with its own message.
    auto folder = readReport(tmp.path().string());
    EXPECT_FALSE(folder.table);
    EXPECT_EQ(folder.error.message(), tmp.path().string() + ": is a folder, not a report");
    // A copy of the archived report in the temp folder reads, so the refusals above come from the
    // paths and not from the reader.
    writeFile(tmp.path() / kWorked, readFile(kData + kWorked));
    EXPECT_TRUE(readReport((tmp.path() / kWorked).string()).table);
}

TEST(ReportTableFormats, CsvAndJsonCarryTheReportsFigures) {
    auto t = mustRead(readFile(kData + kWorked));
    // The first three CSV columns repeat on every row. The ISO time comes from the report's name.
    const std::string report = "FRWb_120426_193005.txt,bench1,2026-12-04T19:30:05,";
    // There are three run columns because `runs` is 3. `sd` is the sample standard deviation,
    // 0.3055 here, and `spread` is sd over the mean: 0.3055 / 47.733 = 0.0064, shown as "0.6 %".
    EXPECT_EQ(reportCsv(t),
              "file,demo,startTime,level,width,height,run1,run2,run3,average,sd,min,max,spread,"
              "status\r\n" +
                  report + "Normal,640,480,48.0,47.4,47.8,47.73,0.31,47.4,48.0,0.6 %,complete\r\n" +
                  report +
                  "Normal,1024,768,35.2,35.8,35.5,35.50,0.30,35.2,35.8,0.8 %,complete\r\n" +
                  report + "High,640,480,40.5,41.5,41.0,41.00,0.50,40.5,41.5,1.2 %,complete\r\n" +
                  report + "High,1024,768,30.1,30.4,30.2,30.23,0.15,30.1,30.4,0.5 %,complete\r\n");
    // JSON keeps the figures' text, gives `sd` to four places and `relativeSpread` to six, and
    // reports `complete` true with an empty `missing` list.
    EXPECT_EQ(
        reportJson(t),
        "{\n"
        "  \"schema\": 2,\n"
        "  \"file\": \"FRWb_120426_193005.txt\",\n"
        "  \"startTime\": \"Friday, December 04, 2026  07:30:05 PM\",\n"
        "  \"startTimeIso\": \"2026-12-04T19:30:05\",\n"
        "  \"comment\": \"No Comment\",\n"
        "  \"demo\": \"bench1\",\n"
        "  \"levels\": [\"Normal\", \"High\"],\n"
        "  \"resolutions\": [\"640x480\", \"1024x768\"],\n"
        "  \"runs\": 3,\n"
        "  \"stoppedEarly\": false,\n"
        "  \"complete\": true,\n"
        "  \"missing\": [],\n"
        "  \"rows\": [\n"
        "    {\"level\": \"Normal\", \"width\": 640, \"height\": 480, \"figures\": [48.0, 47.4, "
        "47.8], \"average\": 47.73, \"min\": 47.4, \"max\": 48.0, \"sd\": 0.3055, "
        "\"relativeSpread\": 0.006400},\n"
        "    {\"level\": \"Normal\", \"width\": 1024, \"height\": 768, \"figures\": [35.2, "
        "35.8, 35.5], \"average\": 35.50, \"min\": 35.2, \"max\": 35.8, \"sd\": 0.3000, "
        "\"relativeSpread\": 0.008451},\n"
        "    {\"level\": \"High\", \"width\": 640, \"height\": 480, \"figures\": [40.5, 41.5, "
        "41.0], \"average\": 41.00, \"min\": 40.5, \"max\": 41.5, \"sd\": 0.5000, "
        "\"relativeSpread\": 0.012195},\n"
        "    {\"level\": \"High\", \"width\": 1024, \"height\": 768, \"figures\": [30.1, 30.4, "
        "30.2], \"average\": 30.23, \"min\": 30.1, \"max\": 30.4, \"sd\": 0.1528, "
        "\"relativeSpread\": 0.005052}\n"
        "  ]\n"
        "}\n");
}

TEST(ReportTableFormats, UnevenRowsQuotedTextAndOddBytes) {
    ReportTable t;
    t.comment = std::string("caf\xe9 \"A\"\\ \x01", 11);
    // Valid UTF-8, which passes through unchanged into both CSV and JSON.
    t.demo = "caf\xc3\xa9";
    // Row 1: sd = 11.5 / √2 = 8.1317, and over the average 6.25 that gives 130.1 %. Row 2 has no
    // average, so the mean of 1, 2, 3 (which is 2) and sd 1 give 50 %. Row 3 gives 49.5 / √2 =
    // 35.00 over 25.25, which is 138.6 %.
    t.rows = {{"Normal", "640", "480", {".5", "12."}, "6.25", true},
              {"High", "1,0", "7", {"1", "2", "3"}, "", false},
              {"Maximum", "800", "600", {"050", "00.5"}, "025.25", true}};
    // CSV keeps each figure's text as written ("050", "00.5", "12."), even for min and max. A
    // width holding a comma is quoted, and a row not complete reads "cut short".
    EXPECT_EQ(reportCsv(t),
              "file,demo,startTime,level,width,height,run1,run2,run3,average,sd,min,max,spread,"
              "status\r\n"
              ",caf\xc3\xa9,,Normal,640,480,.5,12.,,6.25,8.13,.5,12.,130.1 %,complete\r\n"
              ",caf\xc3\xa9,,High,\"1,0\",7,1,2,3,,1.00,1,3,50.0 %,cut short\r\n"
              ",caf\xc3\xa9,,Maximum,800,600,050,00.5,,025.25,35.00,00.5,050,138.6 %,complete\r\n");
    const std::string json = reportJson(t);
    EXPECT_NE(json.find("\"comment\": \"caf\\u00e9 \\\"A\\\"\\\\ \\u0001\""), std::string::npos)
        << json;
    EXPECT_NE(json.find("\"demo\": \"caf\xc3\xa9\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"figures\": [0.5, 12], \"average\": 6.25, \"min\": 0.5, \"max\": 12, "
                        "\"sd\": 8.1317, \"relativeSpread\": 1.301076}"),
              std::string::npos)
        << json;
    // A width that is not a number stays a JSON string, and the missing average becomes null.
    // `complete` is written only for the row that is not complete.
    EXPECT_NE(json.find("\"width\": \"1,0\", \"height\": 7, \"figures\": [1, 2, 3], \"average\": "
                        "null, \"min\": 1, \"max\": 3, \"sd\": 1.0000, \"relativeSpread\": "
                        "0.500000, \"complete\": false}"),
              std::string::npos)
        << json;
    // JSON numbers have no leading zeros.
    EXPECT_NE(json.find("\"figures\": [50, 0.5], \"average\": 25.25, \"min\": 0.5, \"max\": 50,"),
              std::string::npos)
        << json;
}

TEST(ReportTableFormats, AReportThatLacksSettingsSaysWhichEverywhere) {
    // The game crashed after High 640x480: the header asks for more than ran.
    ScriptedDialogs d;
    d.expectMessage(kPrematureTermination);
    Bench b("con3", {"High", "Custom"}, {"640x480", "2048x1536"}, "2");
    // FRWb_10.hi is listed but never written, so only High 640x480 of the four settings has
    // figures.
    b.dump("FRWb_3.hi", "640 x 480", {"41.0", "41.0"}).dump("FRWb_10.hi", "", {}, false);
    const std::string written = b.compile(d);
    auto t = mustRead(written);
    // The report did not stop early; it is incomplete only because settings are missing.
    EXPECT_FALSE(t.stoppedEarly);
    ASSERT_TRUE(t.incomplete());

    const std::string json = reportJson(t);
    // The year here comes from the name FRWb_010203_040506. The start-time text in the record says
    // 2033.
    EXPECT_NE(json.find("  \"startTimeIso\": \"2003-01-02T04:05:06\",\n"), std::string::npos)
        << json;
    EXPECT_NE(json.find("  \"runs\": 2,\n  \"stoppedEarly\": false,\n  \"complete\": false,\n"
                        "  \"missing\": [{\"level\": \"High\", \"resolution\": \"2048x1536\"}, "
                        "{\"level\": \"Custom\", \"resolution\": \"640x480\"}, {\"level\": "
                        "\"Custom\", \"resolution\": \"2048x1536\"}],\n"),
              std::string::npos)
        << json;

    const std::string report = "FRWb_010203_040506.txt,bench1,2003-01-02T04:05:06,";
    // Two run columns because `runs` is 2. A setting that did not run keeps its level and size and
    // leaves every figure column empty.
    EXPECT_EQ(reportCsv(t),
              "file,demo,startTime,level,width,height,run1,run2,average,sd,min,max,spread,"
              "status\r\n" +
                  report + "High,640,480,41.0,41.0,41.00,0.00,41.0,41.0,0.0 %,complete\r\n" +
                  report + "High,2048,1536,,,,,,,,did not run\r\n" + report +
                  "Custom,640,480,,,,,,,,did not run\r\n" + report +
                  "Custom,2048,1536,,,,,,,,did not run\r\n");
    // The plain-text rendering lists the missing settings in the header's order.
    EXPECT_NE(reportText(t).find("Incomplete: these settings did not run: High 2048x1536, "
                                 "Custom 640x480, Custom 2048x1536.\n"),
              std::string::npos);
    // A second report of the same second has a numbered name, with the same time.
    t.file = "FRWb_010203_040506_2.txt";
    // A numbered suffix after the time still yields the same start time.
    EXPECT_NE(reportJson(t).find("\"startTimeIso\": \"2003-01-02T04:05:06\""), std::string::npos);
    // A report renamed by hand has no start time in its name: the text stands in.
    t.file = "mine.txt";
    // Once the name holds no time, JSON gives null and CSV falls back to the start-time text. That
    // text is quoted because it contains commas.
    EXPECT_NE(reportJson(t).find("\"startTimeIso\": null"), std::string::npos);
    EXPECT_NE(
        reportCsv(t).find("\r\nmine.txt,bench1,\"Sunday, January 02, 2033  04:05:06 AM\",High"),
        std::string::npos);
}

// A setting the game cut short of its runs is averaged over what it holds; the
// report's readers flag it, so its figures are not taken for a whole setting's.
TEST(ReportTableFormats, ASettingShortOfRunsIsFlaggedEverywhere) {
    ScriptedDialogs d;
    Bench b("con3", {"Normal"}, {"640x480", "1024x768"}, "3");
    // Two of three runs; the average 47.50 is taken over the two figures present.
    b.dump("FRWb_3.lo", "640 x 480", {"48.0", "47.0"});
    b.dump("FRWb_6.lo", "1024 x 768", {"35.0", "35.5", "36.0"});
    const auto t = mustRead(b.compile(d));
    ASSERT_EQ(t.rows.size(), 2u);
    EXPECT_EQ(t.rows[0].average, "47.50");
    // A row is short when it holds fewer figures than the report's run count.
    EXPECT_TRUE(shortOfRuns(t, t.rows[0]));
    EXPECT_FALSE(shortOfRuns(t, t.rows[1]));
    const std::string csv = reportCsv(t);
    // The missing third run leaves its column empty.
    EXPECT_NE(csv.find("Normal,640,480,48.0,47.0,,47.50,"), std::string::npos) << csv;
    EXPECT_NE(csv.find(",short of runs\r\n"), std::string::npos) << csv;
    // find equal to rfind means exactly one row carries the flag; the full row at 1024x768 does
    // not.
    EXPECT_EQ(csv.find("short of runs"), csv.rfind("short of runs")) << csv;
    const std::string json = reportJson(t);
    EXPECT_NE(json.find("\"figures\": [48.0, 47.0], \"average\": 47.50,"), std::string::npos) << json;
    EXPECT_NE(json.find(", \"short\": true}"), std::string::npos) << json;
    EXPECT_EQ(json.find("\"short\""), json.rfind("\"short\"")) << json;
    // The chart notes the shortfall as "2 of 3 runs".
    const auto chart = reports::chartOf(t);
    EXPECT_NE(std::find(chart.notes.begin(), chart.notes.end(),
                        "Normal 640x480: 2 of 3 runs, the others were cut short"),
              chart.notes.end());
}

// A setting the game went past without its dump stands in the report as
// "did not run": read as a setting that did not run, in every format.
TEST(ReportReader, DidNotRunLineIsASettingThatDidNotRun) {
    std::string text = readFile(kData + kWorked);
    const std::string line = " (1024x768)  35.2,  35.8,  35.5,   AVERAGE FPS:   35.50\r\n";
    ASSERT_NE(text.find(line), std::string::npos);
    // Turns the Normal 1024x768 result line into a did-not-run line and leaves the rest of the
    // archived report as it is.
    text.replace(text.find(line), line.size(), " (1024x768) did not run\r\n");
    const auto reading = parseReport(text, kWorked);
    ASSERT_TRUE(reading.table) << reading.error.message();
    const ReportTable& t = *reading.table;
    // That setting drops out of the rows, and the other three rows are read unchanged.
    EXPECT_EQ(rowsOf(t), (std::vector<Row>{kWorkedRows[0], kWorkedRows[2], kWorkedRows[3]}));
    ASSERT_EQ(t.missing.size(), 1u);
    EXPECT_EQ(settingName(t.missing[0]), "Normal 1024x768");
    // With three runs there are three run columns, so this row has one more empty field than the
    // two-run case above.
    EXPECT_NE(reportCsv(t).find("Normal,1024,768,,,,,,,,,did not run\r\n"), std::string::npos)
        << reportCsv(t);
    EXPECT_NE(reportJson(t).find("\"missing\": [{\"level\": \"Normal\", \"resolution\": "
                                 "\"1024x768\"}]"),
              std::string::npos);
    EXPECT_NE(reportText(t).find("Incomplete: these settings did not run: Normal 1024x768."),
              std::string::npos);
}
