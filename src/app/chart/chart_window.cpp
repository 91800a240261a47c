#include "app/chart/chart_window.h"

#include "app/chart/frame_view.h"
#include "app/qt_text.h"
#include "core/textfile.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QListWidget>
#include <QFontMetrics>
#include <QFileInfo>
#include <QGraphicsSimpleTextItem>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPixmap>
#include <QPushButton>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace chart {

namespace {

// A difference joins the reports' own values (in the system's code page) with
// a UTF-8 arrow: each piece is converted on its own, so that the arrow is an
// arrow where the code page is not UTF-8 (Windows) and not three odd letters.
QString differenceText(const std::string& text) {
    static const std::string arrow = " \u2192 ";
    QString out;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(arrow, start)) != std::string::npos; start = at + arrow.size())
        out += toQt(text.substr(start, at - start)) + QString::fromUtf8(arrow.data(), arrow.size());
    return out + toQt(text.substr(start));
}

constexpr const char* kChooserLabel = "Compare with (tick up to seven reports):";
constexpr const char* kTooMany =
    "Up to eight reports can be compared at once: untick one before ticking another.";
constexpr const char* kErrorBars =
    "Error bars: one standard deviation of the runs either side of the average; a setting run "
    "once has none (one run: no spread).";

// The reports of a comparison, the baseline in grey, the others in turn.
QColor seriesColour(std::size_t report, std::size_t baseline) {
    const std::size_t index = report == baseline ? 0 : report < baseline ? report + 1 : report;
    static const QColor colours[] = {QColor(0x8a, 0x8a, 0x8a), QColor(0x2f, 0x6f, 0xc0),
                                     QColor(0xe0, 0x8a, 0x1c), QColor(0x3c, 0x9a, 0x4a),
                                     QColor(0xc0, 0x3a, 0x2f), QColor(0x7b, 0x4f, 0xb0),
                                     QColor(0x1c, 0xa0, 0xa8), QColor(0x8c, 0x5a, 0x2b)};
    return colours[index % std::size(colours)];
}

// A report in the chooser: what tells it from the others, never its file name;
// the game where the record beside it names one (older reports have none).
std::string chooserText(const reports::ReportTable& t, const std::string& path) {
    std::string game;
    if (auto system = results::readSystemRecord(path))
        if (const std::string* name = system->find("game"); name && !name->empty())
            game = *name + " - ";
    return t.startTime + "\n" + game + t.demo + " - " + t.comment;
}

// From the average, one standard deviation down and up; the average alone for one run.
std::pair<double, double> errorBar(const reports::ChartBar& b) {
    auto s = reports::spreadOf(b.runs);
    const double sd = s && s->sd ? *s->sd : 0;
    return {b.value - sd, b.value + sd};
}

// One colour per detail level, the same in every chart.
QColor levelColour(const std::string& level) {
    if (level == "Normal") return QColor(0x3c, 0x9a, 0x4a);
    if (level == "High") return QColor(0x2f, 0x6f, 0xc0);
    if (level == "Maximum") return QColor(0xc0, 0x3a, 0x2f);
    return QColor(0xe0, 0x8a, 0x1c);
}

