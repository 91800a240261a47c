/*
 * Reads the tool's report files into a ReportTable and writes tables out again as CSV, JSON and
 * text. parseReport splits the bytes into lines and hands them to Parser, which checks the fixed
 * header line by line and then each level block's result lines, keeping the first failure with its
 * line number. Only a successful parse fills in the settings that did not run. A report cut off
 * inside its last result line is kept, with that row marked not complete and the table
 * stoppedEarly. Figures stay the text the report wrote and become numbers only for spreads and
 * JSON.
 */
#include "reports/report_reader.h"
#include "core/numbers.h"
#include "core/strings.h"
#include "results/report_labels.h"

#include "bench/run_record.h"
#include "core/folders.h"
#include "core/textfile.h"
#include "core/utf8.h"
#include "results/average.h"
#include "results/dumps.h"
#include "reports/report_json.h"
#include "reports/stats.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <system_error>
#include <unordered_map>

namespace reports {

using namespace results;

namespace {

using namespace labels;

// Ties a level block's heading line to the level name its rows get; kBlocks gives the only order
// in which blocks may follow one another.
struct LevelBlock {
    const char* header;
    const char* level;
};
constexpr std::array<LevelBlock, 4> kBlocks{{
    {kLevelHeaders[0], "Normal"},
    {kLevelHeaders[1], "High"},
    {kLevelHeaders[2], "Maximum"},
    {kLevelHeaders[3], "Custom"},
}};

struct Lines {
    std::vector<std::string> lines;
    bool lastEnded = true; // false when the file stops inside its last line
};

// A line ends at CR LF or a lone CR, as the tool reads its own files.
Lines splitReport(const std::string& bytes) {
    Lines out;
    std::string current;
    bool open = false;
    // Only CR ends a line, taking a following LF with it; an LF anywhere else stays inside the
    // line. "a", CR, "b" gives "a" and "b" with lastEnded false; "a", CR gives "a" alone with
    // lastEnded true; empty input gives no line at all.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r') {
            out.lines.push_back(std::move(current));
            current.clear();
            open = false;
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        } else {
            current += bytes[i];
            open = true;
        }
    }
    if (open) {
        out.lines.push_back(std::move(current));
        out.lastEnded = false;
    }
    return out;
}

using core::startsWith;
using core::trimBlanks;

// Splits at spaces only, so runs of spaces give no empty word, and any other blank stays inside a
// word.
std::vector<std::string> words(const std::string& s) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < s.size()) {
        auto start = s.find_first_not_of(' ', at);
        if (start == std::string::npos) break;
        auto end = s.find(' ', start);
        if (end == std::string::npos) end = s.size();
        out.push_back(s.substr(start, end - start));
        at = end;
    }
    return out;
}

// "47.73" from "47.73", "35.5" from "35.50", "41" from "41.00": the text the
// average was formatted from.
std::string shortestText(const std::string& t) {
    auto point = t.find('.');
    if (point == std::string::npos) return t;
    std::string s = t;
    // The loop stops at the point at the latest, so "100.0" gives "100" and not "1".
    while (s.back() == '0')
        s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}

// Walks the lines once with at_ as its cursor. Each check either moves on, or records the first
// failure in error_ and returns false, so the whole parse stops there.
class Parser {
  public:
    Parser(const Lines& lines, std::string file) : in_(lines), file_(std::move(file)) {}

    ReportReading run() {
        ReportReading out;
        ReportTable t;
        // The settings that did not run are worked out only for a table that parsed whole.
        if (header(t) && blocks(t)) {
            t.missing = missingSettings(t);
            out.table = std::move(t);
        } else {
            out.error = error_;
        }
        return out;
    }

  private:
    const Lines& in_;
    std::string file_;
    std::size_t at_ = 0; // index of the next line
    ReportError error_;

    bool fail(std::size_t index, const std::string& what) {
        // Lines are counted from 1 for the message; returning false lets every check end with
        // return fail(...).
        error_ = {file_, index + 1, what};
        return false;
    }

