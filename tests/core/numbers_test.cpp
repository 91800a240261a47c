// The one reader of numbers in text: exactly the texts it takes, as every file
// the tool reads back relies on them.
#include "core/numbers.h"

#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

TEST(StrictNumber, TakesAWholeNumberAndNothingAfterIt) {
    struct Case {
        std::string text;
        std::optional<double> value; // nothing: refused; NAN stands for any NaN
    };
    const Case cases[] = {
        {"47.7", 47.7},        {"0", 0.0},
        {"-0.5", -0.5},        {"+3", 3.0},
        {"1e2", 100.0},        {".5", 0.5},
        {"5.", 5.0},           {"0x10", 16.0}, // strtod's hexadecimal
        {" 12", 12.0},                         // blanks before the number, as strtod skips them
        {"inf", INFINITY},                     // the callers that want a finite figure say so
        {"nan", NAN},          {"", std::nullopt},
        {" ", std::nullopt},   {"12 ", std::nullopt}, // a blank after it
        {"12x", std::nullopt}, {"1,5", std::nullopt},
        {"--1", std::nullopt}, {std::string("1\0", 2), std::nullopt}, // a NUL byte inside the text
        {"fps", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto v = core::strictNumber(c.text);
        ASSERT_EQ(v.has_value(), c.value.has_value()) << '"' << c.text << '"';
        if (!v) continue;
        if (std::isnan(*c.value))
            EXPECT_TRUE(std::isnan(*v)) << c.text;
        else
            EXPECT_EQ(*v, *c.value) << c.text;
    }
}

TEST(StrictDigits, TakesDecimalDigitsAloneUpToTheirLimit) {
    struct Case {
        std::string text;
        std::size_t maxDigits;
        std::optional<std::uint64_t> value;
    };
    const Case cases[] = {
        {"0", 1, 0},
        {"640", 9, 640},
        {"007", 3, 7},
        {"123456789", 9, 123456789},
        {"1234567890", 9, std::nullopt}, // one digit too many
        {"999999999999999", 15, 999999999999999},
        {"1000000000000000", 15, std::nullopt},
        {"9999999999999999999", 19, 9999999999999999999u},
        {"", 9, std::nullopt},
        {"-1", 9, std::nullopt},
        {"+1", 9, std::nullopt},
        {" 1", 9, std::nullopt},
        {"1 ", 9, std::nullopt},
        {"1.0", 9, std::nullopt},
        {"1e3", 9, std::nullopt},
        {"0x1", 9, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(core::strictDigits(c.text, c.maxDigits), c.value)
            << '"' << c.text << "\" " << c.maxDigits;
}

} // namespace
