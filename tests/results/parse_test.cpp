/*
 * Tests for the code that turns a game benchmark's console dumps into report lines. The small
 * pieces come first: exact averaging, value and average formatting, and parsing of mode and result
 * lines. Then come reading a dump file, sorting the listed dump names into a table, and writing a
 * whole level's row with WriteResultLines. The helpers below build the game's console text. The
 * Row fixture writes dump files into a temporary folder, lists their names in order, and collects
 * the report text and DumpNotes. ScriptedDialogs supplies or checks the messages a row may raise.
 */
#include "results/average.h"
#include "results/dumps.h"
#include "results/progress.h"
#include "support/fakes.h"

#include <gtest/gtest.h>

using namespace results;
using testing_support::ScriptedDialogs;
using testing_support::TempDir;
using testing_support::writeFile;

namespace {

// Gives the console text that comes before a run: the vid_restart echo, then a mode line using the
// "MODE:" marker that codProfile's modeMarker is matched against. For example, modeLine("640",
// "480") gives "]vid_restart\nMODE: 3, 640 x 480 fullscreen hz:N/A\n".
std::string modeLine(const std::string& w, const std::string& h) {
    return "]vid_restart\nMODE: 3, " + w + " x " + h + " fullscreen hz:N/A\n";
}

// One whole result line in the shape codProfile's resultLine accepts, ending in a newline. Only
// the fps text varies, so any fps string can be planted, including ones that are not numbers.
std::string result(const std::string& fps) {
    return "1300 frames, 27.4 seconds: " + fps + " fps\n";
}

} // namespace

TEST(Average, ExactDecimalWithTiesToEven) {
    struct Case {
        std::vector<std::string> figures;
        std::string t;
    };
    const Case cases[] = {
        {{"47.0", "47.25"}, "47.12"}, // 47.125: tie, 2 is even
        {{"47.0", "47.35"}, "47.18"}, // 47.175: tie, 8 is even
        {{"41.0", "41.0"}, "41"},
        {{"48.0", "47.4", "47.8"}, "47.73"},
        {{"35.2", "35.8", "35.5"}, "35.5"},
        {{"2.675"}, "2.68"}, // a double holds 2.67499..., which would give 2.67
        {{"1.005"}, "1"},
        {{"0.1", "0.2"}, "0.15"},
        {{"12.", ".5"}, "6.25"},
        {{"99999.99", "99999.99", "99999.99"}, "99999.99"},
        {{"9999999999999.99", "9999999999999.99"}, "9999999999999.99"},
    };
    for (const auto& c : cases) {
        // Figures are passed as text, so no binary rounding happens before averaging.
        auto h = averageHundredths(c.figures);
        // ASSERT stops at the first refused list, so *h below is never read from an empty result;
        // the expected text names the failing case.
        ASSERT_TRUE(h) << c.t;
        EXPECT_EQ(hundredthsText(*h), c.t);
    }
}

// A list is refused when it is empty, when any one figure is not plain digits with at most one
// point (no sign, exponent or inner space), when a figure has more than 15 digits, when the
// figures together outgrow that bound, or when there are more than kMaxFigures of them.
TEST(Average, RefusesWhatIsNotAFigure) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {""},
        {"."},
        {"4 7"},
        {"-1"},
        {"1e3"},
        {"1.2.3"},
        {"48.0", "abc"},
        {"1234567890123456"},        // 16 digits
        {"123456789012345", "0.12"}, // fits alone, not together
        // Its average, with two decimals, would have 17 digits: no report reads that back.
        {"123456789012345", "123456789012345"},
        std::vector<std::string>(kMaxFigures + 1, "1"),
    };
    for (const auto& c : cases)
        EXPECT_FALSE(averageHundredths(c)) << c.size();
    // The count limit is inclusive: exactly kMaxFigures equal figures still average, and their
    // average is the figure itself.
    EXPECT_EQ(hundredthsText(*averageHundredths(std::vector<std::string>(kMaxFigures, "47.4"))),
              "47.4");
}

// Every average is shown with two decimals. A whole number gets one leading space. A fractional
// one is padded by the length of its integer part: three spaces for one digit, two for two, and
// one for three or more. An average that already had two decimals also gets a trailing space, as
// in "  47.73 ".
TEST(FormatAverage, PadsByIntegerPartAndDecimals) {
    const std::pair<std::string, std::string> cases[] = {
        {"41", " 41.00"},     {"123", " 123.00"},     {"7", " 7.00"},
        {"35.5", "  35.50"},  {"7.5", "   7.50"},     {"47.73", "  47.73 "},
        {"7.25", "   7.25 "}, {"123.45", " 123.45 "}, {"1234.5", " 1234.50"},
    };
    for (const auto& [t, text] : cases)
        EXPECT_EQ(FormatAverage(t), text) << t;
}