std::string fileName(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

// A bar set to draw: its values by category, 0 where it has no bar.
struct SetSpec {
    QString name;
    QColor colour;
    std::vector<std::optional<reports::ChartBar>> bars;
};

// Room between a figure and the mark of its bar's spread, in pixels.
constexpr double kValueGap = 3;

// From 0 to a round number at or above need, with ticks at round steps.
void setValueRange(QValueAxis* y, double need) {
    const double raw = std::max(need, 1.0) / 5;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    double step = 10 * magnitude;
    for (double m : {1.0, 2.0, 2.5, 5.0})
        if (m * magnitude >= raw) {
            step = m * magnitude;
            break;
        }
    const int steps = static_cast<int>(std::ceil(need / step - 1e-9));
    y->setRange(0, steps * step);
    y->setTickCount(steps + 1);
}

int widestLine(const QFont& font, const QStringList& texts) {
    QFontMetrics metrics(font);
    int widest = 0;
    for (const auto& text : texts)
        for (const auto& line : text.split("<br>"))
            widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}


// The legend of a comparison and what it found: each report's colour and short
// label over its column, and per setting its average and, against the
// baseline, the change and a short verdict; the key under it names each report
// in full. Never cut short, as the chart's own legend would be.
QString verdictTable(const reports::ManyComparison& c) {
    auto swatch = [&](std::size_t r) {
        return "<font color=\"" + seriesColour(r, c.baseline).name() + "\">&#9632;</font> ";
    };
    // Each cell keeps a gap after it, so that "Maximum 1024x768" never runs into its figure.
    QString html = "<table cellspacing=\"0\" cellpadding=\"2\"><tr><th></th>";
    for (std::size_t r = 0; r < c.reports.size(); ++r)
        html += "<th align=\"left\" style=\"padding-right: 14px\">" + swatch(r) +
                toQt(c.reports[r].shortLabel).toHtmlEscaped() +
                (r == c.baseline ? " (baseline)" : "") + "</th>";
    html += "</tr>";
    for (const auto& s : c.settings) {
        html += "<tr><td style=\"padding-right: 14px\">" +
                toQt(s.level + " " + s.resolution).toHtmlEscaped() + "</td>";
        for (std::size_t r = 0; r < c.reports.size(); ++r) {
            const auto& cell = s.cells[r];
            std::string text = "not held";
            if (cell) {
                text = cell->bar.valueText;
                if (cell->percent)
                    text += ", " + reports::formatPercent(*cell->percent) + " " +
                            reports::shortVerdictText(cell->judgement);
            }
            QString shown = toQt(text).toHtmlEscaped();
            // The 1% low under the average, judged by the same rule.
            if (cell && cell->lows && cell->lows->low1) {
                char low[32];
                std::snprintf(low, sizeof low, "%.1f", *cell->lows->low1);
                std::string line = std::string("1% low ") + low;
                if (cell->lows->judgement)
                    line += ", " + (cell->lows->percent ? reports::formatPercent(*cell->lows->percent) + " "
                                                        : std::string()) +
                            reports::shortVerdictText(*cell->lows->judgement);
                shown += "<br>" + toQt(line).toHtmlEscaped();
            }
            html += "<td style=\"padding-right: 14px\">" + shown + "</td>";
        }
        html += "</tr>";
    }
    html += "</table>";
    // The key: what each short label stands for, with its load by the limit set.
    for (std::size_t r = 0; r < c.reports.size(); ++r) {
        const auto& report = c.reports[r];
        std::string line = report.shortLabel + ": " + report.label;
        if (report.load) line += " (" + reports::loadText(*report.load, c.busy) + ")";
        html += swatch(r) + toQt(line).toHtmlEscaped() + "<br>";
    }
    return html;
}

} // namespace

