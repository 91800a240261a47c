// The system record: the renderer lines read from real and stand-in dumps, the
// computer's facts, and the file beside the report, written whole and only anew.
#include "results/system_record.h"

#include "bench/load_record.h"
#include "results/archive_list.h"
#include "core/utf8.h"

#include "platform/system_facts.h"
#include "support/fakes.h"
#include "reports/report_formats.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>

using namespace results;
using namespace reports;
using testing_support::readFile;
using testing_support::writeFile;
namespace fs = std::filesystem;

namespace {
const std::string kData = FRAMEWISE_RESULTS_DATA;
// Both engines start their screen mode line alike.
const char* const kModeMarker = core::openArenaProfile().modeMarker;
} // namespace

TEST(SystemRecord, RendererLinesOfTheRealEngineAndTheStandIn) {
    // Recorded from Debian's openarena under Xvfb: its first line, then one
    // renderer start. Length and hash of the extension list worked out apart.
    auto real = rendererFromDumps({readFile(kData + "engine_renderer.txt")}, kModeMarker);
    EXPECT_EQ(real.vendor, "Mesa/X.org");
    EXPECT_EQ(real.renderer, "llvmpipe (LLVM 15.0.6, 256 bits)");
    EXPECT_EQ(real.version, "4.5 (Compatibility Profile) Mesa 22.3.6");
    EXPECT_EQ(real.extensionsLength, 7804u);
    EXPECT_EQ(real.extensionsHash, "0d67fe1ea5ba9b53");
    EXPECT_EQ(real.gameVersion,
              "ioq3 1.36+u20221123.70d07d9+dfsg-1/Debian linux-x86_64 Jan  8 2023");

    // A dump of the same engine and driver, as condump writes it: the console broke
    // the extension list into lines of its width. Read whole again, it is the list
    // of the engine's log above, and the lines that fit stay as they are.
    auto dumped = rendererFromDumps({readFile(kData + "engine_renderer_dump.txt")}, kModeMarker);
    EXPECT_EQ(dumped.vendor, real.vendor);
    EXPECT_EQ(dumped.renderer, real.renderer);
    EXPECT_EQ(dumped.version, real.version);
    EXPECT_EQ(dumped.extensionsLength, 7804u);
    EXPECT_EQ(dumped.extensionsHash, "0d67fe1ea5ba9b53");
    EXPECT_EQ(dumped.gameVersion, real.gameVersion);
    // A renderer name longer than the console is wide, broken before the word that
    // overflowed; a line that had room for the next word ends where it ends.
    auto wrapped = rendererFromDumps(
        {"GL_VENDOR: X\nGL_RENDERER: AMD Radeon RX 6800 XT (navi21, LLVM 15.0.7, DRM 3.49,\n"
         "6.1.0-18-amd64)\nGL_VERSION: 4.6 (Compatibility Profile) Mesa 23.2.1\n"
         "GL_EXTENSIONS: GL_ARB_multitexture GL_EXT_texture_env_add GL_ARB_one\n"
         "GL_ARB_two GL_ARB_three\nGL_MAX_TEXTURE_SIZE: 16384\n"
         "GL_RENDERER: short\nInitializing OpenGL extensions\n"},
        kModeMarker); // a lone early line
    EXPECT_EQ(wrapped.renderer, "short");
    EXPECT_EQ(wrapped.extensionsLength, std::string("GL_ARB_multitexture GL_EXT_texture_env_add "
                                                    "GL_ARB_one GL_ARB_two GL_ARB_three")
                                            .size());
    auto longName = rendererFromDumps(
        {"GL_RENDERER: AMD Radeon RX 6800 XT (navi21, LLVM 15.0.7, DRM 3.49,\n6.1.0-18-amd64)\n"
         "GL_VERSION: 4.6 (Compatibility Profile) Mesa 23.2.1 and some more words here\n"},
        kModeMarker);
    EXPECT_EQ(longName.renderer,
              "AMD Radeon RX 6800 XT (navi21, LLVM 15.0.7, DRM 3.49, 6.1.0-18-amd64)");

    // The stand-in's block; a later block wins, and a dump without one changes nothing.
    auto sim = rendererFromDumps(
        {readFile(kData + "engine_renderer.txt"),
         "----- R_Init -----\n...setting mode 3: 640 480\nGL_VENDOR: stand-in renderer\n"
         "GL_RENDERER: gamesim software rasteriser\nGL_VERSION: 1.1 gamesim\n"
         "GL_EXTENSIONS: GL_A GL_B \nMODE: 3, 640 x 480 windowed hz:N/A\n",
         "116 frames, 2.4 seconds: 48.0 fps\n"},
        kModeMarker);
    EXPECT_EQ(sim.vendor, "stand-in renderer");
    EXPECT_EQ(sim.renderer, "gamesim software rasteriser");
    EXPECT_EQ(sim.extensionsLength, 9u);
    EXPECT_EQ(sim.gameVersion,
              "ioq3 1.36+u20221123.70d07d9+dfsg-1/Debian linux-x86_64 Jan  8 2023");

    auto none = rendererFromDumps({"116 frames, 2.4 seconds: 48.0 fps\n"}, kModeMarker);
    EXPECT_EQ(none.renderer, "");
    EXPECT_FALSE(none.extensionsLength);
}

