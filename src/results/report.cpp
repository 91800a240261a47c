#include "results/report.h"

#include "results/messages.h"
#include "results/report_labels.h"
#include "bench/config_backup.h"
#include "bench/levels.h"
#include "bench/run_record.h"
#include "core/folders.h"
#include "core/textfile.h"

#include <algorithm>
#include <array>
#include <unordered_set>

namespace results {

namespace {

using namespace labels;
static_assert(kLevelHeaders.size() == kRows);
constexpr const char* kLineEnd = "\r\n";

// The value of a count line: digits after leading blanks, blanks after them allowed.
std::optional<int> countOf(const std::string& line) {
    std::size_t i = 0;
    while (i < line.size() && line[i] == ' ')
        ++i;
    int value = 0, digits = 0;
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
        if (++digits > 6) return std::nullopt; // no record counts that high
        value = value * 10 + (line[i] - '0');
    }
    if (digits == 0) return std::nullopt;
    for (; i < line.size(); ++i)
        if (line[i] != ' ') return std::nullopt;
    return value;
}

// RUN's names are some 30 characters; one far longer than any it writes is no
// name of its, and a disk may never take it with its companions' endings.
constexpr std::size_t kLongestReportName = 120;

bool isReportName(const std::string& name) {
    const std::string ending = ".txt";
    return core::isPlainName(name) && name.rfind(bench::kToolFilePrefix, 0) == 0 &&
           name.size() <= kLongestReportName &&
           name.size() > ending.size() + 5 &&
           name.compare(name.size() - ending.size(), ending.size(), ending) == 0;
}

std::string lineRef(std::size_t index, const char* field) {
    return "line " + std::to_string(index + 1) + " (" + field + ")";
}

// The dump list's entries that can name a dump of this run: plain names of the
// main folder, each once, of a detail level. The others are never opened and
// are named in faults ("names ...; ..."), empty when there are none.
struct ListEntries {
    std::vector<std::string> names;
    std::string faults;
};

ListEntries checkedEntries(const std::vector<std::string>& lines) {
    ListEntries out;
    std::vector<std::string> faults;
    std::unordered_set<std::string> seen;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& name = lines[i];
        const std::string at = "line " + std::to_string(i + 1) + ", \"" + name + "\", ";
        if (!core::isPlainName(name))
            faults.push_back(at + "is not a file name of the main folder");
        else if (!seen.insert(name).second)
            faults.push_back(at + "names a dump a second time");
        else if (!bench::isLevelDumpName(name))
            faults.push_back(at + "names no detail level's dump");
        else
            out.names.push_back(name);
    }
    if (faults.empty()) {
        if (out.names.empty()) out.faults = "names no console dump at all";
        return out;
    }
    out.faults = "has entries that were not read: ";
    for (std::size_t i = 0; i < faults.size(); ++i)
        out.faults += (i == 0 ? "" : "; ") + faults[i];
    return out;
}

// The settings the game went past without writing their dumps.
std::optional<std::string> missedMessage(const std::vector<MissedDump>& missed) {
    if (missed.empty()) return std::nullopt;
    std::string names, settings;
    for (const auto& m : missed) {
        names += (names.empty() ? "" : ", ") + m.name;
        if (settings.find(m.setting) == std::string::npos)
            settings += (settings.empty() ? "" : ", ") + m.setting;
    }
    return std::string(kMissedDump) + names + ". The game went on past " +
           (missed.size() == 1 ? "it" : "them") + ", so the later settings were compiled; " +
           settings + (missed.size() == 1 ? " has" : " have") + " no figure of " +
           (missed.size() == 1 ? "that play." : "those plays.");
}

} // namespace

RecordReading parseRunRecord(const std::vector<std::string>& lines, RecordPart part) {
    RecordReading out;
    RunRecord rec;
    std::size_t at = 0;
    // Each read checks that the line is there, so no count can run past the file.
    auto next = [&](const char* field, std::string& into) {
        if (at >= lines.size()) {
            out.fault = "it ends before " + lineRef(at, field);
            return false;
        }
        into = lines[at++];
        return true;
    };
    auto count = [&](const char* field, int& into) {
        std::string text;
        if (!next(field, text)) return false;
        auto value = countOf(text);
        if (!value) {
            out.fault = lineRef(at - 1, field) + " is \"" + text + "\", not a number";
            return false;
        }
        into = *value;
        return true;
    };

    std::string modeLine;
    int levelCount = 0, resolutionCount = 0;
    if (!next("the dump mode", modeLine) || !next("the demo", rec.demo) ||
        !count("the number of detail levels", levelCount))
        return out;
    rec.mode = dumpModeOf(modeLine);
    for (int i = 0; i < levelCount; ++i)
        if (!next("a detail level", rec.levels.emplace_back())) return out;
    if (!count("the number of resolutions", resolutionCount)) return out;
    for (int i = 0; i < resolutionCount; ++i)
        if (!next("a resolution", rec.resolutions.emplace_back())) return out;
    if (!next("the number of runs", rec.runsLine)) return out;
    const std::size_t runsIndex = at - 1;
    rec.runs = countOf(rec.runsLine).value_or(0);
    if (rec.mode == DumpMode::OnePerDump && rec.runs < 1) {
        out.fault = lineRef(runsIndex, "the number of runs") + " is \"" + rec.runsLine +
                    "\", not a number of runs";
        return out;
    }
    if (part == RecordPart::Setup) {
        out.record = std::move(rec);
        return out;
    }
    if (!next("the report name", rec.reportName) || !next("the start time", rec.startTime) ||
        !next("the comment", rec.comment))
        return out;

    // The report is written into the main folder and removed with the tool's files,
    // so its name must be one of them, and never that of another of them.
    if (!isReportName(rec.reportName)) {
        out.fault = lineRef(runsIndex + 1, "the report name") + " is \"" + rec.reportName +
                    "\", not a file name of the form " + bench::kToolFilePrefix + "....txt";
        return out;
    }
    out.record = std::move(rec);
    return out;
}

