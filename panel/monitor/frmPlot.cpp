/*
 * Draws a PlotFeed's samples for one board against time. The polls write into the feed through the
 * caller's activeFeed pointer, which the window sets to its own feed while shown and clears when
 * hidden. The feed's changed callback only marks the chart dirty, and a 500 ms timer redraws when
 * it is dirty. plot() rebuilds the line series for the chosen kind, each attached to the time axis
 * and to the left or right value axis. Each redraw shifts time so that now is 0 and fits each
 * value axis to the values of its own series.
 */
#include "monitor/frmPlot.h"

#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QLineSeries>
#include <QTimer>
#include <QToolButton>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>

#include "monitor/SaveText.h"


namespace {

QToolButton* textButton(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    return b;
}

// The legend text of each series, also its name in the chart.
QString legend(PlotFeed::Series s) {
    switch (s) {
        case PlotFeed::Series::Position: return QStringLiteral("Position (steps)");
        case PlotFeed::Series::Speed: return QStringLiteral("Speed (pps)");
        case PlotFeed::Series::Encoder: return QStringLiteral("Encoder (count)");
        case PlotFeed::Series::Analog0: return QStringLiteral("Analog 1 (0-255)");
        case PlotFeed::Series::Analog1: return QStringLiteral("Analog 2 (0-255)");
    }
    // A value outside the enum gets an empty legend.
    return {};
}

// A value axis range with a little room, never empty.
void fit(QValueAxis* axis, double lo, double hi) {
    // With no samples lo stays 1e300 and hi -1e300, so the range falls back to around 0, that is
    // -1 to 1.
    if (lo > hi) lo = hi = 0;
    // The room is 5% of the span but at least 1. So 0..1000 gives -50..1050, and a flat 7..7 gives
    // 6..8.
    const double pad = std::max(1.0, (hi - lo) * 0.05);
    axis->setRange(lo - pad, hi + pad);
}

}  // namespace

// activeFeed_ refers to the caller's pointer, so setting it here changes what the polls write
// into.
frmPlot::frmPlot(PlotFeed*& activeFeed, QWidget* parent) : QWidget(parent, Qt::Window), activeFeed_(activeFeed) {
    setObjectName(QStringLiteral("frmPlot"));
    resize(720, 420);
    chart_ = new QChart;
    chart_->legend()->setAlignment(Qt::AlignBottom);
    axisTime_ = new QValueAxis;
    axisTime_->setTitleText(QStringLiteral("Time (s)"));
    axisTime_->setLabelFormat(QStringLiteral("%.0f"));
    axisLeft_ = new QValueAxis;
    axisRight_ = new QValueAxis;
    axisLeft_->setLabelFormat(QStringLiteral("%.0f"));
    axisRight_->setLabelFormat(QStringLiteral("%.0f"));
    chart_->addAxis(axisTime_, Qt::AlignBottom);
    chart_->addAxis(axisLeft_, Qt::AlignLeft);
    chart_->addAxis(axisRight_, Qt::AlignRight);
    auto* view = new QChartView(chart_, this);
    view->setObjectName(QStringLiteral("chvPlot"));
    view->setRenderHint(QPainter::Antialiasing, false);  // cheaper to redraw, and the lines are straight enough

    auto* root = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    cmdPause_ = textButton(this, "cmdPlotPause", QStringLiteral("Pause"));
    cmdPause_->setCheckable(true);
    auto* clear = textButton(this, "cmdPlotClear", QStringLiteral("Clear"));
    auto* exportCsv = textButton(this, "cmdPlotExport", QStringLiteral("Export CSV..."));
    bar->addWidget(cmdPause_);
    bar->addWidget(clear);
    bar->addStretch(1);
    bar->addWidget(exportCsv);
    root->addLayout(bar);
    root->addWidget(view, 1);

    // Pause acts on the feed alone; the redraw timer keeps running.
    connect(cmdPause_, &QToolButton::toggled, this, [this](bool on) { feed_.setPaused(on); });
    connect(clear, &QToolButton::clicked, this, [this] { feed_.clear(); });
    connect(exportCsv, &QToolButton::clicked, this, &frmPlot::askExport);
    // Polls come many times a second; the chart is redrawn at most twice a second.
    feed_.changed = [this] { dirty_ = true; };
    redrawTimer_ = new QTimer(this);
    redrawTimer_->setInterval(500);
    connect(redrawTimer_, &QTimer::timeout, this, [this] {
        // A tick with no new samples draws nothing.
        if (dirty_) redraw();
    });
}

