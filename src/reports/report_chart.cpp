/*
 * Builds the chart model and the comparisons from parsed report tables, and writes comparisons as
 * text, CSV and JSON. linesOf marks each line that repeats a level and resolution, and the mode
 * that was asked for when another one ran. chartOf, compareReports, heldBy and compareAll all use
 * those marks, so only the first line of each level and resolution counts. compareAll orders the
 * reports earliest first, labels them, lists how they differ, gathers each setting's cells and
 * judges each cell against the baseline. comparisonText, comparisonCsv and comparisonJson only
 * read the ManyComparison it returns.
 */
#include "reports/report_chart.h"
#include "core/numbers.h"
#include "core/strings.h"

#include "results/archive_list.h"
#include "reports/report_json.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <unordered_map>
#include <unordered_set>

namespace reports {

using namespace results;

namespace {

// Only finite values pass; an infinity or NaN that strictNumber accepts still gives nothing.
std::optional<double> number(const std::string& text) {
    const auto v = core::strictNumber(text);
    if (!v || !std::isfinite(*v)) return std::nullopt;
    return v;
}

std::string resolutionOf(const ReportRow& row) { return row.width + "x" + row.height; }

// The bar of one result line, or nothing when the line gives no figure to draw:
// the report's average, or the single figure of a line that ran once.
std::optional<ChartBar> barOf(const ReportRow& row) {
    ChartBar bar;
    // Every run figure must read as a number, or the whole line has no bar. One unreadable run
    // therefore hides the line rather than skewing its range.
    for (const auto& f : row.figures) {
        auto v = number(f);
        if (!v) return std::nullopt;
        bar.runs.push_back(*v);
        bar.runTexts.push_back(f);
    }
    if (auto avg = number(row.average)) {
        bar.value = *avg;
        bar.valueText = row.average;
    } else if (row.complete && row.average.empty() && bar.runs.size() == 1) {
        bar.value = bar.runs.front();
        bar.valueText = row.figures.front();
    } else {
        return std::nullopt;
    }
    bar.low = *std::min_element(bar.runs.begin(), bar.runs.end());
    bar.high = *std::max_element(bar.runs.begin(), bar.runs.end());
    return bar;
}

// A list in first-seen order that finds its items by hash: reports can hold
// thousands of lines, and a search of the list per line would cost their square.
class OrderedSet {
  public:
    // The item's place, added at the end when new.
    std::size_t add(const std::string& s) {
        // try_emplace keeps the first place of a repeated item, so add returns the same index
        // every time it is given the same string. Only a new string grows items_.
        const auto [it, added] = at_.try_emplace(s, items_.size());
        if (added) items_.push_back(s);
        return it->second;
    }
    bool has(const std::string& s) const { return at_.count(s) != 0; }
    const std::vector<std::string>& items() const { return items_; }

