// The tool's JSON layout over nlohmann-json: figures keep their digits, 8-bit
// text comes back as its bytes, and no text read from disk throws.
#include "results/json_doc.h"

#include <gtest/gtest.h>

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
