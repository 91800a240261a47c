#pragma once
// UTF-8 as the tool reads and shows it: strict decoding, and text made safe to
// print on a terminal.
#include <cstddef>
#include <string>
#include <string_view>

namespace core {

// The length of the UTF-8 sequence at s[at]; 0 when it is not a valid one
// (a stray continuation byte, an over-long form, a surrogate, past U+10FFFF,
// or cut short).
std::size_t utf8Length(std::string_view s, std::size_t at);

// Appends the code point as UTF-8; a surrogate or one past U+10FFFF as U+FFFD.
void appendUtf8(std::string& out, char32_t code);

// The text as it may be printed on a terminal: UTF-8 throughout (a byte that is
// not part of a valid sequence read as Latin-1, as the JSON reads such text),
// and every control character other than line end and tab shown as "\xNN", so
// that text read from a file can never clear the screen, retitle the window or
// carry a NUL.
std::string printableText(std::string_view text);

} // namespace core