  private:
    std::vector<std::string> items_;
    std::unordered_map<std::string, std::size_t> at_;
};

// The level and resolution joined by a space, as "High 640x480". This is what identifies a setting
// within a report and across reports.
std::string key(const ReportRow& row) { return row.level + " " + resolutionOf(row); }

// What a line stands for. A game that cannot set a mode (one the display cannot
// show, say) plays the demo in its fallback mode, and the report labels the line
// with the mode it ran, so a level can hold one resolution twice. The first line
// of a level and resolution is its bar, in the chart and in a comparison alike.
// A level's lines follow RESOLUTIONS RUN in order, so the place of a line that
// cannot be what was asked (a second line, or one of a size never asked for)
// tells what was asked.
struct Line {
    const ReportRow* row;
    bool again = false; // an earlier line of the level has its resolution
    std::string asked;  // what was asked for at its place, when the line ran another mode
};

std::vector<Line> linesOf(const ReportTable& t) {
    std::vector<Line> lines;
    const std::unordered_set<std::string> askedAll(t.resolutions.begin(), t.resolutions.end());
    std::unordered_set<std::string> seen;
    std::size_t place = 0;
    for (std::size_t i = 0; i < t.rows.size(); ++i) {
        const ReportRow& row = t.rows[i];
        // place counts the lines of one level, and restarts at 0 when the level changes from the
        // row before. It is therefore the index into the asked resolutions for that line.
        place = i > 0 && t.rows[i - 1].level == row.level ? place + 1 : 0;
        const std::string res = resolutionOf(row);
        const bool again = !seen.insert(key(row)).second;
        const bool askedSomewhere = askedAll.count(res) != 0;
        std::string asked;
        // A line is labelled with what was asked only when it repeats or has a size never asked
        // for, its place is within the asked list, and the asked entry differs. Example: with
        // 640x480 and 2048x1536 asked, a second line at 640x480 sits at place 1 and is named as
        // asked 2048x1536.
        if ((again || !askedSomewhere) && place < t.resolutions.size() &&
            t.resolutions[place] != res)
            asked = t.resolutions[place];
        lines.push_back({&row, again, std::move(asked)});
    }
    return lines;
}

// "High 640x480", "High 2048x1536 (ran at 640x480)", "High 640x480 (again)".
std::string nameOf(const Line& l) {
    if (!l.asked.empty())
        return l.row->level + " " + l.asked + " (ran at " + resolutionOf(*l.row) + ")";
    return key(*l.row) + (l.again ? " (again)" : "");
}

} // namespace

ChartModel chartOf(const ReportTable& table) {
    ChartModel m;
    m.title = table.demo + ", " + table.startTime;
    m.subtitle = table.comment;
    OrderedSet resolutions, levels;
    for (const auto& row : table.rows) {
        resolutions.add(resolutionOf(row));
        // levels.add returns the current series count exactly when the level is new, so one series
        // is added per level, in first-seen order.
        if (levels.add(row.level) == m.series.size()) m.series.push_back({row.level, {}});
    }
    m.resolutions = resolutions.items();
    // Every series gets one slot per resolution, empty until a line fills it; a level that never
    // ran a resolution keeps nothing there.
    for (auto& s : m.series)
        s.bars.assign(m.resolutions.size(), std::nullopt);
    for (const auto& line : linesOf(table)) {
        const ReportRow& row = *line.row;
        // Every level and resolution was added in the first pass, so these calls only look up
        // indices and add nothing.
        auto series = m.series.begin() + static_cast<std::ptrdiff_t>(levels.add(row.level));
        const std::size_t at = resolutions.add(resolutionOf(row));
        auto bar = barOf(row);
        // A line without a bar is noted whether or not it repeats. A repeat that has a bar is
        // noted but not drawn, so the first line keeps its slot.
        if (!bar) {
            m.notes.push_back(nameOf(line) + (row.complete ? ": no average" : ": stopped early"));
        } else if (line.again) {
            m.notes.push_back(nameOf(line) + ": not drawn, the " + resolutionOf(row) +
                              " bar is the earlier line");
        } else {
            series->bars[at] = *bar;
            if (!line.asked.empty())
                m.notes.push_back(nameOf(line) + ": drawn as " + resolutionOf(row));
            // A drawn line that shortOfRuns flags is noted with how many runs it holds against the
            // report's runs.
            if (shortOfRuns(table, row))
                m.notes.push_back(nameOf(line) + ": " + std::to_string(row.figures.size()) +
                                  " of " + table.runs + " runs, the others were cut short");
        }
    }
    // A level's first missing setting is the line cut short, when it has one: said above.
    std::vector<std::string> cutShort;
    // Each incomplete row cancels one missing entry of its level, because that line already has
    // its "stopped early" note. Further missing settings of the level, and those of levels with no
    // incomplete row, are noted as not run.
    for (const auto& row : table.rows)
        if (!row.complete) cutShort.push_back(row.level);
    for (const auto& missing : table.missing) {
        auto cut = std::find(cutShort.begin(), cutShort.end(), missing.level);
        if (cut != cutShort.end())
            cutShort.erase(cut);
        else
            m.notes.push_back(settingName(missing) + ": did not run");
    }
    return m;
}

// Pairs other's lines with base's by key, using only the first line of each key on both sides. For
// each pair it records the change of other's bar against base's in per cent.
Comparison compareReports(const ReportTable& other, const ReportTable& base) {
    Comparison c;
    c.baseFile = base.file;
    c.otherFile = other.file;
    c.baseDemo = base.demo;
    c.otherDemo = other.demo;
    c.sameDemo = base.demo == other.demo;
    if (!c.sameDemo)
        c.otherDifferences.push_back("demo: " + other.demo + " against " + base.demo);
    if (base.runs != other.runs)
        c.otherDifferences.push_back("number of runs: " + other.runs + " against " + base.runs);

    // The first line of each level and resolution, by its key.
    auto firstLines = [](const ReportTable& t) {
        std::unordered_map<std::string, const ReportRow*> first;
        for (const auto& r : t.rows)
            first.try_emplace(key(r), &r);
        return first;
    };
    const auto inBase = firstLines(base), inOther = firstLines(other);
    auto find = [](const std::unordered_map<std::string, const ReportRow*>& first,
                   const ReportRow& like) -> const ReportRow* {
        const auto it = first.find(key(like));
        return it == first.end() ? nullptr : it->second;
    };
    OrderedSet levels, resolutions;
    for (const auto& line : linesOf(other)) {
        const ReportRow& row = *line.row;
        const ReportRow* match = find(inBase, row);
        // A repeated line of other is listed as only in other even when its key matches, because
        // base's line is paired with the first one.
        if (!match || line.again) {
            c.onlyInOther.push_back(nameOf(line));
            continue;
        }
        auto a = barOf(row);
        auto b = barOf(*match);
        // Held by both but without a figure on one side: said, not guessed.
        if (!a && !b) continue;
        if (!b) {
            c.onlyInOther.push_back(key(row) + " (no figure in " + base.file + ")");
            continue;
        }
        if (!a) {
            c.onlyInBase.push_back(key(row) + " (no figure in " + other.file + ")");
            continue;
        }
        // A base of 0 fps is noted instead of being divided by. Otherwise, for example, base 50
        // and other 60 give (60 - 50) / 50 * 100 = +20.
        if (b->value == 0) {
            c.otherDifferences.push_back(key(row) + ": no change from 0 fps can be given");
            continue;
        }
        c.pairs.push_back({row.level, resolutionOf(row), *b, *a, (a->value - b->value) / b->value * 100.0});
        levels.add(row.level);
        resolutions.add(resolutionOf(row));
    }
    c.levels = levels.items();
    c.resolutions = resolutions.items();
    // Base's repeated lines, and base keys that other lacks, are listed as only in base.
    for (const auto& line : linesOf(base))
        if (line.again || !find(inOther, *line.row)) c.onlyInBase.push_back(nameOf(line));
    for (const auto& m : base.missing)
        c.notRunInBase.push_back(settingName(m));
    for (const auto& m : other.missing)
        c.notRunInOther.push_back(settingName(m));
    return c;
}

namespace {

// A report's bars by setting: the first line of each level and resolution that
// gives a figure, and what became of the others.
struct Held {
    std::string key, level, resolution;
    std::optional<ChartBar> bar; // absent: the line gives no figure
};

// Notes every repeated line under the report's label, and keeps one Held for each first line, with
// or without a bar. A missing figure is thus told apart from a missing setting.
std::vector<Held> heldBy(const ReportTable& t, std::vector<std::string>& notes,
                         const std::string& label) {
    std::vector<Held> out;
    for (const auto& line : linesOf(t)) {
        if (line.again) {
            notes.push_back(label + ": " + nameOf(line) + " not compared, the first " +
                            resolutionOf(*line.row) + " line is");
            continue;
        }
        out.push_back({key(*line.row), line.row->level, resolutionOf(*line.row), barOf(*line.row)});
    }
    return out;
}

// "December 04, 2026  07:30:05 PM" from "Friday, December 04, 2026  07:30:05 PM":
// the date is what tells reports apart, and legends are short.
std::string withoutWeekday(const std::string& time) {
    // Drops the text before ", " only when that text is not empty and is all letters, so a time
    // with no weekday is kept whole.
    const auto comma = time.find(", ");
    if (comma == std::string::npos || comma == 0) return time;
    for (std::size_t i = 0; i < comma; ++i)
        if (!std::isalpha(static_cast<unsigned char>(time[i]))) return time;
    return time.substr(comma + 2);
}

using core::joined;

std::string fixedText(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// A JSON number for a computed value; null where there is none or it is infinite.
Json jsonValue(const std::optional<double>& v, int decimals) {
    if (!v || !std::isfinite(*v)) return nullptr;
    return jsonFigure(fixedText(*v, decimals));
}

// A width or height as the number it is; text that is none stays text.
Json sizeValue(const std::string& s) {
    // A size that strictDigits reads, up to 9 digits, becomes a JSON number; anything else is kept
    // as text.
    if (const auto n = core::strictDigits(s, 9)) return *n;
    return s;
}

// Adds spaces on the left when left is set, which right-aligns numbers, and on the right
// otherwise. Text already as wide as width or wider is returned whole, so a long value pushes
// later columns right rather than being cut.
std::string pad(const std::string& s, std::size_t width, bool left) {
    if (s.size() >= width) return s;
    const std::string fill(width - s.size(), ' ');
    return left ? fill + s : s + fill;
}

// The largest run count of any cell. This sets how many run columns the CSV header gets, and cells
// with fewer runs leave the extra columns empty.
std::size_t mostRuns(const ManyComparison& c) {
    std::size_t n = 0;
    for (const auto& s : c.settings)
        for (const auto& cell : s.cells)
            if (cell) n = std::max(n, cell->bar.runs.size());
    return n;
}

// The lows of a setting as the record beside a report gives them; nothing when
// no run of it has a log.
std::optional<SettingLows> lowsOf(const FrameTimesRecord& record, const std::string& level,
                                  const std::string& resolution) {
    const auto x = resolution.find('x');
    if (x == std::string::npos) return std::nullopt;
    const auto* s = record.find(level, resolution.substr(0, x), resolution.substr(x + 1));
    if (!s || !s->figures) return std::nullopt;
    SettingLows lows;
    lows.low1 = s->figures->low1Fps;
    lows.low01 = s->figures->low01Fps;
    lows.lastFramesOnly = s->figures->lastFramesOnly;
    // Per-run lows are kept only for runs that have a 1% low, so this list can be shorter than the
    // setting's runs.
    for (const auto& r : s->runs)
        if (r.figures && r.figures->low1Fps) lows.runs.push_back(*r.figures->low1Fps);
    return lows;
}

std::string lowText(const std::optional<double>& fps) {
    // "-" stands for a missing low in the lows table.
    return fps ? fixedText(*fps, 1) : std::string("-");
}

std::string changeText(const SettingCell& cell) {
    return cell.percent ? formatPercent(*cell.percent) : std::string();
}

// The lowest or highest run as the report writes it.
std::string extremeText(const ChartBar& bar, bool highest) {
    const auto at = highest ? std::max_element(bar.runs.begin(), bar.runs.end())
                            : std::min_element(bar.runs.begin(), bar.runs.end());
    // The extreme is found on the parsed runs, and its text is taken from runTexts at the same
    // index. It therefore prints as the report wrote it, not as a reformatted number.
    return bar.runTexts[static_cast<std::size_t>(at - bar.runs.begin())];
}

// What the load of two reports of a comparison keeps from being judged: either
// side over the busy limit, or, both under it, loads further apart than kAlikeShare.
// A report whose load was not measured is neither: it is judged, and said to be unmeasured.
LoadCheck loadCheck(const ManyComparison& c, std::size_t base, std::size_t other) {
    LoadCheck check;
    std::vector<std::string> busy, busyShort;
    // Only a measured load can be busy. busy and busyShort name the sides over the limit, by full
    // label and by short label.
    for (std::size_t side : {base, other}) {
        const auto& r = c.reports[side];
        if (r.load && c.busy.busy(*r.load)) {
            busy.push_back(r.label);
            busyShort.push_back(r.shortLabel);
        }
    }
    check.busy = joined(busy, " and ");
    check.busyShort = joined(busyShort, ", ");
    const auto &a = c.reports[base], &b = c.reports[other];
    // apart is set only when neither side is busy, both loads are measured and they are not alike,
    // so a check gives one reason at a time.
    if (busy.empty() && a.load && b.load && !loadsAlike(*a.load, *b.load))
        check.apart = a.label + " " + loadFigure(*a.load) + " and " + b.label + " " +
                      loadFigure(*b.load);
    return check;
}

} // namespace

// A report keeps its comment as its short label only when the comment is not empty and not "No
// Comment". It must also fit kShortLabelMost, be unique among all comments, equal no letter label,
// and hold no tab or line break. Otherwise the report takes its letter: A to Z for the first 26
// reports, then R27, R28 and so on.
std::vector<std::string> shortLabels(const std::vector<std::string>& comments) {
    std::vector<std::string> letters, out;
    for (std::size_t i = 0; i < comments.size(); ++i)
        letters.push_back(i < 26 ? std::string(1, static_cast<char>('A' + i))
                                 : "R" + std::to_string(i + 1));
    for (std::size_t i = 0; i < comments.size(); ++i) {
        const std::string& mine = comments[i];
        // RUN's own word for no comment names nothing.
        const bool usable =
            !mine.empty() && mine != "No Comment" && mine.size() <= kShortLabelMost &&
            std::count(comments.begin(), comments.end(), mine) == 1 &&
            std::find(letters.begin(), letters.end(), mine) == letters.end() &&
            mine.find_first_of("\r\n\t") == std::string::npos;
        out.push_back(usable ? mine : letters[i]);
    }
    return out;
}

// One entry per path, in the same order, so entry i belongs to path i as compareAll expects.
std::vector<std::optional<FrameTimesRecord>> frameTimesOf(const std::vector<std::string>& paths) {
    std::vector<std::optional<FrameTimesRecord>> out;
    for (const auto& p : paths)
        out.push_back(readFrameTimes(p));
    return out;
}

// Same one-per-path order as frameTimesOf, for the system records.
std::vector<std::optional<SystemRecord>> systemsOf(const std::vector<std::string>& paths) {
    std::vector<std::optional<SystemRecord>> out;
    for (const auto& p : paths)
        out.push_back(readSystemRecord(p));
    return out;
}

std::string systemSummary(const std::optional<SystemRecord>& system) {
    if (!system) return kSystemNotRecorded;
    // Names only keys with a value that is not empty, in this fixed order. With none, the text is
    // the same as for a report with no system record.
    std::string out;
    for (const char* key : {"renderer", "GL version", "CPU", "logical cores", "memory", "OS",
                            "OS version", "display", "game version"}) {
        const std::string* v = system->find(key);
        if (v && !v->empty()) out += (out.empty() ? "" : ", ") + std::string(key) + ": " + *v;
    }
    return out.empty() ? std::string(kSystemNotRecorded) : out;
}

// givenFiles, givenSystems and givenFrameTimes may be shorter than givenTables. A missing file
// name falls back to the table's own, and a missing system or frame-time record counts as absent.
ManyComparison compareAll(const std::vector<ReportTable>& givenTables,
                          const std::vector<std::string>& givenFiles,
                          const std::vector<std::optional<SystemRecord>>& givenSystems,
                          const CompareOptions& options,
                          const std::vector<std::optional<FrameTimesRecord>>& givenFrameTimes) {
    ManyComparison c;
    const std::size_t n = givenTables.size();
    // Before to after, so that a change is what came since the earlier report.
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i)
        order[i] = i;
    auto fileOf = [&](std::size_t i) {
        return i < givenFiles.size() ? givenFiles[i] : givenTables[i].file;
    };
    // stable_sort keeps the given order for reports that startedBefore cannot tell apart.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return startedBefore(fileOf(a), fileOf(b));
    });
    std::vector<ReportTable> tables;
    std::vector<std::optional<SystemRecord>> systems;
    // Pointers into the caller's frame-time records; they are read only within this call, and
    // lowsOf copies what the cells keep.
    std::vector<const FrameTimesRecord*> frameTimes;
    for (std::size_t i : order) {
        tables.push_back(givenTables[i]);
        systems.push_back(i < givenSystems.size() ? givenSystems[i] : std::nullopt);
        frameTimes.push_back(i < givenFrameTimes.size() && givenFrameTimes[i] ? &*givenFrameTimes[i]
                                                                              : nullptr);
    }
    // The baseline is matched by file name after sorting, so c.baseline is its place earliest
    // first. With no match, or no baseline given, it stays as ManyComparison initialises it.
    for (std::size_t k = 0; k < n; ++k)
        if (!options.baseline.empty() && fileOf(order[k]) == options.baseline) c.baseline = k;
    c.minChange = options.minChange;
    c.busy = options.busy;
    std::vector<std::string> comments;
    for (const auto& t : tables)
        comments.push_back(t.comment);
    const auto shortNames = shortLabels(comments);
    for (std::size_t i = 0; i < n; ++i) {
        const auto& t = tables[i];
        ComparedReport r;
        r.file = fileOf(order[i]);
        r.startTime = t.startTime;
        r.comment = t.comment;
        r.demo = t.demo;
        r.runs = t.runs;
        r.label = withoutWeekday(t.startTime) + ", " + t.comment;
        const std::string plain = r.label;
        // Identical labels get a count: a second "date, comment" becomes "date, comment (2)" and a
        // third "(3)". k rises until no earlier report holds the label.
        for (int k = 2; std::any_of(c.reports.begin(), c.reports.end(),
                                    [&](const ComparedReport& o) { return o.label == r.label; });
             ++k)
            r.label = plain + " (" + std::to_string(k) + ")";
        r.shortLabel = shortNames[i];
        r.system = systems[i];
        // The load comes from the system record alone, so a report without one is also listed as
        // load not measured.
        if (r.system) r.load = machineLoad(*r.system);
        if (!r.load) c.loadNotMeasured.push_back(r.label);
        r.frameTimes = frameTimes[i] != nullptr;
        if (!r.frameTimes) c.noFrameTimes.push_back(r.label);
        c.reports.push_back(std::move(r));
        if (!t.missing.empty()) {
            std::vector<std::string> names;
            for (const auto& m : t.missing)
                names.push_back(settingName(m));
            c.notRun.push_back(c.reports.back().label + ": " + joined(names, ", "));
        }
    }

    // Lists the values of one field in report order, joined by arrows, when any two neighbours
    // differ, and returns whether it did. When all values are equal it adds nothing.
    auto differ = [&](const char* what, std::string ComparedReport::*field) {
        std::vector<std::string> values;
        for (const auto& r : c.reports)
            values.push_back(r.*field);
        if (std::adjacent_find(values.begin(), values.end(), std::not_equal_to<>()) !=
            values.end()) {
            c.differences.push_back(std::string(what) + ": " + joined(values, " \u2192 "));
            return true;
        }
        return false;
    };
    c.sameDemo = !differ("demo", &ComparedReport::demo);
    differ("number of runs", &ComparedReport::runs);
    // What measured them, among the reports that recorded it.
    std::vector<std::string> unrecorded;
    for (const auto& r : c.reports)
        if (!r.system) unrecorded.push_back(r.label);
    // System keys are compared only when at least one report recorded a system.
    if (unrecorded.size() < c.reports.size()) {
        for (const auto& key : systemKeys()) {
            // Judged among the recorded ones; said in the reports' order, so that
            // each value stands where its report does.
            std::vector<std::string> recorded, said;
            for (const auto& r : c.reports) {
                if (!r.system) {
                    said.push_back(kSystemNotRecorded);
                    continue;
                }
                const std::string* v = r.system->find(key);
                // A recorded system that lacks a key counts as "(not known)", so it differs from
                // one that gives a value. Unrecorded reports are left out of the test, but still
                // take their place in the listed values.
                recorded.push_back(v && !v->empty() ? *v : "(not known)");
                said.push_back(recorded.back());
            }
            if (std::adjacent_find(recorded.begin(), recorded.end(), std::not_equal_to<>()) !=
                recorded.end())
                // The GL version is where the driver names its own version.
                c.differences.push_back((key == "GL version" ? "driver version" : key) + ": " +
                                        joined(said, " \u2192 "));
        }
    }
    c.notRecorded = unrecorded;

    // Settings in the order they first appear, report by report; each report's
    // own by key (a report holds a key once, its later lines said above).
    std::vector<std::vector<Held>> held;
    // heldAt[i] maps each key to its index in held[i]. keys collects every key in first-seen
    // order, report by report.
    std::vector<std::unordered_map<std::string, std::size_t>> heldAt(n);
    OrderedSet keys;
    for (std::size_t i = 0; i < n; ++i) {
        held.push_back(heldBy(tables[i], c.partial, c.reports[i].label));
        for (std::size_t k = 0; k < held.back().size(); ++k) {
            keys.add(held.back()[k].key);
            heldAt[i].emplace(held.back()[k].key, k);
        }
    }
    // Settings that share a reason are said together.
    std::vector<std::pair<std::string, std::vector<std::string>>> reasons;
    std::unordered_map<std::string, std::size_t> reasonAt;
    // Groups settings under their reason text, in first-seen reason order. Each reason becomes one
    // line after the loop.
    auto note = [&](const std::string& reason, const std::string& setting) {
        const auto [it, added] = reasonAt.try_emplace(reason, reasons.size());
        if (added) reasons.push_back({reason, {}});
        reasons[it->second].second.push_back(setting);
    };
    for (const auto& k : keys.items()) {
        ComparedSetting setting;
        std::vector<std::string> missing, noFigure, holding;
        // One cell per report for each key, empty where the report lacks the key or its figure, so
        // cells[i] always belongs to reports[i].
        for (std::size_t i = 0; i < n; ++i) {
            const auto at = heldAt[i].find(k);
            const Held* h = at == heldAt[i].end() ? nullptr : &held[i][at->second];
            if (h) {
                setting.level = h->level;
                setting.resolution = h->resolution;
            }
            if (!h) {
                missing.push_back(c.reports[i].label);
                setting.cells.emplace_back();
            } else if (!h->bar) {
                noFigure.push_back(c.reports[i].label);
                setting.cells.emplace_back();
            } else {
                holding.push_back(c.reports[i].label);
                SettingCell cell;
                cell.bar = *h->bar;
                cell.spread = *spreadOf(h->bar->runs);
                if (frameTimes[i]) cell.lows = lowsOf(*frameTimes[i], h->level, h->resolution);
                setting.cells.push_back(std::move(cell));
            }
        }
        // A setting held with a figure by fewer than two reports is noted and not compared.
        if (holding.size() < 2) {
            note(holding.empty() ? "no figure in any report" : "only in " + holding.front(), k);
            continue;
        }
        if (!missing.empty()) note("not in " + joined(missing, "; "), k);
        if (!noFigure.empty()) note("no figure in " + joined(noFigure, "; "), k);
        // Changes are worked out only when the baseline has a cell for the setting; otherwise the
        // setting is kept with its cells unjudged.
        if (const auto& base = setting.cells[c.baseline]) {
            for (std::size_t i = 0; i < n; ++i) {
                auto& cell = setting.cells[i];
                if (!cell || i == c.baseline) continue;
                // Change from the baseline in per cent: 50 to 55 fps gives +10. A baseline of 0
                // leaves percent empty, and judge receives it that way.
                if (base->bar.value != 0)
                    cell->percent = (cell->bar.value - base->bar.value) / base->bar.value * 100.0;
                const LoadCheck load = loadCheck(c, c.baseline, i);
                cell->judgement =
                    judge(base->bar.runs, cell->bar.runs, cell->percent, c.minChange, load);
                // The 1% low by the same rule, on the runs' own 1% lows.
                if (base->lows && cell->lows && base->lows->low1 && cell->lows->low1) {
                    auto& lows = *cell->lows;
                    if (*base->lows->low1 != 0)
                        lows.percent = (*lows.low1 - *base->lows->low1) / *base->lows->low1 * 100.0;
                    lows.judgement =
                        judge(base->lows->runs, lows.runs, lows.percent, c.minChange, load);
                }
            }
        }
        c.settings.push_back(std::move(setting));
    }
    // One line per reason, listing every setting that shares it.
    for (const auto& [reason, settings] : reasons)
        c.partial.push_back(joined(settings, ", ") + ": " + reason);
    return c;
}

