/*
 * Builds one I/O board's page from its layout. With encoderBacklightBuzzer set (the RUNA page) it
 * has seven tabs, otherwise four in a different order. Its controls are kept in arrays indexed by
 * the view's enums, and every user action is forwarded to the logic through post. InitFields,
 * FillLists and InitDisplay prepare the fields, the channel list and the LCD once the page is
 * loaded. An event filter on the name fields selects their text on focus, toggles a mask LED on
 * Enter, and moves focus with the arrow keys.
 */
#include "pages/IOPage.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "core/PanelContext.h"
#include "pages/NumericFields.h"
#include "widgets/FocusKeys.h"
#include "widgets/CDisplayLCD.h"
#include "widgets/CNumericTextBox.h"
#include "widgets/VukLed.h"

namespace {

using V = IOBoardView;
using iopage::NumericField;
using iopage::kNumericFields;

// The control the Tab key (forward) or Shift+Tab reaches from `w`.
QWidget* tabNeighbour(QWidget* w, bool forward) {
    // Follows the focus chain for at most 1000 steps. It stops at a null or on coming back to `w`,
    // and returns the first widget that takes Tab focus and is enabled and visible within the
    // window.
    QWidget* top = w->window();
    QWidget* n = w;
    for (int guard = 0; guard < 1000; ++guard) {
        n = forward ? n->nextInFocusChain() : n->previousInFocusChain();
        if (!n || n == w) return nullptr;
        if ((n->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && n->isEnabled() && n->isVisibleTo(top)) return n;
    }
    return nullptr;
}

}  // namespace

IOPage::IOPage(IOPageLogic& logic, PageHost& host, QWidget* parent)
    : QWidget(parent), logic_(logic), host_(host), layout_(logic.layout()), rememberedName_(logic.layout().channels) {
    // Object names join a prefix, the board kind and a field, as "pag" plus the kind.
    setObjectName(name("pag", ""));
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("SSTab_") + QLatin1String(layout_.kind));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    outer->addWidget(tabs_);
    if (layout_.encoderBacklightBuzzer) {
        tabs_->addTab(buildInputs(), QStringLiteral("I N P U T"));
        tabs_->addTab(buildOutputs(), QStringLiteral("O U T P U T"));
        tabs_->addTab(buildEncoder(), QStringLiteral("E N C O D E R"));
        tabs_->addTab(buildKeyboard(), QStringLiteral("K E Y B O A R D"));
        tabs_->addTab(buildDisplay(), QStringLiteral("D I S P L A Y"));
        tabs_->addTab(buildBacklight(), QStringLiteral("B A C K L I G H T"));
        tabs_->addTab(buildBeep(), QStringLiteral("B E E P"));
    } else {
        tabs_->addTab(buildOutputs(), QStringLiteral("O U T P U T"));
        tabs_->addTab(buildInputs(), QStringLiteral("I N P U T"));
        tabs_->addTab(buildDisplay(), QStringLiteral("D I S P L A Y"));
        tabs_->addTab(buildKeyboard(), QStringLiteral("K E Y B O A R D"));
    }
}

QString IOPage::name(const char* prefix, const char* field) const {
    return QString::fromLatin1(prefix) + QString::fromLatin1(layout_.kind) + QString::fromLatin1(field);
}

QString IOPage::name(const char* prefix, const char* field, int index) const {
    // The indexed form adds the index in parentheses, as "(3)".
    return name(prefix, field) + QStringLiteral("(%1)").arg(index);
}

void IOPage::post(IOAction action) { logic_.post(action); }

void IOPage::showFirstTab() { tabs_->setCurrentIndex(0); }

void IOPage::toggleMaskLed(int k) {
    // The LED is toggled before the action is posted, so the logic reads the new mask.
    leds_[int(V::Led::MaskOutputLED)][k]->toggle();
    post(IOAction::OutputMask);
}

std::vector<VukLed*>& IOPage::leds(V::Led led) { return leds_[static_cast<int>(led)]; }
std::vector<QLineEdit*>& IOPage::texts(V::Text text) { return texts_[static_cast<int>(text)]; }
std::vector<QLabel*>& IOPage::labels(V::Label label) { return labels_[static_cast<int>(label)]; }
std::vector<QRadioButton*>& IOPage::options(V::Option option) { return options_[static_cast<int>(option)]; }
// Any value other than Backlight gives the buzzer slider.
QSlider* IOPage::slider(V::Slider s) const { return s == V::Slider::Backlight ? sldBacklight_ : sldBuzzer_; }

// ---- load-time set-up -------------------------------------------------------