ChartWindow::ChartWindow(std::vector<std::string> archive, core::Dialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window), archive_(std::move(archive)), dialogs_(dialogs) {
    setObjectName("ChartWindow");
    setAttribute(Qt::WA_DeleteOnClose);
    // On a laptop's screen (1366x768) the window fits, and what its height
    // cannot show scrolls.
    QSize size(1100, 820);
    if (QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() - QSize(16, 48));
    resize(size);

    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    auto* png = new QPushButton("Save Chart as PNG...", this);
    png->setObjectName("Save_Png");
    auto* csv = new QPushButton("Save Table as CSV...", this);
    csv->setObjectName("Save_Csv");
    framesPng_ = new QPushButton("Save Frame Times as PNG...", this);
    framesPng_->setObjectName("Save_Frames_Png");
    bar->addStretch(1);
    bar->addWidget(framesPng_);
    bar->addWidget(png);
    bar->addWidget(csv);
    layout->addLayout(bar);

    auto* body = new QHBoxLayout;
    auto* chooser = new QVBoxLayout;
    auto* compareLabel = new QLabel(kChooserLabel, this);
    compareLabel->setWordWrap(true);
    compare_ = new QListWidget(this);
    compare_->setObjectName("Reports_Compare");
    compare_->setAccessibleName("Compare with");
    compare_->setWordWrap(true);
    compare_->setFixedWidth(260);
    compareLabel->setBuddy(compare_);
    chooser->addWidget(compareLabel);
    chooser->addWidget(compare_, 1);
    auto* baselineLabel = new QLabel("Baseline (the others are judged against it):", this);
    baselineLabel->setWordWrap(true);
    baselineBox_ = new QComboBox(this);
    baselineBox_->setObjectName("Baseline");
    baselineBox_->setAccessibleName("Baseline");
    baselineBox_->setFixedWidth(260);
    baselineLabel->setBuddy(baselineBox_);
    chooser->addWidget(baselineLabel);
    chooser->addWidget(baselineBox_);
    auto* minLabel = new QLabel("Smallest change that matters:", this);
    minChangeBox_ = new QDoubleSpinBox(this);
    minChangeBox_->setObjectName("Min_Change");
    minChangeBox_->setAccessibleName("Smallest change that matters");
    minChangeBox_->setRange(0, 100);
    minChangeBox_->setDecimals(1);
    minChangeBox_->setSingleStep(0.5);
    minChangeBox_->setSuffix(" %");
    minChangeBox_->setValue(minChange_);
    minLabel->setBuddy(minChangeBox_);
    chooser->addWidget(minLabel);
    chooser->addWidget(minChangeBox_);
    auto* busyLabel = new QLabel("Busy above (other programs' share of the processors; a busy "
                                 "report is not judged):",
                                 this);
    busyLabel->setWordWrap(true);
    busyBox_ = new QDoubleSpinBox(this);
    busyBox_->setObjectName("Busy_Above");
    busyBox_->setAccessibleName("Busy above");
    busyBox_->setRange(0, 100);
    busyBox_->setDecimals(0);
    busyBox_->setSingleStep(5);
    busyBox_->setSuffix(" %");
    busyBox_->setValue(busy_.amount * 100);
    busyLabel->setBuddy(busyBox_);
    chooser->addWidget(busyLabel);
    chooser->addWidget(busyBox_);
    body->addLayout(chooser);

    area_ = new QWidget(this);
    area_->setObjectName("ChartArea");
    area_->setAutoFillBackground(true);
    auto* areaLayout = new QVBoxLayout(area_);
    title_ = new QLabel(area_);
    title_->setObjectName("ChartTitle");
    QFont big = title_->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    title_->setFont(big);
    title_->setAlignment(Qt::AlignHCenter);
    // Long titles and comments wrap instead of widening the window past the screen.
    title_->setWordWrap(true);
    comment_ = new QLabel(area_);
    comment_->setObjectName("ChartComment");
    comment_->setAlignment(Qt::AlignHCenter);
    comment_->setWordWrap(true);
    view_ = new QChartView(new QChart, area_);
    view_->setObjectName("ChartView");
    view_->setRenderHint(QPainter::Antialiasing);
    view_->setMinimumHeight(340);
    notes_ = new QLabel(area_);
    notes_->setObjectName("ChartNotes");
    notes_->setWordWrap(true);
    notes_->setTextFormat(Qt::RichText);
    rule_ = new QLabel(area_);
    rule_->setObjectName("ChartRule");
    rule_->setWordWrap(true);
    areaLayout->addWidget(title_);
    areaLayout->addWidget(comment_);
    areaLayout->addWidget(view_, 1);
    areaLayout->addWidget(notes_);
    areaLayout->addWidget(rule_);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName("ChartScroll");
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The costs and frame times scroll with the chart but are not in its picture.
    auto* content = new QWidget(this);
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->addWidget(area_);
    frames_ = new FrameTimesPanel(content);
    contentLayout->addWidget(frames_);
    scroll->setWidget(content);
    body->addWidget(scroll, 1);
    layout->addLayout(body, 1);

    connect(png, &QPushButton::clicked, this, [this] { savePng(); });
    connect(csv, &QPushButton::clicked, this, [this] { saveCsv(); });
    connect(framesPng_, &QPushButton::clicked, this, [this] { saveFramesPng(); });
    connect(compare_, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* item) { choiceChanged(item); });
    connect(minChangeBox_, &QDoubleSpinBox::valueChanged, this,
            [this](double value) { setMinChange(value); });
    connect(busyBox_, &QDoubleSpinBox::valueChanged, this,
            [this](double value) { setBusyAbove(value); });
    connect(baselineBox_, &QComboBox::activated, this, [this](int index) {
        chooseBaseline(fromQt(baselineBox_->itemData(index).toString()));
    });
    showBaseline();
}