// One row per report and held setting, reports in order, with CRLF line ends. There are mostRuns
// run columns, left empty past a cell's own run count.
std::string comparisonCsv(const ManyComparison& c) {
    const std::size_t runs = mostRuns(c);
    std::string out = "report,date,comment,level,width,height";
    for (std::size_t i = 1; i <= runs; ++i)
        out += ",run" + std::to_string(i);
    out += ",mean,sd,change,verdict,low1,low01,lowChange,lowVerdict\r\n";
    for (std::size_t r = 0; r < c.reports.size(); ++r) {
        const auto& report = c.reports[r];
        const std::string name = std::filesystem::path(report.file).filename().string();
        for (const auto& s : c.settings) {
            const auto& cell = s.cells[r];
            if (!cell) continue;
            const auto x = s.resolution.find('x');
            out += csvText(name) + "," + csvText(report.startTime) + "," + csvText(report.comment) +
                   "," + csvText(s.level) + "," + csvText(s.resolution.substr(0, x)) + "," +
                   csvText(s.resolution.substr(x + 1));
            for (std::size_t i = 0; i < runs; ++i)
                out += "," + (i < cell->bar.runTexts.size() ? csvText(cell->bar.runTexts[i]) : "");
            // The mean is written as the report's text, unquoted. The baseline's row leaves the
            // verdict empty because it is not judged against itself.
            out += "," + cell->bar.valueText + "," + sdText(cell->spread) + "," + changeText(*cell) +
                   "," + (r == c.baseline ? std::string() : csvText(verdictText(cell->judgement)));
            if (const auto& lows = cell->lows) {
                auto fps = [](const std::optional<double>& v) { return v ? fixedText(*v, 1) : ""; };
                out += "," + fps(lows->low1) + "," + fps(lows->low01) + "," +
                       (lows->percent ? formatPercent(*lows->percent) : std::string()) + "," +
                       (lows->judgement ? csvText(verdictText(*lows->judgement)) : std::string());
            } else {
                // Four empty fields keep the columns lined up when a cell has no lows.
                out += ",,,,";
            }
            out += "\r\n";
        }
    }
    return out;
}

