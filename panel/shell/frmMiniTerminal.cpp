/*
 * Builds the mini terminal tool window and turns its Send button, Enter in the command box and
 * Escape into values written to the shared pending-action word it was given; it never sends
 * anything itself. The window's place is read when it is built and stored each time it is hidden.
 * A close request only hides it, so the same object, and the text in both boxes, lasts across
 * openings.
 */
#include "shell/frmMiniTerminal.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/TipsTricks.h"
#include "widgets/KeyPreview.h"
#include "core/PanelContext.h"
#include "shell/Settings.h"

// Only the reference is kept, so the int16_t passed in must outlive this window; each request
// overwrites whatever action was pending before.
frmMiniTerminal::frmMiniTerminal(int16_t& pendingAction, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      pendingAction_(pendingAction) {
    setObjectName(QStringLiteral("frmMiniTerminal"));
    setWindowTitle(QStringLiteral(" Mini Terminal"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x63, 0x83, 0xA5));
    setPalette(pal);

    auto* root = new QVBoxLayout(this);
    auto* frame1 = new QGroupBox(this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    frame1->setAutoFillBackground(true);
    // The group box takes the application palette back, so the blue window colour set above shows
    // only in the margin around it.
    frame1->setPalette(QApplication::palette());
    auto* grid = new QGridLayout(frame1);

    auto* label0 = new QLabel(QStringLiteral("Command:"), frame1);
    label0->setObjectName(QStringLiteral("Label1(0)"));
    txtCMDTx_ = new QLineEdit(frame1);
    txtCMDTx_->setObjectName(QStringLiteral("txtCMDTx"));
    txtCMDTx_->setAlignment(Qt::AlignCenter);
    txtCMDTx_->setStyleSheet(QStringLiteral("QLineEdit { color: blue; }"));
    txtCMDTx_->setMinimumWidth(240);
    cmdSend_ = new QPushButton(QStringLiteral("SEND"), frame1);
    cmdSend_->setObjectName(QStringLiteral("cmdSend"));
    cmdSend_->setToolTip(QStringLiteral(" Send command to board [F5] "));
    cmdSend_->setIcon(QIcon(QStringLiteral(":/icons/miniterminal.svg")));
    cmdSend_->setAutoDefault(false);
    auto* label1 = new QLabel(QStringLiteral("Response:"), frame1);
    label1->setObjectName(QStringLiteral("Label1(1)"));
    txtCMDRx_ = new QLineEdit(frame1);
    txtCMDRx_->setObjectName(QStringLiteral("txtCMDRx"));
    txtCMDRx_->setReadOnly(true);
    txtCMDRx_->setAlignment(Qt::AlignCenter);
    txtCMDRx_->setStyleSheet(QStringLiteral("QLineEdit { color: red; background: #d4d4d4; }"));
    grid->addWidget(label0, 0, 0);
    grid->addWidget(txtCMDTx_, 1, 0);
    grid->addWidget(cmdSend_, 1, 1);
    grid->addWidget(label1, 2, 0);
    // The response box spans both columns of row 3, under the command box and the Send button.
    grid->addWidget(txtCMDRx_, 3, 0, 1, 2);
    root->addWidget(frame1);
    // The window takes its layout's size and cannot be resized.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // A click only stores the request; the command box is read later, by whatever acts on the
    // pending word.
    connect(cmdSend_, &QPushButton::clicked, this, [this] { pendingAction_ = kActionMiniTerminalSend; });
    // Key events reach onKey through this preview, with a flag telling press from release.
    new KeyPreview(this, [this](QKeyEvent* e, bool pressed) { onKey(e, pressed); });

    // Load: the stored place, else centred on the screen.
    adjustSize();
    // adjustSize has already run, so the stored place or the centring uses the window's final
    // fixed size.
    QPointF twips;
    // Centred at 50% across and down when no place is stored or MoveToTwips returns false.
    if (!ReadStoredPosition(QStringLiteral("MiniTerminal"), twips) || !MoveToTwips(this, twips))
        PlaceWindowPercent(this, 50, 50);
}

void frmMiniTerminal::onKey(QKeyEvent* event, bool pressed) {
    // Acts on release only and skips auto-repeat, so holding a key down posts one request, not one
    // per repeat.
    if (pressed || event->isAutoRepeat()) return;
    const int key = event->key();
    // Escape posts kActionStopAll wherever the focus is; Enter posts a send only while the command
    // box has the focus, so Enter elsewhere does nothing.
    if (key == Qt::Key_Escape) pendingAction_ = kActionStopAll;
    else if ((key == Qt::Key_Return || key == Qt::Key_Enter) && QApplication::focusWidget() == txtCMDTx_)
        pendingAction_ = kActionMiniTerminalSend;
}

void frmMiniTerminal::HideAndStore() {
    hide();
    // Stored on every hide under the same key the constructor reads, so the next construction
    // finds the latest place.
    StorePosition(QStringLiteral("MiniTerminal"), this);
}

// The window lives for the whole run: closing only hides it.
void frmMiniTerminal::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps the widget alive; HideAndStore then hides it and saves its place.
    event->ignore();
    HideAndStore();
}