QChart* ChartWindow::chart() const { return view_->chart(); }

bool ChartWindow::open(const std::string& path) {
    auto reading = reports::readReport(path);
    if (!reading.table) {
        core::tell(dialogs_, "Error - The report cannot be shown as a chart.\r\n\r\n" +
                                 reading.error.message());
        return false;
    }
    path_ = path;
    table_ = *reading.table;
    model_ = reports::chartOf(table_);
    showFrameTimes();
    compared_.clear();
    comparison_.reset();
    baseline_.clear();
    showBaseline();
    setWindowTitle(toQt("Framewise Chart - " + fileName(path)));

    ticking_ = true;
    compare_->clear();
    for (const auto& item : archive_) {
        if (std::filesystem::path(item) == std::filesystem::path(path)) continue;
        auto other = reports::readReport(item);
        auto* entry = new QListWidgetItem(compare_);
        entry->setData(Qt::UserRole, toQt(item));
        if (other.table) {
            entry->setText(toQt(chooserText(*other.table, item)));
            entry->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            entry->setCheckState(Qt::Unchecked);
        } else {
            // Listed so that it is not missed, but it cannot be chosen.
            entry->setText(toQt(fileName(item) + " (not a readable report)"));
            entry->setFlags(Qt::NoItemFlags);
        }
    }
    ticking_ = false;
    draw();
    return true;
}

bool ChartWindow::compareWith(const std::string& path) {
    return compareWithMany(path.empty() ? std::vector<std::string>{}
                                        : std::vector<std::string>{path});
}

bool ChartWindow::compareWithMany(const std::vector<std::string>& paths) {
    if (paths.size() + 1 > reports::kMaxCompared) {
        core::tell(dialogs_, kTooMany);
        showTicks();
        return false;
    }
    std::vector<reports::ReportTable> tables{table_};
    for (const auto& p : paths) {
        auto reading = reports::readReport(p);
        if (!reading.table) {
            core::tell(dialogs_, "Error - The report cannot be compared.\r\n\r\n" +
                                     reading.error.message());
            showTicks();
            return false;
        }
        tables.push_back(std::move(*reading.table));
    }
    compared_ = paths;
    if (paths.empty()) {
        comparison_.reset();
    } else {
        std::vector<std::string> files{path_};
        files.insert(files.end(), paths.begin(), paths.end());
        // A baseline unticked gives way to the earliest.
        if (std::find(files.begin(), files.end(), baseline_) == files.end()) baseline_.clear();
        reports::CompareOptions options;
        options.baseline = baseline_;
        options.minChange = minChange_;
        options.busy = busy_;
        comparison_ = reports::compareAll(tables, files, reports::systemsOf(files), options,
                                          reports::frameTimesOf(files));
    }
    showTicks();
    showBaseline();
    draw();
    return true;
}