std::string comparisonJson(const ManyComparison& c) {
    Json out = Json::object();
    out["schema"] = kReportJsonSchema;
    out["reports"] = Json::array();
    for (const auto& report : c.reports) {
        Json r = Json::object();
        r["file"] = report.file;
        r["startTime"] = report.startTime;
        r["comment"] = report.comment;
        r["demo"] = report.demo;
        r["runs"] = jsonSize(report.runs);
        // Load fields are null for a report whose load was not measured.
        r["otherProcessors"] =
            jsonValue(report.load ? std::optional(report.load->otherProcessors) : std::nullopt, 2);
        r["processors"] = report.load ? Json(report.load->processors) : Json();
        r["busy"] = report.load ? Json(c.busy.busy(*report.load)) : Json();
        r["frameTimes"] = report.frameTimes;
        r["label"] = report.label;
        r["shortLabel"] = report.shortLabel;
        r["system"] = report.system ? systemObject(*report.system) : Json();
        out["reports"].push_back(std::move(r));
    }
    // Reports are numbered from 1 in the JSON, so the baseline and each result's report are an
    // index plus one.
    out["baseline"] = c.baseline + 1;
    out["rule"] = verdictRule(c.minChange);
    out["minChange"] = jsonValue(c.minChange, 2);
    // The busy limit as given: a share of the processors, or processors.
    out["busyAbove"] = c.busy.share ? Json::object({{"share", jsonValue(c.busy.amount, 4)}})
                                    : Json::object({{"processors", jsonValue(c.busy.amount, 4)}});
    out["alikeShare"] = jsonValue(kAlikeShare, 2);
    out["settings"] = Json::array();
    for (const auto& s : c.settings) {
        const auto x = s.resolution.find('x');
        Json setting = Json::object();
        setting["level"] = s.level;
        setting["width"] = sizeValue(s.resolution.substr(0, x));
        setting["height"] = sizeValue(x == std::string::npos ? s.resolution : s.resolution.substr(x + 1));
        setting["results"] = Json::array();
        for (std::size_t r = 0; r < s.cells.size(); ++r) {
            const auto& cell = s.cells[r];
            if (!cell) continue;
            const auto& sp = cell->spread;
            Json result = Json::object();
            result["report"] = r + 1;
            result["figures"] = Json::array();
            for (std::size_t i = 0; i < cell->bar.runs.size(); ++i)
                result["figures"].push_back(jsonFigure(cell->bar.runTexts[i]));
            result["mean"] = jsonFigure(cell->bar.valueText);
            result["sd"] = jsonValue(sp.sd, 4);
            result["relativeSpread"] = jsonValue(sp.relative, 6);
            result["min"] = jsonFigure(extremeText(cell->bar, false));
            result["max"] = jsonFigure(extremeText(cell->bar, true));
            // A cell without an SD carries the one-run note in place of a spread.
            if (!sp.sd) result["spreadNote"] = kOneRunNoSpread;
            // The baseline's own result carries no change, verdict or t-test figures.
            if (r != c.baseline) {
                const auto& j = cell->judgement;
                result["change"] = jsonValue(cell->percent, 4);
                result["verdict"] = verdictText(j);
                result["verdictShort"] = shortVerdictText(j);
                result["t"] = jsonValue(j.t, 4);
                result["df"] = jsonValue(j.df, 4);
            }
            if (const auto& lows = cell->lows) {
                Json l = Json::object();
                l["low1"] = jsonValue(lows->low1, 2);
                l["low01"] = jsonValue(lows->low01, 2);
                l["runLow1"] = Json::array();
                for (const auto& run : lows->runs)
                    l["runLow1"].push_back(jsonValue(run, 2));
                l["lastFramesOnly"] = lows->lastFramesOnly;
                // The low's change and verdict appear only when the lows were judged.
                if (const auto& j = lows->judgement) {
                    l["change"] = jsonValue(lows->percent, 4);
                    l["verdict"] = verdictText(*j);
                    l["verdictShort"] = shortVerdictText(*j);
                    l["t"] = jsonValue(j->t, 4);
                    l["df"] = jsonValue(j->df, 4);
                }
                result["lows"] = std::move(l);
            } else {
                result["lows"] = nullptr;
            }
            setting["results"].push_back(std::move(result));
        }
        out["settings"].push_back(std::move(setting));
    }
    out["notCompared"] = c.partial;
    out["notRun"] = c.notRun;
    out["differences"] = c.differences;
    out["systemNotRecorded"] = c.notRecorded;
    out["noFrameTimes"] = c.noFrameTimes;
    static const JsonLayout layout{{"reports", "settings", "results"}, {}};
    return writeJson(out, layout);
}

