#pragma once
// The documents the command line prints of reports, as nlohmann-json trees, so
// that a report's JSON takes the system record and the frame times without
// being cut open as text.
#include "results/json_doc.h"
#include "reports/report_reader.h"

#include <optional>
#include <string>

namespace results {
struct SystemRecord;
}

namespace reports {

// The layout of the report's document: its lines and settings one a line.
const results::JsonLayout& reportLayout();
// reportJson's document.
results::Json reportObject(const ReportTable& table);
// A figure or average as the report wrote it (".5", "12.", "050") as a JSON
// number with its digits.
results::Json jsonFigure(const std::string& figure);
// A width, height or count as the number it is; text that is none stays text.
results::Json jsonSize(const std::string& s);
// reportObject with "systemRecorded" and "system" after its fields.
results::Json reportWithSystem(const ReportTable& table, const std::optional<results::SystemRecord>& system);
// The record's fields as text, in its order, for a report's or comparison's "system".
results::Json systemObject(const results::SystemRecord& record);

} // namespace reports
