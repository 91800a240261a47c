/*
 * Turns the watcher's load figures into "name=value" lines and back, and writes or reads those
 * lines as a file in the main folder. Every figure read back passes through loadFigure, the one
 * check on what counts as a load figure. parseLoadRecord needs seconds, other processor seconds
 * and processors, and gives the two per-program processor seconds 0 when they are missing.
 * writeLoadRecord and readLoadRecord only join the folder to kLoadRecordFile and hand the lines to
 * the text file helpers.
 */
#include "bench/load_record.h"

#include "core/folders.h"
#include "core/numbers.h"
#include "core/textfile.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace bench {

namespace {

std::string figure(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    return buf;
}

} // namespace

std::optional<double> loadFigure(double value) {
    // isfinite must come first: a NaN fails both comparisons and would otherwise pass as a figure.
    if (!std::isfinite(value) || value < 0 || value > kLargestLoadFigure) return std::nullopt;
    return value + 0.0; // -0 is 0: "-0.00" would be shown otherwise
}

std::optional<double> loadFigure(std::string_view text) {
    // Longer text is refused before any parsing.
    if (text.size() > 32) return std::nullopt;
    const auto v = core::strictNumber(text);
    if (!v) return std::nullopt;
    return loadFigure(*v);
}

std::vector<std::string> loadRecordLines(const platform::LoadFigures& f) {
    std::vector<std::string> lines{
        "seconds=" + figure(f.seconds),
        "other processor seconds=" + figure(f.otherProcessorSeconds),
        "game processor seconds=" + figure(f.gameProcessorSeconds),
        "watcher processor seconds=" + figure(f.watcherProcessorSeconds),
        "processors=" + std::to_string(f.processors),
        "governor=" + f.governor,
    };
    if (f.loadAtStart) lines.push_back("load at start=" + figure(*f.loadAtStart));
    if (f.loadAtEnd) lines.push_back("load at end=" + figure(*f.loadAtEnd));
    return lines;
}

std::optional<platform::LoadFigures> parseLoadRecord(const std::vector<std::string>& lines) {
    std::map<std::string, std::string> values;
    for (const auto& line : lines) {
        const auto eq = line.find('=');
        // Lines without '=' are skipped. The value is everything after the first '=', and a key
        // given twice keeps its last value.
        if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
    }
    // A missing key and a value that is no load figure both give nothing, so they are treated
    // alike.
    auto get = [&](const char* key) {
        const auto it = values.find(key);
        return it == values.end() ? std::nullopt : loadFigure(it->second);
    };
    const auto seconds = get("seconds"), other = get("other processor seconds"),
               processors = get("processors");
    // processors must also be a whole number from 1 to 100000: "4" passes, while "4.5" or "0"
    // makes the whole record unreadable. seconds must be above zero because it is the watched
    // time.
    if (!seconds || !other || !processors || *seconds <= 0 || *processors < 1 ||
        *processors > 100000 || *processors != std::floor(*processors))
        return std::nullopt;
    platform::LoadFigures f;
    f.seconds = *seconds;
    f.otherProcessorSeconds = *other;
    f.processors = static_cast<int>(*processors);
    // These two are optional; a missing or bad one counts as 0 rather than rejecting the record.
    f.gameProcessorSeconds = get("game processor seconds").value_or(0);
    f.watcherProcessorSeconds = get("watcher processor seconds").value_or(0);
    // The governor is taken as text, unchecked; when it is absent it keeps its default.
    if (auto g = values.find("governor"); g != values.end()) f.governor = g->second;
    f.loadAtStart = get("load at start");
    f.loadAtEnd = get("load at end");
    // The share the report shows: a tiny watched time makes any other figure huge.
    if (!loadFigure(f.otherProcessors())) return std::nullopt;
    return f;
}

bool writeLoadRecord(const std::string& mainFolder, const platform::LoadFigures& figures,
                     std::string& why) {
    return core::writeLines(core::fsPath(mainFolder + kLoadRecordFile), loadRecordLines(figures),
                            &why);
}

std::optional<platform::LoadFigures> readLoadRecord(const std::string& mainFolder) {
    auto lines = core::readLines(core::fsPath(mainFolder + kLoadRecordFile));
    if (!lines) return std::nullopt;
    return parseLoadRecord(*lines);
}

} // namespace bench