// How far the averages of one setting move from report to report: of sessions
// played with the same choices (run --sessions), the machine's own noise, the
// change a comparison of drivers must clear before it means anything.
static std::string betweenReportsText(const ManyComparison& c) {
    // For each setting, the spread of the report averages. Settings for which spreadOf gives no
    // spread or no SD are left out.
    std::string out;
    for (const auto& s : c.settings) {
        std::vector<double> means;
        const ChartBar *lowest = nullptr, *highest = nullptr;
        for (const auto& cell : s.cells) {
            if (!cell) continue;
            means.push_back(cell->bar.value);
            // On a tie the first cell stays as lowest or highest. Both print as their reports
            // wrote them.
            if (!lowest || cell->bar.value < lowest->value) lowest = &cell->bar;
            if (!highest || cell->bar.value > highest->value) highest = &cell->bar;
        }
        const auto spread = spreadOf(means);
        if (!spread || !spread->sd) continue;
        const auto x = s.resolution.find('x');
        out += pad(s.level, 9, false) + pad(s.resolution.substr(0, x), 6, true) +
               pad(s.resolution.substr(x + 1), 7, true) + "  " + lowest->valueText + " to " +
               highest->valueText + ", SD " + sdText(*spread) + " (" + relativeText(*spread) +
               ")\n";
    }
    if (out.empty()) return out;
    return "\nFROM REPORT TO REPORT (the spread of the averages; between sessions of the same "
           "choices, the machine's own noise):\n" + out;
}