// The value is right-aligned in five characters and followed by ", ". A longer value is kept
// whole, not cut: "1234.56" gives "1234.56, ".
TEST(ValueField, RightAlignsInFiveCharacters) {
    const std::pair<std::string, std::string> cases[] = {
        {"9", "    9, "},    {"95", "   95, "},    {"9.5", "  9.5, "},
        {"47.4", " 47.4, "}, {"123.4", "123.4, "}, {"1234.56", "1234.56, "},
    };
    for (const auto& [fps, field] : cases)
        EXPECT_EQ(valueField(fps), field) << fps;
}

// Each of these sizes is tried with both screen words and with the renderer's later output after
// the mode line. Parsing must recover width and height as text, and the label is always 12
// characters.
TEST(ParseResolutionLabel, GivesTwelveCharacterLabelsForEveryGameSize) {
    const std::pair<const char*, const char*> sizes[] = {
        {"320", "240"},   {"400", "300"},   {"512", "384"},   {"640", "480"},
        {"800", "600"},   {"960", "720"},   {"1024", "768"},  {"1152", "864"},
        {"1280", "1024"}, {"1600", "1200"}, {"2048", "1536"}, {"856", "480"},
    };
    // The renderer start goes on after the mode line, then a play follows.
    const std::string after =
        " hz:N/A\nGAMMA: hardware\n----- finished R_Init -----\n" + result("47.4");
    // Each case builds the full line: marker, mode number, the size, the screen word, then the
    // rest of the startup text.
    for (const auto& [w, h] : sizes) {
        for (const char* screen : {" fullscreen", " windowed"}) {
            auto r = ParseResolutionLabel(std::string("MODE: 3, ") + w + " x " + h + screen + after,
                                          core::codProfile().modeMarker);
            ASSERT_TRUE(r) << w << screen;
            EXPECT_EQ(r->width, w);
            EXPECT_EQ(r->height, h);
            std::string label = resolutionLabel(*r);
            EXPECT_EQ(label.size(), 12u) << label;
            // Taking the text from '(' onward checks that only padding precedes the size and that
            // exactly one space follows it.
            EXPECT_EQ(label.substr(label.find('(')), std::string("(") + w + "x" + h + ") ");
        }
    }
    // Padding sits on the left: "(800x600) " is 10 characters, so two spaces are added, and
    // "(2048x1536) " already fills 12 and gets none.
    EXPECT_EQ(resolutionLabel({"800", "600"}), "  (800x600) ");
    EXPECT_EQ(resolutionLabel({"1024", "768"}), " (1024x768) ");
    EXPECT_EQ(resolutionLabel({"2048", "1536"}), "(2048x1536) ");
    EXPECT_EQ(resolutionLabel({"10", "20"}), "(10x20) "); // 4 characters: no pad
}

// The marker is case-sensitive and must be followed by a number and a comma. Spaces around the
// numbers and the 'x' are optional. The height is the run of digits, so any word or the end of
// text may follow it, but the height must sit on the same line. The marker need not open the text,
// as the "x, y MODE:" case shows.
TEST(ParseResolutionLabel, HeightEndsWithItsDigitsWhateverWordFollows) {
    struct Case {
        std::string text;
        bool found;
        std::string width, height;
        // The default member initializer gives most cases codProfile's marker; the last three pass
        // their own.
        const char* marker = core::codProfile().modeMarker;
    };
    const Case cases[] = {
        {"MODE: 3, 640 x 480 fullscreen hz:N/A\n", true, "640", "480"},
        {"MODE: 3, 640 x 480 windowed hz:N/A\n----- finished R_Init -----\n", true, "640", "480"},
        {"MODE: 8, 1280 x 1024 windowed hz:60\n", true, "1280", "1024"},
        {"MODE: 3,640x480 f", true, "640", "480"},
        {"MODE: 3,   640   x   480   fs", true, "640", "480"},
        {"MODE: 3, 640 x 480", true, "640", "480"}, // the dump may end right after it
        {"x, y MODE: 4, 800 x 600 fullscreen", true, "800", "600"},
        {"MODE: 3, 640 x 480\nfps", true, "640", "480"},
        {"MODE: 3,640x480fs", true, "640", "480"}, // no game prints it; the digits decide
        {"", false, "", ""},
        {"mode: 3, 640 x 480 f", false, "", ""},
        {"MODE: 3 640 x 480 f", false, "", ""},
        {"MODE: 3, 640 by 480", false, "", ""},
        {"MODE: 3, 640 xf", false, "", ""},
        {"MODE: 3, 640 x   ", false, "", ""},
        {"MODE: 3, 640 x\n480 windowed", false, "", ""},
        // The line starts with the game's own marker, whatever it is.
        {"Video: 5, 960 x 720 windowed", true, "960", "720", "Video:"},
        {"MODE: 5, 960 x 720 windowed", false, "", "", "Video:"},
        {"MODE: 2, 512 x 384 windowed\nRes 5, 960 x 720", true, "960", "720", "Res"},
    };
    for (const auto& c : cases) {
        auto r = ParseResolutionLabel(c.text, c.marker);
        // ASSERT on the found flag keeps width and height from being read off an empty result.
        ASSERT_EQ(r.has_value(), c.found) << c.text;
        if (!r) continue;
        EXPECT_EQ(r->width, c.width) << c.text;
        EXPECT_EQ(r->height, c.height) << c.text;
    }
}

