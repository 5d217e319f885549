/*
 * A dialog that sets each of five ports to output or input and reports the result as a bit mask.
 * optIO_ holds the radio buttons in pairs: index 2n is port n+1's Output and 2n+1 its Input, so
 * the bit of port n selects button 2n plus that bit. setMaskPort loads a mask into the buttons,
 * maskFromOptions reads it back, and OK emits it through ExitWithOK. Alt with a digit key flips a
 * port.
 */
#include "pages/frmOptMaskPort.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/TipsTricks.h"
#include "widgets/KeyPreview.h"

namespace {
constexpr int kPorts = 5;
}

frmOptMaskPort::frmOptMaskPort(QWidget* parent) : DialogPattern(parent) {
    setObjectName(QStringLiteral("frmOptMaskPort"));
    setWindowTitle(QStringLiteral("Mask Port"));
    auto* root = new QVBoxLayout(this);
    auto* frame2 = new QGroupBox(this);
    frame2->setObjectName(QStringLiteral("Frame2"));
    auto* f2 = new QVBoxLayout(frame2);
    auto* label1 = new QLabel(QStringLiteral("Set up the operation mode of the ports:"), frame2);
    label1->setObjectName(QStringLiteral("Label1"));
    f2->addWidget(label1);
    auto* row = new QHBoxLayout;
    QGroupBox* frames[kPorts];
    for (int n = 0; n < kPorts; ++n) {
        frames[n] = new QGroupBox(QStringLiteral("Port &%1").arg(n + 1), frame2);
        frames[n]->setObjectName(QStringLiteral("fraPortIO(%1)").arg(n));
        auto* v = new QVBoxLayout(frames[n]);
        const char* captions[2] = {"Output", "Input"};
        for (int k = 0; k < 2; ++k) {
            const int index = 2 * n + k;
            optIO_[index] = new QRadioButton(QString::fromLatin1(captions[k]), frames[n]);
            optIO_[index]->setObjectName(QStringLiteral("optIO(%1)").arg(index));
            v->addWidget(optIO_[index]);
        }
        // Every port starts as Output, which is mask 0, until setMaskPort is called.
        optIO_[2 * n]->setChecked(true);
    }
    // Port 1 is rightmost, port 5 leftmost.
    for (int n = kPorts - 1; n >= 0; --n) row->addWidget(frames[n]);
    f2->addLayout(row);
    root->addWidget(frame2);

    addOKCancelButtons(root);

    // The watcher is parented to the dialog and reports key events of any widget in this window.
    new KeyPreview(this, [this](QKeyEvent* e, bool pressed) { onKey(e, pressed); });
}

void frmOptMaskPort::setMaskPort(int iNewMaskPort) {
    // When acceptsInput() is false, the buttons are left unchanged. For example, mask 5 (binary
    // 00101) checks buttons 1 and 5 (Input for ports 1 and 3) and buttons 2, 6 and 8 (Output for
    // ports 2, 4 and 5).
    if (!acceptsInput()) return;
    // Only the five low bits count (the value AND 31).
    for (int n = 0; n < kPorts; ++n) optIO_[2 * n + ((iNewMaskPort >> n) & 1)]->setChecked(true);
}

int frmOptMaskPort::maskFromOptions() const {
    int mask = 0;
    // This is the reverse of setMaskPort. For example, Input on ports 1 and 3 gives 1 | 4 = 5.
    for (int n = 0; n < kPorts; ++n)
        if (optIO_[2 * n + 1]->isChecked()) mask |= 1 << n;
    return mask;
}

// Alt+1 to Alt+5, on release: the port turns to the other direction.
void frmOptMaskPort::onKey(QKeyEvent* event, bool pressed) {
    if (pressed || event->isAutoRepeat() || !(event->modifiers() & Qt::AltModifier)) return;
    // Qt::Key_1 to Key_5 are consecutive codes, so Alt+3 gives n = 2, which is port 3. Any other
    // key falls outside 0 to 4 and is ignored.
    const int n = event->key() - Qt::Key_1;
    if (n < 0 || n >= kPorts) return;
    // Takes the button of the pair that is not checked: if Output (2n) is checked this is 2n+1,
    // otherwise 2n.
    QRadioButton* other = optIO_[2 * n + (optIO_[2 * n]->isChecked() ? 1 : 0)];
    other->setChecked(true);
    other->setFocus();
}

// Only OK raises it: the result is the ports set to "Input" then.
void frmOptMaskPort::raiseExitWithOK() { emit ExitWithOK(maskFromOptions()); }

void frmOptMaskPort::placeWindow() { PlaceWindowPercent(this, 50, 50); }