namespace {

// The widest short label, so that the column of labels lines up.
std::size_t labelWidth(const ManyComparison& c) {
    // Never narrower than the six letters of the REPORT header.
    std::size_t w = 6; // "REPORT"
    for (const auto& r : c.reports)
        w = std::max(w, r.shortLabel.size());
    return w;
}

std::string settingColumns(const ComparedSetting& s, bool first) {
    // Only the first row of a setting names it. Later rows get 22 spaces, the width of the level
    // (9), width (6) and height (7) columns.
    if (!first) return std::string(22, ' ');
    const auto x = s.resolution.find('x');
    return pad(s.level, 9, false) + pad(s.resolution.substr(0, x), 6, true) +
           pad(s.resolution.substr(x + 1), 7, true);
}

std::string trimmed(std::string line) {
    // Trailing padding is cut, so a row whose last columns are empty ends without spaces.
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line + "\n";
}

// The lows beside the average, setting by setting, with the 1% low's verdict;
// a report without frame times is said once, below.
std::string lowsText(const ManyComparison& c) {
    const std::size_t w = labelWidth(c);
    std::string out;
    for (const auto& s : c.settings) {
        bool first = true;
        for (std::size_t r = 0; r < s.cells.size(); ++r) {
            const auto& cell = s.cells[r];
            if (!cell || !cell->lows) continue;
            const auto& lows = *cell->lows;
            std::string line = settingColumns(s, first) + "  " + pad(c.reports[r].shortLabel, w, false);
            // first is cleared only after a printed row, so the setting is named on the first
            // report that has lows.
            first = false;
            line += pad(cell->bar.valueText, 9, true) + pad(lowText(lows.low1), 9, true) +
                    pad(lowText(lows.low01), 10, true) +
                    pad(lows.percent ? formatPercent(*lows.percent) : std::string(), 9, true);
            if (lows.judgement) line += "  " + shortVerdictText(*lows.judgement);
            if (lows.lastFramesOnly) line += std::string("  (") + core::kLastFramesOnly + ")";
            out += trimmed(line);
        }
    }
    if (out.empty()) return out;
    return "\nLOWS (fps; the 1% low judged as the average is, on each run's 1% low):\n" +
           pad("LEVEL", 9, false) + pad("WIDTH", 6, true) + pad("HEIGHT", 7, true) + "  " +
           pad("REPORT", w, false) + pad("MEAN", 9, true) + pad("1% LOW", 9, true) +
           pad("0.1% LOW", 10, true) + pad("CHANGE", 9, true) + "  VERDICT\n" + out;
}

// Each report in full under its short label: what the table's names stand for.
std::string keyText(const ManyComparison& c) {
    const std::size_t w = labelWidth(c);
    std::string out = "\nKEY (earliest first; each judged against " +
                      c.reports[c.baseline].shortLabel + ", the baseline: before \u2192 after):\n";
    // Lines the system and load under the label column: two spaces, the label width, then two
    // more.
    const std::string indent(2 + w + 2, ' ');
    for (const auto& report : c.reports) {
        out += "  " + pad(report.shortLabel, w, false) + "  " + report.label + "  (" + report.demo +
               ", " + std::filesystem::path(report.file).filename().string() + ")\n";
        out += indent + systemSummary(report.system) + "\n";
        out += indent +
               (report.load ? loadText(*report.load, c.busy) : std::string(kLoadNotMeasured)) + "\n";
    }
    return out;
}

} // namespace

