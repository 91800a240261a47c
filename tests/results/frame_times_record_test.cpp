// The frame-time record beside a report: written as schema 3 (widths and
// heights as numbers, each figure with its fixed decimals, CR LF lines), and
// read from any schema the tool has written, damaged ones absent, never thrown.
#include "results/frame_times.h"

#include "support/fakes.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace results;
using testing_support::readFile;

namespace {
// The fixture folder's path is joined directly to a relative name below, so the macro's value must
// end with a folder separator.
const std::string kData = FRAMEWISE_RESULTS_DATA;

// One setting with two runs: one that was measured and holds three frame times, and one that has
// no figures and gives a reason instead.
FrameTimesRecord small() {
    FrameFigures f;
    f.frames = 3;
    // The values fill frames, seconds, fps, minMs, avgMs, maxMs and sdMs in that order. The ties
    // 20.25 and 6.25 are written with one decimal as 20.2 and 6.2.
    f.engine = {3, 0.1, 50.0, 14, 20.25, 33, 6.25};
    f.low1Fps = 30.3030303;
    f.p99Ms = 33;
    f.slowestMs = 33;
    f.stutterFrames = 1;
    f.stutterShare = 1.0 / 3;
    // The measured run leaves its reason empty. The other run has no figures and no frame times,
    // so it is written with only its run number, log and reason.
    RunFrameTimes played{1, "FRWb_con1_1.log", f, "", {14, 33, 18}};
    RunFrameTimes none{2, "FRWb_con1_2.log", std::nullopt, "the game wrote no frame-time log", {}};
    FrameTimesRecord r;
    r.report = "FRWb_120426_193005.txt";
    // Width and height are held as text but written as JSON numbers, 640 and 480.
    r.settings.push_back({"Normal", "640", "480", f, {played, none}});
    return r;
}
} // namespace

TEST(FrameTimesRecord, WrittenAsSchemaThreeWithItsDecimalsAndReadBack) {
    const std::string json = frameTimesJson(small());
    // The same figures object is written once for the setting and again inside the played run.
    // Each field has its own decimals: low1Fps has four (30.3030), stutterShare four (1/3 as
    // 0.3333), p99Ms one (33.0), and slowestMs none (33).
    EXPECT_EQ(json,
              "{\n"
              "  \"report\": \"FRWb_120426_193005.txt\",\n"
              "  \"schema\": 3,\n"
              "  \"settings\": [\n"
              "    {\"level\": \"Normal\", \"width\": 640, \"height\": 480, \"figures\": {\"frames\": 3, "
              "\"lastFramesOnly\": false, \"engine\": {\"frames\": 3, \"seconds\": 0.1, \"fps\": 50.0, "
              "\"minMs\": 14.0, \"avgMs\": 20.2, \"maxMs\": 33.0, \"sdMs\": 6.2}, \"low1Fps\": 30.3030, "
              "\"low01Fps\": null, \"p99Ms\": 33.0, \"slowestMs\": 33, \"stutterFrames\": 1, "
              "\"stutterShare\": 0.3333}, \"runs\": [\n"
              "      {\"run\": 1, \"log\": \"FRWb_con1_1.log\", \"frames\": 3, \"lastFramesOnly\": false, "
              "\"engine\": {\"frames\": 3, \"seconds\": 0.1, \"fps\": 50.0, \"minMs\": 14.0, \"avgMs\": "
              "20.2, \"maxMs\": 33.0, \"sdMs\": 6.2}, \"low1Fps\": 30.3030, \"low01Fps\": null, "
              "\"p99Ms\": 33.0, \"slowestMs\": 33, \"stutterFrames\": 1, \"stutterShare\": 0.3333, "
              "\"frameMs\": [14,33,18]},\n"
              "      {\"run\": 2, \"log\": \"FRWb_con1_2.log\", \"missing\": \"the game wrote no "
              "frame-time log\"}\n"
              "    ]}\n"
              "  ]\n"
              "}\n");
    // The four written decimals parse back to 30.303, so the stored value has lost its digits past
    // the fourth.
    EXPECT_EQ(nlohmann::json::parse(json)["settings"][0]["figures"]["low1Fps"], 30.303);
    const auto back = parseFrameTimes(json);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->settings.size(), 1u);
    const auto& s = back->settings[0];
    // Reading turns the numeric width and height back into the strings they were held as.
    EXPECT_EQ(s.width, "640");
    EXPECT_EQ(s.height, "480");
    ASSERT_EQ(s.runs.size(), 2u);
    EXPECT_EQ(s.runs[0].frameMs, (std::vector<int>{14, 33, 18}));
    ASSERT_TRUE(s.runs[0].figures && s.runs[0].figures->low1Fps);
    EXPECT_DOUBLE_EQ(*s.runs[0].figures->low1Fps, 30.303);
    EXPECT_EQ(s.runs[1].missing, "the game wrote no frame-time log");
    // The text a record read back is written as is the text it was read from.
    EXPECT_EQ(frameTimesJson(*back), json);
}