    bool more() const { return at_ < in_.lines.size(); }

    // The next line, which must be there and (when the report stops inside it)
    // may only be a result line.
    const std::string* next(const char* what) {
        // Past the last line, the error names the line after it, since at_ then equals the number
        // of lines.
        if (!more()) {
            fail(at_, "the report ends here, where " + std::string(what) + " was expected");
            return nullptr;
        }
        return &in_.lines[at_++];
    }

    bool exact(const char* text, const char* what) {
        auto line = next(what);
        if (!line) return false;
        // The whole line must match, blanks included.
        if (*line != text) return fail(at_ - 1, std::string("expected ") + what);
        return true;
    }

    bool field(const char* label, const char* what, std::string& into) {
        auto line = next(what);
        if (!line) return false;
        if (!startsWith(*line, label)) return fail(at_ - 1, std::string("expected ") + what);
        // The text after the label is kept untrimmed.
        into = line->substr(std::string(label).size());
        return true;
    }

    // Lines 1 to 13 up to the first level block.
    bool header(ReportTable& t) {
        // The checks short-circuit, so the error names the first line that is not as expected.
        if (!exact(kTitleLine, "the title line of a Framewise report") ||
            !exact("", "an empty line") || !field(kFile, "the FILE: line", t.file) ||
            !field(kStart, "the START TIME: line", t.startTime) ||
            !field(kComment, "the COMMENT: line", t.comment) ||
            !exact(" ", "a line of one blank") || !exact(kSetup, "the BENCHMARK SETUP: line") ||
            !exact(kRule, "a rule of 16 hyphens") || !field(kDemo, "the DEMO: line", t.demo))
            return false;

        std::string text;
        if (!field(kLevels, "the CFG FILES RUN: line", text)) return false;
        t.levels = words(text);

        if (!field(kResolutions, "the RESOLUTIONS RUN: line", text)) return false;
        t.resolutions = words(text);
        // The fifth resolution ends its line; the rest, if any, follow on the next.
        if (t.resolutions.size() == kResolutionsPerLine) {
            // Exactly five words make this further line obligatory. It may be empty, and it may
            // hold any number of resolutions.
            auto line = next("the rest of the resolutions");
            if (!line) return false;
            for (auto& w : words(*line))
                t.resolutions.push_back(std::move(w));
        } else if (t.resolutions.size() > kResolutionsPerLine) {
            return fail(at_ - 1, "more than five resolutions stand on the RESOLUTIONS RUN: line");
        }

        if (!field(kRuns, "the NUMBER OF RUNS: line", text)) return false;
        if (text.size() < std::string(kTimes).size() ||
            text.compare(text.size() - std::string(kTimes).size(), std::string::npos, kTimes) != 0)
            return fail(at_ - 1, "the NUMBER OF RUNS: line does not end with \"times.\"");
        // runs keeps the text before the suffix as written; runsOf reads it as a number only when
        // asked.
        t.runs = text.substr(0, text.size() - std::string(kTimes).size());
        return exact("", "an empty line after the benchmark setup");
    }

    bool blocks(ReportTable& t) {
        std::size_t nextBlock = 0; // blocks come in the fixed level order
        while (more()) {
            if (!exact("", "an empty line before a detail level")) return false;
            auto line = next("a detail level's heading");
            if (!line) return false;
            // The heading is searched for from the block after the last one found, so levels may
            // be skipped but never repeated or put back out of order: Normal then Maximum passes,
            // Maximum then High fails.
            std::size_t b = nextBlock;
            while (b < kBlocks.size() && *line != kBlocks[b].header)
                ++b;
            if (b == kBlocks.size())
                return fail(at_ - 1, "expected a detail level's heading (\"NORMAL "
                                     "Configuration File Settings:\" and the like, in that order)");
            nextBlock = b + 1;
            // A block's result lines run up to the next empty line or the end of the file.
            while (more() && !in_.lines[at_].empty()) {
                if (!resultLine(kBlocks[b].level, t)) return false;
            }
        }
        // Only a result line can be cut short by a stop.
        if (!in_.lastEnded && (t.rows.empty() || t.rows.back().complete))
            return fail(in_.lines.size() - 1, "the report ends inside a line");
        return true;
    }

