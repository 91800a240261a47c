// framewise-cli list: the archived reports, in the window's order.
#include "cli/commands.h"

#include "core/utf8.h"
#include "reports/report_chart.h"
#include "results/archive_list.h"
#include "results/json_doc.h"

namespace cli {

namespace {

// Each archived report on one line: its file, demo, start time and comment; a
// file that is not a readable report still shows, with why.
int list(bool json, Services& s) {
    // Each name shown is the part of a path after this folder's length, which is the plain name
    // that report finds through reportPath.
    const std::string folder = results::resultsFolder(s.resultsHome());
    std::vector<std::string> items;
    results::Json reports = results::Json::array();
    // The archive's order is kept in the output.
    for (const auto& path : results::archivedReports(s.resultsHome())) {
        const std::string name = path.substr(folder.size());
        auto reading = reports::readReport(path);
        if (json) {
            results::Json item = {{"file", name}};
            if (reading.table) {
                const auto& t = *reading.table;
                const std::string iso = reports::isoStartTime(t);
                item["demo"] = t.demo;
                item["startTime"] = t.startTime;
                // A start time with no ISO form is written as JSON null rather than an empty
                // string.
                item["startTimeIso"] = iso.empty() ? results::Json() : results::Json(iso);
                item["comment"] = t.comment;
                item["complete"] = !t.incomplete();
            } else {
                // An unreadable file is still listed, with the reason in place of its fields.
                item["error"] = reading.error.what;
            }
            reports.push_back(std::move(item));
        } else if (reading.table) {
            const auto& t = *reading.table;
            items.push_back(name + "  " + t.demo + "  " + t.startTime + "  " + t.comment +
                            (t.incomplete() ? "  (incomplete)" : ""));
        } else {
            items.push_back(name + "  (not readable: " + reading.error.what + ")");
        }
    }
    if (json) {
        const results::Json doc = {{"schema", reports::kReportJsonSchema}, {"reports", reports}};
        s.out << results::writeJson(doc, {{"reports"}, {}});
    } else {
        for (const auto& item : items)
            s.out << core::printableText(plainLines(item)) << "\n";
    }
    s.out.flush();
    return kOk;
}

} // namespace

Subcommand addListCommand(CLI::App& app) {
    auto json = std::make_shared<bool>(false);
    auto* command = app.add_subcommand(
        "list", "List the archived reports, in the window's order: one line each with its "
                "file, demo, start time and comment.");
    command->add_flag("--json", *json, "as JSON");
    command->footer(statusTable({kOk, kBadOptions}));
    return {command, [json](Services& s, std::ostream&) { return list(*json, s); }};
}

} // namespace cli
