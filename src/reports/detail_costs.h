#pragma once
// What detail costs inside one report: each level against the lowest level run
// at the same resolution, and each resolution against the smallest one its
// level ran, for the average and for the 1% low. Two settings of one report
// ran on the same machine minutes apart, so setting them against each other
// says what the detail itself costs.
#include "results/frame_times.h"
#include "reports/load_rule.h"
#include "reports/report_reader.h"

#include <optional>
#include <string>
#include <vector>

namespace reports {

struct DetailCost {
    // "Maximum" against "Normal" at "640x480", or "1280x1024" against "640x480" at "Normal".
    std::string what, reference, at;
    bool level = true; // false: a resolution against a resolution of one level
    // Per cent of the reference's frame rate lost: 46 when the setting runs at
    // 54 % of it; negative when it ran faster. Whole per cent, as said.
    int averageCost = 0;
    // The same of the 1% low; absent without frame times of both settings.
    std::optional<int> low1Cost;
};

struct DetailCosts {
    std::vector<DetailCost> levels, resolutions;
    bool frameTimes = false; // the report has a frame-time record
};

// The reference level at a resolution is the first level of the report with a
// figure there: the levels run from the least detail up (Normal, High,
// Maximum), and Custom, run last, is set against it too. The reference
// resolution of a level is its smallest by pixels. A setting without a figure,
// and a reference of 0 fps, give no cost.
DetailCosts detailCosts(const ReportTable& table, const std::optional<results::FrameTimesRecord>& record);

// "Maximum costs 46 % of Normal's frame rate at 640x480",
// "1280x1024 costs 38 % of 640x480's at Normal"; what == "1% low" for the lows.
std::string costSentence(const DetailCost& cost, bool low1);

// The costs as framewise-cli report --costs prints them.
std::string detailCostsText(const DetailCosts& costs);

// The costs by the comparisons' load rule. A report over the busy limit gets no
// costs, only why and how to see them (raise the limit with raiseWith); one whose
// load was not measured gets them with a line saying so.
std::string detailCostsText(const DetailCosts& costs, const std::optional<results::MachineLoad>& load,
                            const BusyLimit& busy, const std::string& raiseWith);

// Why a report's costs are not worked out: "not worked out: other programs used
// 1.4 of 2 processors during the run, over the busy limit (25 % of the processors)";
// empty when they are.
std::string costsWithheld(const std::optional<results::MachineLoad>& load, const BusyLimit& busy);

} // namespace reports
