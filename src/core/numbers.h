#pragma once
// Reading a number from text that must be a number and nothing else: a figure
// of a report, a load file, a record or a console line. One reader, so that
// every file the tool reads back takes the same texts as numbers; each caller
// adds its own bounds (finite, not negative, at most so large).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace core {

// The number the whole text spells as the C library reads one (std::strtod:
// blanks before it, a sign, a point, an exponent, "inf", "nan" and hexadecimal
// included); nothing when the text is empty or anything at all follows the
// number, a blank or a NUL byte included.
std::optional<double> strictNumber(std::string_view text);

// The whole number the text spells in decimal digits alone, when it has at
// least one and at most maxDigits of them (no sign, blank or point); nothing
// otherwise. maxDigits stays below 20, so the value always fits.
std::optional<std::uint64_t> strictDigits(std::string_view text, std::size_t maxDigits);

} // namespace core