TEST(ExtractFpsValues, OnlyWholeResultLinesFirstOrAllInOrder) {
    const std::string dump = "timedemo 1\nold line 3 seconds 9 fps\n" + result("48.0") +
                             result("47.4") + "1 frames, 0.1 seconds:   47.8   fps  \n";
    EXPECT_EQ(ExtractFpsValues(dump, false, core::codProfile().resultLine), std::vector<std::string>{"48.0"});
    EXPECT_EQ(ExtractFpsValues(dump, true, core::codProfile().resultLine), (std::vector<std::string>{"48.0", "47.4", "47.8"}));
    EXPECT_TRUE(ExtractFpsValues("no results here", true, core::codProfile().resultLine).empty());
    // Every result counts: none is dropped past a limit.
    std::string many;
    // 150 result lines, with fps values 0 to 149, must all come back.
    for (int i = 0; i < 150; ++i)
        many += result(std::to_string(i));
    EXPECT_EQ(ExtractFpsValues(many, true, core::codProfile().resultLine).size(), 150u);
}

// The whole line must match the shape: any word before or after it, a missing comma or colon, or
// an fps value fused to "fps" or split by a space rejects the line. The fps field is returned as
// text, so "n/a" passes here and is judged as a number later, when a row is written.
TEST(ResultLineFps, TakesOnlyALineOfTheGamesResultShape) {
    const std::pair<std::string, const char*> cases[] = {
        {"1300 frames, 27.4 seconds: 47.4 fps", "47.4"},
        {"1300 frames, 27.4 seconds: 47.4 fps   ", "47.4"}, // condump trims these anyway
        {"1 frames, 0.1 seconds:   47.8   fps", "47.8"},
        {"1300 frames, 27 seconds: 48 fps", "48"},
        {"1300 frames, 27.4 seconds: n/a fps", "n/a"}, // the game's line, told as no number
        // Chat, names and other words around the same text.
        {"Player: 1300 frames, 27.4 seconds: 999.9 fps", nullptr},
        {" 1300 frames, 27.4 seconds: 999.9 fps", nullptr},
        {"1300 frames, 27.4 seconds: 999.9 fps (not really)", nullptr},
        {"1300 frames, 27.4 seconds: 999.9 fps^7 entered the game", nullptr},
        {"frames, 27.4 seconds: 47.4 fps", nullptr},
        {"1300 frames 27.4 seconds 47.4 fps", nullptr},
        {"1300 frames, seconds: 47.4 fps", nullptr},
        {"1300 frames, 27.4 seconds: 47.4fps", nullptr},
        {"1300 frames, 27.4 seconds: fps", nullptr},
        {"1300 frames, 27.4 seconds: 47 4 fps", nullptr},
        {"1300 frames, 27.4 seconds: 47.4", nullptr},
        {"x1300 frames, 27.4 seconds: 47.4 fps", nullptr},
        {"", nullptr},
    };
    for (const auto& [line, fps] : cases) {
        const auto got = resultLineFps(line, core::codProfile().resultLine);
        ASSERT_EQ(got.has_value(), fps != nullptr) << line;
        if (got) {
            EXPECT_EQ(*got, fps) << line;
        }
    }
}

