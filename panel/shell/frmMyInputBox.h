#pragma once
// A modal box that asks for one text.
#include "widgets/DialogPattern.h"

class QLabel;
class QPlainTextEdit;

class frmMyInputBox : public DialogPattern {
    Q_OBJECT
public:
    // `netListWindow`: the window to centre on (the screen when null).
    explicit frmMyInputBox(QWidget* netListWindow = nullptr);

    void setPromptText(const QString& text);   // empty: "Insert here your text:"
    void setTitleText(const QString& text);    // empty: "Input Box"
    void setDefaultText(const QString& text);

signals:
    void ExitWithOK(const QString& sInputText);

protected:
    void raiseExitWithOK() override;
    void placeWindow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* owner_;
    QLabel* lblPromptText_;
    QPlainTextEdit* txtInputText_;
};