void IOPage::InitFields() {
    for (const NumericField& f : kNumericFields) {
        QLineEdit* edit = fields_[static_cast<int>(f.box)];
        if (!edit) continue;  // a RUNA-only field on the DOMA page
        CNumericTextBox*& b = boxes_[static_cast<int>(f.box)];
        // Each box is attached once, but its range and start value are set again on every call.
        if (!b) b = AttachNumericBox(edit, this, logic_.context().msgBar);
        SetNumericRange(*b, QString::fromLatin1(f.minText), QString::fromLatin1(f.maxText),
                        QString::fromLatin1(f.startText));
    }
    // Marked ready only after every range is set.
    logic_.setFieldsReady(true);
}

void IOPage::FillLists() {
    outputID_->clear();
    for (int k = 0; k < layout_.channels; ++k) outputID_->addItem(QStringLiteral(" n. %1").arg(k));
    // The first entry, loaded into the channel editor even when it was already the one shown.
    const QSignalBlocker quiet(outputID_);
    outputID_->setCurrentIndex(0);
    logic_.ChooseChannel(0);
}

void IOPage::InitDisplay() {
    lcd_->setMaxCharsPerLines(static_cast<int16_t>(layout_.lcdColumns));
    lcd_->setMaxLines(static_cast<int16_t>(layout_.lcdLines));
    lcd_->setTextBoxObject(lcdBox_);
    const QFontMetrics m(lcdBox_->font());
    // The box is sized for two columns more than the LCD in 'M' widths plus 12 px, and for its
    // lines plus 16 px. With 20 columns that is 22 'M's.
    lcdBox_->setFixedSize(m.horizontalAdvance(QString(layout_.lcdColumns + 2, QLatin1Char('M'))) + 12,
                          m.lineSpacing() * layout_.lcdLines + 16);
}

// ---- keys of the name fields --------------------------------------------------

bool IOPage::eventFilter(QObject* watched, QEvent* event) {
    // Only line edits are handled; everything else passes through.
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (!edit) return false;
    const auto& inputs = texts(V::Text::InputName);
    const auto& outputs = texts(V::Text::MaskOutputName);
    const auto out = std::find(outputs.begin(), outputs.end(), edit);
    const bool isInput = std::find(inputs.begin(), inputs.end(), edit) != inputs.end();
    // The selection is set with a zero-delay timer, so it lands after the edit's own focus
    // handling. Returning false lets the edit still receive the focus event.
    if (event->type() == QEvent::FocusIn && (out != outputs.end() || (isInput && layout_.encoderBacklightBuzzer))) {
        QTimer::singleShot(0, edit, [edit] { edit->selectAll(); });
        return false;
    }
    // The field's position in the list is its channel number.
    if (out != outputs.end()) return outputNameKey(edit, int(out - outputs.begin()), event);
    if (isInput && layout_.encoderBacklightBuzzer) return inputNameKey(edit, event);
    return false;
}

bool IOPage::outputNameKey(QLineEdit* edit, int k, QEvent* event) {
    const bool remembers = layout_.encoderBacklightBuzzer;  // the RUNA page keeps the name through Enter
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The text is saved at each key press, before the edit applies the key, and restored on
        // the Enter release.
        if (remembers) rememberedName_[k] = edit->text();
        // A Return or Enter press is eaten, so the edit itself never acts on it.
        return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    }
    if (event->type() != QEvent::KeyRelease) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Releases from key auto-repeat are ignored, so holding Enter toggles the LED once.
    if (key->isAutoRepeat()) return false;
    switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            toggleMaskLed(k);
            if (remembers) {
                edit->setText(rememberedName_[k]);
                rememberedName_[k].clear();
            }
            return true;
        // Focus moves to the Tab neighbour. Returning false still lets the edit see the release.
        case Qt::Key_Down: MoveFocusByArrow(Qt::Key_Down, nullptr, tabNeighbour(edit, true)); return false;
        case Qt::Key_Up: MoveFocusByArrow(Qt::Key_Up, tabNeighbour(edit, false), nullptr); return false;
        default: return false;
    }
}

bool IOPage::inputNameKey(QLineEdit* edit, QEvent* event) {
    if (event->type() != QEvent::KeyRelease) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        // Return and Enter fall through to Down: in an input name they move focus forward.
        case Qt::Key_Down: MoveFocusByArrow(Qt::Key_Down, nullptr, tabNeighbour(edit, true)); return false;
        case Qt::Key_Up: MoveFocusByArrow(Qt::Key_Up, tabNeighbour(edit, false), nullptr); return false;
        default: return false;
    }
}