    // "  (640x480)  48.0,  47.4,  47.8,   AVERAGE FPS:   47.73 "
    bool resultLine(const char* level, ReportTable& t) {
        const std::size_t index = at_;
        const std::string& line = in_.lines[at_++];
        const bool last = at_ == in_.lines.size();
        ReportRow row;
        row.level = level;
        // Only the file's last line, when no line end follows it, can be a cut-short row.
        row.complete = !(last && !in_.lastEnded);

        // The setting is the text between the first nonblank '(' and the next 'x', and between
        // that 'x' and the next ") ". Neither is checked to be digits; "(640x480) " gives 640 and
        // 480.
        const auto open = line.find_first_not_of(' ');
        const auto x = open == std::string::npos ? open : line.find('x', open);
        const auto close = x == std::string::npos ? x : line.find(") ", x);
        if (open == std::string::npos || line[open] != '(' || close == std::string::npos)
            return fail(index, "expected a result line such as \"  (640x480)  48.0,  47.4, ...\"");
        row.width = line.substr(open + 1, x - open - 1);
        row.height = line.substr(x + 1, close - x - 1);

        std::string rest = line.substr(close + 2);
        // A setting the game went past without its dump: no row, so it stands
        // among the settings that did not run.
        if (rest == results::kDidNotRun && row.complete) return true;
        // Everything after kAverage is the average's field with its padding; rest keeps only the
        // figures before it.
        std::string averageField;
        if (auto a = rest.find(kAverage); a != std::string::npos) {
            averageField = rest.substr(a + std::string(kAverage).size());
            rest.resize(a);
        }
        // Read from a moving start: erasing each figure from the front would
        // cost the square of a long line.
        for (std::size_t from = 0; from < rest.size();) {
            const auto comma = rest.find(", ", from);
            const std::string field =
                rest.substr(from, comma == std::string::npos ? comma : comma - from);
            std::string fps = trimBlanks(field);
            if (comma == std::string::npos || !parseFigure(fps) || field + ", " != valueField(fps))
                return fail(index, "\"" + field + "\" is not a run's figure");
            row.figures.push_back(fps);
            from = comma + 2;
        }

        if (!averageField.empty()) {
            const std::string avg = trimBlanks(averageField);
            auto stated = parseFigure(avg);
            // The average must be written exactly as FormatAverage writes its shortest text and
            // carry two decimals. It must also equal the average of the figures, both compared in
            // hundredths.
            if (!stated || FormatAverage(shortestText(avg)) != averageField || stated->scale != 2)
                return fail(index, "\"" + averageField + "\" is not an average");
            auto computed = averageHundredths(row.figures);
            if (!computed || *computed != stated->digits)
                return fail(index, "the average " + avg + " is not the average of the figures");
            // An average stands only on an ended line, so a row holding one is never a cut-short
            // row.
            if (!row.complete) return fail(index, "the report ends inside a line");
            row.average = avg;
        } else if (row.complete && row.figures.size() != 1) {
            // Only a single result stands without an average.
            return fail(index, row.figures.empty() ? "the line holds no figure"
                                                   : "the line has no AVERAGE FPS:");
        }
        if (!row.complete) t.stoppedEarly = true;
        t.rows.push_back(std::move(row));
        return true;
    }
};

// A figure or average the report wrote (".5", "12.", "47.4", "050") as a JSON
// number, which allows no leading zero and wants digits on both sides of a point.
std::string jsonNumber(const std::string& figure) {
    // "12." gives "12", ".5" gives "0.5" and "050" gives "50". The loop keeps the digit before the
    // point, so "000" gives "0" and "0.5" stays as it is.
    std::string n = figure;
    if (!n.empty() && n.back() == '.') n.pop_back();
    const std::size_t whole = std::min(n.find('.'), n.size());
    std::size_t zeros = 0;
    while (zeros + 1 < whole && n[zeros] == '0')
        ++zeros;
    n.erase(0, zeros);
    if (!n.empty() && n.front() == '.') n.insert(0, "0");
    return n;
}

