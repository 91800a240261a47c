// framewise-cli compare: archived reports setting by setting, with a verdict.
#include "cli/commands.h"

#include "core/utf8.h"
#include "reports/report_chart.h"

#include <algorithm>

namespace cli {

namespace {

// The parser binds to these fields, so addCompareCommand keeps them in a shared_ptr that the run
// lambda also holds, keeping them alive until parsing and the run are done.
struct CompareOptions {
    std::vector<std::string> files;
    bool csv = false, json = false;
    reports::CompareOptions compare;
    std::string busy;
};

int compare(const CompareOptions& o, Services& s, std::ostream& err) {
    Context ctx(s, err);
    reports::CompareOptions options = o.compare;
    options.busy = busyLimitOf(o.busy);
    std::vector<reports::ReportTable> tables;
    std::vector<std::string> paths;
    bool unreadable = false;
    for (const auto& file : o.files) {
        // Each path is kept even when its report cannot be read. The early return below means
        // tables and paths are always aligned one to one when they reach compareAll.
        paths.push_back(reportPath(file, s.resultsHome()));
        auto reading = reports::readReport(paths.back());
        if (!reading.table) {
            ctx.say("Not a readable Framewise report: " + reading.error.message());
            unreadable = true;
            continue;
        }
        tables.push_back(std::move(*reading.table));
    }
    // Every report that cannot be read is named before the comparison is refused.
    if (unreadable) return kBadReport;
    if (!options.baseline.empty()) {
        // Resolved as FILES are, so that the same name yields the same path. The match below is by
        // string, so a file named in two different ways will not match.
        options.baseline = reportPath(options.baseline, s.resultsHome());
        if (std::find(paths.begin(), paths.end(), options.baseline) == paths.end())
            return ctx.bad("--baseline: \"" + options.baseline +
                           "\" is not one of the reports compared; give one of them.");
    }
    // Each report's system record and frame times are found from its path.
    const auto c = reports::compareAll(tables, paths, reports::systemsOf(paths), options,
                                       reports::frameTimesOf(paths));
    // JSON is written as it is, while text and CSV are passed through printableText.
    if (o.json)
        s.out << plainLines(reports::comparisonJson(c));
    else
        s.out << core::printableText(
            plainLines(o.csv ? reports::comparisonCsv(c) : reports::comparisonText(c)));
    s.out.flush();
    return kOk;
}

} // namespace

Subcommand addCompareCommand(CLI::App& app) {
    auto o = std::make_shared<CompareOptions>();
    auto* command = app.add_subcommand(
        "compare", "Compare archived reports setting by setting, earliest first: each one's "
                   "mean, spread and change against the baseline, with a verdict (faster, "
                   "slower, within noise).");
    command->add_option("FILES", o->files, "two or more reports: paths, or names from list")
        ->required()
        ->expected(2, -1);
    command->add_option("--baseline", o->compare.baseline,
                        "the report the others are judged against, as given in FILES "
                        "(default: the one started first, so that changes read before to "
                        "after)");
    command
        ->add_option("--min-change", o->compare.minChange,
                     "the smallest change of the averages, in per cent, that is called faster "
                     "or slower; a smaller one is within noise")
        ->check(CLI::Range(0.0, 1000.0))
        ->capture_default_str();
    addBusyAboveOption(command, o->busy);
    auto* csvFlag = command->add_flag("--csv", o->csv, "as CSV");
    // --json and --csv cannot both be given; the parser refuses the pair.
    command->add_flag("--json", o->json, "as JSON")->excludes(csvFlag);
    // Lists only the statuses compare returns.
    command->footer(statusTable({kOk, kBadOptions, kBadReport}));
    return {command, [o](Services& s, std::ostream& err) { return compare(*o, s, err); }};
}

} // namespace cli
