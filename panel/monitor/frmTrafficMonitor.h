#pragma once
// The traffic monitor: every exchange the library reports, newest last,
// with a hex view, pause, clear, filters by address and command letter, and
// save to a text file. It listens only while it is open.
#include <QWidget>

#include <vector>

#include "monitor/TrafficLog.h"
#include "monitor/TrafficTap.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QTableView;
class QTimer;
class QToolButton;
class TrafficFilter;
class TrafficModel;

class frmTrafficMonitor : public QWidget {
    Q_OBJECT
public:
    // Listens to the panel's two front objects while open.
    frmTrafficMonitor(kinvora::Kinvora& lib, kinvora::Kinvora& libWait, QWidget* parent = nullptr);

    TrafficLog& log() { return log_; }
    bool listening() const { return tap_.listening(); }
    // Moves the exchanges reported since the last call into the list (the
    // window does so twice a second: one update of the view per batch).
    void flushPending();
    // Writes the lines shown (filters and hex view applied); false when the
    // file could not be written.
    bool saveTo(const QString& path) const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void applyFilter();
    void askSave();
    void updateCount();

    TrafficLog log_;
    std::vector<TrafficEntry> pending_;
    TrafficTap tap_;
    QTimer* flushTimer_;
    TrafficModel* model_;
    TrafficFilter* filter_;
    QTableView* tblTraffic_;
    QCheckBox* chkHex_;
    QToolButton* cmdPause_;
    QLineEdit* txtFilterAddress_;
    QLineEdit* txtFilterCommand_;
    QLabel* lblTrafficCount_;
};