std::string reportHeader(const RunRecord& rec) {
    std::string r;
    auto line = [&r](const std::string& text) { r += text + kLineEnd; };
    line(kTitleLine);
    line("");
    line(kFile + rec.reportName);
    line(kStart + rec.startTime);
    line(kComment + rec.comment);
    line(" ");
    line(kSetup);
    line(kRule);
    line(kDemo + rec.demo);
    r += kLevels;
    for (const auto& level : rec.levels)
        r += level + " ";
    line(" ");
    r += kResolutions;
    for (std::size_t i = 0; i < rec.resolutions.size(); ++i) {
        r += rec.resolutions[i] + " ";
        if (i + 1 == kResolutionsPerLine) r += kLineEnd;
    }
    r += kLineEnd;
    line(kRuns + rec.runsLine + kTimes);
    line("");
    return r;
}

CompiledReport compileReport(const std::string& mainFolder, core::Dialogs& dialogs,
                             const core::GameProfile& game) {
    CompiledReport out;
    const std::string recordName = bench::kRunRecordFile;
    std::string why;
    auto lines = core::readLines(core::fsPath(mainFolder + recordName), &why);
    RecordReading reading;
    if (lines)
        reading = parseRunRecord(*lines);
    else
        reading.fault = why;
    if (!reading.record) {
        out.cannotCompile = kDamagedRecord + recordName + " is damaged: " + reading.fault + ".";
        out.outcome = core::Outcome::Damaged;
        return out;
    }
    const RunRecord& rec = *reading.record;

    // A list whose lines end with LF alone reads as one line naming no dump: a
    // report from it would hold no results and look complete.
    if (auto list = core::readAll(core::fsPath(mainFolder + bench::kDumpListFile))) {
        for (std::size_t i = 0; i < list->size(); ++i) {
            if ((*list)[i] == '\n' && (i == 0 || (*list)[i - 1] != '\r')) {
                out.cannotCompile = kDumpListTrouble + std::string(bench::kDumpListFile) +
                                    " has lines ended by a line feed alone (not CR LF), so no "
                                    "console dump could be read from it.";
                out.outcome = core::Outcome::Damaged;
                return out;
            }
        }
    }
    auto listLines = core::readLines(core::fsPath(mainFolder + bench::kDumpListFile), &why);
    if (!listLines) {
        out.cannotCompile = kDumpListTrouble + std::string(bench::kDumpListFile) +
                            " could not be read (" + why + "), so no console dump could be found.";
        out.outcome = core::Outcome::Damaged;
        return out;
    }
    const ListEntries entries = checkedEntries(*listLines);
    const auto table = dumpTableFromLines(entries.names, dumpPlaces(game));
    out.name = rec.reportName;
    out.text = reportHeader(rec);
    const DumpFolder dumps(mainFolder, game);

    // Where each listed dump stands in the order the game writes them, to tell a
    // dump the game skipped from the point where it stopped.
    std::array<std::size_t, kRows> firstPresentAfter{}; // per row: 1 + last present place
    bool presentInLaterRow = false;
    std::array<bool, kRows> laterRowPresent{};
    for (std::size_t row = kRows; row-- > 0;) {
        laterRowPresent[row] = presentInLaterRow;
        for (std::size_t place = 0; place < table.rows[row].size(); ++place)
            if (dumps.present(table.rows[row][place])) firstPresentAfter[row] = place + 1;
        presentInLaterRow = presentInLaterRow || firstPresentAfter[row] > 0;
    }
    for (std::size_t row = 0; row < kRows; ++row) {
        if (table.rows[row].empty()) continue;
        out.text += kLineEnd;
        out.text += kLevelHeaders[row];
        out.text += kLineEnd;
        RowContext context;
        context.resolutions = rec.resolutions;
        context.laterPresent = [&, row](std::size_t place) {
            return laterRowPresent[row] || firstPresentAfter[row] > place + 1;
        };
        if (WriteResultLines(table.rows[row], rec.mode, rec.runs, dumps, out.text, dialogs,
                             out.dumps, row, &context) == RowResult::Stopped) {
            out.outcome = core::Outcome::CutShort;
            break;
        }
    }

    if (!entries.faults.empty()) {
        core::tell(dialogs, kDumpListTrouble + std::string(bench::kDumpListFile) + " " +
                                entries.faults + ".");
        core::raise(out.outcome, core::Outcome::Damaged);
    }
    if (auto missed = missedMessage(out.dumps.missed)) {
        core::tell(dialogs, *missed);
        core::raise(out.outcome, core::Outcome::Damaged);
    }
    // A dump of the game's that the list does not name is in no report.
    for (const auto& file : bench::measuredFiles(mainFolder)) {
        const std::string ext = game.dumpExtension;
        if (file.ends_with(".log") || !file.ends_with(ext)) continue;
        const std::string name = file.substr(0, file.size() - ext.size());
        if (std::find(entries.names.begin(), entries.names.end(), name) == entries.names.end())
            out.dumps.skipped.push_back(
                {name, std::string("is not named in ") + bench::kDumpListFile +
                           ", so no setting of the report is its"});
    }

    if (auto skipped = skippedMessage(out.dumps.skipped)) {
        core::tell(dialogs, *skipped);
        core::raise(out.outcome, core::Outcome::Damaged);
    }
    if (auto leftOut = leftOutMessage(table)) {
        core::tell(dialogs, *leftOut);
        core::raise(out.outcome, core::Outcome::Damaged);
    }
    return out;
}

} // namespace results
