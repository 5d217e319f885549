#include "shell/frmMyInputBox.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "common/TipsTricks.h"

namespace {
const QString kDefaultPrompt = QStringLiteral("Insert here your text:");
const QString kDefaultTitle = QStringLiteral("Input Box");
}  // namespace

frmMyInputBox::frmMyInputBox(QWidget* netListWindow) : DialogPattern(netListWindow), owner_(netListWindow) {
    setObjectName(QStringLiteral("frmMyInputBox"));
    auto* root = new QVBoxLayout(this);
    auto* frame1 = new QGroupBox(this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    auto* f = new QVBoxLayout(frame1);
    lblPromptText_ = new QLabel(frame1);
    lblPromptText_->setObjectName(QStringLiteral("lblPromptText"));
    lblPromptText_->setWordWrap(true);
    txtInputText_ = new QPlainTextEdit(frame1);
    txtInputText_->setObjectName(QStringLiteral("txtInputText"));
    txtInputText_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtInputText_->setTabChangesFocus(true);
    txtInputText_->setFixedSize(340, 90);
    txtInputText_->installEventFilter(this);
    lblPromptText_->setBuddy(txtInputText_);
    f->addWidget(lblPromptText_);
    f->addWidget(txtInputText_);
    root->addWidget(frame1);

    addOKCancelButtons(root);

    // Load.
    setWindowTitle(kDefaultTitle);
    lblPromptText_->setText(kDefaultPrompt);
}

void frmMyInputBox::setPromptText(const QString& text) {
    if (acceptsInput()) lblPromptText_->setText(text.isEmpty() ? kDefaultPrompt : text);
}

void frmMyInputBox::setTitleText(const QString& text) {
    if (acceptsInput()) setWindowTitle(text.isEmpty() ? kDefaultTitle : text);
}

void frmMyInputBox::setDefaultText(const QString& text) {
    if (!acceptsInput()) return;
    txtInputText_->setPlainText(text);
}

bool frmMyInputBox::eventFilter(QObject* watched, QEvent* event) {
    // The whole text is selected whenever the box gets the focus (after the
    // box's own focus handling, which would place the cursor).
    if (watched == txtInputText_ && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, txtInputText_, [this] { SelectAllText(txtInputText_); });
    return DialogPattern::eventFilter(watched, event);
}

// Only OK raises it: the result is what the box holds then, each line break
// as CR LF (the receivers turn them into blanks).
void frmMyInputBox::raiseExitWithOK() {
    QString text = txtInputText_->toPlainText();
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    emit ExitWithOK(text);
}

void frmMyInputBox::placeWindow() { CentreOnWindow(this, owner_); }
