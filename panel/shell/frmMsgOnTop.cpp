/*
 * Builds a frameless, always-on-top tool window with a word-wrapped message, an optional progress
 * bar running from 0 to 100 and an optional Cancel button, laid out by hand. Callers set the
 * message and the visibility and alignment properties, then call RedrawsAll, which sizes the label
 * to the wrapped text, stacks the bar and the button under it, fixes the height and centres the
 * window on the main window again. Cancel sets a flag and closes; closeEvent drops the on-top
 * flag, hides the window and emits ExitWithCancel only when that flag is set.
 */
#include "shell/frmMsgOnTop.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStringList>

#include <algorithm>

#include "widgets/DialogPattern.h"

namespace {
constexpr int kWindowWidth = 380;
}

frmMsgOnTop::frmMsgOnTop(QWidget* mainWindow)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint), mainWindow_(mainWindow) {
    setObjectName(QStringLiteral("frmMsgOnTop"));
    setCursor(Qt::WaitCursor);
    QFont f = font();
    f.setPointSizeF(9.75);
    f.setBold(true);
    setFont(f);
    // A fixed single border around the caption-less window.
    setStyleSheet(QStringLiteral("frmMsgOnTop { border: 1px solid #404040; background: palette(window); }"));
    setAttribute(Qt::WA_StyledBackground, true);

    lblMsg_ = new QLabel(this);
    lblMsg_->setObjectName(QStringLiteral("lblMsg"));
    lblMsg_->setWordWrap(true);
    lblMsg_->setFont(f);
    lblMsg_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ProgressBar1_ = new QProgressBar(this);
    ProgressBar1_->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1_->setRange(0, 100);
    ProgressBar1_->setTextVisible(false);
    ProgressBar1_->setFixedHeight(18);
    ProgressBar1_->hide();
    cmdCancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel_->setDefault(true);
    cmdCancel_->setCursor(Qt::ArrowCursor);
    cmdCancel_->adjustSize();
    // The button keeps its natural height but is at least 90 pixels wide; RedrawsAll only moves
    // it, so this size holds.
    cmdCancel_->resize(std::max(cmdCancel_->width(), 90), cmdCancel_->height());
    cmdCancel_->hide();
    connect(cmdCancel_, &QPushButton::clicked, this, [this] {
        // The flag is set before close() so that closeEvent, run from inside close(), sees it and
        // emits ExitWithCancel.
        cancelled_ = true;
        close();
    });

    // Load.
    resize(kWindowWidth, 60);
    // A first 380 by 60 size, centred; RedrawsAll sets the real height later.
    CentreOnWindow(this, mainWindow_);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

float frmMsgOnTop::ProgressValue() const { return static_cast<float>(ProgressBar1_->value()); }

void frmMsgOnTop::setProgressValue(float value) {
    // Clamped to 0..100, then truncated: 150.0 gives 100, -5 gives 0 and 42.9 gives 42.
    ProgressBar1_->setValue(static_cast<int>(std::clamp(value, ProgressMin(), ProgressMax())));
}

void frmMsgOnTop::RedrawsAll() {
    const int inner = width();
    const int top = 3;
    // The label leaves a 3-pixel margin on each side.
    const int labelWidth = inner - 6;
    QString text = messaggio_;
    // CR LF becomes LF, so the split below yields one entry per line and no CR is measured as
    // text.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lblMsg_->setText(text);
    // Every line takes as many rows as its wrapped text needs, at least one.
    const QFontMetrics fm(lblMsg_->font());
    int labelHeight = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QRect r = fm.boundingRect(QRect(0, 0, labelWidth, 100000), Qt::TextWordWrap, line);
        // Rounded to the nearest whole row: with a line spacing of 16, a bounding height of 40
        // gives (40 + 8) / 16 = 3 rows.
        const int rows = std::max(1, (r.height() + fm.lineSpacing() / 2) / fm.lineSpacing());
        labelHeight += rows * fm.lineSpacing();
    }
    lblMsg_->setGeometry(3, top, labelWidth, labelHeight);

    if (progressVisible_)
        ProgressBar1_->setGeometry(3, 2 * top + labelHeight + 2, labelWidth, ProgressBar1_->height());
    ProgressBar1_->setVisible(progressVisible_);

    if (cancelVisible_) {
        int buttonTop = labelHeight + 2 * top + 2;
        // Below the bar when it shows, otherwise straight below the label.
        if (progressVisible_) buttonTop = ProgressBar1_->y() + ProgressBar1_->height() + top + 2;
        const int w = cmdCancel_->width();
        int left = 3;
        // Alignment 1 centres the button between the margins: a 90-wide button in a 380-wide
        // window gets (380 - 6 - 90) / 2 + 3 = 145; 2 puts it flush right at 380 - 3 - 90 = 287;
        // any other value keeps it at 3.
        if (cancelAlignment_ == 1) left = (inner - 2 * 3 - w) / 2 + 3;
        else if (cancelAlignment_ == 2) left = inner - 3 - w;
        cmdCancel_->move(left, buttonTop);
    }
    cmdCancel_->setVisible(cancelVisible_);

    int height = 2 * top + labelHeight + 6;
    // The height ends below the lowest part shown: a 48-pixel label alone gives 2 * 3 + 48 + 6 =
    // 60.
    if (cancelVisible_) height = cmdCancel_->y() + cmdCancel_->height() + top + 2 + 6;
    else if (progressVisible_) height = ProgressBar1_->y() + ProgressBar1_->height() + top + 6;
    // The current width is kept, so the width set at load lasts; only the height follows the
    // content.
    setFixedSize(inner, height);
    // Recentred because the height has just changed.
    CentreOnWindow(this, mainWindow_);
}

void frmMsgOnTop::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    // Out of the always-on-top state first (changing the flag also hides it).
    setWindowFlag(Qt::WindowStaysOnTopHint, false);
    hide();
    // Only a Cancel click sets cancelled_, so a close made by code hides the window without the
    // signal.
    if (cancelled_) emit ExitWithCancel();
}

void frmMsgOnTop::setMessageCentred(bool centred) {
    lblMsg_->setAlignment(centred ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop);
}
