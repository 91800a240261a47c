#pragma once
// The chart of an archived report, and its comparison with up to seven others. Built
// into a module of its own that the window loads when the user first asks for a
// chart, so that the chart library costs nothing at start-up.
#include "core/dialogs.h"
#include "reports/report_chart.h"

#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QChart;
class QChartView;
class QComboBox;
class QDoubleSpinBox;
class QGraphicsSimpleTextItem;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace chart {

class FrameTimesPanel;

class ChartWindow : public QWidget {
  public:
    // archive: the archived reports' full paths, offered for the comparison.
    ChartWindow(std::vector<std::string> archive, core::Dialogs& dialogs, QWidget* parent = nullptr);

    // Shows the report at path; false (and told) when it cannot be read.
    bool open(const std::string& path);
    // Compares with the report at path, or ends the comparison when path is
    // empty; false (and told) when it cannot be read.
    bool compareWith(const std::string& path);
    // Compares with the reports at paths, as series after the shown one, up to
    // seven; false (and told) when one cannot be read or there are too many.
    bool compareWithMany(const std::vector<std::string>& paths);

    // Judges the others against the compared report at path (the Baseline box);
    // false when it is not one of the reports compared.
    bool chooseBaseline(const std::string& path);
    // The smallest change that matters, in per cent (the Smallest change box).
    void setMinChange(double percent);
    // Other programs' load, in per cent of the processors, over which a report
    // is busy and not judged (the Busy above box).
    void setBusyAbove(double percent);

    // The save buttons: the chart as PNG, the report's table as CSV.
    bool savePng();
    bool saveCsv();
    // The frame times of one setting of the report shown alone, as PNG.
    bool saveFramesPng();

    QChart* chart() const;
    // The figure over each bar, as the table writes it, and the top of the
    // bar's spread mark (the bar's own top where it has none), in chart values.
    struct ValueLabel {
        QGraphicsSimpleTextItem* item;
        double x, top;
    };
    const std::vector<ValueLabel>& valueLabels() const { return values_; }
    const reports::ChartModel& model() const { return model_; }
    // The cost table and the frame-time view, shown under a report alone.
    FrameTimesPanel* frameTimes() const { return frames_; }
    const std::optional<reports::ManyComparison>& comparison() const { return comparison_; }

  private:
    void draw();
    void fitLabels();
    void placeValues(); // the figures over their bars' marks, as the plot lies now
    void choiceChanged(QListWidgetItem* item);
    void showTicks(); // the chooser's ticks as compared_ holds them
    void showBaseline(); // the Baseline box as the comparison has it
    void showFrameTimes(); // the costs and frame times of the report shown, by the busy limit
    bool saveBytes(const std::string& what, const std::string& filter, const std::string& suggested,
                   const std::function<bool(const std::string& tmp, std::string& why)>& write);

    std::vector<std::string> archive_;
    core::Dialogs& dialogs_;
    std::string path_;
    reports::ReportTable table_;
    reports::ChartModel model_;
    std::vector<std::string> compared_; // the ticked reports, in the order ticked
    std::optional<reports::ManyComparison> comparison_;
    std::string baseline_; // the report chosen as baseline; empty: the earliest

    QWidget* area_ = nullptr; // what the PNG shows
    QLabel* title_ = nullptr;
    QLabel* comment_ = nullptr;
    QLabel* notes_ = nullptr;
    QChartView* view_ = nullptr;
    QListWidget* compare_ = nullptr;
    QComboBox* baselineBox_ = nullptr;
    QDoubleSpinBox* minChangeBox_ = nullptr;
    double minChange_ = reports::kDefaultMinChange;
    QDoubleSpinBox* busyBox_ = nullptr;
    reports::BusyLimit busy_; // a share of the processors, as the box sets it
    QLabel* rule_ = nullptr;
    FrameTimesPanel* frames_ = nullptr;
    QPushButton* framesPng_ = nullptr;
    bool ticking_ = false; // the window sets the ticks itself
    // Labels that stand upright, as the width of the plot asks.
    bool uprightNames_ = false;
    bool uprightValues_ = false;
    std::vector<ValueLabel> values_;
};

} // namespace chart

// The module's entry point, looked up by name when the window loads the module.
// Returns the shown chart window, or nullptr when the report cannot be read
// (the user has been told).
extern "C" Q_DECL_EXPORT QWidget* framewise_open_chart(const std::string& reportPath,
                                         const std::vector<std::string>& archive,
                                         core::Dialogs& dialogs, QWidget* parent);