// The OpenArena shape has no comma or colon and must end with the four slash-separated millisecond
// figures and "ms"; a line without them, or with a word after them, is rejected.
TEST(ResultLineFps, OpenArenaShapeTakesTheEnginesOwnLine) {
    const std::string_view shape = core::openArenaProfile().resultLine;
    const std::pair<std::string, const char*> cases[] = {
        {"592 frames 3.6 seconds 163.0 fps 1.0/6.1/133.0/7.2 ms", "163.0"},
        {"79 frames 1.5 seconds 53.3 fps 5.0/18.8/530.0/30.7 ms  ", "53.3"},
        {"1300 frames, 27.4 seconds: 47.4 fps", nullptr}, // the other game's
        {"592 frames 3.6 seconds 163.0 fps", nullptr},
        {"592 frames 3.6 seconds 163.0 fps 1.0/6.1/133.0/7.2 ms extra", nullptr},
        {"Player: 592 frames 3.6 seconds 163.0 fps 1.0/6.1/133.0/7.2 ms", nullptr},
        {"592 frames 3.6 seconds 16 3.0 fps 1.0/6.1/133.0/7.2 ms", nullptr},
    };
    for (const auto& [line, fps] : cases) {
        const auto got = resultLineFps(line, shape);
        ASSERT_EQ(got.has_value(), fps != nullptr) << line;
        if (got) {
            EXPECT_EQ(*got, fps) << line;
        }
    }
    // A dump mixing both shapes: each profile's shape picks out only its own engine's lines, in
    // order.
    const std::string dump = "MODE: 0, 320 x 240 windowed hz:N/A\n"
                             "79 frames 1.5 seconds 53.3 fps 5.0/18.8/530.0/30.7 ms\n"
                             "1300 frames, 27.4 seconds: 47.4 fps\n"
                             "79 frames 1.4 seconds 56.1 fps 5.0/17.8/500.0/29.1 ms\n";
    EXPECT_EQ(ExtractFpsValues(dump, true, shape), (std::vector<std::string>{"53.3", "56.1"}));
    EXPECT_EQ(ExtractFpsValues(dump, true, core::codProfile().resultLine), std::vector<std::string>{"47.4"});
}

// "chat: hi\r" followed by a result line shows the carriage return at work: the longer result
// overwrites the chat text completely, and CR LF becomes LF. frwb_6.lo exists only in lower case,
// yet FRWb_6.lo is Missing, so the name must match exactly.
TEST(ReadConsoleDump, ExactNameOnlyAndACarriageReturnOverwritesItsLine) {
    TempDir dir;
    writeFile(dir.path() / "FRWb_3.lo",
              "MODE: 3, 640 x 480 f\r\n" + result("48.0") + "chat: hi\r" + result("99.0"));
    writeFile(dir.path() / "frwb_6.lo", result("1.0"));
    auto dump = ReadConsoleDump(dir.folder(), "FRWb_3.lo", core::codProfile());
    EXPECT_EQ(dump.status, DumpStatus::Present);
    EXPECT_EQ(dump.text, "MODE: 3, 640 x 480 f\n" + result("48.0") + result("99.0"));

    EXPECT_EQ(ReadConsoleDump(dir.folder(), "FRWb_6.lo", core::codProfile()).status, DumpStatus::Missing);
    EXPECT_EQ(ReadConsoleDump(dir.folder(), "FRWb_9.lo", core::codProfile()).status, DumpStatus::Missing);
    // Empty names, "..", any path separator, and a drive prefix are rejected as NotAName before
    // any lookup.
    for (const char* name : {"", "..", "../FRWb_3.lo", "sub/FRWb_3.lo", "sub\\x.lo", "C:x.lo"})
        EXPECT_EQ(ReadConsoleDump(dir.folder(), name, core::codProfile()).status, DumpStatus::NotAName) << name;
}

// A carriage return moves back to the start of the current line, and later characters overwrite in
// place. A shorter overwrite leaves the old tail: "abcdef\rXY" gives "XYcdef". A CR just before LF
// changes nothing, so CR LF reads as LF, and a CR with nothing after it leaves an empty line.
TEST(ConsoleText, ACarriageReturnGoesBackToTheStartOfItsLineAsTheConsoleDoes) {
    const std::pair<std::string, std::string> cases[] = {
        {"abc\ndef\n", "abc\ndef\n"},
        {"abc\r\ndef\r\n", "abc\ndef\n"},
        {"abcdef\rXY\n", "XYcdef\n"},
        {"ab\rwxyz\n", "wxyz\n"},
        {"a\r\rb\r", "b"},
        {"\r", ""},
        {"one\rtwo\rthree\nfour", "three\nfour"},
    };
    for (const auto& [bytes, shown] : cases)
        EXPECT_EQ(consoleText(bytes), shown) << bytes;
}

