// The tool's JSON layout over nlohmann-json: figures keep their digits, 8-bit
// text comes back as its bytes, and no text read from disk throws.
#include "results/json_doc.h"
#include "results/record_file.h"
#include "support/fakes.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>

using namespace results;

TEST(JsonDoc, FiguresKeepTheirDigitsAndTextItsBytes) {
    struct Case {
        Json value;
        std::string written;
    };
    const Case cases[] = {
        {decimal("47.73"), "47.73"},       // never 47.729999999999997
        {decimal("47.70"), "47.70"},       // trailing zero kept
        {decimal("0.006400"), "0.006400"},
        {decimal("50"), "50"},             // not 50.0
        {decimal("-0.5"), "-0.5"},
        {decimal("1.2.3"), "\"1.2.3\""},   // not a number: text
        {decimal(" 1"), "\" 1\""},
        {decimal(""), "\"\""},
        {Json(std::string("caf\xe9")), "\"caf\\u00e9\""},       // 8-bit text, byte by byte
        {Json(std::string("caf\xc3\xa9")), "\"caf\xc3\xa9\""}, // UTF-8 as it is
        {Json(std::numeric_limits<double>::infinity()), "null"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        const std::string doc = writeJson(Json{{"v", c.value}});
        EXPECT_EQ(doc, "{\n  \"v\": " + c.written + "\n}\n");
        const auto back = readJson(doc);
        ASSERT_TRUE(back);
        if (c.value.is_string()) {
            EXPECT_EQ((*back)["v"], c.value);
        }
    }
    EXPECT_DOUBLE_EQ((*readJson(writeJson(Json{{"v", decimal("47.73")}})))["v"].get<double>(), 47.73);
}

TEST(JsonDoc, OpenAndCompactListsAndEverythingElseOnOneLine) {
    const Json doc = {{"rows", {{{"a", 1}, {"b", {1, 2}}}, {{"a", 2}, {"ms", {3, 4}}}}},
                      {"none", Json::array()},
                      {"inline", {"x", "y"}}};
    EXPECT_EQ(writeJson(doc, {{"rows"}, {"ms"}}),
              "{\n"
              "  \"rows\": [\n"
              "    {\"a\": 1, \"b\": [1, 2]},\n"
              "    {\"a\": 2, \"ms\": [3,4]}\n"
              "  ],\n"
              "  \"none\": [],\n"
              "  \"inline\": [\"x\", \"y\"]\n"
              "}\n");
}

TEST(JsonDoc, ReadingNeverThrows) {
    const std::string cases[] = {"",           "{",          "{\"a\": \"\\ud800\"}", "[1, 2,]",
                                 "{\"a\": \"\x01\"}", "\xff",    std::string(200, '['),
                                 "{\"a\": \"\\u00\"}", "nul",  "{\"a\": 1e999}"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.substr(0, 40));
        EXPECT_NO_THROW((void)readJson(c));
    }
    EXPECT_FALSE(readJson(std::string(200, '[') + std::string(200, ']')));
    EXPECT_EQ((*readJson("{\"a\": \"\\ud800x\"}"))["a"], "\xef\xbf\xbdx");
    const Json wrong = Json::parse(R"({"n": "7", "t": 7, "o": {}})");
    EXPECT_FALSE(numberOf(memberOf(wrong, "n")));
    EXPECT_EQ(textOf(memberOf(wrong, "t")), "7");
    EXPECT_FALSE(textOf(memberOf(wrong, "o")));
    EXPECT_FALSE(memberOf(Json::array(), "n"));
}

// A record beside a report is written whole as a new file with CR LF lines, and
// what already stands under its name is never changed: the system record refuses
// any such file, the frame-time record takes its own bytes as already written.
TEST(RecordBesideReport, IsWrittenNewAndNeverOverAnotherFile) {
    using testing_support::readFile;
    using testing_support::writeFile;
    const std::string json = "{\n  \"schema\": 3\n}";
    const std::string bytes = "{\r\n  \"schema\": 3\r\n}\r\n";
    struct Case {
        const char* name;
        std::optional<std::string> before; // what stands under the name first
        WhenTaken taken;
        bool written;
        const char* why; // when not written
    };
    const Case cases[] = {
        {"a free name", std::nullopt, WhenTaken::Refuse, true, ""},
        {"a free name, same-bytes rule", std::nullopt, WhenTaken::SameBytesDone, true, ""},
        {"its own bytes, refused", bytes, WhenTaken::Refuse, false, "taken"},
        {"its own bytes, an earlier try", bytes, WhenTaken::SameBytesDone, true, ""},
        {"another file", std::string("{}\r\n"), WhenTaken::Refuse, false, "taken"},
        {"another file, same-bytes rule", std::string("{}\r\n"), WhenTaken::SameBytesDone, false,
         "taken"},
        {"the same text with LF ends", json + "\n", WhenTaken::SameBytesDone, false, "taken"},
    };
    for (const auto& c : cases) {
        testing_support::TempDir tmp;
        const auto path = tmp.path() / "FRWb_3.system.json";
        if (c.before) writeFile(path, *c.before);
        std::string why;
        EXPECT_EQ(writeRecordBesideReport(path.string(), json, c.taken, "taken", why), c.written)
            << c.name;
        if (!c.written) EXPECT_EQ(why, c.why) << c.name;
        EXPECT_EQ(readFile(path), c.before ? *c.before : bytes) << c.name;
        // Nothing is left beside it under a scratch name.
        EXPECT_EQ(testing_support::namesIn(tmp.path()),
                  std::vector<std::string>{"FRWb_3.system.json"})
            << c.name;
    }
    // A folder that is not there: nothing written, and the system's reason.
    testing_support::TempDir tmp;
    std::string why;
    EXPECT_FALSE(writeRecordBesideReport((tmp.path() / "gone" / "r.json").string(), json,
                                         WhenTaken::SameBytesDone, "taken", why));
    EXPECT_FALSE(why.empty());
    EXPECT_NE(why, "taken");
}