frmPlot::~frmPlot() {
    // The pointer is cleared only if it still holds this feed, so that the polls never write into
    // a destroyed feed.
    if (activeFeed_ == &feed_) activeFeed_ = nullptr;
}

std::vector<PlotFeed::Series> frmPlot::seriesShown() const {
    using S = PlotFeed::Series;
    return kind_ == PlotKind::Stepper ? std::vector<S>{S::Position, S::Speed} : std::vector<S>{S::Encoder, S::Analog0, S::Analog1};
}

void frmPlot::plot(const QString& address, PlotKind kind) {
    kind_ = kind;
    feed_.setBoard(address);
    // The samples of the previous board are dropped before the new board's lines are built.
    feed_.clear();
    for (auto& [series, line] : lines_) {
        // removeSeries hands the series back to the caller, so it has to be deleted here.
        chart_->removeSeries(line);
        delete line;
    }
    lines_.clear();
    for (PlotFeed::Series s : seriesShown()) {
        auto* line = new QLineSeries;
        line->setName(legend(s));
        chart_->addSeries(line);
        line->attachAxis(axisTime_);
        // The second stepper series (speed) and the analog inputs use the right axis.
        const bool right = s == PlotFeed::Series::Speed || s == PlotFeed::Series::Analog0 || s == PlotFeed::Series::Analog1;
        // The series' side is recorded only through this attachment; redraw reads it back from the
        // attached axes.
        line->attachAxis(right ? axisRight_ : axisLeft_);
        lines_.emplace_back(s, line);
    }
    axisLeft_->setTitleText(kind == PlotKind::Stepper ? QStringLiteral("Position (steps)") : QStringLiteral("Encoder"));
    axisRight_->setTitleText(kind == PlotKind::Stepper ? QStringLiteral("Speed (pps)") : QStringLiteral("Analog (0-255)"));
    setWindowTitle(QStringLiteral("Plot - board ") + address);
    // Draws at once, without waiting for the timer, so the new axes and empty lines show straight
    // away.
    redraw();
    show();
    raise();
}

const QLineSeries* frmPlot::line(PlotFeed::Series series) const {
    for (const auto& [s, l] : lines_)
        if (s == series) return l;
    return nullptr;
}

void frmPlot::redraw() {
    // Cleared first, so samples that arrive during this redraw mark the chart for the next tick.
    dirty_ = false;
    const double now = feed_.now();
    // Separate extremes per side, each starting inverted so that the first value sets both.
    double leftLo = 1e300, leftHi = -1e300, rightLo = 1e300, rightHi = -1e300;
    for (auto& [series, line] : lines_) {
        QList<QPointF> points;
        const bool right = line->attachedAxes().contains(axisRight_);
        for (const PlotFeed::Sample& x : feed_.samples(series)) {
            // Times are made relative to now: a sample 2 s old is drawn at -2.
            points << QPointF(x.t - now, x.value);
            double& lo = right ? rightLo : leftLo;
            double& hi = right ? rightHi : leftHi;
            lo = std::min(lo, x.value);
            hi = std::max(hi, x.value);
        }
        line->replace(points);
    }
    // The time axis always spans the feed's whole window, whatever the samples cover.
    axisTime_->setRange(-feed_.windowSeconds(), 0);
    fit(axisLeft_, leftLo, leftHi);
    fit(axisRight_, rightLo, rightHi);
}

// The CSV holds only the series this kind shows.
bool frmPlot::exportTo(const QString& path) const { return WriteTextFile(path, feed_.csv(seriesShown())); }

void frmPlot::askExport() {
    const QString path = AskSavePath(this, QStringLiteral("Export Plot"), QStringLiteral("CSV (*.csv)"),
                                     QStringLiteral("csv"), QStringLiteral("cdlgPlotExport"));
    // An empty path means the dialog was cancelled; a failed write is reported.
    if (!path.isEmpty() && !exportTo(path)) WarnNotWritten(this, path);
}

void frmPlot::showEvent(QShowEvent* event) {
    // While shown, this feed is the one the polls fill, and redraws run.
    activeFeed_ = &feed_;
    redrawTimer_->start();
    QWidget::showEvent(event);
}

void frmPlot::hideEvent(QHideEvent* event) {
    // Hidden, it stops being fed and redrawn, unless another feed has already taken the pointer.
    if (activeFeed_ == &feed_) activeFeed_ = nullptr;
    redrawTimer_->stop();
    QWidget::hideEvent(event);
}