// The row is chosen by a name's last two characters: "lo" goes to row 0, "hi" to 1, "ax" (.max) to
// 2 and "us" (.cus) to 3. "x", "" and "FRWb_3.lo.bak" end otherwise and go nowhere.
TEST(BuildDumpTable, SortsNamesIntoRowsByTheirLastTwoCharacters) {
    auto t = dumpTableFromLines(
        {"FRWb_3.hi", "FRWb_3.cus", "FRWb_6.hi", "x", "", "FRWb_3.max", "FRWb_3.lo.bak"});
    EXPECT_TRUE(t.rows[0].empty());
    EXPECT_EQ(t.rows[1], (std::vector<std::string>{"FRWb_3.hi", "FRWb_6.hi"}));
    EXPECT_EQ(t.rows[2], std::vector<std::string>{"FRWb_3.max"});
    EXPECT_EQ(t.rows[3], std::vector<std::string>{"FRWb_3.cus"});

    std::vector<std::string> lines;
    for (int i = 0; i < 40; ++i)
        lines.push_back("FRWb_" + std::to_string(i) + ".lo");
    // Forty .lo names into one row: it keeps the first kPlaces, which is 36 here since the last
    // one kept is FRWb_35.lo, and counts the other 4 in dropped.
    t = dumpTableFromLines(lines);
    EXPECT_EQ(t.rows[0].size(), kPlaces);
    EXPECT_EQ(t.rows[0].back(), "FRWb_35.lo");
    EXPECT_EQ(t.dropped[0], 4u);

    TempDir dir;
    // An empty folder has no condump list, so no table is built.
    EXPECT_FALSE(BuildDumpTable(dir.folder()));
    writeFile(dir.path() / "FRWb_condump_list.ini", "FRWb_3.lo\r\nFRWb_6.lo\r\n");
    // The list file's CR LF line ends are handled, and each listed name becomes one entry.
    EXPECT_EQ(BuildDumpTable(dir.folder())->rows[0].size(), 2u);
}

namespace {

// One level's dumps in a temporary main folder.
struct Row {
    // Owns the temporary main folder for the test's lifetime; DumpFolder below reads from it.
    TempDir dir;
    // Names in the order WriteResultLines is given them, which may include names with no file.
    std::vector<std::string> names;
    void add(const std::string& name, const std::string& text) {
        writeFile(dir.path() / name, text);
        names.push_back(name);
    }
    // Lists a name without writing its file, to model a dump that was listed but is absent.
    void listOnly(const std::string& name) { names.push_back(name); }
    // Filled by WriteResultLines: skipped dumps with reasons, reported names, and the count of
    // lines short of runs.
    DumpNotes notes;
    // Every write reads with codProfile's shapes, so dumps must use the MODE and comma-colon
    // result lines built above.
    RowResult write(DumpMode mode, int runs, ScriptedDialogs& d, std::string& report) {
        return WriteResultLines(names, mode, runs, DumpFolder(dir.folder(), core::codProfile()),
                                report, d, notes);
    }
};

} // namespace

// In ThreePerDump each dump becomes one line: its label, each run's value field, then the average.
// 47.0 and 47.25 average to the tie 47.125, which gives 47.12, and the two given decimals add a
// trailing space. 40 and 44 give 42.00.
TEST(WriteResultLines, ThreePerDumpAveragesEachDumpsRuns) {
    Row row;
    row.add("FRWb_4.lo", modeLine("800", "600") + result("47.0") + result("47.25"));
    row.add("FRWb_6.lo", modeLine("1024", "768") + result("40") + result("44"));
    ScriptedDialogs d;
    std::string report;
    EXPECT_EQ(row.write(DumpMode::ThreePerDump, 2, d, report), RowResult::Completed);
    EXPECT_EQ(report, "  (800x600)  47.0, 47.25,   AVERAGE FPS:   47.12 \r\n"
                      " (1024x768)    40,    44,   AVERAGE FPS:  42.00\r\n");

    Row single;
    single.add("FRWb_3.lo", modeLine("640", "480") + result("48.0"));
    report.clear();
    // With one run there is nothing to average, so the line ends after the single value field.
    EXPECT_EQ(single.write(DumpMode::ThreePerDump, 1, d, report), RowResult::Completed);
    EXPECT_EQ(report, "  (640x480)  48.0, \r\n");
}

