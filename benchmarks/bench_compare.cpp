// Comparing the most reports at once (eight) as the number of settings each
// holds grows: reading them, matching their settings and writing the table. A
// hand-edited or hostile report can hold thousands of lines; the time must grow
// with the settings, not with their square.
#include "results/dumps.h"
#include "reports/report_chart.h"
#include "reports/report_reader.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr const char* kLevels[] = {"NORMAL", "HIGH", "MAX", "CUSTOM"};

// A report of 4 levels, each at every one of `settings / 4` resolutions, three runs each.
std::string reportOf(std::size_t settings, int variant) {
    const std::size_t perLevel = settings / 4;
    std::vector<std::string> resolutions;
    for (std::size_t i = 0; i < perLevel; ++i)
        resolutions.push_back(std::to_string(640 + i) + "x" + std::to_string(480 + variant));
    std::string r = "--------------------- Framewise RESULTS ---------------------\r\n\r\n"
                    "      FILE:  FRWb_120426_19300" +
                    std::to_string(variant) +
                    ".txt\r\n"
                    "START TIME:  Friday, December 04, 2026  07:30:05 PM\r\n"
                    "   COMMENT:  variant " +
                    std::to_string(variant) +
                    "\r\n \r\nBENCHMARK SETUP:  \r\n----------------\r\n"
                    "           DEMO:  bench1\r\n"
                    "  CFG FILES RUN:  Normal High Maximum Custom \r\n"
                    "RESOLUTIONS RUN:  ";
    for (std::size_t i = 0; i < resolutions.size(); ++i) {
        r += resolutions[i] + " ";
        if (i + 1 == 5) r += "\r\n";
    }
    r += "\r\n NUMBER OF RUNS:  3 times.\r\n\r\n";
    for (const char* level : kLevels) {
        r += std::string("\r\n") + level + " Configuration File Settings:\r\n";
        for (std::size_t i = 0; i < perLevel; ++i) {
            const results::Resolution res{std::to_string(640 + i), std::to_string(480 + variant)};
            r += results::resolutionLabel(res) + results::valueField("48.0") +
                 results::valueField("47.4") + results::valueField("47.8") + "  AVERAGE FPS: " +
                 results::FormatAverage("47.73") + "\r\n";
        }
    }
    return r;
}

void BM_CompareEightReports(benchmark::State& state) {
    const auto settings = static_cast<std::size_t>(state.range(0));
    std::vector<std::string> texts, files;
    // Two variants of the resolutions' heights: half the reports share their settings.
    for (int i = 0; i < 8; ++i) {
        texts.push_back(reportOf(settings, i % 2));
        files.push_back("FRWb_" + std::to_string(i) + ".txt");
    }
    for (auto _ : state) {
        std::vector<reports::ReportTable> tables;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            auto reading = reports::parseReport(texts[i], files[i]);
            if (!reading.table || reading.table->rows.size() != settings / 4 * 4) {
                state.SkipWithError(("not read: " + reading.error.message()).c_str());
                return;
            }
            tables.push_back(std::move(*reading.table));
        }
        const auto c = reports::compareAll(tables, files);
        benchmark::DoNotOptimize(reports::comparisonText(c).size());
    }
    state.SetComplexityN(static_cast<benchmark::IterationCount>(settings));
}
BENCHMARK(BM_CompareEightReports)
    ->RangeMultiplier(2)
    ->Range(1000, 16000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// The chart of one report against another, as the window draws it.
void BM_CompareTwoReports(benchmark::State& state) {
    const auto settings = static_cast<std::size_t>(state.range(0));
    auto a = reports::parseReport(reportOf(settings, 0), "a.txt");
    auto b = reports::parseReport(reportOf(settings, 0), "b.txt");
    if (!a.table || !b.table) {
        state.SkipWithError("not read");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(reports::compareReports(*a.table, *b.table).pairs.size());
        benchmark::DoNotOptimize(reports::chartOf(*a.table).series.size());
    }
    state.SetComplexityN(static_cast<benchmark::IterationCount>(settings));
}
BENCHMARK(BM_CompareTwoReports)
    ->RangeMultiplier(2)
    ->Range(1000, 16000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

} // namespace
