#pragma once
// The live plot of the board on screen against time over the last 60 s:
// a stepper's position and speed, or a RUNA's encoder count and analog
// inputs. Fed by the values the polls already read; pause and CSV export.
#include <QWidget>

#include <vector>

#include "monitor/PlotFeed.h"

class QChart;
class QLineSeries;
class QValueAxis;
class QToolButton;
class QTimer;

class frmPlot : public QWidget {
    Q_OBJECT
public:
    // While shown, `activeFeed` holds the window's feed for the polls.
    explicit frmPlot(PlotFeed*& activeFeed, QWidget* parent = nullptr);
    ~frmPlot() override;

    // Shows the plot of the board at `address`; the polls feed it while it is open.
    void plot(const QString& address, PlotKind kind);
    PlotFeed& feed() { return feed_; }
    std::vector<PlotFeed::Series> seriesShown() const;
    // Writes the samples as CSV; false when the file could not be written.
    bool exportTo(const QString& path) const;
    // The drawn line of a series shown; nullptr for another.
    const QLineSeries* line(PlotFeed::Series series) const;
    // Redraws from the feed now (the window also does so on its own, twice a second).
    void redraw();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void askExport();

    PlotFeed*& activeFeed_;
    PlotFeed feed_;
    PlotKind kind_ = PlotKind::Stepper;
    QChart* chart_;
    QValueAxis* axisTime_;
    QValueAxis* axisLeft_;
    QValueAxis* axisRight_;
    std::vector<std::pair<PlotFeed::Series, QLineSeries*>> lines_;
    QToolButton* cmdPause_;
    QTimer* redrawTimer_;
    bool dirty_ = false;
};
