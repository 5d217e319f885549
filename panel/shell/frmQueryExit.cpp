/*
 * Builds the exit dialog from two checkable buttons, each in its own dark frame and all in one
 * exclusive button group, so at most one is checked. OK stays disabled until one is checked;
 * checking one records its index, 0 for shutdown or 1 for reboot, and OK emits that index through
 * ExitWithOK.
 */
#include "shell/frmQueryExit.h"

#include <QButtonGroup>
#include <QFrame>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/TipsTricks.h"

frmQueryExit::frmQueryExit(QWidget* parent) : DialogPattern(parent) {
    setObjectName(QStringLiteral("frmQueryExit"));
    setWindowTitle(QStringLiteral("Exit"));
    auto* root = new QVBoxLayout(this);
    auto* group = new QButtonGroup(this);
    // The order matters: the group id and choice_ both come from i, so entry 0 must stay shutdown
    // and entry 1 reboot to match the values ExitWithOK carries.
    const char* captions[2] = {"SYSTEM SHUTDOWN", "SYSTEM REBOOT"};
    for (int i = 0; i < 2; ++i) {
        auto* frame = new QFrame(this);
        frame->setObjectName(QStringLiteral("fraSysAction%1").arg(i));
        frame->setStyleSheet(QStringLiteral("QFrame#fraSysAction%1 { background: #1f3f9f; border-radius: 3px; }").arg(i));
        auto* v = new QVBoxLayout(frame);
        v->setContentsMargins(8, 8, 8, 8);
        auto* option = new QPushButton(QString::fromLatin1(captions[i]), frame);
        option->setObjectName(QStringLiteral("optSysAction(%1)").arg(i));
        option->setCheckable(true);
        // A choice, not a button of its own: Enter stays with OK.
        option->setAutoDefault(false);
        option->setMinimumSize(220, 36);
        option->setStyleSheet(QStringLiteral(
            "QPushButton { color: #d00000; font-weight: bold; background: #f0f0f0; border: 2px outset #c0c0c0; }"
            "QPushButton:checked { background: #ffd8d8; border: 2px inset #c0c0c0; }"));
        group->addButton(option, i);
        // Toggled, not clicked: a choice made by code counts the same way.
        connect(option, &QPushButton::toggled, this, [this, i](bool on) {
            // In an exclusive group, checking one button unchecks the other; returning on false
            // lets only the newly checked button set choice_.
            if (!on) return;
            choice_ = i;
            cmdOK_->setEnabled(true);
        });
        v->addWidget(option);
        root->addWidget(frame);
    }
    cmdOK_ = addOKCancelButtons(root);
    // Disabled until a toggle enables it, so OK can never send the starting value 2.
    cmdOK_->setEnabled(false);
}

void frmQueryExit::raiseExitWithOK() { emit ExitWithOK(choice_); }

// Centred on the screen, not on the main window.
void frmQueryExit::placeWindow() { PlaceWindowPercent(this, 50, 50); }