TEST(SystemRecord, TheComputersFactsArePlausible) {
    const auto f = platform::systemFacts();
    EXPECT_FALSE(f.osName.empty());
    EXPECT_FALSE(f.osVersion.empty());
    EXPECT_GE(f.logicalCores, 1u);
    EXPECT_GT(f.memoryBytes, 0u);
}

TEST(SystemRecord, WrittenBesideTheReportReadBackAndNeverOverAnotherFile) {
    testing_support::TempDir tmp;
    const std::string report = tmp.folder() + "FRWb_120426_193005.txt";
    const std::string path = systemRecordPath(report);
    EXPECT_EQ(path, tmp.folder() + "FRWb_120426_193005.system.json");
    EXPECT_TRUE(isSystemRecordName("FRWb_120426_193005.system.json"));
    EXPECT_FALSE(isSystemRecordName("FRWb_120426_193005.txt"));

    SystemRecord r;
    r.set("report", "FRWb_120426_193005.txt");
    r.set(kRecordSchemaKey, kRecordSchema);
    r.set("renderer", "llvmpipe (LLVM 15.0.6, 256 bits)");
    r.set("memory", "8192 MiB");
    r.set("logical cores", "");
    r.set(kOtherCpuKey, "1.60");
    r.set("runs", "3");
    r.set("comment", std::string("caf\xe9 \"quoted\" \\ back"));
    r.set("custom settings", "");
    std::string why;
    ASSERT_TRUE(writeSystemRecord(path, r, why)) << why;
    // camelCase keys, figures as numbers with the decimals they were gathered
    // with, an unknown one null; 8-bit text escaped byte by byte.
    EXPECT_EQ(readFile(path), "{\r\n"
                              "  \"report\": \"FRWb_120426_193005.txt\",\r\n"
                              "  \"schema\": 3,\r\n"
                              "  \"renderer\": \"llvmpipe (LLVM 15.0.6, 256 bits)\",\r\n"
                              "  \"memoryMiB\": 8192,\r\n"
                              "  \"logicalCores\": null,\r\n"
                              "  \"otherProgramsCpu\": 1.60,\r\n"
                              "  \"runs\": 3,\r\n"
                              "  \"comment\": \"caf\\u00e9 \\\"quoted\\\" \\\\ back\",\r\n"
                              "  \"customSettings\": \"\"\r\n"
                              "}\r\n");
    auto back = readSystemRecord(report);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->fields, r.fields);
    // A record is only its own report's: one left by a report deleted since, or
    // without a name, is not taken for another's.
    std::filesystem::create_directory(tmp.path() / "stale");
    for (const char* named : {"FRWb_120426_193005_2.txt", ""}) {
        const std::string other = (tmp.path() / "stale" / "other").string() + named + ".txt";
        SystemRecord stale = r;
        if (*named) stale.set("report", named);
        else stale.fields.erase(stale.fields.begin());
        ASSERT_TRUE(writeSystemRecord(systemRecordPath(other), stale, why)) << why;
        EXPECT_FALSE(readSystemRecord(other)) << named;
    }
    // Only the record is left: no scratch file beside it.
    std::size_t files = 0;
    for (const auto& e : fs::directory_iterator(tmp.folder()))
        if (e.is_regular_file()) ++files;
    EXPECT_EQ(files, 1u);

    // An existing file, or a link planted under the name, is never written.
    r.set("renderer", "other");
    EXPECT_FALSE(writeSystemRecord(path, r, why));
    EXPECT_EQ(*readSystemRecord(report)->find("renderer"), "llvmpipe (LLVM 15.0.6, 256 bits)");
    const std::string target = tmp.folder() + "elsewhere.txt";
    writeFile(target, "mine\r\n");
    const std::string linked = tmp.folder() + "FRWb_2.system.json";
    std::error_code ec;
    fs::create_symlink(target, linked, ec); // Windows may not allow it here
    if (!ec) {
        EXPECT_FALSE(writeSystemRecord(linked, r, why));
        EXPECT_EQ(readFile(target), "mine\r\n");
    }
    // A folder that is not there: nothing is left behind.
    EXPECT_FALSE(writeSystemRecord(tmp.folder() + "gone/FRWb_3.system.json", r, why));
    EXPECT_FALSE(fs::exists(tmp.folder() + "gone"));

    // Whatever is not a flat object of texts is no record.
    for (const char* bad : {"", "{", "[]", "{\"a\": [1]}", "{\"a\": {}}", "{\"a\": \"b\",}",
                            "{\"a\": \"b\"} x", "{\"a\": \"\\u00\"}", "{\"a\": \"\xff\"}"})
        EXPECT_FALSE(parseSystemRecord(bad)) << bad;
    EXPECT_TRUE(parseSystemRecord("{}"));
    EXPECT_FALSE(readSystemRecord(tmp.folder() + "FRWb_none.txt"));
}

