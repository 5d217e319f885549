#pragma once
// The progress window that stays on top of everything while the panel is busy:
// a message, an optional progress bar and an optional Cancel button.
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

class frmMsgOnTop : public QWidget {
    Q_OBJECT
public:
    explicit frmMsgOnTop(QWidget* mainWindow = nullptr);

    QString Messaggio() const { return messaggio_; }
    void setMessaggio(const QString& text) { messaggio_ = text; }  // drawn by RedrawsAll
    bool CancelVisible() const { return cancelVisible_; }
    void setCancelVisible(bool visible) { cancelVisible_ = visible; }
    bool ProgressVisible() const { return progressVisible_; }
    void setProgressVisible(bool visible) { progressVisible_ = visible; }
    // The message centred in the window, or from the top left.
    void setMessageCentred(bool centred);
    int CancelAlignment() const { return cancelAlignment_; }  // 0 left, 1 centre, 2 right
    void setCancelAlignment(int alignment) { cancelAlignment_ = alignment; }
    float ProgressMin() const { return 0; }
    float ProgressMax() const { return 100; }
    float ProgressValue() const;
    void setProgressValue(float value);  // clamped to the limits

    // Lays the window out for the current properties and centres it on the
    // main window.
    void RedrawsAll();

signals:
    void ExitWithCancel();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* mainWindow_;
    QLabel* lblMsg_;
    QProgressBar* ProgressBar1_;
    QPushButton* cmdCancel_;
    QString messaggio_;
    bool cancelVisible_ = false;
    bool progressVisible_ = false;
    int cancelAlignment_ = 1;
    bool cancelled_ = false;
};
