#pragma once
// The tool's JSON, built and read with nlohmann-json and written in the tool's
// own layout: a document's members one a line, indented by two, and each value
// on one line with ", " and ": " between its parts, save the lists a layout
// opens one element a line. Readers of the command line's output and the
// records beside the reports have always seen this layout.
#include <nlohmann/json.hpp>

#include <optional>
#include <set>
#include <string>

namespace results {

using Json = nlohmann::ordered_json;

// A number written with exactly these digits ("47.70", "0.2500"): a figure keeps
// the decimals it was given, never 47.729999. Text that is not a JSON number
// stays text.
Json decimal(const std::string& text);

struct JsonLayout {
    std::set<std::string> open;    // lists under these keys: one element a line
    std::set<std::string> compact; // lists under these keys: "," alone between elements
};

// The document, ending in a newline (LF). Text that is not UTF-8 is 8-bit text:
// each of its bytes past 7F is written \u00XX, as readJson gives it back.
std::string writeJson(const Json& document, const JsonLayout& layout = {});

// The document of a text; nothing for text that is not one JSON document, or
// that nests deeper than any record the tool writes. An escape \u0080 to \u00FF
// stands for that byte of 8-bit text, as the tool writes it; an escape of half
// a surrogate pair with no other half stands for U+FFFD, as it always has.
std::optional<Json> readJson(const std::string& text);

// Safe looks into a document read from disk: wrong types are absent, never thrown.
const Json* memberOf(const Json& object, const char* key);
std::optional<double> numberOf(const Json* value);
// A text value as is; a number as its digits; nothing for anything else.
std::optional<std::string> textOf(const Json* value);

} // namespace results