TEST(SystemRecord, ReportJsonCarriesTheRecordOrSaysThereIsNone) {
    auto reading = parseReport(readFile(kData + "FRWb_120426_193005.txt"), "FRWb_120426_193005.txt");
    ASSERT_TRUE(reading.table) << reading.error.message();
    const std::string plain = reportJson(*reading.table);
    SystemRecord r;
    r.set("renderer", "llvmpipe (LLVM 15.0.6, 256 bits)");
    r.set("comment", std::string("caf\xe9"));
    const std::string closing = "\n}\n";
    ASSERT_EQ(plain.substr(plain.size() - closing.size()), closing);
    const std::string table = plain.substr(0, plain.size() - closing.size());
    EXPECT_EQ(reportJson(*reading.table, r),
              table + ",\n  \"systemRecorded\": true,\n  \"system\": {\"renderer\": \"llvmpipe "
                      "(LLVM 15.0.6, 256 bits)\", \"comment\": \"caf\\u00e9\"}\n}\n");
    EXPECT_EQ(reportJson(*reading.table, std::nullopt),
              table + ",\n  \"systemRecorded\": false,\n  \"system\": null\n}\n");
    // A record edited by hand past any real load: not measured in the JSON as in the text.
    for (const char* other : {"1e308", "nan", "0.15"}) {
        SystemRecord edited = r;
        edited.set(kOtherCpuKey, other);
        edited.set(kProcessorsKey, "2");
        const bool measured = machineLoad(edited).has_value();
        EXPECT_EQ(measured, std::string(other) == "0.15");
        EXPECT_EQ(reportJson(*reading.table, edited).find(kOtherCpuKey) != std::string::npos,
                  measured)
            << other;
    }
}