bool allDigits(const std::string& s) {
    // The empty string does not count as all digits.
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A width, height or count as a number when it is one, else as the text it is.
std::string csvCell(const std::string& s) {
    // Text without a comma, quote, CR or LF is written as it is. Other text is quoted with each
    // quote doubled, so a"b,c becomes "a""b,c".
    if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
    std::string out = "\"";
    for (char c : s) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::size_t mostFigures(const ReportTable& t) {
    // The widest row sets how many run columns the CSV and the text get; a table without rows
    // gives none.
    std::size_t n = 0;
    for (const auto& r : t.rows)
        n = std::max(n, r.figures.size());
    return n;
}

std::string padLeft(const std::string& s, std::size_t width) {
    return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

std::string padRight(const std::string& s, std::size_t width) {
    return s.size() >= width ? s : s + std::string(width - s.size(), ' ');
}

// The spread of a line's figures; nothing for a line without a figure.
std::optional<Spread> spreadOfRow(const ReportRow& r) {
    // One figure that strictNumber cannot read leaves the whole row without a spread.
    std::vector<double> values;
    for (const auto& f : r.figures) {
        const auto v = core::strictNumber(f);
        if (!v) return std::nullopt;
        values.push_back(*v);
    }
    return spreadOf(values);
}

// The lowest and highest figure as written.
std::pair<std::string, std::string> extremes(const ReportRow& r, const Spread& s) {
    // The first figure equal to the minimum or maximum is kept as written, so the output shows
    // "48.0" rather than a reformatted number.
    std::pair<std::string, std::string> out;
    for (const auto& f : r.figures) {
        const double v = core::strictNumber(f).value_or(0); // each one read by spreadOfRow
        if (out.first.empty() && v == s.min) out.first = f;
        if (out.second.empty() && v == s.max) out.second = f;
    }
    return out;
}

// ",sd,min,max,spread" cells of a CSV row.
std::string spreadCells(const ReportRow& r) {
    auto s = spreadOfRow(r);
    // Four empty cells, for sd, min, max and spread, when the row has no spread.
    if (!s) return ",,,,";
    auto [low, high] = extremes(r, *s);
    return "," + sdText(*s) + "," + low + "," + high + "," + relativeText(*s);
}

void addSpread(Json& row, const ReportRow& r) {
    auto s = spreadOfRow(r);
    // A row without a spread gets no min, max or sd keys at all. A spread without an sd still gets
    // min and max, with sd null and a note.
    if (!s) return;
    auto [low, high] = extremes(r, *s);
    row["min"] = decimal(jsonNumber(low));
    row["max"] = decimal(jsonNumber(high));
    if (!s->sd) {
        row["sd"] = nullptr;
        row["spreadNote"] = kOneRunNoSpread;
        return;
    }
    char buf[64];
    // sd is written with four decimals and the relative spread with six, each as a decimal from
    // that text; relativeSpread is left out when the spread has none.
    std::snprintf(buf, sizeof buf, "%.4f", *s->sd);
    row["sd"] = decimal(buf);
    if (s->relative) {
        std::snprintf(buf, sizeof buf, "%.6f", *s->relative);
        row["relativeSpread"] = decimal(buf);
    }
}

// "1024x768" into its width and height; the whole text as width when it has no 'x'.
std::pair<std::string, std::string> splitResolution(const std::string& r) {
    const auto x = r.find('x');
    if (x == std::string::npos) return {r, ""};
    return {r.substr(0, x), r.substr(x + 1)};
}

bool digitsAt(const std::string& s, std::size_t at, std::size_t n) {
    // The bounds are checked before substr, so a short string gives false instead of throwing.
    return at + n <= s.size() && allDigits(s.substr(at, n));
}

int number(const std::string& s, std::size_t at, std::size_t n) {
    return std::stoi(s.substr(at, n));
}

std::string twoDigits(int v) {
    // Takes values 0 to 99; isoStartTime checks month, day and time against their ranges before
    // formatting them.
    return std::string(1, static_cast<char>('0' + v / 10)) + static_cast<char>('0' + v % 10);
}

} // namespace

Json jsonSize(const std::string& s) {
    // Text that strictDigits rejects stays a JSON string rather than failing.
    if (const auto n = core::strictDigits(s, 9)) return *n;
    return s;
}

std::vector<MissingSetting> missingSettings(const ReportTable& t) {
    std::vector<MissingSetting> out;
    // The places of each asked resolution, in order; and each level's whole lines.
    // Found by hash: a report may hold thousands of lines.
    std::unordered_map<std::string, std::vector<std::size_t>> places;
    // A resolution asked for twice has two places, so it needs two lines to be covered.
    for (std::size_t i = 0; i < t.resolutions.size(); ++i)
        places[t.resolutions[i]].push_back(i);
    std::unordered_map<std::string, std::vector<const ReportRow*>> rowsOf;
    for (const auto& r : t.rows)
        if (r.complete) rowsOf[r.level].push_back(&r);
    for (const auto& level : t.levels) {
        // A line stands for the asked resolution it is labelled with; a line in
        // another mode (the game's fallback when the display cannot show one)
        // for the first asked one still without a line, as lines follow
        // RESOLUTIONS RUN in order.
        std::vector<bool> covered(t.resolutions.size(), false);
        std::unordered_map<std::string, std::size_t> taken; // places of a resolution covered
        std::size_t unlabelled = 0;
        // Suppose 640x480, 800x600 and 1024x768 are asked and the lines are 640x480 and 720x576.
        // The first covers place 0, the second is unlabelled and covers place 1, so only 1024x768
        // is missing.
        for (const ReportRow* r : rowsOf[level]) {
            const std::string res = r->width + "x" + r->height;
            const auto at = places.find(res);
            std::size_t& used = taken[res];
            if (at != places.end() && used < at->second.size())
                covered[at->second[used++]] = true;
            else
                ++unlabelled;
        }
        // Each unlabelled line covers the earliest uncovered place; unlabelled lines left over
        // once all places are covered are dropped.
        for (std::size_t i = 0; i < t.resolutions.size() && unlabelled > 0; ++i)
            if (!covered[i]) covered[i] = true, --unlabelled;
        for (std::size_t i = 0; i < t.resolutions.size(); ++i)
            if (!covered[i]) out.push_back({level, t.resolutions[i]});
    }
    return out;
}

std::string settingName(const MissingSetting& s) {
    return s.level + " " + s.resolution;
}

std::string isoStartTime(const ReportTable& t) {
    // The tool's report name, numbered or not, holds MMDDYY and HHMMSS.
    const auto parts = bench::readReportName(t.file);
    // An empty result stands for a name that readReportName cannot read, or a date or time out of
    // range; the day is not checked against its month.
    if (!parts) return {};
    const std::string &d = parts->date, &c = parts->time;
    const int month = number(d, 0, 2), day = number(d, 2, 2), yy = number(d, 4, 2);
    const int hour = number(c, 0, 2), minute = number(c, 2, 2), second = number(c, 4, 2);
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59)
        return {};
    // The name keeps two digits of the year; the START TIME: text has all four.
    int year = 2000 + yy;
    const std::string& text = t.startTime;
    // The first group of exactly four digits in the START TIME text whose last two digits match
    // the name's year wins. With yy 99, text holding "1999" gives 1999, and text without it gives
    // 2099.
    for (std::size_t i = 0; i + 4 <= text.size(); ++i) {
        const bool alone =
            (i == 0 || !std::isdigit(static_cast<unsigned char>(text[i - 1]))) &&
            (i + 4 == text.size() || !std::isdigit(static_cast<unsigned char>(text[i + 4])));
        if (alone && digitsAt(text, i, 4) && number(text, i, 4) % 100 == yy) {
            year = number(text, i, 4);
            break;
        }
    }
    return std::to_string(year) + "-" + twoDigits(month) + "-" + twoDigits(day) + "T" +
           twoDigits(hour) + ":" + twoDigits(minute) + ":" + twoDigits(second);
}

Json jsonFigure(const std::string& figure) {
    return decimal(jsonNumber(figure));
}
std::string csvText(const std::string& s) {
    return csvCell(s);
}

std::string ReportError::message() const {
    if (line == 0) return file + ": " + what;
    return file + ", line " + std::to_string(line) + ": " + what;
}

ReportReading parseReport(const std::string& bytes, const std::string& fileName) {
    if (bytes.size() > kMaxReportBytes) {
        ReportReading out;
        out.error = {fileName, 0, "too large to be a Framewise report"};
        return out;
    }
    try {
        const Lines lines = splitReport(bytes);
        return Parser(lines, fileName).run();
    } catch (const std::exception& e) {
        ReportReading out;
        out.error = {fileName, 0, std::string("could not be read (") + e.what() + ")"};
        return out;
    }
}

ReportReading readReport(const std::string& path) {
    ReportReading out;
    std::error_code ec;
    // The size is checked only when file_size succeeds. A path it cannot measure still goes on to
    // the folder check and the read, which give their own errors.
    const auto size = std::filesystem::file_size(core::fsPath(path), ec);
    if (!ec && size > kMaxReportBytes) {
        out.error = {path, 0, "too large to be a Framewise report"};
        return out;
    }
    if (std::filesystem::is_directory(core::fsPath(path), ec)) {
        out.error = {path, 0, "is a folder, not a report"};
        return out;
    }
    std::string why;
    auto bytes = core::readAll(core::fsPath(path), &why);
    if (!bytes) {
        out.error = {path, 0, "could not be read" + (why.empty() ? "" : " (" + why + ")")};
        return out;
    }
    return parseReport(*bytes, path);
}

std::optional<std::size_t> runsOf(const ReportTable& table) {
    // A runs text that strictDigits rejects gives no count, and then no row is called short of
    // runs.
    const auto runs = core::strictDigits(table.runs, 6);
    if (!runs) return std::nullopt;
    return static_cast<std::size_t>(*runs);
}

bool shortOfRuns(const ReportTable& table, const ReportRow& row) {
    const auto runs = runsOf(table);
    // Cut-short rows are never short of runs: they have their own status.
    return row.complete && runs && row.figures.size() < *runs;
}

std::string reportCsv(const ReportTable& t) {
    // Every row is padded to the widest row's number of run columns.
    const std::size_t n = mostFigures(t);
    std::string out = "file,demo,startTime,level,width,height";
    for (std::size_t i = 1; i <= n; ++i)
        out += ",run" + std::to_string(i);
    out += ",average,sd,min,max,spread,status\r\n";
    const std::string iso = isoStartTime(t);
    const std::string report =
        csvCell(t.file) + "," + csvCell(t.demo) + "," + csvCell(iso.empty() ? t.startTime : iso);
    for (const auto& r : t.rows) {
        out += report + "," + csvCell(r.level) + "," + csvCell(r.width) + "," + csvCell(r.height);
        for (std::size_t i = 0; i < n; ++i)
            out += "," + (i < r.figures.size() ? csvCell(r.figures[i]) : std::string());
        out += "," + r.average + spreadCells(r) + "," +
               (!r.complete        ? "cut short"
                : shortOfRuns(t, r) ? "short of runs"
                                    : "complete") +
               "\r\n";
    }
    for (const auto& m : t.missing) {
        const auto [width, height] = splitResolution(m.resolution);
        out += report + "," + csvCell(m.level) + "," + csvCell(width) + "," + csvCell(height);
        // The n + 5 commas leave empty the n run cells, the average and the four spread cells
        // before the status; with n = 3 that is eight commas.
        out += std::string(n + 5, ',') + ",did not run\r\n";
    }
    return out;
}

const JsonLayout& reportLayout() {
    static const JsonLayout layout{{"rows", "frameTimes"}, {}};
    return layout;
}

Json reportObject(const ReportTable& t) {
    Json out = Json::object();
    out["schema"] = kReportJsonSchema;
    out["file"] = t.file;
    out["startTime"] = t.startTime;
    const std::string iso = isoStartTime(t);
    out["startTimeIso"] = iso.empty() ? Json() : Json(iso);
    out["comment"] = t.comment;
    out["demo"] = t.demo;
    out["levels"] = t.levels;
    out["resolutions"] = t.resolutions;
    out["runs"] = jsonSize(t.runs);
    out["stoppedEarly"] = t.stoppedEarly;
    out["complete"] = !t.incomplete();
    out["missing"] = Json::array();
    for (const auto& m : t.missing)
        out["missing"].push_back({{"level", m.level}, {"resolution", m.resolution}});
    out["rows"] = Json::array();
    for (const auto& r : t.rows) {
        Json row = Json::object();
        row["level"] = r.level;
        row["width"] = jsonSize(r.width);
        row["height"] = jsonSize(r.height);
        row["figures"] = Json::array();
        for (const auto& f : r.figures)
            row["figures"].push_back(jsonFigure(f));
        row["average"] = r.average.empty() ? Json() : jsonFigure(r.average);
        addSpread(row, r);
        // "short" appears only when true and "complete" only when false, so a whole row carries
        // neither key.
        if (shortOfRuns(t, r)) row["short"] = true;
        if (!r.complete) row["complete"] = false;
        out["rows"].push_back(std::move(row));
    }
    return out;
}

std::string reportJson(const ReportTable& t) {
    return writeJson(reportObject(t), reportLayout());
}

std::string reportText(const ReportTable& t) {
    // At least one run column is kept, so the heading always has RUN 1, even for a table without
    // rows.
    const std::size_t n = std::max<std::size_t>(mostFigures(t), 1);
    std::string out;
    out += "FILE:        " + t.file + "\n";
    out += "START TIME:  " + t.startTime + "\n";
    out += "COMMENT:     " + t.comment + "\n";
    out += "DEMO:        " + t.demo + "\n\n";
    std::string head = padRight("LEVEL", 9) + padLeft("WIDTH", 6) + padLeft("HEIGHT", 7);
    for (std::size_t i = 1; i <= n; ++i)
        head += padLeft("RUN " + std::to_string(i), 8);
    out += head + padLeft("AVERAGE", 9) + padLeft("MIN", 8) + padLeft("MAX", 8) + "  SD (SPREAD)\n";
    for (const auto& r : t.rows) {
        // padLeft and padRight leave text wider than its column as it is, which shifts the rest of
        // that line.
        std::string line = padRight(r.level, 9) + padLeft(r.width, 6) + padLeft(r.height, 7);
        for (std::size_t i = 0; i < n; ++i)
            line += padLeft(i < r.figures.size() ? r.figures[i] : std::string(), 8);
        line += padLeft(r.average.empty() ? std::string("-") : r.average, 9);
        // A row without a spread ends after its average.
        if (auto s = spreadOfRow(r)) {
            auto [low, high] = extremes(r, *s);
            line += padLeft(low, 8) + padLeft(high, 8) + "  " +
                    (s->sd ? sdText(*s) + " (" + relativeText(*s) + ")" : kOneRunNoSpread);
        }
        out += line + "\n";
    }
    if (t.stoppedEarly) out += "\nThe benchmark stopped early: the last line is incomplete.\n";
    if (!t.missing.empty()) {
        // The stopped-early note already opens with an empty line, so the list of settings follows
        // it directly.
        out += t.stoppedEarly ? "" : "\n";
        out += "Incomplete: these settings did not run:";
        for (std::size_t i = 0; i < t.missing.size(); ++i)
            out += (i ? ", " : " ") + settingName(t.missing[i]);
        out += ".\n";
    }
    return out;
}

} // namespace reports
