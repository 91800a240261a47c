#pragma once
// Under the chart of one report: what its detail costs, as a table, and its
// frame times setting by setting, each run's frames drawn over each other with
// the lows marked. A report without frame times says so and shows the costs of
// its averages alone.
#include "reports/detail_costs.h"
#include "results/frame_times.h"
#include "reports/report_reader.h"

#include <QWidget>
#include <optional>
#include <vector>

class QChartView;
class QComboBox;
class QLabel;
class QTableWidget;

namespace chart {

class FrameTimesPanel : public QWidget {
  public:
    explicit FrameTimesPanel(QWidget* parent = nullptr);

    // The costs are withheld, and why said, when the report's load is over the busy limit.
    void showReport(const reports::ReportTable& table,
                    const std::optional<results::FrameTimesRecord>& record,
                    const std::optional<results::MachineLoad>& load = std::nullopt,
                    const reports::BusyLimit& busy = {});
    // Draws the frame times of the setting at index in the chooser; false when
    // there is none.
    bool chooseSetting(int index);

    bool hasFrameTimes() const { return !settings_.empty(); }
    // What the frame-time picture shows: the setting's title, the plot and its notes.
    QWidget* frameArea() const { return frameArea_; }
    QChartView* frameView() const { return view_; }
    QTableWidget* costTable() const { return costs_; }

  private:
    std::optional<results::FrameTimesRecord> record_;
    std::vector<std::size_t> settings_; // the record's settings with frames to draw
    QTableWidget* costs_ = nullptr;
    QLabel* costsNote_ = nullptr;
    QComboBox* setting_ = nullptr;
    QWidget* frameArea_ = nullptr;
    QLabel* frameTitle_ = nullptr;
    QChartView* view_ = nullptr;
    QLabel* frameNotes_ = nullptr;
};

} // namespace chart