// A record written before schema 3 (the bytes the writer of the time made)
// reads to the values it was written with.
TEST(FrameTimesRecord, ARecordWithoutSchemaReadsToItsValues) {
    // The fixture has no schema member, so the reader must recognise the older layout from its
    // fields alone.
    const auto old = parseFrameTimes(readFile(kData + "old_records/unnumbered.frames.json"));
    ASSERT_TRUE(old);
    EXPECT_EQ(old->report, "FRWb_120426_193005.txt");
    ASSERT_EQ(old->settings.size(), 3u);
    struct Setting {
        const char *level, *width, *height;
        bool figures;
        std::size_t runs;
    };
    // The Custom setting has no figures of its own; its one run is expected to carry the
    // missing-log reason checked below.
    const Setting expected[] = {
        {"Normal", "640", "480", true, 2}, {"Custom", "1024", "768", false, 1}, {"High", "800", "600", true, 1}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i].level);
        const auto& s = old->settings[i];
        EXPECT_EQ(s.level, expected[i].level);
        EXPECT_EQ(s.width, expected[i].width);
        EXPECT_EQ(s.height, expected[i].height);
        EXPECT_EQ(s.figures.has_value(), expected[i].figures);
        EXPECT_EQ(s.runs.size(), expected[i].runs);
    }
    const auto& run = old->settings[0].runs[0];
    ASSERT_TRUE(run.figures);
    EXPECT_EQ(run.log, "FRWb_con1_1.log");
    EXPECT_EQ(run.figures->frames, 5u);
    EXPECT_DOUBLE_EQ(run.figures->engine.avgMs, 20.2);
    EXPECT_DOUBLE_EQ(*run.figures->low1Fps, 30.303);
    EXPECT_FALSE(run.figures->low01Fps);
    EXPECT_EQ(run.frameMs, (std::vector<int>{14, 16, 33, 18, 20}));
    EXPECT_TRUE(old->settings[2].figures->lastFramesOnly);
    EXPECT_EQ(old->settings[1].runs[0].missing, "the game wrote no frame-time log");
}

TEST(FrameTimesRecord, AWrongTypeOrDamagedRecordIsAbsentNeverThrown) {
    // The cases are empty text, a report that is not text, settings given as an object, settings
    // entries of the wrong kinds with out-of-range numbers, and 1,048,576 unclosed brackets.
    const std::string cases[] = {
        "",
        "{\"report\": 1}",
        "{\"report\": \"a\", \"settings\": {}}",
        "{\"report\": \"a\", \"settings\": [1, \"x\", {\"width\": [], \"runs\": 3}, "
        "{\"runs\": [1, {\"run\": -5, \"frames\": 1e300, \"frameMs\": [\"x\", -1, 1e99], "
        "\"engine\": 7, \"slowestMs\": 1e20}]}]}",
        std::string(1 << 20, '['),
    };
    for (const auto& text : cases) {
        SCOPED_TRACE(text.substr(0, 60));
        std::optional<FrameTimesRecord> r;
        EXPECT_NO_THROW(r = parseFrameTimes(text));
        // A record that was read must also be writable without throwing, whatever odd values it
        // kept.
        if (r) EXPECT_NO_THROW(frameTimesJson(*r));
    }
    // The damaged fourth case still yields a record. Its four settings entries all keep their
    // places, even those that were a number or a string.
    const auto odd = parseFrameTimes(cases[3]);
    ASSERT_TRUE(odd);
    ASSERT_EQ(odd->settings.size(), 4u);
    ASSERT_EQ(odd->settings[3].runs.size(), 2u);
    // The entries "x", -1 and 1e99 each become 0, so the list keeps its length of three.
    EXPECT_EQ(odd->settings[3].runs[1].frameMs, (std::vector<int>{0, 0, 0}));
}