// Escapes of characters past U+FFFF come as surrogate pairs; the JSON written
// again must be valid UTF-8, never the pair's halves one by one (CESU-8).
TEST(SystemRecord, EscapedCharactersComeBackAsUtf8AndTheJsonStaysValid) {
    struct Case {
        const char* escaped;
        std::string text;
    };
    const Case cases[] = {
        {"\\ud800\\udc00", "\xf0\x90\x80\x80"},     // U+10000, one character
        {"\\uD83D\\uDE00", "\xf0\x9f\x98\x80"},     // either letter case
        {"\\u2192", "\xe2\x86\x92"},                // a plain character
        {"\\ud800", "\xef\xbf\xbd"},                // a lone high half: U+FFFD
        {"\\udc00x", "\xef\xbf\xbdx"},              // a lone low half
        {"\\ud800\\u0041", "\xef\xbf\xbd" "A"},     // a high half before no low one
        {"\\ud800\\ud800\\udc00", "\xef\xbf\xbd\xf0\x90\x80\x80"},
    };
    auto reading = parseReport(readFile(kData + "FRWb_120426_193005.txt"), "FRWb_120426_193005.txt");
    ASSERT_TRUE(reading.table) << reading.error.message();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.escaped);
        auto r = parseSystemRecord(std::string("{\"renderer\": \"") + c.escaped + "\"}");
        ASSERT_TRUE(r);
        EXPECT_EQ(*r->find("renderer"), c.text);
        const std::string json = reportJson(*reading.table, r);
        for (std::size_t at = 0; at < json.size();) {
            const std::size_t n = core::utf8Length(json, at);
            ASSERT_NE(n, 0u) << "not UTF-8 at byte " << at << " of " << json;
            at += n;
        }
        EXPECT_NE(json.find("\"renderer\": \"" + c.text + "\""), std::string::npos) << json;
    }
    // Bytes that only look like UTF-8 (a surrogate written raw) are read as Latin-1.
    SystemRecord raw;
    raw.set("renderer", "\xed\xa0\x80");
    EXPECT_NE(reportJson(*reading.table, raw).find("\"renderer\": \"\\u00ed\\u00a0\\u0080\""),
              std::string::npos);
}

// The watcher's file beside the dumps becomes the record's load; a run without
// it, or with a damaged one, is whole and only unmeasured. A quiet run on a
// machine that runs other tests in parallel is judged by these figures, not by
// the machine this test runs on: the threshold is a share of the processors
// over the whole play, so a quiet game measured beside one busy test process on
// two processors (0.5 of 2) is busy, which is right: the suite did load it.
TEST(SystemRecord, TheWatchersLoadIsRecordedAndJudgedBusyOnlyOverATenthOfTheProcessors) {
    struct Case {
        const char* what;
        std::string file; // FRWb_load.ini, "" for none
        std::optional<std::string> other;
        bool busy;
        std::string said;
    } cases[] = {
        {"quiet: 0.15 of 2 is 7.5 %", "seconds=100.000\r\nother processor seconds=15.000\r\nprocessors=2\r\ngovernor=schedutil\r\nload at start=0.10\r\nload at end=0.30\r\n",
         "0.15", false, "other programs used 0.1 of 2 processors during the run"},
        {"just over a tenth", "seconds=100\r\nother processor seconds=21\r\nprocessors=2\r\n", "0.21",
         true, "other programs used 0.2 of 2 processors during the run, busy"},
        {"every processor busy", "seconds=60\r\nother processor seconds=96\r\nprocessors=2\r\n", "1.60",
         true, "other programs used 1.6 of 2 processors during the run, busy"},
        {"damaged", "seconds=sixty\r\nother processor seconds=96\r\nprocessors=2\r\n", std::nullopt,
         false, ""},
        {"none", "", std::nullopt, false, ""},
    };
    for (const auto& e : cases) {
        SCOPED_TRACE(e.what);
        testing_support::TempDir tmp;
        const std::string main = tmp.folder();
        if (!e.file.empty()) writeFile(main + bench::kLoadRecordFile, e.file);
        const auto r = gatherSystemRecord(main, core::codProfile(), "FRWb_120426_193005.txt");
        ASSERT_TRUE(r.find(kRecordSchemaKey));
        EXPECT_EQ(*r.find(kRecordSchemaKey), "3");
        const std::string* other = r.find(kOtherCpuKey);
        ASSERT_EQ(other != nullptr, e.other.has_value());
        const auto load = machineLoad(r);
        ASSERT_EQ(load.has_value(), e.other.has_value());
        if (!load) continue;
        EXPECT_EQ(*other, *e.other);
        EXPECT_EQ(load->busy(), e.busy);
        EXPECT_EQ(loadText(*load), e.said);
    }
    // What the watcher writes is what the record reads.
    platform::LoadFigures f;
    f.seconds = 30;
    f.otherProcessorSeconds = 3.3;
    f.gameProcessorSeconds = 29.5;
    f.processors = 4;
    f.loadAtEnd = 1.25;
    const auto back = bench::parseLoadRecord(bench::loadRecordLines(f));
    ASSERT_TRUE(back);
    EXPECT_DOUBLE_EQ(back->otherProcessors(), 0.11);
    EXPECT_EQ(back->processors, 4);
    EXPECT_FALSE(back->loadAtStart);
    EXPECT_DOUBLE_EQ(*back->loadAtEnd, 1.25);
}

