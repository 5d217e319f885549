#pragma once
// Asks for the serial port, the connection mode and the first board's address.
#include <QMap>

#include <optional>

#include "widgets/DialogPattern.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

class frmConnectionSettings : public DialogPattern {
    Q_OBJECT
public:
    explicit frmConnectionSettings(QWidget* owner = nullptr);

    // Input properties (ignored once the dialog has been shown).
    void setCOMPort(int intNewCOMPort);          // 1 to 16, anything else: 1
    void setConnectionMode(int intNewMode);      // 0 RS232, 1 RS485, anything else: 0
    void setFirstAddress(const QString& strNewAddress);  // its first character, else "a"
    void setQuickScan(bool quick);                       // RS485's quick scan chosen

signals:
    void ExitWithOK(int iCOMPort, int iConnectionMode, const QString& sFirstAddress, bool bQuickScan);

protected:
    void raiseExitWithOK() override;
    void placeWindow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showOptionWeights();
    // Writes beside every "COM n" the device it reaches.
    void showReach();
    void mapSelectedPort();
    void unmapSelectedPort();
    void showSelectedReach();
    // The mapping chosen for `port` in this showing, if any (empty: removed).
    std::optional<QString> pending(int port) const;

    QWidget* owner_;
    QComboBox* cmbCOMPort_;
    QLabel* lblPortDevice_;
    QComboBox* cmbDevice_;
    QPushButton* cmdMapPort_;
    QPushButton* cmdUnmapPort_;
    QMap<int, QString> pendingMaps_;  // port -> device, stored on OK
    QComboBox* cmbFirstAddress_;
    QRadioButton* opt_[2];
    QCheckBox* chkQuickScan_ = nullptr;
};
