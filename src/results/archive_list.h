#pragma once
// The archive: the results folder where every compiled report is kept, and its
// listing. The window's list, the chart's comparison and the command line all
// take it from here, so that they show the same reports in the same order.
#include <string>
#include <vector>

namespace results {

// Combo_Results' first entry, which stands for no report.
inline constexpr const char* kPlaceholder = "Previously Generated Results";

// appFolder + "User Results" + separator.
std::string resultsFolder(const std::string& appFolder);

// The full path of every report of the results folder, newest first by
// listedBefore. A missing folder gives none.
std::vector<std::string> archivedReports(const std::string& appFolder);

// The entries of Combo_Results: the placeholder, then archivedReports.
std::vector<std::string> archiveItems(const std::string& appFolder);

// The one order of reports (paths): by the moment the name holds
// (FRWb_mmddyy_hhmmss.txt, or _2, _3 ... for a later one of the same second),
// the later first, so that _10 follows _9 and January follows December; names
// that are not the tool's after all of those, kept as they were.
bool listedBefore(const std::string& a, const std::string& b);

// The order a comparison reads, before to after: the tool's names by their
// moment, the earlier first; names that are not the tool's after all of those,
// kept as they were, since nothing tells when they were made.
bool startedBefore(const std::string& a, const std::string& b);

// Of reports (paths), the one started last, by listedBefore. Names that are
// not the tool's are passed over; none of the tool's gives "".
std::string newestReport(const std::vector<std::string>& reports);

// The preview of a report's text: every line after a line end, so the box
// starts with an empty line.
std::string previewText(const std::string& report);

} // namespace results