// One reading of a load file: whatever the file holds, the report's text (read
// from the record) and the .system.json written from it say the same, measured
// with the same figure or not measured at all. A figure past any real watch
// used to be "not measured" in the text and a 300-digit number in the JSON.
TEST(SystemRecord, ALoadFileIsReadOneWayByTheTextAndTheJson) {
    struct Case {
        const char* what;
        std::string seconds, other;
        std::optional<std::string> json; // otherProgramsCpu as written; nothing: absent
        std::string text;
    } cases[] = {
        {"normal", "100", "15", "0.15", "other programs used 0.1 of 2 processors during the run"},
        {"largest double", "100", "1e308", std::nullopt, kLoadNotMeasured},
        {"past the largest figure", "100", "1e13", std::nullopt, kLoadNotMeasured},
        {"infinite", "100", "inf", std::nullopt, kLoadNotMeasured},
        {"not a number", "100", "nan", std::nullopt, kLoadNotMeasured},
        {"negative", "100", "-1", std::nullopt, kLoadNotMeasured},
        {"negative zero", "100", "-0", "0.00", "other programs used 0.0 of 2 processors during the run"},
        {"a share made huge by a tiny watch", "1e-300", "1", std::nullopt, kLoadNotMeasured},
        {"the largest figure", "1e12", "1e12", "1.00",
         "other programs used 1.0 of 2 processors during the run, busy"},
    };
    for (const auto& e : cases) {
        SCOPED_TRACE(e.what);
        testing_support::TempDir tmp;
        const std::string main = tmp.folder();
        writeFile(main + bench::kLoadRecordFile, "seconds=" + e.seconds +
                                                     "\r\nother processor seconds=" + e.other +
                                                     "\r\nprocessors=2\r\n");
        const std::string report = main + "FRWb_120426_193005.txt";
        const auto gathered = gatherSystemRecord(main, core::codProfile(), "FRWb_120426_193005.txt");
        std::string why;
        ASSERT_TRUE(writeSystemRecord(systemRecordPath(report), gathered, why)) << why;
        const std::string file = readFile(systemRecordPath(report));
        EXPECT_EQ(file.find("\"otherProgramsCpu\": " + e.json.value_or("") +
                            (e.json ? ",\r\n" : "")) != std::string::npos,
                  e.json.has_value())
            << file;
        // The text as the report shows it, of the record as gathered and as read back.
        const auto back = readSystemRecord(report);
        ASSERT_TRUE(back);
        for (const SystemRecord* r : {&gathered, &*back}) {
            const auto load = machineLoad(*r);
            EXPECT_EQ(load ? loadText(*load) : std::string(kLoadNotMeasured), e.text);
        }
    }
    // The rule itself, on the texts a file may hold.
    const std::pair<std::string, std::optional<double>> figures[] = {
        {"15.000", 15.0}, {"0", 0.0}, {"-0", 0.0}, {"1e12", 1e12}, {"1.0000001e12", std::nullopt},
        {"1e308", std::nullopt}, {"1e400", std::nullopt}, {"inf", std::nullopt},
        {"nan", std::nullopt}, {"-0.001", std::nullopt}, {"", std::nullopt},
        {"15x", std::nullopt}, {std::string(33, '1'), std::nullopt},
    };
    for (const auto& [text, expected] : figures) {
        SCOPED_TRACE(text);
        const auto got = bench::loadFigure(text);
        ASSERT_EQ(got.has_value(), expected.has_value());
        if (got) {
            EXPECT_EQ(*got, *expected);
            EXPECT_FALSE(std::signbit(*got));
        }
    }
}