// Dumps that players' demos and interrupted or edited runs really produce: text
// that looks like a result, dumps with too few or too many results, CRs, and
// dumps that cannot be read at all. A dump that is not sound costs its own
// figures only: it is named with its reason, and the sound dump after it is
// still reported.
TEST(WriteResultLines, DamagedDumpCostsItsOwnFiguresOnly) {
    // Each case describes the dumps of one setting (FRWb_3_n). A sound 1024x768 setting follows
    // it, and only the first setting's fate differs between cases.
    struct Case {
        const char* what;
        DumpMode mode;
        int runs;
        std::vector<std::string> dumps; // each after the 640x480 mode line; "-": a bare text
        std::string skipped;            // why the last dump was left out; empty: it is reported
        std::string report;             // the lines of these dumps
        // Lines short of runs expected from the first setting alone; the trailing setting may add
        // one.
        std::size_t shortLines = 0;
    };
    const std::string three = result("48.0") + result("47.4") + result("47.8");
    // Puts a CR before each LF. The next search starts at at + 2, past the inserted CR and the LF
    // itself, so each LF is visited once.
    const auto crlf = [](std::string text) {
        for (auto at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2))
            text.insert(at, "\r");
        return text;
    };
    const std::string line3 = "  (640x480)  48.0,  47.4,  47.8,   AVERAGE FPS:   47.73 \r\n";
    // It has no line end, so each case decides what surrounds it on its line.
    const std::string forged = "1 frames, 0.1 seconds: 999.9 fps";
    // 101 results: one past the 100 that can be averaged.
    std::string hundredAndOne;
    for (int i = 0; i < 101; ++i)
        hundredAndOne += result("47.0");
    const std::string notMine = ": some of them are not this benchmark's";
    // In OnePerDump a damaged run's dump is skipped while the other runs still make the line,
    // averaged over what remains and counted short. For example, "the first run's dump damaged"
    // leaves only 47.4, so the average is 47.40. The largest case averages 9999999999999.9 and
    // 9999999999999.8 to 9999999999999.85, which still fits.
    const Case cases[] = {
        {"a chat line",
         DumpMode::ThreePerDump,
         3,
         {result("48.0") + "Player: " + forged + "\n" + result("47.4") + result("47.8")},
         "",
         line3},
        {"a player's name",
         DumpMode::ThreePerDump,
         3,
         {result("48.0") + forged + " entered the game\n" + result("47.4") + result("47.8")},
         "",
         line3},
        {"a chat line before the only run",
         DumpMode::OnePerDump,
         1,
         {"Player: " + forged + "\n" + result("48.0")},
         "",
         "  (640x480)  48.0,   AVERAGE FPS:  48.00\r\n"},
        {"a lone CR in a chat line",
         DumpMode::ThreePerDump,
         3,
         {result("48.0") + "Player: hi\rthere\n" + result("47.4") + result("47.8")},
         "",
         line3},
        {"CR LF line ends", DumpMode::ThreePerDump, 3, {"\r\n" + crlf(three)}, "", line3},
        // Fewer results than runs: a run cut short is averaged over what it holds.
        {"cut after the second result",
         DumpMode::ThreePerDump,
         3,
         {result("48.0") + result("47.4")},
         "",
         "  (640x480)  48.0,  47.4,   AVERAGE FPS:   47.70\r\n",
         1},
        {"cut after the first result",
         DumpMode::ThreePerDump,
         3,
         {result("48.0")},
         "",
         "  (640x480)  48.0, \r\n",
         1},
        {"a chat line wrapped to a line of its own",
         DumpMode::ThreePerDump,
         3,
         {result("48.0") + forged + "\n" + result("47.4") + result("47.8")},
         "holds 4 results instead of 3, one per run" + notMine,
         ""},
        {"a CR that turns chat into a result line",
         DumpMode::ThreePerDump,
         3,
         {"Player: \r" + forged + "\n" + three},
         "holds 4 results instead of 3, one per run" + notMine,
         ""},
        {"101 results",
         DumpMode::ThreePerDump,
         3,
         {hundredAndOne},
         "holds 101 results instead of 3, one per run" + notMine,
         ""},
        {"101 results, no number of runs",
         DumpMode::ThreePerDump,
         0,
         {hundredAndOne},
         "holds 101 results, more than the 100 that can be averaged",
         ""},
        {"a run's dump with a second result",
         DumpMode::OnePerDump,
         2,
         {result("48.0"), forged + "\n" + result("47.4")},
         "holds 2 results instead of 1" + notMine,
         "  (640x480)  48.0,   AVERAGE FPS:  48.00\r\n",
         1},
        {"the first run's dump damaged",
         DumpMode::OnePerDump,
         2,
         {forged + "\n" + result("48.0"), result("47.4")},
         "holds 2 results instead of 1" + notMine,
         "  (640x480)  47.4,   AVERAGE FPS:   47.40\r\n",
         1},
        {"empty", DumpMode::ThreePerDump, 3, {"-"}, "is empty", ""},
        {"no mode line",
         DumpMode::OnePerDump,
         1,
         {"-" + result("48.0")},
         "has no screen mode line (\"MODE: n, W x H ...\"), and no other run of its setting "
         "has one",
         ""},
        {"no mode line, three per dump",
         DumpMode::ThreePerDump,
         1,
         {"-" + result("48.0")},
         "has no screen mode line (\"MODE: n, W x H ...\")",
         ""},
        // The game clears its console between runs: only a setting's first dump
        // shows the size, and a damaged one still gives it.
        {"the size from the damaged first run",
         DumpMode::OnePerDump,
         2,
         {forged + "\n" + result("48.0"), "-" + result("47.4")},
         "holds 2 results instead of 1" + notMine,
         "  (640x480)  47.4,   AVERAGE FPS:   47.40\r\n",
         1},
        {"no result",
         DumpMode::ThreePerDump,
         3,
         {""},
         "holds no result line (\"<frames> frames, <time> seconds: <fps> fps\")",
         ""},
        {"not a number",
         DumpMode::ThreePerDump,
         3,
         {result("n/a")},
         "has the result \"n/a\", which is not a number",
         ""},
        // Its average would have 16 digits, which no reader takes back.
        {"a result too large to average",
         DumpMode::ThreePerDump,
         2,
         {result("99999999999999.5") + result("99999999999998.0")},
         "has a result too large to average (a report's average stays below 10000000000000)",
         ""},
        {"the largest result a report holds",
         DumpMode::ThreePerDump,
         2,
         {result("9999999999999.9") + result("9999999999999.8")},
         "",
         "  (640x480) 9999999999999.9, 9999999999999.8,   AVERAGE FPS:  9999999999999.85 \r\n"},
    };
    // The setting reported after every case: 1024x768 with a single 35.0 result.
    const std::string after = modeLine("1024", "768") + result("35.0");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Row row;
        for (std::size_t i = 0; i < c.dumps.size(); ++i) {
            const std::string& d = c.dumps[i];
            // A leading "-" marks text written as it stands, with no 640x480 mode line put before
            // it.
            const std::string text =
                d.rfind("-", 0) == 0 ? d.substr(1) : modeLine("640", "480") + d;
            row.add("FRWb_3_" + std::to_string(i + 1) + ".lo", text);
        }
        // A sound setting after it is reported all the same.
        const int runs = c.mode == DumpMode::OnePerDump ? c.runs : 1;
        for (int i = 1; i <= runs; ++i)
            row.add("FRWb_6_" + std::to_string(i) + ".lo", after);
        // No expected message is set: skipping a dump must not raise a dialog, only add a note.
        ScriptedDialogs d; // a row tells nothing of a dump it leaves out
        std::string report;
        EXPECT_EQ(row.write(c.mode, c.runs, d, report), RowResult::Completed);
        // The following setting's line: one 35.0 field per dump, and an average only in
        // OnePerDump, where a line has several dumps.
        std::string next = " (1024x768) ";
        for (int i = 0; i < runs; ++i)
            next += " 35.0, ";
        next += c.mode == DumpMode::OnePerDump ? "  AVERAGE FPS:  35.00\r\n" : "\r\n";
        EXPECT_EQ(report, c.report + next);
        // The one result of the setting after it is short of runs too.
        EXPECT_EQ(row.notes.shortLines,
                  c.shortLines + (c.mode == DumpMode::ThreePerDump && c.runs > 1 ? 1 : 0));
        if (c.skipped.empty()) {
            EXPECT_TRUE(row.notes.skipped.empty());
        } else {
            ASSERT_EQ(row.notes.skipped.size(), 1u);
            // rfind at position 0 tests for the prefix, so the skipped dump must be one of the
            // first setting's.
            EXPECT_EQ(row.notes.skipped[0].name.rfind("FRWb_3_", 0), 0u);
            EXPECT_EQ(row.notes.skipped[0].why, c.skipped);
        }
        // The last dump reported is always the following setting's last one, which shows that
        // reporting went on after the damaged dump.
        EXPECT_EQ(row.notes.reported.back(), "FRWb_6_" + std::to_string(runs) + ".lo");
    }
}

