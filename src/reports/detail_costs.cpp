/*
 * Works out, from one report, how much each level costs against another level at the same
 * resolution, and how much each resolution costs against the smallest one its level ran. It then
 * words those costs as text. detailCosts reads its bars through chartOf, so it sees only the first
 * line of each level and resolution. The 1% low costs come from the frame-time record, where both
 * settings have a low in it. detailCostsText lists the two kinds of cost under headings. Its
 * four-argument form first asks costsWithheld whether the machine's load rules the costs out.
 */
#include "reports/detail_costs.h"

#include "core/frame_times.h"
#include "reports/report_chart.h"

#include <cmath>
#include <cstdlib>

namespace reports {

using namespace results;

namespace {

// Pixel count of a "WxH" text, used to order resolutions: "640x480" gives 307200. Text without an
// 'x' gives 0, and atol reads text that is not digits as 0, so such a resolution sorts as the
// smallest.
long pixels(const std::string& resolution) {
    const auto x = resolution.find('x');
    if (x == std::string::npos) return 0;
    return std::atol(resolution.substr(0, x).c_str()) * std::atol(resolution.substr(x + 1).c_str());
}

// The 1% low of one setting. The record is looked up by level, width and height separately, so the
// resolution is split at its 'x'. Gives nothing when there is no record, no 'x', no matching
// setting or no figures for it.
std::optional<double> low1Of(const std::optional<FrameTimesRecord>& record, const std::string& level,
                             const std::string& resolution) {
    const auto x = resolution.find('x');
    if (!record || x == std::string::npos) return std::nullopt;
    const auto* s = record->find(level, resolution.substr(0, x), resolution.substr(x + 1));
    if (!s || !s->figures) return std::nullopt;
    return s->figures->low1Fps;
}

// Whole per cent of the reference lost: a reference of 100 fps and a value of 54 give lround(46.0)
// = 46, and a value of 120 gives -20, which is a gain. The negated test turns away NaN as well as
// 0 and below.
std::optional<int> costOf(double reference, double value) {
    if (!(reference > 0)) return std::nullopt;
    return static_cast<int>(std::lround((reference - value) / reference * 100.0));
}

} // namespace

DetailCosts detailCosts(const ReportTable& table, const std::optional<FrameTimesRecord>& record) {
    DetailCosts out;
    out.frameTimes = record.has_value();
    // The chart's bars: the first line of each setting, with a figure.
    const ChartModel m = chartOf(table);
    // Records a cost only when the averages give one. The 1% low cost is added only when both
    // settings have a low in the record; otherwise it stays absent.
    auto add = [&](std::vector<DetailCost>& into, DetailCost cost, double refValue, double value,
                   const std::string& refLevel, const std::string& refRes, const std::string& level,
                   const std::string& res) {
        const auto average = costOf(refValue, value);
        if (!average) return;
        cost.averageCost = *average;
        const auto refLow = low1Of(record, refLevel, refRes), low = low1Of(record, level, res);
        if (refLow && low) cost.low1Cost = costOf(*refLow, *low);
        into.push_back(std::move(cost));
    };
    // Levels: at each resolution, the first series with a bar there is the reference, and every
    // later series with a bar is set against it. The order of m.series therefore decides which
    // level is the reference.
    for (std::size_t r = 0; r < m.resolutions.size(); ++r) {
        const ChartSeries* reference = nullptr;
        for (const auto& s : m.series) {
            if (!s.bars[r]) continue;
            if (!reference) {
                reference = &s;
                continue;
            }
            add(out.levels, {s.name, reference->name, m.resolutions[r], true, 0, std::nullopt},
                reference->bars[r]->value, s.bars[r]->value, reference->name, m.resolutions[r],
                s.name, m.resolutions[r]);
        }
    }
    // Resolutions: each level's reference is its bar of fewest pixels. Only a strictly smaller
    // count replaces the current choice, so on a tie the earlier resolution stays. A level with a
    // single bar yields no resolution cost.
    for (const auto& s : m.series) {
        std::optional<std::size_t> smallest;
        for (std::size_t r = 0; r < m.resolutions.size(); ++r)
            if (s.bars[r] && (!smallest || pixels(m.resolutions[r]) < pixels(m.resolutions[*smallest])))
                smallest = r;
        if (!smallest) continue;
        for (std::size_t r = 0; r < m.resolutions.size(); ++r) {
            if (!s.bars[r] || r == *smallest) continue;
            add(out.resolutions,
                {m.resolutions[r], m.resolutions[*smallest], s.name, false, 0, std::nullopt},
                s.bars[*smallest]->value, s.bars[r]->value, s.name, m.resolutions[*smallest],
                s.name, m.resolutions[r]);
        }
    }
    return out;
}

std::string costSentence(const DetailCost& cost, bool low1) {
    // Falls back to 0 when no low cost exists; detailCostsText asks for the low sentence only when
    // low1Cost is present.
    const int percent = low1 ? cost.low1Cost.value_or(0) : cost.averageCost;
    // A setting that ran faster than its reference gained, it cost nothing.
    const std::string verb = percent < 0 ? " gains " : " costs ";
    const std::string of = percent < 0 ? " on " : " of ";
    const std::string figure = low1 ? "1% low" : "frame rate";
    // Against a level, the figure is spelled out. Against a resolution, the text ends in "'s" and
    // adds " 1% low" only for the lows, as in "1280x1024 costs 38 % of 640x480's at Normal".
    if (cost.level)
        return cost.what + verb + std::to_string(std::abs(percent)) + " %" + of + cost.reference +
               "'s " + figure + " at " + cost.at;
    return cost.what + verb + std::to_string(std::abs(percent)) + " %" + of + cost.reference +
           "'s" + (low1 ? " 1% low" : "") + " at " + cost.at;
}

std::string detailCostsText(const DetailCosts& costs) {
    std::string out = "COST OF DETAIL:\n";
    // Each heading is printed even when its list is empty, with its own none line under it; each
    // cost prints its average sentence, then its low sentence when there is one.
    auto list = [&](const std::vector<DetailCost>& items, const char* heading, const char* none) {
        out += heading;
        if (items.empty()) out += std::string("  ") + none + "\n";
        for (const auto& c : items) {
            out += "  " + costSentence(c, false) + "\n";
            if (c.low1Cost) out += "  " + costSentence(c, true) + "\n";
        }
    };
    list(costs.levels, "Levels, against the first level run at each resolution:\n",
         "(no resolution ran at two levels)");
    list(costs.resolutions, "Resolutions, against the smallest one each level ran:\n",
         "(no level ran at two resolutions)");
    // Without a frame-time record no cost can carry a low, so the missing lows are said once, at
    // the end.
    if (!costs.frameTimes)
        out += std::string("1% lows: ") + core::kNoFrameTimes + "\n";
    return out;
}

std::string costsWithheld(const std::optional<results::MachineLoad>& load, const BusyLimit& busy) {
    // Only a measured load over the busy limit withholds the costs; an unmeasured load passes here
    // and the caller flags it.
    if (!load || !busy.busy(*load)) return {};
    return "not worked out: other programs used " + loadFigure(*load) +
           " processors during the run, over the busy limit (" + busyLimitText(busy) +
           "); its settings say as much about them as about the detail";
}

std::string detailCostsText(const DetailCosts& costs, const std::optional<results::MachineLoad>& load,
                            const BusyLimit& busy, const std::string& raiseWith) {
    const std::string withheld = costsWithheld(load, busy);
    // When the costs are withheld, the whole text is the one reason line, and no cost is listed.
    if (!withheld.empty())
        return "COST OF DETAIL: " + withheld + ". Give a higher " + raiseWith +
               " to see them for a machine loaded alike throughout.\n";
    std::string out = detailCostsText(costs);
    // An unmeasured load still gets its costs, followed by a line saying the machine is not known
    // to have been quiet.
    if (!load) out += std::string("Load: ") + results::kLoadNotMeasured + ": these costs are not known to be of a quiet machine.\n";
    return out;
}

} // namespace reports
