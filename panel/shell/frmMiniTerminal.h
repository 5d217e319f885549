#pragma once
// A small tool window to send one raw command to the board on screen and read
// its answer. It only posts the request; the main loop sends it.
#include <QWidget>

class QKeyEvent;
class QLineEdit;
class QPushButton;

class frmMiniTerminal : public QWidget {
    Q_OBJECT
public:
    explicit frmMiniTerminal(QWidget* parent = nullptr);

    QLineEdit* txtCMDTx() const { return txtCMDTx_; }
    QLineEdit* txtCMDRx() const { return txtCMDRx_; }

    // Hides the window and stores its position (the close request does this).
    void HideAndStore();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void onKey(QKeyEvent* event, bool pressed);

    QLineEdit* txtCMDTx_;
    QLineEdit* txtCMDRx_;
    QPushButton* cmdSend_;
};
