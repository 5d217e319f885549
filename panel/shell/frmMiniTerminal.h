#pragma once
// A small tool window to send one raw command to the board on screen and read
// its answer. It only posts the request; the main loop sends it.
#include <QWidget>

#include <cstdint>

class QKeyEvent;
class QLineEdit;
class QPushButton;

class frmMiniTerminal : public QWidget {
    Q_OBJECT
public:
    // Posts its requests on `pendingAction`, the main loop's pending-action word.
    explicit frmMiniTerminal(int16_t& pendingAction, QWidget* parent = nullptr);

    QLineEdit* txtCMDTx() const { return txtCMDTx_; }
    QLineEdit* txtCMDRx() const { return txtCMDRx_; }

    // Hides the window and stores its position (the close request does this).
    void HideAndStore();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void onKey(QKeyEvent* event, bool pressed);

    int16_t& pendingAction_;
    QLineEdit* txtCMDTx_;
    QLineEdit* txtCMDRx_;
    QPushButton* cmdSend_;
};