bool ChartWindow::chooseBaseline(const std::string& path) {
    if (!comparison_) return false;
    const auto& reports = comparison_->reports;
    if (std::none_of(reports.begin(), reports.end(),
                     [&](const reports::ComparedReport& r) { return r.file == path; }))
        return false;
    baseline_ = path;
    return compareWithMany(compared_);
}

void ChartWindow::setMinChange(double percent) {
    if (percent == minChange_) return;
    minChange_ = percent;
    if (minChangeBox_->value() != percent) minChangeBox_->setValue(percent);
    if (comparison_) compareWithMany(compared_);
}

void ChartWindow::setBusyAbove(double percent) {
    const reports::BusyLimit limit{percent / 100, true};
    if (limit.amount == busy_.amount && busy_.share) return;
    busy_ = limit;
    if (busyBox_->value() != percent) busyBox_->setValue(percent);
    if (comparison_) {
        compareWithMany(compared_);
    } else if (!path_.empty()) {
        showFrameTimes();
        draw();
    }
}

void ChartWindow::showFrameTimes() {
    const auto system = results::readSystemRecord(path_);
    frames_->showReport(table_, results::readFrameTimes(path_),
                        system ? results::machineLoad(*system) : std::nullopt, busy_);
}

void ChartWindow::showBaseline() {
    baselineBox_->clear();
    baselineBox_->setEnabled(comparison_.has_value());
    if (!comparison_) {
        baselineBox_->addItem("(tick a report to compare)");
        return;
    }
    for (const auto& r : comparison_->reports)
        baselineBox_->addItem(toQt(r.label), toQt(r.file));
    baselineBox_->setCurrentIndex(static_cast<int>(comparison_->baseline));
}

