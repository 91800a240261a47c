/*
 * Builds the panel under the chart of a single report: a table of what each detail level and
 * resolution costs against its reference, and a chooser with a line chart of the frame times of
 * each setting that has them. showReport is the entry point. It fills the table from
 * reports::detailCosts unless reports::costsWithheld gives a reason, rebuilds settings_ and the
 * chooser together, and then draws the first setting. chooseSetting reads record_ and settings_,
 * so it draws nothing before showReport has run. Each drawing replaces the view's chart and
 * deletes the one it replaced.
 */
#include "app/chart/frame_view.h"

#include "app/qt_text.h"
#include "core/frame_times.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QPen>
#include <QTableWidget>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace chart {

namespace {

// printf-style fixed decimals, for example fixed(59.96, 1) gives "60.0". Used for the figures
// shown and also to compare two lows as they would read.
std::string fixed(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// No value shows "-". The sign picks the word and the figure is its magnitude: -12 gives "gains 12
// %", 7 gives "costs 7 %", and 0 gives "costs 0 %".
std::string costCell(std::optional<int> percent) {
    if (!percent) return "-";
    return (*percent < 0 ? "gains " : "costs ") + std::to_string(std::abs(*percent)) + " %";
}

// Level, a space, then width "x" height. With level "hi", width "1024" and height "768" this gives
// "hi 1024x768". It is used both for the chooser's entries and for the chart's title.
std::string settingName(const results::SettingFrameTimes& s) {
    return s.level + " " + s.width + "x" + s.height;
}

// Runs drawn one over another stay apart by colour; the lows in dark lines.
const QColor kRunColours[] = {QColor(0x1f, 0x77, 0xb4), QColor(0xff, 0x7f, 0x0e),
                              QColor(0x2c, 0xa0, 0x2c), QColor(0x94, 0x67, 0xbd)};

} // namespace

// Top to bottom: the cost title, table and note, then the chooser row, then frameArea_. frameArea_
// holds the title, the plot and the notes in one widget, so that the picture can be grabbed on its
// own through frameArea().
FrameTimesPanel::FrameTimesPanel(QWidget* parent) : QWidget(parent) {
    setObjectName("FrameTimesPanel");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* costsTitle = new QLabel("<b>Cost of detail</b> (each level against the first level run "
                                  "at its resolution; each resolution against the smallest one "
                                  "its level ran)",
                                  this);
    costsTitle->setWordWrap(true);
    // Four columns, matching the four cells that showReport writes for each row.
    costs_ = new QTableWidget(this);
    costs_->setObjectName("CostTable");
    costs_->setAccessibleName("Cost of detail");
    costs_->setColumnCount(4);
    costs_->setHorizontalHeaderLabels({"Setting", "Against", "Frame rate", "1% low"});
    costs_->verticalHeader()->setVisible(false);
    costs_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    costs_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    costsNote_ = new QLabel(this);
    costsNote_->setObjectName("CostNote");
    costsNote_->setWordWrap(true);
    layout->addWidget(costsTitle);
    layout->addWidget(costs_);
    layout->addWidget(costsNote_);

    auto* chooser = new QHBoxLayout;
    auto* settingLabel = new QLabel("Frame times of:", this);
    setting_ = new QComboBox(this);
    setting_->setObjectName("FrameSetting");
    setting_->setAccessibleName("Frame times of");
    settingLabel->setBuddy(setting_);
    chooser->addWidget(settingLabel);
    chooser->addWidget(setting_);
    chooser->addStretch(1);
    layout->addLayout(chooser);

    frameArea_ = new QWidget(this);
    frameArea_->setObjectName("FrameTimesArea");
    // The area paints its own background, which it keeps when it is grabbed alone.
    frameArea_->setAutoFillBackground(true);
    auto* area = new QVBoxLayout(frameArea_);
    frameTitle_ = new QLabel(frameArea_);
    frameTitle_->setObjectName("FrameTimesTitle");
    frameTitle_->setAlignment(Qt::AlignHCenter);
    frameTitle_->setWordWrap(true);
    QFont bold = frameTitle_->font();
    bold.setBold(true);
    frameTitle_->setFont(bold);
    // The view starts with an empty chart. showReport and chooseSetting swap in new ones and
    // delete the chart they replace.
    view_ = new QChartView(new QChart, frameArea_);
    view_->setObjectName("FrameTimeView");
    view_->setRenderHint(QPainter::Antialiasing);
    view_->setMinimumHeight(320);
    frameNotes_ = new QLabel(frameArea_);
    frameNotes_->setObjectName("FrameTimesNotes");
    frameNotes_->setWordWrap(true);
    area->addWidget(frameTitle_);
    area->addWidget(view_, 1);
    area->addWidget(frameNotes_);
    layout->addWidget(frameArea_);

    // activated fires only on a user's choice, not on setCurrentIndex, so chooseSetting setting
    // the index does not call itself again. The combo's index is a position in settings_.
    connect(setting_, &QComboBox::activated, this, [this](int index) { chooseSetting(index); });
}

void FrameTimesPanel::showReport(const reports::ReportTable& table,
                                 const std::optional<results::FrameTimesRecord>& record,
                                 const std::optional<results::MachineLoad>& load,
                                 const reports::BusyLimit& busy) {
    // Kept for chooseSetting, which draws from this copy after the caller's record is gone.
    record_ = record;
    const auto costs = reports::detailCosts(table, record);
    const std::string withheld = reports::costsWithheld(load, busy);
    // The pointers point into costs, which lives to the end of this function. That is long enough,
    // because the cells are copied into table items.
    std::vector<const reports::DetailCost*> rows;
    // When costs are withheld there are no rows: the table is hidden and the note says why.
    // Otherwise the level rows come first, then the resolution rows.
    if (withheld.empty())
        for (const auto* list : {&costs.levels, &costs.resolutions})
            for (const auto& c : *list)
                rows.push_back(&c);
    costs_->setRowCount(static_cast<int>(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& c = *rows[i];
        const std::string cells[] = {c.what + " at " + c.at, c.reference,
                                     costCell(c.averageCost), costCell(c.low1Cost)};
        for (int k = 0; k < 4; ++k)
            costs_->setItem(static_cast<int>(i), k, new QTableWidgetItem(toQt(cells[k])));
    }
    // As tall as its rows, so that the scroll of the window is the only one.
    int height = costs_->horizontalHeader()->height() + 2 * costs_->frameWidth();
    for (int r = 0; r < costs_->rowCount(); ++r)
        height += costs_->rowHeight(r);
    costs_->setFixedHeight(height);
    costs_->setVisible(!rows.empty());
    std::string note;
    // Either the reason the costs are withheld or the single-setting note comes first. The
    // missing-1%-lows sentence is added only when costs are shown, after the trailing space.
    if (!withheld.empty())
        note = "Costs " + withheld + ". Raise \"Busy above\" to see them. ";
    else if (rows.empty())
        note = "One level at one resolution: nothing to set against it. ";
    if (withheld.empty() && !costs.frameTimes)
        note += std::string("1% lows: ") + core::kNoFrameTimes + ".";
    costsNote_->setText(toQt(note));
    costsNote_->setVisible(!note.empty());

    // Both are cleared and filled in the same loop, so that chooser index k always stands for
    // record_->settings[settings_[k]].
    settings_.clear();
    setting_->clear();
    if (record_)
        for (std::size_t i = 0; i < record_->settings.size(); ++i) {
            const auto& s = record_->settings[i];
            // A setting is listed only when at least one of its runs has frames. Runs without
            // frames in a listed setting are named in the notes by chooseSetting.
            if (std::none_of(s.runs.begin(), s.runs.end(),
                             [](const results::RunFrameTimes& r) { return !r.frameMs.empty(); }))
                continue;
            settings_.push_back(i);
            setting_->addItem(toQt(settingName(s)));
        }
    setting_->setEnabled(!settings_.empty());
    // Nothing to draw. The title tells a missing record apart from a record without logs. The
    // chart is swapped for an empty one so that the lines of an earlier report do not stay behind
    // a hidden view.
    if (settings_.empty()) {
        frameTitle_->setText(toQt(record_ ? "Frame times: no run of this report has a frame-time log"
                                          : std::string("Frame times: not recorded by this game")));
        QChart* old = view_->chart();
        view_->setChart(new QChart);
        delete old;
        view_->setVisible(false);
        frameNotes_->clear();
        return;
    }
    view_->setVisible(true);
    // Draws the first listed setting; chooseSetting also sets the chooser to it.
    chooseSetting(0);
}

bool FrameTimesPanel::chooseSetting(int index) {
    // Rejects a missing record and any index outside settings_, including the -1 an empty chooser
    // reports.
    if (!record_ || index < 0 || static_cast<std::size_t>(index) >= settings_.size()) return false;
    setting_->setCurrentIndex(index);
    const auto& s = record_->settings[settings_[static_cast<std::size_t>(index)]];
    auto* chart = new QChart;
    // Without animation, the chart is in its final state as soon as it is shown or grabbed.
    chart->setAnimationOptions(QChart::NoAnimation);
    // most is the longest run's frame count, for the x range. slowest is the largest frame time,
    // starting at 1 so that the y range is never 0 to 0.
    std::size_t most = 0;
    int slowest = 1;
    QStringList notes;
    auto* x = new QValueAxis;
    auto* y = new QValueAxis;
    // Four colours in turn: a fifth run takes the first colour again.
    std::size_t colour = 0;
    for (const auto& run : s.runs) {
        // A run without frames gets a note, either its own missing text or "no frame times", and
        // no line.
        if (run.frameMs.empty()) {
            notes << toQt("Run " + std::to_string(run.run) + ": " +
                          (run.missing.empty() ? std::string("no frame times") : run.missing));
            continue;
        }
        auto* line = new QLineSeries;
        line->setName(toQt("Run " + std::to_string(run.run)));
        QPen pen(kRunColours[colour++ % std::size(kRunColours)]);
        pen.setWidthF(1.0);
        line->setPen(pen);
        QList<QPointF> points;
        points.reserve(static_cast<qsizetype>(run.frameMs.size()));
        for (std::size_t i = 0; i < run.frameMs.size(); ++i)
            points.append(QPointF(static_cast<double>(i + 1), run.frameMs[i]));
        line->replace(points);
        chart->addSeries(line);
        most = std::max(most, run.frameMs.size());
        // frameMs is not empty here, so max_element gives an element to dereference.
        slowest = std::max(slowest, *std::max_element(run.frameMs.begin(), run.frameMs.end()));
        if (run.figures && run.figures->lastFramesOnly)
            notes << toQt("Run " + std::to_string(run.run) + ": " + core::kLastFramesOnly +
                          " of a longer run");
    }
    // The setting's lows (the mean of its runs' lows) as the frame times they
    // stand for: a frame slower than the line took longer than the setting's
    // low, which does not make it one of its own run's slowest frames.
    std::string lows;
    if (s.figures) {
        // Lows that read alike are one line, so that neither hides the other.
        const bool alike = s.figures->low1Fps && s.figures->low01Fps &&
                           fixed(*s.figures->low1Fps, 1) == fixed(*s.figures->low01Fps, 1);
        // When the lows read alike, the second mark has no value and the loop skips it.
        const std::pair<const char*, std::optional<double>> marks[] = {
            {alike ? "1% and 0.1% low" : "1% low", s.figures->low1Fps},
            {"0.1% low", alike ? std::nullopt : s.figures->low01Fps}};
        for (const auto& [name, fps] : marks) {
            // A missing or non-positive rate has no frame time, and 1000 / fps needs fps above 0.
            if (!fps || *fps <= 0) continue;
            // For example, 40 fps gives 25 ms.
            const double ms = 1000.0 / *fps;
            auto* mark = new QLineSeries;
            mark->setName(toQt(std::string(name) + " " + fixed(*fps, 1) + " fps (" + fixed(ms, 1) +
                               " ms)"));
            // Colour by name: a combined mark takes the 1% colour.
            QPen pen(std::string(name) == "0.1% low" ? QColor(0x40, 0x40, 0x40) : QColor(0xb0, 0, 0));
            pen.setWidthF(1.5);
            pen.setStyle(Qt::DashLine);
            mark->setPen(pen);
            // A level line from frame 1 to the right end of the x axis. The end is at least 2, so
            // that a one-frame run still gives a line of some length.
            mark->append(1, ms);
            mark->append(static_cast<double>(std::max<std::size_t>(most, 2)), ms);
            chart->addSeries(mark);
            // Keeps the mark inside the plot: 25.0 ms raises slowest to at least 26.
            slowest = std::max(slowest, static_cast<int>(ms) + 1);
        }
        lows = results::frameFiguresText(*s.figures);
    }
    x->setTitleText("frame");
    // The same end as the marks. A single frame gives a range of 1 to 2 rather than an empty one.
    x->setRange(1, static_cast<double>(std::max<std::size_t>(most, 2)));
    x->setLabelFormat("%.0f");
    y->setTitleText("ms");
    // 10% of headroom above the slowest frame, for example 26 ms gives 28.6, which
    // applyNiceNumbers may then round outward.
    y->setRange(0, slowest * 1.1);
    y->applyNiceNumbers();
    y->setLabelFormat("%.0f");
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    // Both axes are attached to every series, the marks included, after all the series have been
    // added, so that each line is drawn on the same scale.
    for (auto* series : chart->series()) {
        series->attachAxis(x);
        series->attachAxis(y);
    }
    chart->legend()->setAlignment(Qt::AlignBottom);
    // setChart releases the previous chart to the caller, hence the delete that follows.
    QChart* old = view_->chart();
    view_->setChart(chart);
    delete old;
    frameTitle_->setText(toQt("Frame times, " + settingName(s) + " (" + record_->report + ")"));
    // The setting's lows head the notes, followed by each run's note, one per line.
    if (!lows.empty()) notes.prepend(toQt(lows));
    frameNotes_->setText(notes.join("\n"));
    return true;
}

} // namespace chart
