/*
 * Builds the command line's JSON, text and CSV of a report together with the records beside it.
 * reportWithSystem adds the system record to reportObject's tree, and both reportJson overloads
 * write that tree with reportLayout; the second also adds a "frameTimes" array. frameTimesText and
 * withFrameTimesCsv walk the table's rows and look up each complete row's setting in the
 * frame-time record by level, width and height. withFrameTimesCsv also relies on the report CSV
 * holding one line per row, in the table's order.
 */
#include "reports/report_formats.h"

#include "core/frame_times.h"
#include "reports/report_json.h"

#include <vector>

namespace reports {

using namespace results;

// Copies the record's fields as text, but keeps the kOtherCpuKey field only when machineLoad reads
// a load from the record.
Json systemObject(const SystemRecord& record) {
    Json out = Json::object();
    // A load figure the text calls "not measured" is no figure here either: one
    // reading of the record for both.
    const bool loadMeasured = machineLoad(record).has_value();
    for (const auto& [name, value] : record.fields)
        if (loadMeasured || name != kOtherCpuKey) out[name] = value;
    return out;
}

std::string reportJson(const ReportTable& table, const std::optional<SystemRecord>& system) {
    return writeJson(reportWithSystem(table, system), reportLayout());
}

Json reportWithSystem(const ReportTable& table, const std::optional<SystemRecord>& system) {
    Json out = reportObject(table);
    // Both keys are always written, so a report without a record reads false and null rather than
    // lacking them.
    out["systemRecorded"] = system.has_value();
    out["system"] = system ? systemObject(*system) : Json();
    return out;
}

namespace {

// A row's setting as "High 1024x768", built from its level, width and height.
std::string settingLabel(const ReportRow& row) {
    return row.level + " " + row.width + "x" + row.height;
}

} // namespace

std::string frameTimesText(const ReportTable& table, const std::optional<FrameTimesRecord>& record) {
    // Without a record, the whole text is the one kNoFrameTimes line.
    if (!record) return std::string(core::kNoFrameTimes) + "\n";
    std::string out = "FRAME TIMES:\n";
    for (const auto& row : table.rows) {
        // A row cut short by a stop gets no line here.
        if (!row.complete) continue;
        // The average falls back to the first figure for a single run written without one, and to
        // "-" for a row with no figure.
        out += "  " + settingLabel(row) + ": average " +
               (row.average.empty() ? (row.figures.empty() ? "-" : row.figures.front())
                                    : row.average) +
               " fps, ";
        const auto* s = record->find(row.level, row.width, row.height);
        // A setting the record lacks, or holds without figures, is still listed with its average.
        if (!s || !s->figures) {
            out += "no frame-time log\n";
            continue;
        }
        out += frameFiguresText(*s->figures) + "\n";
    }
    return out;
}

std::string reportJson(const ReportTable& table, const std::optional<SystemRecord>& system,
                       const std::optional<FrameTimesRecord>& record) {
    Json out = reportWithSystem(table, system);
    // Without a record "frameTimes" is null and the note says why, so the key is present either
    // way.
    if (!record) {
        out["frameTimes"] = nullptr;
        out["frameTimesNote"] = core::kNoFrameTimes;
        return writeJson(out, reportLayout());
    }
    // Widths and heights as numbers, as the rows give them.
    out["frameTimes"] = Json::array();
    for (const auto& s : record->settings) {
        Json setting = Json::object();
        setting["level"] = s.level;
        setting["width"] = jsonSize(s.width);
        setting["height"] = jsonSize(s.height);
        setting["figures"] = s.figures ? frameFiguresJson(*s.figures) : Json();
        setting["runs"] = Json::array();
        // Each run carries either its own figures, added into the run's object, or the record's
        // note of why it has none.
        for (const auto& r : s.runs) {
            Json run = {{"run", r.run}};
            if (r.figures)
                addFrameFiguresJson(run, *r.figures);
            else
                run["missing"] = r.missing;
            setting["runs"].push_back(std::move(run));
        }
        out["frameTimes"].push_back(std::move(setting));
    }
    return writeJson(out, reportLayout());
}

std::string withFrameTimesCsv(const std::string& reportCsvText, const ReportTable& table,
                              const std::optional<FrameTimesRecord>& record) {
    if (!record) return reportCsvText;
    // The report's CSV has a header line, then one line per row of the table in
    // order, then one per setting that did not run.
    std::vector<std::string> lines;
    // Splits at CR LF and skips the two separator bytes each time, so a header and one row each
    // ended by CR LF give two lines and no empty third one.
    for (std::size_t at = 0; at < reportCsvText.size();) {
        auto end = reportCsvText.find("\r\n", at);
        if (end == std::string::npos) end = reportCsvText.size();
        lines.push_back(reportCsvText.substr(at, end - at));
        at = end + 2;
    }
    if (lines.empty()) return reportCsvText;
    const std::string empty = ",,,,,,,,,,,";
    lines[0] += ",low1Fps,low01Fps,engineMinMs,engineAvgMs,engineMaxMs,engineSdMs,p99Ms,"
                "slowestMs,stutterFrames,stutterShare,loggedFrames,frameTimesCover";
    // Line i stands for table.rows[i - 1]. The lines past the rows (settings that did not run) and
    // the lines of cut-short rows get empty cells in place of the frame-time figures.
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const SettingFrameTimes* s = nullptr;
        if (i - 1 < table.rows.size() && table.rows[i - 1].complete)
            s = record->find(table.rows[i - 1].level, table.rows[i - 1].width,
                             table.rows[i - 1].height);
        if (!s || !s->figures) {
            lines[i] += empty;
            continue;
        }
        const auto& f = *s->figures;
        // Lows the record lacks become empty cells. The lows, the engine average and sd keep two
        // decimals, the minimum, maximum and p99 one, and the stutter share four.
        auto opt = [](const std::optional<double>& v) { return v ? fixedDecimals(*v, 2) : std::string(); };
        lines[i] += "," + opt(f.low1Fps) + "," + opt(f.low01Fps) + "," + fixedDecimals(f.engine.minMs, 1) +
                    "," + fixedDecimals(f.engine.avgMs, 2) + "," + fixedDecimals(f.engine.maxMs, 1) + "," +
                    fixedDecimals(f.engine.sdMs, 2) + "," + fixedDecimals(f.p99Ms, 1) + "," +
                    std::to_string(f.slowestMs) + "," + std::to_string(f.stutterFrames) + "," +
                    fixedDecimals(f.stutterShare, 4) + "," + std::to_string(f.frames) + "," +
                    (f.lastFramesOnly ? core::kLastFramesOnly : "the whole run");
    }
    // Every line, the last included, is ended with CR LF again.
    std::string out;
    for (const auto& l : lines)
        out += l + "\r\n";
    return out;
}

} // namespace reports
