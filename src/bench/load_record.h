#pragma once
// What the watcher measured while the game played, left beside the run's other
// files for Generate Results to put in the system record. A tool file like the
// others (FRWb_...): set aside with a damaged run, removed at clean-up. A run
// without it, or with a damaged one, is whole: its load is only unmeasured.
#include "platform/machine_load.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

inline constexpr const char* kLoadRecordFile = "FRWb_load.ini";

// No watched play comes near it: a million processors busy for a million seconds.
inline constexpr double kLargestLoadFigure = 1e12;

// What a figure of the machine's load is, wherever it is read: the load file at
// compile time, the system record's load read back for the report's text, the
// chart and the JSON. A number that is finite, not negative and no larger than
// kLargestLoadFigure; nothing otherwise, and then the load counts as not
// measured. One rule, so that no two outputs read one file two ways.
std::optional<double> loadFigure(double value);
// The same for a figure as text: the whole text a number (at most 32 characters).
std::optional<double> loadFigure(std::string_view text);

// "name=value" lines, CR LF.
std::vector<std::string> loadRecordLines(const platform::LoadFigures& figures);
// Nothing when a needed figure is missing or not a load figure, or when other
// programs' share of the processors (LoadFigures::otherProcessors) is not one.
std::optional<platform::LoadFigures> parseLoadRecord(const std::vector<std::string>& lines);

// Written whole into mainFolder; false, with why, when it could not be.
bool writeLoadRecord(const std::string& mainFolder, const platform::LoadFigures& figures,
                     std::string& why);
std::optional<platform::LoadFigures> readLoadRecord(const std::string& mainFolder);

} // namespace bench
