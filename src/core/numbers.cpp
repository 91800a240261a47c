/*
 * Reads whole texts as numbers: a double through std::strtod, an unsigned value digit by digit.
 * Any character left over means nothing is returned.
 */
#include "core/numbers.h"

#include <cstdlib>
#include <string>

namespace core {

std::optional<double> strictNumber(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const std::string copy(text); // strtod needs the end of the text
    char* end = nullptr;
    const double v = std::strtod(copy.c_str(), &end);
    // An embedded NUL ends strtod early, so end falls short of the copy's end.
    if (end != copy.c_str() + copy.size()) return std::nullopt;
    return v;
}

std::optional<std::uint64_t> strictDigits(std::string_view text, std::size_t maxDigits) {
    // Nineteen digits stay below 2^64, so v cannot overflow in the loop.
    if (text.empty() || text.size() > maxDigits || text.size() > 19) return std::nullopt;
    std::uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return v;
}

} // namespace core
