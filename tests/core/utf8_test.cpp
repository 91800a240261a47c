#include "core/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Utf8, OnlyWellFormedSequencesCount) {
    struct Case {
        std::string bytes;
        std::size_t length;
    };
    const Case cases[] = {
        {"A", 1},
        {"\xc3\xa9", 2},           // é
        {"\xe2\x86\x92", 3},       // →
        {"\xf0\x90\x80\x80", 4},   // U+10000
        {"\xf4\x8f\xbf\xbf", 4},   // U+10FFFF
        {"\xed\xa0\x80", 0},       // a surrogate, as CESU-8 writes one
        {"\xc0\xaf", 0},           // over-long "/"
        {"\xe0\x80\xaf", 0},       // over-long "/"
        {"\xf0\x80\x80\xaf", 0},   // over-long "/"
        {"\xf4\x90\x80\x80", 0},   // past U+10FFFF
        {"\x80", 0},               // a continuation alone
        {"\xe2\x86", 0},           // cut short
        {"\xe9t\xe9", 0},          // Latin-1
    };
    for (const auto& c : cases)
        EXPECT_EQ(core::utf8Length(c.bytes, 0), c.length) << testing::PrintToString(c.bytes);
}

// A system record or report from another computer may hold anything; a terminal
// must get text, never a command.
TEST(Utf8, PrintableTextShowsControlsAndKeepsText) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)\n\tok", "llvmpipe (LLVM 15.0.6, 256 bits)\n\tok"},
        {"\x1b[2J\x1b]0;owned\x07", "\\x1b[2J\\x1b]0;owned\\x07"}, // clear screen, retitle
        {std::string("a\0b", 3), "a\\x00b"},
        {"del\x7f", "del\\x7f"},
        {"\xc2\x9b" "31m", "\\x9b31m"}, // CSI as a C1 character
        {"\x9b" "31m", "\\x9b31m"},     // and as a raw byte
        {"caf\xc3\xa9 \xe2\x86\x92 \xf0\x9f\x98\x80", "caf\xc3\xa9 \xe2\x86\x92 \xf0\x9f\x98\x80"},
        {"caf\xe9", "caf\xc3\xa9"},                    // Latin-1, as the JSON reads it
        {"\xed\xa0\x80", "\xc3\xad" "\xc2\xa0" "\\x80"},    // CESU-8: never passed on raw
    };
    for (const auto& c : cases)
        EXPECT_EQ(core::printableText(c.in), c.out) << testing::PrintToString(c.in);
}

} // namespace