// The archive's list (the window's combo box, framewise-cli list) names reports
// only: the records kept beside each one are part of it.
TEST(SystemRecord, TheArchiveListsReportsNotTheRecordsBesideThem) {
    testing_support::TempDir tmp;
    const std::string app = tmp.folder();
    fs::create_directories(resultsFolder(app));
    for (const char* name : {"FRWb_120426_193005.txt", "FRWb_120426_193005.system.json",
                             "FRWb_120426_193005.frames.json", "FRWb_120526_101500.txt"})
        writeFile(fs::path(resultsFolder(app)) / name, "x\r\n");
    EXPECT_EQ(archivedReports(app),
              (std::vector<std::string>{resultsFolder(app) + "FRWb_120526_101500.txt",
                                        resultsFolder(app) + "FRWb_120426_193005.txt"}));
}

// The engine's version cvar printed alone, as the real engine and the stand-in
// print it (the real one "the default" after a value it never changed), and the
// screen the last mode line names.
TEST(SystemRecord, VersionFromItsOwnDumpAndTheScreenFromTheModeLine) {
    struct Case {
        const char* dump;
        std::optional<std::string> version;
    };
    const Case cases[] = {
        {"]\\version\n\"version\" is:\"ioq3 1.36+u20221123.70d07d9+dfsg-1/Debian linux-x86_64 "
         "Jan  8 2023^7\", the default\n",
         "ioq3 1.36+u20221123.70d07d9+dfsg-1/Debian linux-x86_64 Jan  8 2023"},
        {"\"version\" is:\"gamesim 1.2 sim-x86 win-x86 Dec  4 2026^7\" default:\"gamesim 1.2 "
         "sim-x86 win-x86 Dec  4 2026^7\"\n",
         "gamesim 1.2 sim-x86 win-x86 Dec  4 2026"},
        {"\"version\" is:\"^1red^7 build\"\n", "red build"},
        // The dump of the real engine: no colour codes, the line broken at the
        // console's width.
        {"\"version\" is:\"ioq3 1.36+u20221123.70d07d9+dfsg-1/Debian linux-x86_64\nJan  8 "
         "2023\"\n",
         "ioq3 1.36+u20221123.70d07d9+dfsg-1/Debian linux-x86_64 Jan  8 2023"},
        {"\"version\" is:\"never closed\n", std::nullopt},
        {"Unknown command \"version\"\n", std::nullopt},
        {"\"versions\" is:\"1^7\"\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(versionFromCvarDump(c.dump, "version"), c.version) << c.dump;

    EXPECT_EQ(rendererFromDumps({readFile(kData + "engine_renderer_dump.txt")}, kModeMarker).screen,
              "windowed");
    EXPECT_EQ(rendererFromDumps({"MODE: 3, 640 x 480 windowed hz:N/A\n",
                                 "MODE: -1, 1920 x 1080 fullscreen hz:60\n"},
                                kModeMarker)
                  .screen,
              "full screen");
    EXPECT_EQ(rendererFromDumps({"116 frames, 2.4 seconds: 48.0 fps\n"}, kModeMarker).screen, "");

    // OpenArena's record takes the version from its own dump; Call of Duty, whose
    // engine has no such cvar, reads none there.
    testing_support::TempDir tmp;
    const std::string main = tmp.folder();
    writeFile(main + "FRWb_version.txt", cases[0].dump);
    writeFile(main + "FRWb_condump_list.ini", "FRWb_3.lo\r\n");
    writeFile(main + "FRWb_3.lo.txt", "MODE: 3, 640 x 480 fullscreen hz:N/A\n");
    const auto oa = gatherSystemRecord(main, core::openArenaProfile(), "FRWb_120426_193005.txt");
    EXPECT_EQ(*oa.find("game"), "OpenArena");
    EXPECT_EQ(*oa.find("game version"), *cases[0].version);
    EXPECT_EQ(*oa.find("screen"), "full screen");
    const auto cod = gatherSystemRecord(main, core::codProfile(), "FRWb_120426_193005.txt");
    EXPECT_EQ(*cod.find("game version"), "");
}

// Records the tool wrote before schema 3 (tests/data/results/old_records: the
// bytes the writer of the time made) read to the values they were written
// with, and a record read from any schema is written again as schema 3 and
// read back to the same values.
TEST(SystemRecord, RecordsOfEverySchemaReadToTheirValues) {
    struct Case {
        const char* file;
        const char* schema; // nothing: the record had none
        std::vector<std::pair<std::string, std::string>> values;
    };
    const Case cases[] = {
        {"schema1.system.json",
         nullptr,
         {{"report", "FRWb_120426_193005.txt"},
          {"Framewise version", "1.4.0"},
          {"renderer", "llvmpipe (LLVM 15.0.6, 256 bits)"},
          {"GL extensions length", "7804"},
          {"logical cores", "12"},
          {"memory", "15947 MiB"},
          {"display", "1920x1080"},
          {"runs", "3"},
          {"comment", "caf\xe9 \"quiet\" \\ night\t"},
          {"custom settings", "seta r_picmip \"0\"; seta cg_fov \"90\""}}},
        {"schema2.system.json",
         "2",
         {{"renderer", "Radeon \xe2\x86\x92 RX"},
          {kOtherCpuKey, "1.60"},
          {kProcessorsKey, "2"},
          {kWatchedKey, "41"},
          {kGovernorKey, "schedutil"},
          {kLoadStartKey, "0.52"},
          {kLoadEndKey, ""},
          {"dump mode", "one per dump"},
          {"comment", "caf\xe9 \"quiet\" \\ night\t"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const auto old = parseSystemRecord(readFile(kData + "old_records/" + c.file));
        ASSERT_TRUE(old);
        for (const auto& [key, value] : c.values) {
            ASSERT_TRUE(old->find(key)) << key;
            EXPECT_EQ(*old->find(key), value) << key;
        }
        const std::string* schema = old->find(kRecordSchemaKey);
        EXPECT_EQ(schema ? std::optional(*schema) : std::nullopt,
                  c.schema ? std::optional<std::string>(c.schema) : std::nullopt);
        EXPECT_EQ(old->fields.size(), c.schema ? 30u : 23u);

        const std::string again = systemRecordJson(*old);
        const auto doc = nlohmann::json::parse(again);
        EXPECT_EQ(doc["schema"], 3);
        EXPECT_EQ(doc["runs"], 3);
        EXPECT_EQ(doc["memoryMiB"], 15947);
        EXPECT_EQ(doc["glExtensionsLength"], 7804);
        EXPECT_TRUE(doc.contains("customSettings"));
        auto back = parseSystemRecord(again);
        ASSERT_TRUE(back);
        SystemRecord expected = *old;
        expected.set(kRecordSchemaKey, kRecordSchema);
        EXPECT_EQ(back->fields, expected.fields);
    }
}

// However a record is damaged, reading it neither throws nor stops the report:
// it is absent, or what it holds is read as text.
TEST(SystemRecord, AWrongTypeOrDamagedRecordIsAbsentNeverThrown) {
    const std::string cases[] = {
        "{\"schema\": 3, \"runs\": true, \"memoryMiB\": -1.5, \"otherProgramsCpu\": \"x\"}",
        "{\"schema\": \"three\", \"processors\": 1e400}",
        "{\"report\": null}",
        "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]",
        "{\"a\": \"\\ud800\\u00e9\"}",
        std::string(100000, '['),
    };
    for (const auto& text : cases) {
        SCOPED_TRACE(text.substr(0, 60));
        std::optional<SystemRecord> r;
        EXPECT_NO_THROW(r = parseSystemRecord(text));
        if (r) EXPECT_NO_THROW(machineLoad(*r));
    }
    const auto typed = parseSystemRecord(cases[0]);
    ASSERT_TRUE(typed);
    EXPECT_EQ(*typed->find("runs"), "true");
    EXPECT_EQ(*typed->find(kOtherCpuKey), "x");
    EXPECT_FALSE(machineLoad(*typed));
}
