#pragma once
// The exit dialog: the operator picks what the computer does after the panel.
#include "widgets/DialogPattern.h"

class QPushButton;

class frmQueryExit : public DialogPattern {
    Q_OBJECT
public:
    explicit frmQueryExit(QWidget* parent = nullptr);

signals:
    void ExitWithOK(int iSysAction);  // 0 shutdown, 1 reboot

protected:
    void raiseExitWithOK() override;
    void placeWindow() override;

private:
    QPushButton* cmdOK_;
    int choice_ = 2;  // none yet
};
