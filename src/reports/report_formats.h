#pragma once
// A report's table shown with the records beside it: the system that measured
// it and its frame times, as the command line prints them (text, CSV, JSON).
#include "reports/report_reader.h"
#include "results/frame_times.h"
#include "results/system_record.h"

#include <optional>
#include <string>

namespace reports {

// The report's JSON with what measured it: "systemRecorded" true and "system"
// the record's object, or false and null for a report without one.
std::string reportJson(const ReportTable& table, const std::optional<results::SystemRecord>& system);
// Lines for the command line's report, one per whole line of the report: the
// average beside the lows and the other figures; or kNoFrameTimes alone when
// the report has no frame-time record.
std::string frameTimesText(const ReportTable& table, const std::optional<results::FrameTimesRecord>& record);

// The report's JSON with what measured it (as reportJson with the system
// record) and "frameTimes": one entry per setting with its figures and each
// run's (without the frame times themselves), or null and "frameTimesNote"
// when there is no record.
std::string reportJson(const ReportTable& table, const std::optional<results::SystemRecord>& system,
                       const std::optional<results::FrameTimesRecord>& record);

// The report's CSV with the setting's frame-time columns after its own; as it
// was when there is no record.
std::string withFrameTimesCsv(const std::string& reportCsvText, const ReportTable& table,
                              const std::optional<results::FrameTimesRecord>& record);

} // namespace reports
