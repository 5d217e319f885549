// The frames of an I/O page: its controls, their names and captions, and
// the gestures each control hands on.
#include <QButtonGroup>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include "pages/IOPage.h"
#include "pages/PageHost.h"
#include "widgets/CDisplayLCD.h"
#include "widgets/VukLed.h"

namespace {

using V = IOBoardView;
using iopage::kNumericFields;
using iopage::NumericField;

// Their order gives each radio button its group id, 0 to 3, and its place in the PulsesActions
// list.
const char* const kActionCaptions[] = {"Set state", "One shot", "Continuous pulses", "Train pulses"};
// The logic reads index 1 as ON, which sends 255, and index 2 as the timer, which sends the
// slider's value.
const char* const kBacklightCaptions[] = {"OFF", "ON", "Timer (1 sec)"};

// Green is for the board's inputs, red for the output status and the single-channel init state,
// and amber for the mask LEDs that the Update button sends.
const QColor kInputColour(40, 220, 60);
const QColor kOutputColour(235, 60, 40);
const QColor kMaskColour(245, 190, 30);

// Every frame on the page is a group box with a bold title.
QGroupBox* frame(const QString& title) {
    auto* g = new QGroupBox(title);
    g->setStyleSheet(QStringLiteral("QGroupBox { font-weight: bold; }"));
    return g;
}

QLabel* plain(const QString& text) { return new QLabel(text); }

}  // namespace

// ---- frames -----------------------------------------------------------------

QWidget* IOPage::buildInputs() {
    // There is one grid row per channel k, holding its number, LED and name editor. The LED and
    // editor are appended in channel order, so list index k is channel k, which the logic's
    // showMask and litMask rely on.
    auto* tab = new QWidget;
    auto* row = new QHBoxLayout(tab);
    auto* digital = frame(QStringLiteral("D i g i t a l"));
    auto* grid = new QGridLayout(digital);
    for (int k = 0; k < layout_.channels; ++k) {
        auto* led = new VukLed(digital, kInputColour);
        led->setObjectName(name("", "_InputLED", k));
        auto* edit = new QLineEdit;
        edit->setObjectName(name("txt", "_InputName", k));
        // Key presses on the name editor reach the page's eventFilter before the editor sees them.
        edit->installEventFilter(this);
        grid->addWidget(plain(QString::number(k)), k, 0);
        grid->addWidget(led, k, 1);
        grid->addWidget(edit, k, 2);
        leds(V::Led::InputLED).push_back(led);
        texts(V::Text::InputName).push_back(edit);
    }
    // The stretch sits in the row after the last channel (row 8 on an 8-channel board), so the
    // channel rows stay packed at the top.
    grid->setRowStretch(layout_.channels, 1);
    auto* analog = frame(QStringLiteral("A n a l o g"));
    auto* ag = new QGridLayout(analog);
    // There are two analog channels, matching the two channels that Poll reads on every refresh.
    for (int c = 0; c < 2; ++c) {
        auto* value = plain(QStringLiteral("00.00"));
        value->setObjectName(name("lbl", "_AnalogInputValue", c));
        value->setFrameShape(QFrame::Panel);
        value->setFrameShadow(QFrame::Sunken);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // A fixed size: a new value on every refresh repaints the label alone.
        value->setFixedSize(70, value->sizeHint().height());
        // Channel c takes two rows: its caption on row 2c across both columns, then its value and
        // unit on row 2c+1. Channel 1 therefore fills rows 2 and 3, and row 4 takes the stretch.
        ag->addWidget(plain(QStringLiteral(" Channel %1 ").arg(c)), c * 2, 0, 1, 2);
        ag->addWidget(value, c * 2 + 1, 0);
        ag->addWidget(plain(QStringLiteral(" VOLT ")), c * 2 + 1, 1);
        labels(V::Label::AnalogInputValue).push_back(value);
    }
    ag->setRowStretch(4, 1);
    // The digital frame gets three parts of the width for every one part that the analog frame
    // gets.
    row->addWidget(digital, 3, Qt::AlignTop);
    row->addWidget(analog, 1, Qt::AlignTop);
    return tab;
}