void ChartWindow::showTicks() {
    ticking_ = true;
    for (int i = 0; i < compare_->count(); ++i) {
        auto* item = compare_->item(i);
        if (!(item->flags() & Qt::ItemIsUserCheckable)) continue;
        const std::string p = fromQt(item->data(Qt::UserRole).toString());
        const bool on = std::find(compared_.begin(), compared_.end(), p) != compared_.end();
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    ticking_ = false;
}

void ChartWindow::choiceChanged(QListWidgetItem* item) {
    if (ticking_) return;
    const std::string p = fromQt(item->data(Qt::UserRole).toString());
    std::vector<std::string> paths = compared_;
    auto at = std::find(paths.begin(), paths.end(), p);
    if (item->checkState() == Qt::Checked && at == paths.end()) paths.push_back(p);
    if (item->checkState() != Qt::Checked && at != paths.end()) paths.erase(at);
    compareWithMany(paths);
}

void ChartWindow::draw() {
    QStringList categories;
    std::vector<SetSpec> sets;
    QString notes;
    if (!comparison_) {
        title_->setText(toQt(model_.title));
        comment_->setText(toQt(model_.subtitle));
        for (const auto& r : model_.resolutions)
            categories << toQt(r);
        for (const auto& s : model_.series)
            sets.push_back({toQt(s.name), levelColour(s.name), s.bars});
        for (const auto& n : model_.notes)
            notes += toQt(n).toHtmlEscaped() + "<br>";
        const auto system = results::readSystemRecord(path_);
        notes += toQt("Measured on: " + reports::systemSummary(system)).toHtmlEscaped() + "<br>";
        const auto load = system ? results::machineLoad(*system) : std::nullopt;
        notes += toQt("Load: " + (load ? reports::loadText(*load, busy_)
                                       : std::string(results::kLoadNotMeasured)))
                     .toHtmlEscaped() +
                 "<br>";
        rule_->setText(kErrorBars);
    } else {
        const auto& c = *comparison_;
        title_->setText(toQt((c.sameDemo ? table_.demo + ": " : std::string()) +
                             std::to_string(c.reports.size()) + " reports compared"));
        comment_->setText(QString::fromUtf8("Earliest first, each judged against the baseline "
                                            "(before \u2192 after): ") +
                          toQt(c.reports[c.baseline].label));
        for (const auto& s : c.settings)
            categories << toQt(s.level + (uprightNames_ ? " " : "<br>") + s.resolution);
        for (std::size_t r = 0; r < c.reports.size(); ++r) {
            SetSpec set{toQt(c.reports[r].label), seriesColour(r, c.baseline), {}};
            for (const auto& s : c.settings)
                set.bars.push_back(s.cells[r] ? std::optional(s.cells[r]->bar) : std::nullopt);
            sets.push_back(std::move(set));
        }
        if (!c.sameDemo)
            notes += "<b><font color=\"#b00000\">" +
                     toQt("These reports are of different demos: their figures are not "
                          "comparable.")
                         .toHtmlEscaped() +
                     "</font></b><br>";
        notes += verdictTable(c);
        for (const auto& d : c.differences)
            notes += differenceText("Differs: " + d).toHtmlEscaped() + "<br>";
        for (const auto& label : c.notRecorded)
            notes += toQt("System not recorded: " + label).toHtmlEscaped() + "<br>";
        if (c.differences.empty())
            notes += toQt(std::string(c.notRecorded.empty()
                                          ? "Nothing differs between the reports' systems and "
                                            "setups."
                                          : "Nothing else differs between the reports."))
                         .toHtmlEscaped() +
                     "<br>";
        for (const auto& p : c.partial)
            notes += toQt("Not compared: " + p).toHtmlEscaped() + "<br>";
        for (const auto& r : c.notRun)
            notes += toQt("Did not run in " + r).toHtmlEscaped() + "<br>";
        if (c.settings.empty())
            notes += "The reports hold no detail level and resolution in common.<br>";
        if (c.noFrameTimes.size() == c.reports.size())
            notes += "Frame times: not recorded by these reports; judged on the average alone.<br>";
        else
            for (const auto& label : c.noFrameTimes)
                notes += toQt("No frame times: " + label + " (judged on the average alone)")
                             .toHtmlEscaped() +
                         "<br>";
        for (const auto& label : c.loadNotMeasured)
            notes += toQt("Load not measured: " + label + " (judged, but not known to be quiet)")
                         .toHtmlEscaped() +
                     "<br>";
        rule_->setText(QString(kErrorBars) + " " + toQt(reports::verdictRule(c.minChange, c.busy)));
    }
    notes_->setText(notes);
    notes_->setVisible(!notes.isEmpty());
    // Costs and frame times are of one report: a comparison has its own table.
    frames_->setVisible(!comparison_);
    framesPng_->setVisible(!comparison_ && frames_->hasFrameTimes());

    auto* chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    auto* bars = new QBarSeries;
    // The figures are the chart's own, over each bar's spread mark: the series'
    // labels would drop a figure's trailing zeros ("209" for "209.00") and sit
    // on the mark.
    bars->setLabelsVisible(false);
    bars->setBarWidth(0.8);
    double top = 1;
    for (const auto& s : sets) {
        auto* set = new QBarSet(s.name);
        set->setColor(s.colour);
        // The theme writes bar labels in white, unseen above the bar on the white chart.
        set->setLabelColor(QColor(0x20, 0x20, 0x20));
        set->setBorderColor(s.colour.darker(130));
        for (const auto& b : s.bars) {
            set->append(b ? b->value : 0.0);
            if (b) top = std::max(top, errorBar(*b).second);
        }
        bars->append(set);
    }
    chart->addSeries(bars);
    auto* x = new QBarCategoryAxis;
    x->append(categories);
    auto* y = new QValueAxis;
    y->setTitleText("frames per second");
    // Upright values need more room above the bars.
    setValueRange(y, top * (uprightValues_ ? 1.45 : 1.2));
    y->setLabelFormat("%.0f");
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    bars->attachAxis(x);
    bars->attachAxis(y);
    x->setLabelsAngle(uprightNames_ ? -90 : 0);
    // Queued: the chart is drawn anew after the layout that moved the plot, not
    // inside it. A call left queued from a replaced chart fits the current one.
    connect(chart, &QChart::plotAreaChanged, this, [this] { fitLabels(); }, Qt::QueuedConnection);
    connect(chart, &QChart::plotAreaChanged, this, [this] { placeValues(); });

    // The error bar: an "I" one standard deviation of the runs either side of
    // the average, over the middle of each bar. Bars of a group share the
    // series' bar width.
    const double width = bars->barWidth();
    const int n = static_cast<int>(sets.size());
    for (int i = 0; i < n; ++i) {
        for (std::size_t c = 0; c < sets[i].bars.size(); ++c) {
            const auto& b = sets[i].bars[c];
            if (!b || b->runs.size() < 2) continue;
            const auto [low, high] = errorBar(*b);
            double mid = static_cast<double>(c) - width / 2 + (i + 0.5) * width / n;
            double cap = width / n / 4;
            auto* mark = new QLineSeries;
            mark->setName(sets[i].name + " spread");
            *mark << QPointF(mid - cap, low) << QPointF(mid + cap, low) << QPointF(mid, low)
                  << QPointF(mid, high) << QPointF(mid - cap, high) << QPointF(mid + cap, high);
            QPen pen(QColor(0x20, 0x20, 0x20));
            pen.setWidthF(1.5);
            mark->setPen(pen);
            chart->addSeries(mark);
            mark->attachAxis(x);
            mark->attachAxis(y);
            for (auto* marker : chart->legend()->markers(mark))
                marker->setVisible(false);
        }
    }
    values_.clear();
    QFont valueFont = chart->font();
    for (int i = 0; i < n; ++i) {
        for (std::size_t c = 0; c < sets[i].bars.size(); ++c) {
            const auto& b = sets[i].bars[c];
            if (!b) continue;
            const double mid = static_cast<double>(c) - width / 2 + (i + 0.5) * width / n;
            auto* item = new QGraphicsSimpleTextItem(toQt(b->valueText), chart);
            item->setFont(valueFont);
            // The theme would write it in white, unseen above the bar on the white chart.
            item->setBrush(QColor(0x20, 0x20, 0x20));
            item->setRotation(uprightValues_ ? -90 : 0);
            item->setZValue(10);
            values_.push_back({item, mid, std::max(b->value, errorBar(*b).second)});
        }
    }
    chart->legend()->setAlignment(Qt::AlignBottom);
    // A comparison's legend is the table under the chart, which cuts no label short.
    chart->legend()->setVisible(!comparison_);

    QChart* old = view_->chart();
    view_->setChart(chart);
    delete old;
    placeValues();
}

void ChartWindow::placeValues() {
    QChart* chart = view_->chart();
    QBarSeries* bars = nullptr;
    for (auto* series : chart->series())
        if (auto* b = qobject_cast<QBarSeries*>(series)) bars = b;
    if (!bars) return;
    for (const auto& v : values_) {
        const QPointF at = chart->mapToPosition(QPointF(v.x, v.top), bars);
        const QRectF box = v.item->boundingRect();
        // Centred over the mark and clear of it; upright, read from the bottom up.
        if (uprightValues_)
            v.item->setPos(at.x() - box.height() / 2, at.y() - kValueGap);
        else
            v.item->setPos(at.x() - box.width() / 2, at.y() - kValueGap - box.height());
    }
}

// Names and values that do not fit side by side stand upright rather than be
// cut short or run into each other. The chart is drawn anew when that changes,
// since a label once turned keeps its turn. Upright only when clearly needed,
// level again only when clearly not, so that the small change of the plot a
// redraw brings cannot turn them back and forth.
void ChartWindow::fitLabels() {
    QChart* chart = view_->chart();
    QBarCategoryAxis* x = nullptr;
    for (auto* axis : chart->axes(Qt::Horizontal))
        if (auto* c = qobject_cast<QBarCategoryAxis*>(axis)) x = c;
    QBarSeries* bars = nullptr;
    for (auto* series : chart->series())
        if (auto* b = qobject_cast<QBarSeries*>(series)) bars = b;
    if (!x || !bars || x->count() == 0) return;
    const double width = chart->plotArea().width();
    // The axis cuts a name to its share among the count + 1 ticks, less padding.
    const double nameRoom = width / (x->count() + 1) - 12;
    QStringList names = x->categories();
    if (uprightNames_) // as they would stand level
        for (auto& name : names)
            if (auto space = name.indexOf(' '); space >= 0) name.replace(space, 1, "<br>");
    const int nameWidth = widestLine(x->labelsFont(), names);
    bool namesUp = uprightNames_ ? nameWidth + 8 > nameRoom : nameWidth > nameRoom;

    QStringList texts;
    for (const auto& v : values_)
        texts << v.item->text();
    const QFont valueFont = values_.empty() ? chart->font() : values_.front().item->font();
    const double barRoom = width / x->count() * bars->barWidth() / std::max<qsizetype>(1, bars->count());
    const int valueWidth = widestLine(valueFont, texts);
    bool valuesUp = uprightValues_ ? valueWidth + 12 > barRoom : valueWidth + 4 > barRoom;

    if (namesUp == uprightNames_ && valuesUp == uprightValues_) return;
    uprightNames_ = namesUp;
    uprightValues_ = valuesUp;
    draw();
}

bool ChartWindow::saveBytes(const std::string& what, const std::string& filter,
                            const std::string& suggested,
                            const std::function<bool(const std::string&, std::string&)>& write) {
    std::string path = dialogs_.saveFile("Save " + what, filter, suggested);
    if (path.empty()) return false;
    // Written beside the target and renamed over it, so a failed save leaves no
    // half-written file and an old file of that name as it was.
    std::string tmp = path + ".part";
    std::string why;
    std::error_code ec;
    bool ok = write(tmp, why);
    if (ok) {
        std::filesystem::rename(tmp, path, ec);
        if (ec) {
            ok = false;
            why = ec.message();
        }
    }
    if (!ok) {
        std::filesystem::remove(tmp, ec);
        core::tell(dialogs_, "Error - The " + what + " could not be saved as " + path + " (" + why +
                                 ").\r\n\r\nNothing was written.");
    }
    return ok;
}

bool ChartWindow::savePng() {
    std::string stem = std::filesystem::path(path_).stem().string();
    return saveBytes("chart", "PNG image (*.png)", stem + ".png", [this](const std::string& tmp, std::string& why) {
        QPixmap picture = area_->grab();
        if (picture.save(toQt(tmp), "PNG")) return true;
        why = "the picture could not be written";
        return false;
    });
}

bool ChartWindow::saveFramesPng() {
    if (comparison_ || !frames_->hasFrameTimes()) return false;
    std::string stem = std::filesystem::path(path_).stem().string();
    return saveBytes("frame times", "PNG image (*.png)", stem + "_frames.png",
                     [this](const std::string& tmp, std::string& why) {
                         QPixmap picture = frames_->frameArea()->grab();
                         if (picture.save(toQt(tmp), "PNG")) return true;
                         why = "the picture could not be written";
                         return false;
                     });
}

bool ChartWindow::saveCsv() {
    std::string stem = std::filesystem::path(path_).stem().string();
    return saveBytes("table", "CSV table (*.csv)", stem + ".csv", [this](const std::string& tmp, std::string& why) {
        const std::string csv =
            comparison_ ? reports::comparisonCsv(*comparison_) : reports::reportCsv(table_);
        return core::writeLines(tmp, core::splitLines(csv), &why);
    });
}

} // namespace chart
