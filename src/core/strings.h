#pragma once
// The small text helpers every layer reaches for. Letter case here is ASCII's
// alone: the names compared with it (options, program and file names, report
// labels) are ASCII, and a byte of another script is kept as it is.
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

namespace core {

inline std::string lower(std::string s) {
    for (auto& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

inline bool startsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

// Without the blanks (spaces only) at either end.
inline std::string trimBlanks(std::string_view s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(s.substr(first, s.find_last_not_of(' ') - first + 1));
}

inline std::string joined(const std::vector<std::string>& items, std::string_view between) {
    std::string s;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) s += between;
        s += items[i];
    }
    return s;
}

} // namespace core