// Lays out three parts: the mask column with its editable names, the read-only status LEDs, and
// the single-channel frame.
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
        // k is captured by value, so each button toggles only the mask LED in its own row.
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
    // The logic sends a mask with bit k set for each lit mask LED. For example, LEDs 0 and 2 lit
    // give mask 5.
    connect(update, &QPushButton::clicked, this, [this] { post(IOAction::OutputMask); });
    // The button sits in the name column just below the last channel row, and the stretch goes in
    // the row after it.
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

    row->addWidget(channels, 5, Qt::AlignTop);
    row->addWidget(status, 1, Qt::AlignTop);
    row->addWidget(buildSingleChannel(), 5, Qt::AlignTop);
    return tab;
}

// The editor is stored at the box's enum value, so each Box keeps one editor pointer. A second
// call for the same box replaces the stored pointer.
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
    // The logic ignores an index outside the channel range, including -1 when the list is emptied.
    // Otherwise it fills the editors from that channel's stored settings.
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
    // This only flips the LED on screen. Nothing reaches the board until Update sends the
    // single-channel action.
    connect(stateButton, &QPushButton::clicked, this, [stateLed] { stateLed->toggle(); });
    pg->addWidget(plain(QStringLiteral(" Init State ")), 0, 0);
    auto* stateRow = new QHBoxLayout;
    stateRow->addWidget(stateLed);
    stateRow->addWidget(stateButton);
    stateRow->addStretch();
    pg->addLayout(stateRow, 0, 1);
    // The numeric rows start at 1, under the Init State row.
    int r = 1;
    for (const NumericField& f : kNumericFields) {
        // The encoder position field belongs on the encoder tab, so this frame gets the three
        // pulse fields on rows 1 to 3.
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
    // The logic reads the channel, state, times, count and chosen action back from these editors
    // when the queued action runs.
    connect(update, &QPushButton::clicked, this, [this] { post(IOAction::SingleChannel); });
    col->addWidget(update, 0, Qt::AlignRight);
    return single;
}

