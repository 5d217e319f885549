#pragma once
// Sets up each of the five ports of a board as output or input.
#include "widgets/DialogPattern.h"

class QKeyEvent;
class QRadioButton;

class frmOptMaskPort : public DialogPattern {
    Q_OBJECT
public:
    explicit frmOptMaskPort(QWidget* parent = nullptr);

    // Bit n set: port n + 1 is an input.
    void setMaskPort(int iNewMaskPort);

signals:
    void ExitWithOK(int iMaskPort);

protected:
    void raiseExitWithOK() override;
    void placeWindow() override;

private:
    void onKey(QKeyEvent* event, bool pressed);
    int maskFromOptions() const;

    QRadioButton* optIO_[10];
};
