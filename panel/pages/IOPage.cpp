#include "pages/IOPage.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "shell/RunState.h"
#include "shell/frmMain.h"
#include "widgets/CDisplayLCD.h"
#include "widgets/CNumericTextBox.h"
#include "widgets/VukLed.h"

namespace {

using V = IOBoardView;

// The numeric fields of the page: the box they feed, the control's field
// name, the caption beside it, the range and the text they start with.
struct NumericField {
    V::Box box;
    const char* field;
    const char* caption;
    const char* minText;
    const char* maxText;
    const char* startText;
};
constexpr NumericField kNumericFields[] = {
    {V::Box::PulsesT1Value, "_PulsesT1Value", " Time 1 (msec.) ", "1", "65535", "1"},
    {V::Box::PulsesT2Value, "_PulsesT2Value", " Time 2 (msec.) ", "1", "65535", "1"},
    {V::Box::PulsesCountValue, "_PulsesCountValue", " Number of pulses ", "0", "255", "0"},
    // 45000 above the lowest 32-bit value, as the board's own bound.
    {V::Box::EncoderPositionValue, "_EncoderPositionValue", " Set position ", "-2147438648", "+2147483647", "0"},
};

const char* const kActionCaptions[] = {"Set state", "One shot", "Continuous pulses", "Train pulses"};
const char* const kBacklightCaptions[] = {"OFF", "ON", "Timer (1 sec)"};

const QColor kInputColour(40, 220, 60);
const QColor kOutputColour(235, 60, 40);
const QColor kMaskColour(245, 190, 30);

QGroupBox* frame(const QString& title) {
    auto* g = new QGroupBox(title);
    QFont f = g->font();
    f.setBold(true);
    g->setFont(f);
    return g;
}

QLabel* plain(const QString& text) {
    auto* l = new QLabel(text);
    QFont f = l->font();
    f.setBold(false);
    l->setFont(f);
    return l;
}

// The control the Tab key (forward) or Shift+Tab reaches from `w`.
QWidget* tabNeighbour(QWidget* w, bool forward) {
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

IOPage::IOPage(IOPageLogic& logic, QWidget* parent)
    : QWidget(parent), logic_(logic), layout_(logic.layout()), rememberedName_(logic.layout().channels) {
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
    return name(prefix, field) + QStringLiteral("(%1)").arg(index);
}

void IOPage::post(IOAction action) { PendingAction = logic_.codeOf(action); }

void IOPage::toggleMaskLed(int k) {
    leds_[int(V::Led::MaskOutputLED)][k]->toggle();
    post(IOAction::OutputMask);
}

std::vector<VukLed*>& IOPage::leds(V::Led led) { return leds_[static_cast<int>(led)]; }
std::vector<QLineEdit*>& IOPage::texts(V::Text text) { return texts_[static_cast<int>(text)]; }
std::vector<QLabel*>& IOPage::labels(V::Label label) { return labels_[static_cast<int>(label)]; }
std::vector<QRadioButton*>& IOPage::options(V::Option option) { return options_[static_cast<int>(option)]; }
QSlider* IOPage::slider(V::Slider s) const { return s == V::Slider::Backlight ? sldBacklight_ : sldBuzzer_; }

// ---- frames -----------------------------------------------------------------

QWidget* IOPage::buildInputs() {
    auto* tab = new QWidget;
    auto* row = new QHBoxLayout(tab);
    auto* digital = frame(QStringLiteral("D i g i t a l"));
    auto* grid = new QGridLayout(digital);
    for (int k = 0; k < layout_.channels; ++k) {
        auto* led = new VukLed(digital, kInputColour);
        led->setObjectName(name("", "_InputLED", k));
        auto* edit = new QLineEdit;
        edit->setObjectName(name("txt", "_InputName", k));
        edit->installEventFilter(this);
        grid->addWidget(plain(QString::number(k)), k, 0);
        grid->addWidget(led, k, 1);
        grid->addWidget(edit, k, 2);
        leds(V::Led::InputLED).push_back(led);
        texts(V::Text::InputName).push_back(edit);
    }
    grid->setRowStretch(layout_.channels, 1);
    auto* analog = frame(QStringLiteral("A n a l o g"));
    auto* ag = new QGridLayout(analog);
    for (int c = 0; c < 2; ++c) {
        auto* value = plain(QStringLiteral("00.00"));
        value->setObjectName(name("lbl", "_AnalogInputValue", c));
        value->setFrameShape(QFrame::Panel);
        value->setFrameShadow(QFrame::Sunken);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setMinimumWidth(70);
        ag->addWidget(plain(QStringLiteral(" Channel %1 ").arg(c)), c * 2, 0, 1, 2);
        ag->addWidget(value, c * 2 + 1, 0);
        ag->addWidget(plain(QStringLiteral(" VOLT ")), c * 2 + 1, 1);
        labels(V::Label::AnalogInputValue).push_back(value);
    }
    ag->setRowStretch(4, 1);
    row->addWidget(digital, 3);
    row->addWidget(analog, 1);
    return tab;
}

QWidget* IOPage::buildOutputs() {
    auto* tab = new QWidget;
    auto* row = new QHBoxLayout(tab);
    auto* channels = frame(QStringLiteral("C h a n n e l s"));
    auto* grid = new QGridLayout(channels);
    for (int k = 0; k < layout_.channels; ++k) {
        auto* led = new VukLed(channels, kMaskColour);
        led->setObjectName(name("", "_MaskOutputLED", k));
        auto* button = new QPushButton(QStringLiteral("<>"));
        button->setObjectName(name("cmd", "_MaskOutputLED", k));
        button->setFixedWidth(32);
        auto* edit = new QLineEdit;
        edit->setObjectName(name("txt", "_MaskOutputName", k));
        edit->installEventFilter(this);
        connect(button, &QPushButton::clicked, this, [this, k] { toggleMaskLed(k); });
        grid->addWidget(plain(QString::number(k)), k, 0);
        grid->addWidget(led, k, 1);
        grid->addWidget(button, k, 2);
        grid->addWidget(edit, k, 3);
        leds(V::Led::MaskOutputLED).push_back(led);
        texts(V::Text::MaskOutputName).push_back(edit);
    }
    auto* update = new QPushButton(QStringLiteral("Update"));
    update->setObjectName(name("cmd", "_Update_OutputMask"));
    connect(update, &QPushButton::clicked, this, [this] { post(IOAction::OutputMask); });
    grid->addWidget(update, layout_.channels, 3, Qt::AlignRight);
    grid->setRowStretch(layout_.channels + 1, 1);

    auto* status = frame(QStringLiteral("S t a t u s"));
    auto* sg = new QGridLayout(status);
    for (int k = 0; k < layout_.channels; ++k) {
        auto* led = new VukLed(status, kOutputColour);
        led->setObjectName(name("", "_OutputLED", k));
        sg->addWidget(plain(QString::number(k)), k, 0);
        sg->addWidget(led, k, 1);
        leds(V::Led::OutputLED).push_back(led);
    }
    sg->setRowStretch(layout_.channels, 1);

    row->addWidget(channels, 5);
    row->addWidget(status, 1);
    row->addWidget(buildSingleChannel(), 5);
    return tab;
}

QLineEdit* IOPage::numericField(V::Box b, const char* field) {
    auto* edit = new QLineEdit;
    edit->setObjectName(name("txt", field));
    edit->setAlignment(Qt::AlignRight);
    fields_[static_cast<int>(b)] = edit;
    return edit;
}

QWidget* IOPage::buildSingleChannel() {
    auto* single = frame(QStringLiteral("S i n g l e  c h a n n e l s"));
    auto* col = new QVBoxLayout(single);
    col->addWidget(plain(QStringLiteral(" Channel ")));
    outputID_ = new QComboBox;
    outputID_->setObjectName(name("cmb", "_OutputID"));
    connect(outputID_, &QComboBox::currentIndexChanged, this, [this](int i) { logic_.ChooseChannel(i); });
    col->addWidget(outputID_);

    auto* params = frame(QStringLiteral("P a r a m e t e r s"));
    auto* pg = new QGridLayout(params);
    auto* stateLed = new VukLed(params, kOutputColour);
    stateLed->setObjectName(name("", "_StateOutputLED"));
    leds(V::Led::StateOutputLED).push_back(stateLed);
    auto* stateButton = new QPushButton(QStringLiteral("<>"));
    stateButton->setObjectName(name("cmd", "_StateOutputLED"));
    stateButton->setFixedWidth(32);
    connect(stateButton, &QPushButton::clicked, this, [stateLed] { stateLed->toggle(); });
    pg->addWidget(plain(QStringLiteral(" Init State ")), 0, 0);
    auto* stateRow = new QHBoxLayout;
    stateRow->addWidget(stateLed);
    stateRow->addWidget(stateButton);
    stateRow->addStretch();
    pg->addLayout(stateRow, 0, 1);
    int r = 1;
    for (const NumericField& f : kNumericFields) {
        if (f.box == V::Box::EncoderPositionValue) continue;
        pg->addWidget(plain(QString::fromLatin1(f.caption)), r, 0);
        pg->addWidget(numericField(f.box, f.field), r++, 1);
    }
    col->addWidget(params);

    auto* actions = frame(QStringLiteral("A c t i o n s"));
    auto* ag = new QVBoxLayout(actions);
    auto* group = new QButtonGroup(actions);
    for (int i = 0; i < 4; ++i) {
        auto* opt = new QRadioButton(QString::fromLatin1(kActionCaptions[i]));
        opt->setObjectName(name("opt", "_PulsesActions", i));
        group->addButton(opt, i);
        ag->addWidget(opt);
        options(V::Option::PulsesActions).push_back(opt);
    }
    col->addWidget(actions);
    auto* update = new QPushButton(QStringLiteral("Update"));
    update->setObjectName(name("cmd", "_Update_PulsesActions"));
    connect(update, &QPushButton::clicked, this, [this] { post(IOAction::SingleChannel); });
    col->addWidget(update, 0, Qt::AlignRight);
    col->addStretch();
    return single;
}

QWidget* IOPage::buildEncoder() {
    auto* tab = new QWidget;
    auto* row = new QHBoxLayout(tab);
    auto* encoder = frame(QStringLiteral("E N C O D E R"));
    auto* g = new QGridLayout(encoder);
    const char* const fields[] = {"_EncoderPositionValue", "_EncoderSpeedValue"};
    const char* const captions[] = {" Actual position ", " Speed (p/s) "};
    const V::Label which[] = {V::Label::EncoderPositionValue, V::Label::EncoderSpeedValue};
    for (int i = 0; i < 2; ++i) {
        auto* value = plain(QStringLiteral("0"));
        value->setObjectName(name("lbl", fields[i]));
        value->setFrameShape(QFrame::Panel);
        value->setFrameShadow(QFrame::Sunken);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setMinimumWidth(140);
        g->addWidget(plain(QString::fromLatin1(captions[i])), i, 0);
        g->addWidget(value, i, 1);
        labels(which[i]).push_back(value);
    }
    const NumericField& f = kNumericFields[3];
    g->addWidget(plain(QString::fromLatin1(f.caption)), 2, 0);
    g->addWidget(numericField(f.box, f.field), 2, 1);
    auto* update = new QPushButton(QStringLiteral("Update"));
    update->setObjectName(name("cmd", "_Update_EncoderPosition"));
    connect(update, &QPushButton::clicked, this, [this] { post(IOAction::EncoderPosition); });
    g->addWidget(update, 2, 2);
    g->setRowStretch(3, 1);
    row->addWidget(encoder);
    row->addStretch();
    return tab;
}

QWidget* IOPage::buildKeyboard() {
    auto* tab = new QWidget;
    auto* col = new QVBoxLayout(tab);
    auto* keyboard = frame(QStringLiteral("K E Y B O A R D"));
    auto* row = new QHBoxLayout(keyboard);
    auto* keys = new QLineEdit;
    keys->setObjectName(name("txt", "_BufferKey"));
    keys->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* clear = new QPushButton(QStringLiteral("Clear"));
    clear->setObjectName(name("cmd", "_BufferKey_Clear"));
    // The page's box only: the board's own buffer is left as it is.
    connect(clear, &QPushButton::clicked, keys, &QLineEdit::clear);
    row->addWidget(keys, 1);
    row->addWidget(clear);
    texts(V::Text::BufferKey).push_back(keys);
    col->addWidget(keyboard);
    col->addStretch();
    return tab;
}

QWidget* IOPage::buildDisplay() {
    auto* tab = new QWidget;
    auto* col = new QVBoxLayout(tab);
    auto* display = frame(QStringLiteral("D I S P L A Y"));
    auto* g = new QGridLayout(display);
    lcdBox_ = new QPlainTextEdit;
    lcdBox_->setObjectName(name("txt", "_DisplayLCD"));
    lcdBox_->setStyleSheet(QStringLiteral("QPlainTextEdit { background: #9fc26b; color: #10200a; }"));
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(14);
    lcdBox_->setFont(font);
    lcd_ = new CDisplayLCD(this);
    auto* write = new QPushButton(QStringLiteral("Write"));
    write->setObjectName(name("cmd", "_Display_Write"));  // every refresh writes the display
    auto* clear = new QPushButton(QStringLiteral("Clear"));
    clear->setObjectName(name("cmd", "_Display_Clear"));
    connect(clear, &QPushButton::clicked, this, [this] { post(IOAction::ClearDisplay); });
    g->addWidget(lcdBox_, 0, 0, 3, 1);
    g->addWidget(write, 0, 1);
    g->addWidget(clear, 1, 1);
    col->addWidget(display);
    col->addStretch();
    return tab;
}

QWidget* IOPage::buildBacklight() {
    auto* tab = new QWidget;
    auto* col = new QVBoxLayout(tab);
    auto* backlight = frame(QStringLiteral("B A C K L I G H T"));
    auto* g = new QGridLayout(backlight);
    sldBacklight_ = new QSlider(Qt::Horizontal);
    sldBacklight_->setObjectName(name("sld", "_Backlight"));
    sldBacklight_->setRange(1, 60);
    sldBacklight_->setTickPosition(QSlider::TicksBelow);
    sldBacklight_->setTickInterval(5);
    sldBacklight_->setEnabled(false);
    auto* group = new QButtonGroup(backlight);
    for (int i = 0; i < 3; ++i) {
        auto* opt = new QRadioButton(QString::fromLatin1(kBacklightCaptions[i]));
        opt->setObjectName(name("opt", "_Backlight", i));
        group->addButton(opt, i);
        g->addWidget(opt, i, 0);
        options(V::Option::Backlight).push_back(opt);
    }
    // The slider counts only for the timer.
    connect(options(V::Option::Backlight)[2], &QRadioButton::toggled, sldBacklight_, &QSlider::setEnabled);
    auto* seconds = plain(QStringLiteral("1"));
    connect(sldBacklight_, &QSlider::valueChanged, seconds, [seconds](int v) { seconds->setNum(v); });
    g->addWidget(sldBacklight_, 2, 1);
    g->addWidget(seconds, 2, 2);
    auto* update = new QPushButton(QStringLiteral("Update"));
    update->setObjectName(name("cmd", "_Update_Backlight"));
    connect(update, &QPushButton::clicked, this, [this] { post(IOAction::Backlight); });
    g->addWidget(update, 3, 2);
    g->setColumnStretch(1, 1);
    col->addWidget(backlight);
    col->addStretch();
    return tab;
}

QWidget* IOPage::buildBeep() {
    auto* tab = new QWidget;
    auto* col = new QVBoxLayout(tab);
    auto* beep = frame(QStringLiteral("B E E P"));
    auto* g = new QGridLayout(beep);
    sldBuzzer_ = new QSlider(Qt::Horizontal);
    sldBuzzer_->setObjectName(name("sld", "_Buzzer"));
    sldBuzzer_->setRange(1, 255);
    sldBuzzer_->setTickPosition(QSlider::TicksBelow);
    sldBuzzer_->setTickInterval(25);
    auto* tenths = plain(QStringLiteral("1"));
    connect(sldBuzzer_, &QSlider::valueChanged, tenths, [tenths](int v) { tenths->setNum(v); });
    auto* update = new QPushButton(QStringLiteral("Update"));
    update->setObjectName(name("cmd", "_Update_Buzzer"));
    connect(update, &QPushButton::clicked, this, [this] { post(IOAction::Buzzer); });
    g->addWidget(plain(QStringLiteral("Timer (0.1 sec)")), 0, 0);
    g->addWidget(sldBuzzer_, 1, 0);
    g->addWidget(tenths, 1, 1);
    g->addWidget(update, 2, 1);
    col->addWidget(beep);
    col->addStretch();
    return tab;
}

// ---- load-time set-up -------------------------------------------------------

void IOPage::InitFields() {
    for (const NumericField& f : kNumericFields) {
        QLineEdit* edit = fields_[static_cast<int>(f.box)];
        if (!edit) continue;  // a RUNA-only field on the DOMA page
        CNumericTextBox*& b = boxes_[static_cast<int>(f.box)];
        if (!b) {
            b = new CNumericTextBox(this);
            b->setHookControl(edit);
        }
        b->setMaxText(QString::fromLatin1(f.maxText));
        b->setMinText(QString::fromLatin1(f.minText));
        b->setText(QString::fromLatin1(f.startText));
        b->setDecimalSeparator(1);
        b->setCommaNotAccepted(true);
        b->setPointNotAccepted(true);
        b->RefreshControl();
    }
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
    lcdBox_->setFixedSize(m.horizontalAdvance(QString(layout_.lcdColumns + 2, QLatin1Char('M'))) + 12,
                          m.lineSpacing() * layout_.lcdLines + 16);
}

// ---- keys of the name fields --------------------------------------------------

bool IOPage::eventFilter(QObject* watched, QEvent* event) {
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (!edit) return false;
    const auto& inputs = texts(V::Text::InputName);
    const auto& outputs = texts(V::Text::MaskOutputName);
    const auto out = std::find(outputs.begin(), outputs.end(), edit);
    const bool isInput = std::find(inputs.begin(), inputs.end(), edit) != inputs.end();
    if (event->type() == QEvent::FocusIn && (out != outputs.end() || (isInput && layout_.encoderBacklightBuzzer))) {
        QTimer::singleShot(0, edit, [edit] { edit->selectAll(); });
        return false;
    }
    if (out != outputs.end()) return outputNameKey(edit, int(out - outputs.begin()), event);
    if (isInput && layout_.encoderBacklightBuzzer) return inputNameKey(edit, event);
    return false;
}

bool IOPage::outputNameKey(QLineEdit* edit, int k, QEvent* event) {
    const bool remembers = layout_.encoderBacklightBuzzer;  // the RUNA page keeps the name through Enter
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (remembers) rememberedName_[k] = edit->text();
        return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    }
    if (event->type() != QEvent::KeyRelease) return false;
    auto* key = static_cast<QKeyEvent*>(event);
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
        case Qt::Key_Down: frmMain::MoveFocusByArrow(40, nullptr, tabNeighbour(edit, true)); return false;
        case Qt::Key_Up: frmMain::MoveFocusByArrow(38, tabNeighbour(edit, false), nullptr); return false;
        default: return false;
    }
}

bool IOPage::inputNameKey(QLineEdit* edit, QEvent* event) {
    if (event->type() != QEvent::KeyRelease) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Down: frmMain::MoveFocusByArrow(40, nullptr, tabNeighbour(edit, true)); return false;
        case Qt::Key_Up: frmMain::MoveFocusByArrow(38, tabNeighbour(edit, false), nullptr); return false;
        default: return false;
    }
}
