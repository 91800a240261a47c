#pragma once
// The scripts that make the game play the demo at every chosen resolution and
// level without user input: one continuation script per level, which sets the
// dump variables, and one master script shared by all levels.
#include "bench/choices.h"

#include <string>
#include <vector>

namespace bench {

inline constexpr const char* kMasterScriptFile = "FRWb_master.cfg";

// The frame-time log of a play that no report holds: the warm-up play of each
// resolution writes here, so that it never overwrites a measured run's log.
inline constexpr const char* kWarmUpLogFile = "FRWb_warmup.log";

// The frame-time log of the run-th play (from 1) whose result goes into dump:
// "FRWb_3_1lo_1.log", "FRWb_3lo_2.log" when three runs share a dump.
std::string frameLogName(const std::string& dump, int run);

// The dump of the engine's version cvar alone (the game's extension added); it
// names no level, so no report reads it as results.
inline constexpr const char* kVersionDumpFile = "FRWb_version";

struct ContinuationScript {
    std::vector<std::string> lines;
    std::vector<std::string> dumpFiles; // the dumps its variables name, in dump-list order
};

// dumpExtension ends the name each condump is given (the game's files), not the
// names of the dump list. frameLogCvar, when given, is the game's cvar that names
// a play's frame-time log: each run's log variable is set to name its own file.
// versionCvar, when given, is printed alone and dumped into kVersionDumpFile before
// the plays begin.
ContinuationScript continuationScript(Level level, const RunChoices& choices,
                                      const std::string& dumpExtension = "",
                                      const std::string& frameLogCvar = "",
                                      const std::string& versionCvar = "");

// With frameLogCvar, each measured play first names its log through its
// continuation script's variable, and the warm-up play names kWarmUpLogFile.
std::vector<std::string> masterScriptLines(const RunChoices& choices,
                                           const std::string& frameLogCvar = "");

// Every console dump the chain makes the game write, in the order of the dump list.
std::vector<std::string> dumpFileNames(const RunChoices& choices);

} // namespace bench