std::string comparisonText(const ManyComparison& c) {
    const std::size_t w = labelWidth(c);
    // The column widths here match the pads used for every row below.
    std::string out = pad("LEVEL", 9, false) + pad("WIDTH", 6, true) + pad("HEIGHT", 7, true) +
                      "  " + pad("REPORT", w, false) + pad("MEAN", 9, true) + pad("MIN", 8, true) +
                      pad("MAX", 8, true) + "  " + pad("SD (SPREAD)", 18, false) +
                      pad("CHANGE", 9, true) + "  VERDICT\n";
    for (const auto& s : c.settings) {
        bool first = true;
        for (std::size_t r = 0; r < s.cells.size(); ++r) {
            const auto& cell = s.cells[r];
            if (!cell) continue;
            const auto& sp = cell->spread;
            std::string line = settingColumns(s, first) + "  " + pad(c.reports[r].shortLabel, w, false);
            first = false;
            const std::string spread =
                sp.sd ? sdText(sp) + " (" + relativeText(sp) + ")" : kOneRunNoSpread;
            line += pad(cell->bar.valueText, 9, true) + pad(extremeText(cell->bar, false), 8, true) +
                    pad(extremeText(cell->bar, true), 8, true) + "  " + pad(spread, 18, false) +
                    pad(changeText(*cell), 9, true);
            // The baseline row carries no verdict.
            if (r != c.baseline) line += "  " + shortVerdictText(cell->judgement);
            out += trimmed(line);
        }
    }
    if (c.settings.empty()) out += "(no level and resolution is held by two of the reports)\n";
    out += lowsText(c);
    out += keyText(c);
    out += betweenReportsText(c);
    for (const auto& p : c.partial)
        out += "Not compared: " + p + "\n";
    for (const auto& r : c.notRun)
        out += "Did not run in " + r + "\n";
    if (!c.sameDemo)
        out += "These reports are of different demos: their figures are not comparable.\n";
    for (const auto& d : c.differences)
        out += "Differs: " + d + "\n";
    // Under the key, the reports by their short labels, one line per note.
    auto shortly = [&](const std::vector<std::string>& labels) {
        std::vector<std::string> out;
        for (const auto& label : labels) {
            const auto r = std::find_if(c.reports.begin(), c.reports.end(),
                                        [&](const ComparedReport& x) { return x.label == label; });
            out.push_back(r == c.reports.end() ? label : r->shortLabel);
        }
        return joined(out, ", ");
    };
    if (!c.notRecorded.empty()) out += "System not recorded: " + shortly(c.notRecorded) + "\n";
    if (!c.loadNotMeasured.empty())
        out += "Load not measured: " + shortly(c.loadNotMeasured) +
               " (judged, but not known to be quiet)\n";
    if (!c.noFrameTimes.empty())
        out += "No frame times: " + shortly(c.noFrameTimes) + " (judged on the average alone)\n";
    out += "\n" + verdictRule(c.minChange, c.busy) + "\n";
    return out;
}

std::string verdictRule(double minChange, const BusyLimit& busy) {
    char change[32], alike[32];
    // %g prints a minChange of 2 as "2" and 0.5 as "0.5"; the alike share is shown as a per cent.
    std::snprintf(change, sizeof change, "%g", minChange);
    std::snprintf(alike, sizeof alike, "%g", kAlikeShare * 100);
    return std::string("A change is called faster or slower only when Welch's t-test on the runs "
                       "of both reports finds it at 95 % confidence, it is larger than ") +
           change + " %, and other programs used at most " + busyLimitText(busy) +
           " while each report was measured, no more than " + alike +
           " % of the processors apart; otherwise it is within noise, or not judged when a side "
           "ran once, its machine was busy or the loads differed.";
}

std::string formatPercent(double percent) {
    char buf[32];
    // Rounded to tenths first, so the sign follows what is shown. -0.04 rounds to -0.0, which is
    // reset to 0 and prints "0.0 %", while 12.345 prints "+12.3 %".
    double shown = std::round(percent * 10) / 10;
    if (shown == 0) shown = 0; // no "-0.0"
    std::snprintf(buf, sizeof buf, shown > 0 ? "+%.1f %%" : "%.1f %%", shown);
    return buf;
}

} // namespace reports
