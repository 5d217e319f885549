#pragma once
// The traffic monitor: every exchange the library reports, newest last,
// with a hex view, pause, clear, filters by address and command letter, and
// save to a text file. It listens only while it is open.
#include <QWidget>

#include "monitor/TrafficLog.h"
#include "monitor/TrafficTap.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QTableView;
class QToolButton;
class TrafficFilter;
class TrafficModel;

class frmTrafficMonitor : public QWidget {
    Q_OBJECT
public:
    explicit frmTrafficMonitor(QWidget* parent = nullptr);

    TrafficLog& log() { return log_; }
    bool listening() const { return tap_.listening(); }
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
    TrafficTap tap_{log_};
    TrafficModel* model_;
    TrafficFilter* filter_;
    QTableView* tblTraffic_;
    QCheckBox* chkHex_;
    QToolButton* cmdPause_;
    QLineEdit* txtFilterAddress_;
    QLineEdit* txtFilterCommand_;
    QLabel* lblTrafficCount_;
};
