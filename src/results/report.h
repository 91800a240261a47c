#pragma once
// The report of one benchmark: its header and setup block from the run record,
// then one block of result lines per detail level.
#include "core/dialogs.h"
#include "core/outcome.h"
#include "results/dumps.h"

#include <optional>
#include <string>
#include <vector>

namespace results {

struct RunRecord {
    DumpMode mode = DumpMode::OnePerDump;
    std::string demo;
    std::vector<std::string> levels;
    std::vector<std::string> resolutions;
    std::string runsLine; // copied into the report as written
    int runs = 0;         // its value
    std::string reportName;
    std::string startTime;
    std::string comment;
};

struct RecordReading {
    std::optional<RunRecord> record;
    std::string fault; // what is wrong with the record when there is none
};

// Reads the record's fields at their fixed positions. A count that is not a
// number, a record that ends early, a report name that is not a plain
// "FRWb_....txt" name, or (one per dump) no runs, make it damaged. The setup
// alone is the record up to its number of runs: what the export reads.
enum class RecordPart { Whole, Setup };
RecordReading parseRunRecord(const std::vector<std::string>& lines,
                             RecordPart part = RecordPart::Whole);

// Report lines 1 to 13, each ended by CR LF.
std::string reportHeader(const RunRecord& record);

struct CompiledReport {
    std::string name; // empty when no report can be made
    std::string text; // the report's bytes; a stop may leave the last line unended
    // No report can be made from the run's files (a damaged run record, a dump list
    // that cannot be read as one): why, in a sentence told to the player. Nothing
    // has been told then; the caller sets the run aside.
    std::string cannotCompile;
    DumpNotes dumps;
    // Done, Damaged (a dump left out, the list naming too many, or no report at
    // all) or CutShort (the game stopped before its last dump).
    core::Outcome outcome = core::Outcome::Done;
};

// Reads the run record, dump list and dumps of mainFolder and builds the report in
// memory. What it finds wrong in the dumps has been told by the time it returns,
// except that no report can be made at all (cannotCompile); nothing is written.
CompiledReport compileReport(const std::string& mainFolder, core::Dialogs& dialogs,
                             const core::GameProfile& game);

} // namespace results
