// framewise-cli report: one archived report as a table, CSV or JSON.
#include "cli/commands.h"

#include "core/folders.h"
#include "core/utf8.h"
#include "platform/files.h"
#include "reports/detail_costs.h"
#include "reports/report_formats.h"
#include "results/archive_list.h"
#include "results/frame_times.h"
#include "results/system_record.h"

#include <filesystem>
#include <system_error>

namespace cli {

namespace {

// busy holds the --busy-above text as given; busyLimitOf parses it inside report.
struct ReportOptions {
    std::string file;
    bool csv = false, json = false, costs = false;
    std::string busy;
};

int report(const ReportOptions& o, Services& s, std::ostream& err) {
    Context ctx(s, err);
    // The busy limit is parsed before the report is read.
    const reports::BusyLimit busy = busyLimitOf(o.busy);
    // A plain name not found in the current folder is taken from the archive.
    const std::string path = reportPath(o.file, s.resultsHome());
    auto reading = reports::readReport(path);
    if (!reading.table) {
        ctx.say("Not a readable Framewise report: " + reading.error.message());
        std::error_code ec;
        // The archive hint is added only for a plain name that exists nowhere, so a file that
        // exists but cannot be read gets only the first message.
        if (core::isPlainName(o.file) && !std::filesystem::exists(core::fsPath(path), ec))
            ctx.say("\"" + o.file + "\" is neither in this folder nor in the archive " +
                    results::resultsFolder(s.resultsHome()) +
                    ". framewise-cli list names the archived reports.");
        // Every unreadable report ends with kBadReport, whatever the reason.
        return kBadReport;
    }
    const auto& t = *reading.table;
    // Text read from files goes to a terminal: shown, never obeyed. The JSON escapes its own.
    const auto frames = results::readFrameTimes(path);
    if (o.json)
        s.out << plainLines(reports::reportJson(t, results::readSystemRecord(path), frames));
    else
        s.out << core::printableText(plainLines(
            o.csv ? reports::withFrameTimesCsv(reports::reportCsv(t), t, frames)
                  : reports::reportText(t)));
    // What measured it, after the table a reader reads; the frame times beside
    // the averages before it.
    if (!o.csv && !o.json) {
        s.out << measuredText(t, path, busy);
        if (o.costs) {
            // The system record is read again here for the load that the costs are set against;
            // with no record, the load is nullopt.
            const auto system = results::readSystemRecord(path);
            const auto load = system ? results::machineLoad(*system) : std::nullopt;
            s.out << "\n"
                  << core::printableText(reports::detailCostsText(
                         reports::detailCosts(t, frames), load, busy, "--busy-above"));
        }
    }
    s.out.flush();
    return kOk;
}

} // namespace

Subcommand addReportCommand(CLI::App& app) {
    auto o = std::make_shared<ReportOptions>();
    auto* command = app.add_subcommand(
        "report", "Print an archived report as a table: one row per detail level and "
                  "resolution with each run's figure and the average.");
    // FILE may be a path or a bare name that list printed.
    command->add_option("FILE", o->file, "the report: a path, or a name from list")->required();
    auto* csvFlag = command->add_flag("--csv", o->csv, "as CSV");
    // --csv and --json cannot be given together, and --costs excludes both of them.
    auto* jsonFlag = command->add_flag("--json", o->json, "as JSON")->excludes(csvFlag);
    command
        ->add_flag("--costs", o->costs,
                   "also what each level costs against the first level run at its resolution, "
                   "and each resolution against its level's smallest, for the average and the 1% low")
        ->excludes(csvFlag)
        ->excludes(jsonFlag);
    addBusyAboveOption(command, o->busy);
    command->footer(statusTable({kOk, kBadOptions, kBadReport}));
    return {command, [o](Services& s, std::ostream& err) { return report(*o, s, err); }};
}

} // namespace cli
