/*
 * Implements the base of the modal dialogs: the constructor fixes the window flags and modality,
 * and the first showEvent freezes the size and lets the subclass place the window. The OK and
 * Cancel buttons go through pressOK and reject into done, which emits one exit signal chosen by
 * okFlag_.
 */
#include "widgets/DialogPattern.h"

#include <QBoxLayout>
#include <QPushButton>

#include "common/TipsTricks.h"

DialogPattern::DialogPattern(QWidget* parent) : QDialog(parent) {
    // No control box, fixed border.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
}

void DialogPattern::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first show fixes the size and places the window; from then on acceptsInput returns
    // false.
    if (!activated_) {
        activated_ = true;
        // SetFixedSize ties the dialog to its layout's size hint; adjustSize runs before
        // placeWindow, so placement sees the final frame size.
        if (layout()) layout()->setSizeConstraint(QLayout::SetFixedSize);
        adjustSize();
        placeWindow();
    }
}

void DialogPattern::pressOK() {
    okFlag_ = true;
    done(QDialog::Accepted);
}

QPushButton* DialogPattern::addOKCancelButtons(QBoxLayout* root) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(ok, &QPushButton::clicked, this, &DialogPattern::pressOK);
    connect(cancel, &QPushButton::clicked, this, &DialogPattern::reject);
    row->addWidget(ok);
    row->addWidget(cancel);
    root->addLayout(row);
    return ok;
}

void DialogPattern::reject() {
    cancelPressed_ = true;
    okFlag_ = false;
    QDialog::reject();
}

void DialogPattern::done(int result) {
    QDialog::done(result);
    // closed_ lets the exit signal fire once, even when done runs again.
    if (closed_) return;
    closed_ = true;
    if (okFlag_) raiseExitWithOK();
    else emit ExitWithCancel();
}

void CentreOnWindow(QWidget* window, const QWidget* owner) {
    if (!owner) {
        PlaceWindowPercent(window, 50, 50);
        return;
    }
    const QRect o = owner->frameGeometry();
    const QSize own = window->frameGeometry().size();
    // Half the size difference on each axis: an owner 800 wide and a window 300 wide give left +
    // 250.
    window->move(o.left() + static_cast<int>((o.width() - own.width()) / 100.0 * 50),
                 o.top() + static_cast<int>((o.height() - own.height()) / 100.0 * 50));
}