QWidget* IOPage::buildEncoder() {
    auto* tab = new QWidget;
    auto* row = new QHBoxLayout(tab);
    auto* encoder = frame(QStringLiteral("E N C O D E R"));
    auto* g = new QGridLayout(encoder);
    // These three arrays run in parallel: index i gives the same value's name, caption and view
    // label.
    const char* const fields[] = {"_EncoderPositionValue", "_EncoderSpeedValue"};
    const char* const captions[] = {" Actual position ", " Speed (p/s) "};
    const V::Label which[] = {V::Label::EncoderPositionValue, V::Label::EncoderSpeedValue};
    for (int i = 0; i < 2; ++i) {
        auto* value = plain(QStringLiteral("0"));
        value->setObjectName(name("lbl", fields[i]));
        value->setFrameShape(QFrame::Panel);
        value->setFrameShadow(QFrame::Sunken);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setFixedSize(140, value->sizeHint().height());
        g->addWidget(plain(QString::fromLatin1(captions[i])), i, 0);
        g->addWidget(value, i, 1);
        labels(which[i]).push_back(value);
    }
    // This depends on the table's order, because entry 3 is the encoder position field.
    const NumericField& f = kNumericFields[3];
    g->addWidget(plain(QString::fromLatin1(f.caption)), 2, 0);
    g->addWidget(numericField(f.box, f.field), 2, 1);
    auto* update = new QPushButton(QStringLiteral("Update"));
    update->setObjectName(name("cmd", "_Update_EncoderPosition"));
    connect(update, &QPushButton::clicked, this, [this] { post(IOAction::EncoderPosition); });
    g->addWidget(update, 2, 2);
    // The encoder count and the analog inputs against time, from what the refresh reads.
    auto* plot = new QPushButton(QStringLiteral("Plot"));
    plot->setObjectName(name("cmd", "_Plot"));
    plot->setToolTip(QStringLiteral(" Encoder and analog inputs over the last 60 s "));
    // The plot is asked for with the trimmed address of the board now selected.
    connect(plot, &QPushButton::clicked, this, [this] { host_.showPlot(logic_.shownAddress(), PlotKind::RUNA); });
    g->addWidget(plot, 3, 2);
    g->setRowStretch(4, 1);
    row->addWidget(encoder, 0, Qt::AlignTop);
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
    // A fixed-width font keeps the received keys in even columns.
    keys->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* clear = new QPushButton(QStringLiteral("Clear"));
    clear->setObjectName(name("cmd", "_BufferKey_Clear"));
    // The page's box only: the board's own buffer is left as it is.
    connect(clear, &QPushButton::clicked, keys, &QLineEdit::clear);
    keys->setMinimumWidth(420);
    row->addWidget(keys);
    row->addWidget(clear);
    row->addStretch(1);
    // Each refresh appends the keys it reads to this box's text, so the text grows until Clear is
    // pressed.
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
    // The logic splits this box's text on CRLF into the display lines it writes at every refresh.
    lcdBox_ = new QPlainTextEdit;
    lcdBox_->setObjectName(name("txt", "_DisplayLCD"));
    lcdBox_->setStyleSheet(QStringLiteral("QPlainTextEdit { background: #9fc26b; color: #10200a; }"));
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(14);
    lcdBox_->setFont(font);
    // The LCD widget has the page as its parent but is never placed in the layout.
    lcd_ = new CDisplayLCD(this);
    auto* write = new QPushButton(QStringLiteral("Write"));
    write->setObjectName(name("cmd", "_Display_Write"));  // every refresh writes the display
    auto* clear = new QPushButton(QStringLiteral("Clear"));
    clear->setObjectName(name("cmd", "_Display_Clear"));
    // The logic empties the page's LCD only when the board's clear call returns 0.
    connect(clear, &QPushButton::clicked, this, [this] { post(IOAction::ClearDisplay); });
    g->addWidget(lcdBox_, 0, 0, 3, 1);
    g->addWidget(write, 0, 1);
    g->addWidget(clear, 1, 1);
    g->setColumnStretch(2, 1);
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
    // The range is 1 to 60, and the logic sends the slider value as the time only when the Timer
    // option is chosen.
    sldBacklight_->setRange(1, 60);
    sldBacklight_->setTickPosition(QSlider::TicksBelow);
    sldBacklight_->setTickInterval(5);
    // The slider stays disabled until the Timer option is checked.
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
    // The label beside the slider shows its current value.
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
    // The range 1 to 255 fits the 16-bit value that the logic passes to the buzzer call.
    sldBuzzer_->setRange(1, 255);
    sldBuzzer_->setTickPosition(QSlider::TicksBelow);
    sldBuzzer_->setTickInterval(25);
    auto* tenths = plain(QStringLiteral("1"));
    connect(sldBuzzer_, &QSlider::valueChanged, tenths, [tenths](int v) { tenths->setNum(v); });
    auto* update = new QPushButton(QStringLiteral("Update"));
    update->setObjectName(name("cmd", "_Update_Buzzer"));
    // The logic reads the slider when the queued action runs, not at the moment of the click.
    connect(update, &QPushButton::clicked, this, [this] { post(IOAction::Buzzer); });
    g->addWidget(plain(QStringLiteral("Timer (0.1 sec)")), 0, 0);
    g->addWidget(sldBuzzer_, 1, 0);
    g->addWidget(tenths, 1, 1);
    g->addWidget(update, 2, 1);
    col->addWidget(beep);
    col->addStretch();
    return tab;
}