TEST(WriteResultLines, SkippedDumpsAreNamedInOneMessage) {
    // No skipped dumps means no message at all.
    EXPECT_FALSE(skippedMessage({}));
    EXPECT_EQ(*skippedMessage({{"FRWb_3.lo", "is empty"}}),
              "Error - The console dump FRWb_3.lo is empty.\r\n\r\nWhat it holds was left out of "
              "the report; every other console dump was compiled.");
    // Several dumps give one error line each, the closing sentence turns plural, and
    // kLeftOutOfSheet replaces the default ending.
    EXPECT_EQ(*skippedMessage({{"FRWb_3.lo", "is empty"}, {"FRWb_6.lo", "is empty"}},
                              kLeftOutOfSheet),
              "Error - The console dump FRWb_3.lo is empty.\r\nError - The console dump FRWb_6.lo "
              "is empty.\r\n\r\nWhat they hold was not typed; every other console dump was typed "
              "into the spreadsheet.");
}

TEST(WriteResultLines, OnePerDumpGroupsRunsAndEndsAfterPlace36) {
    Row row;
    // 12 settings of 3 runs each fill exactly 36 places.
    for (int mode = 0; mode < 12; ++mode)
        for (int run = 1; run <= 3; ++run)
            row.add("FRWb_" + std::to_string(mode) + "_" + std::to_string(run) + ".lo",
                    modeLine("640", "480") + result(std::to_string(40 + run) + ".0"));
    // It is listed but has no file, yet the row completes, so reading ends at place 36 before this
    // name is looked up.
    row.listOnly("FRWb_12_1.lo"); // past place 36: never read
    ScriptedDialogs d;
    std::string report;
    EXPECT_EQ(row.write(DumpMode::OnePerDump, 3, d, report), RowResult::Completed);
    std::string line = "  (640x480)  41.0,  42.0,  43.0,   AVERAGE FPS:  42.00\r\n";
    std::string all;
    for (int i = 0; i < 12; ++i)
        all += line;
    EXPECT_EQ(report, all);
}

