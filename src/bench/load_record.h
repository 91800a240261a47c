#pragma once
// What the watcher measured while the game played, left beside the run's other
// files for Generate Results to put in the system record. A tool file like the
// others (FRWb_...): set aside with a damaged run, removed at clean-up. A run
// without it, or with a damaged one, is whole: its load is only unmeasured.
#include "platform/machine_load.h"

#include <optional>
#include <string>
#include <vector>

namespace bench {

inline constexpr const char* kLoadRecordFile = "FRWb_load.ini";

// "name=value" lines, CR LF.
std::vector<std::string> loadRecordLines(const platform::LoadFigures& figures);
// Nothing when a needed figure is missing or not a number.
std::optional<platform::LoadFigures> parseLoadRecord(const std::vector<std::string>& lines);

// Written whole into mainFolder; false, with why, when it could not be.
bool writeLoadRecord(const std::string& mainFolder, const platform::LoadFigures& figures,
                     std::string& why);
std::optional<platform::LoadFigures> readLoadRecord(const std::string& mainFolder);

} // namespace bench
