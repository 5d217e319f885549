#pragma once
// The modal dialogs' common pattern: input properties count only until the
// dialog has been shown once; OK closes with the OK flag set, Cancel or Esc
// closes with CancelPressed set; closing raises ExitWithOK (each dialog with
// its own values) or ExitWithCancel.
#include <QDialog>

class QBoxLayout;
class QPushButton;

class DialogPattern : public QDialog {
    Q_OBJECT
public:
    explicit DialogPattern(QWidget* parent = nullptr);

    bool CancelPressed() const { return cancelPressed_; }

    void done(int result) override;
    void reject() override;

signals:
    void ExitWithCancel();

protected:
    // True while input properties may still be written.
    bool acceptsInput() const { return !activated_; }
    // The OK button's handler: sets the OK flag and closes.
    void pressOK();
    // Adds the row of "&OK" (default) and "&Cancel" buttons at the end of
    // `root`; returns the OK button.
    QPushButton* addOKCancelButtons(QBoxLayout* root);
    // Raises this dialog's ExitWithOK with its values.
    virtual void raiseExitWithOK() = 0;
    // Places the window when it is first shown.
    virtual void placeWindow() = 0;
    void showEvent(QShowEvent* event) override;

private:
    bool activated_ = false;
    bool okFlag_ = false;
    bool cancelPressed_ = false;
    bool closed_ = false;
};

// Centres `window` on `owner` (on the screen when there is none).
void CentreOnWindow(QWidget* window, const QWidget* owner);