TEST(WriteResultLines, StopsKeepTheBegunLine) {
    struct Case {
        const char* what;
        DumpMode mode;
        int runs;
        std::vector<std::pair<std::string, std::string>> dumps; // empty text: listed, absent
        std::string message;
        std::string report;
    };
    const std::string m640 = modeLine("640", "480");
    // A stop keeps the part of the line already begun. In OnePerDump a missing second run stops
    // with kPrematureTermination and leaves "48.0, " without a line end; a list ending with 2 of 3
    // runs stops with kStoppedEarly. In ThreePerDump the finished line before a missing dump keeps
    // its line end.
    const Case cases[] = {
        {"second run missing",
         DumpMode::OnePerDump,
         2,
         {{"FRWb_3_1.lo", m640 + result("48.0")}, {"FRWb_3_2.lo", ""}},
         kPrematureTermination,
         "  (640x480)  48.0, "},
        {"group short of runs",
         DumpMode::OnePerDump,
         3,
         {{"FRWb_3_1.lo", m640 + result("48.0")}, {"FRWb_3_2.lo", m640 + result("47.0")}},
         kStoppedEarly,
         "  (640x480)  48.0,  47.0, "},
        {"dump missing",
         DumpMode::ThreePerDump,
         1,
         {{"FRWb_3.lo", m640 + result("48.0")}, {"FRWb_4.lo", ""}},
         kPrematureTermination,
         "  (640x480)  48.0, \r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Row row;
        for (const auto& [name, text] : c.dumps) {
            if (text.empty())
                row.listOnly(name);
            else
                row.add(name, text);
        }
        ScriptedDialogs d;
        // The scripted dialog expects exactly this stop message from the row.
        d.expectMessage(c.message);
        std::string report;
        EXPECT_EQ(row.write(c.mode, c.runs, d, report), RowResult::Stopped);
        EXPECT_EQ(report, c.report);
    }
}

// The seconds of a result line: only from a line of the game's result shape, and
// only a time that can be one.
TEST(ResultLineSeconds, TakesTheTimeOfAResultLineWithinItsBounds) {
    // seconds is the expected time, or nullopt where the line must be refused.
    struct Case {
        std::string line;
        std::optional<double> seconds;
    };
    const char* shape = core::codProfile().resultLine;
    // A line not in the result shape, a time that is not a number, and a time of zero give no
    // seconds; a whole number such as 27 is read as 27.0.
    const Case cases[] = {
        {"1300 frames, 27.4 seconds: 47.4 fps", 27.4},
        {"1300 frames, 27 seconds: 47.4 fps", 27.0},
        {"1300 frames, 0.0 seconds: 47.4 fps", std::nullopt},
        {"1300 frames, 27.4 seconds 47.4 fps", std::nullopt}, // not the result shape
        {"1300 frames, x seconds: 47.4 fps", std::nullopt},
        {"chat: 1300 frames, 27.4 seconds: 47.4 fps", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(resultLineSeconds(c.line, shape), c.seconds) << c.line;
}
