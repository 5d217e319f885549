// The controls of a stepper page and where they sit: three columns, the
// motion parameters on the left, the motion commands with the ports and the
// hardware options in the middle, the motion status on the right.
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/PanelContext.h"
#include "pages/NumericFields.h"
#include "pages/PageHost.h"
#include "pages/StepperPage.h"
#include "widgets/CLampShape.h"
#include "widgets/ReadoutLabel.h"
#include "widgets/CNumericTextBox.h"

using V = StepperView;

namespace {

// Every caption, entry and button gets this fixed height so the rows of the separate grids line
// up; the two-row Set button takes 2 × 22 + 3 = 47, two rows plus the grid's vertical spacing of
// 3.
constexpr int kRowHeight = 22;
// Entry fields are 54 wide and read-backs 46: the two sit in different columns of the same row.
constexpr int kEntryWidth = 54;
constexpr int kReadBackWidth = 46;

// The minimum width is the caption's own size hint, so a squeezed column cannot clip its text.
QLabel* caption(QWidget* parent, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setFixedHeight(kRowHeight);
    l->setMinimumWidth(l->sizeHint().width());
    return l;
}

// With auto-default off, the button is not made the default one when it takes focus.
QPushButton* button(QWidget* parent, const QString& name, const QString& text, int width) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setFixedSize(width, kRowHeight);
    b->setAutoDefault(false);
    return b;
}

QGroupBox* frame(QWidget* parent, const QString& name, const QString& title) {
    auto* f = new QGroupBox(title, parent);
    f->setObjectName(name);
    return f;
}

// The margins and spacing are 4 and 3 for every group, so the 3 added to the tall Set button's
// height matches the gap it spans.
QGridLayout* grid(QGroupBox* f) {
    auto* g = new QGridLayout(f);
    g->setContentsMargins(4, 4, 4, 4);
    g->setHorizontalSpacing(3);
    g->setVerticalSpacing(3);
    return g;
}

}  // namespace

// Each builder makes its group box as a child of the tab without placing it, and the named lookups
// below then find the boxes by object name and put them into the columns. The builders must
// therefore run first; a box not yet built would come back as nullptr.
void StepperPage::build(QWidget* tab) {
    auto* root = new QHBoxLayout(tab);
    root->setContentsMargins(3, 3, 3, 3);
    root->setSpacing(3);
    auto* left = new QVBoxLayout;
    auto* middle = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    root->addLayout(left, 0);
    // Only the middle column has stretch 1, so it takes any width the tab gains while the two side
    // columns keep their hint widths.
    root->addLayout(middle, 1);
    root->addLayout(right, 0);

    buildParameters(tab);
    buildCommands(tab);
    buildPorts(tab);
    buildHardware(tab);
    buildStatus(tab);
    // Only the VAKT page has the manual-movement group; the KRO page's layout never asks for it
    // either.
    if (!kind_.kro) buildManual(tab);

    // The parts asked for here must be the same ones the builders passed to frame(), since the box
    // is found by its full control name.
    auto named = [&](const char* part) { return tab->findChild<QGroupBox*>(controlName("fra", part)); };
    left->addWidget(named("Mp"));
    left->addStretch();
    middle->addWidget(named("Mc"));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(named("Ports"));
    bottom->addWidget(named("HWParameters"));
    middle->addLayout(bottom);
    if (!kind_.kro) middle->addWidget(named("ManualMovement"));
    middle->addStretch();
    right->addSpacing(62);  // the page's board picture sits above the status
    right->addWidget(named("Ms"));
    // The position and speed of this board against time, from what the polls read.
    auto* plot = button(tab, controlName("cmd", "Plot"), QStringLiteral("Plot"), 158);
    plot->setToolTip(QStringLiteral(" Position and speed over the last 60 s "));
    // The tab is the connection's context, so the connection ends with the tab; the address is
    // read at click time and follows whichever board is selected then.
    QObject::connect(plot, &QPushButton::clicked, tab,
                     [this] { host_.showPlot(logic_.shownAddress(), PlotKind::Stepper); });
    right->addWidget(plot);
    right->addStretch();
}

// Both maps are keyed by the box, so a second call for the same box replaces the first field and
// its numeric wrapper in them.
QLineEdit* StepperPage::addField(QWidget* parent, V::Box box, bool readOnly) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(controlName("txt", boxName(box)));
    // A read-back is 46 wide and an entry 54; both are right-aligned, as numbers are.
    e->setFixedSize(readOnly ? kReadBackWidth : kEntryWidth, kRowHeight);
    e->setAlignment(Qt::AlignRight);
    if (readOnly) {
        // The value the board last accepted: shown, not typed.
        e->setReadOnly(true);
        // No focus, so the Tab key passes over it and the operator cannot type into it.
        e->setFocusPolicy(Qt::NoFocus);
        e->setStyleSheet(QStringLiteral("QLineEdit { background: #e8f0e8; color: #004000; }"));
    }
    // The numeric wrapper is stored next to the field under the same box, so the two always belong
    // together.
    CNumericTextBox* nb = AttachNumericBox(e, e, logic_.context().msgBar);
    fields_[box] = e;
    boxes_[box] = nb;
    return e;
}

// The group string picks the list: "McHelp" goes to the command help buttons, any other group to
// the parameter ones.
QPushButton* StepperPage::addHelp(QWidget* parent, const char* group, int index) {
    auto* b = button(parent, controlName("cmd", QString::fromLatin1(group), index), QStringLiteral("?"), 20);
    // Help buttons take no focus, so a click does not pull focus from the field being edited.
    b->setFocusPolicy(Qt::NoFocus);
    (QLatin1String(group) == QLatin1String("McHelp") ? mcHelpButtons_ : mpHelpButtons_).push_back(b);
    return b;
}

// The grid has five columns: caption 0, entry 1, Set 2, help 3, read-back 4. The set and help
// counters number the buttons as they are made, so MpSet(i) lines up with setCodes[i]; on the KRO
// page: JOG 0, Start 1, Slew 2, Acc and Dec 3, Resolution 4, Divisor 5, Homing 6, Trip 7.
void StepperPage::buildParameters(QWidget* tab) {
    QGroupBox* f = frame(tab, controlName("fra", "Mp"), QStringLiteral("Motion Parameters"));
    QGridLayout* g = grid(f);
    int row = 0, set = 0, help = 0;
    auto setButton = [&](int r, int rowSpan = 1) {
        QPushButton* b = button(f, controlName("cmd", "MpSet", set++), QStringLiteral("Set"), 30);
        // A two-row button is 47 high and spans rowSpan rows in column 2.
        if (rowSpan > 1) b->setFixedHeight(2 * kRowHeight + 3);
        g->addWidget(b, r, 2, rowSpan, 1);
        setButtons_.push_back(b);
    };
    auto numericRow = [&](const QString& text, V::Box entry, V::Box readBack, bool withSet, bool withHelp) {
        g->addWidget(caption(f, text), row, 0);
        g->addWidget(addField(f, entry), row, 1);
        if (withSet) setButton(row);
        if (withHelp) g->addWidget(addHelp(f, "MpHelp", help++), row, 3);
        g->addWidget(addField(f, readBack, true), row, 4);
        ++row;
    };
    // With a Set button the combo spans columns 1 to 2 and is 54 + 33 = 87 wide; without one it
    // spans columns 1 to 3 and is 54 + 56 = 110 wide.
    auto listRow = [&](const QString& text, V::List l, const char* name, V::Box readBack, bool withSet) {
        g->addWidget(caption(f, text), row, 0);
        auto* c = new QComboBox(f);
        c->setObjectName(controlName("cmb", QString::fromLatin1(name)));
        c->setFixedSize(withSet ? kEntryWidth + 33 : kEntryWidth + 56, kRowHeight);
        lists_[l] = c;
        g->addWidget(c, row, 1, 1, withSet ? 2 : 3);
        if (withSet) {
            // The row has no help button: its Set button takes that place.
            QPushButton* b = button(f, controlName("cmd", "MpSet", set++), QStringLiteral("Set"), 30);
            g->addWidget(b, row, 3);
            setButtons_.push_back(b);
        }
        // Box(-1) means the row has no read-back; the GUL type row passes it.
        if (readBack != V::Box(-1)) g->addWidget(addField(f, readBack, true), row, 4);
        ++row;
    };
    if (kind_.kro) numericRow(QStringLiteral("JOG speed:"), V::MpJOGSpeed0, V::MpJOGSpeed1, true, true);
    numericRow(QStringLiteral("Start speed:"), V::MpStartSpeed0, V::MpStartSpeed1, true, true);
    numericRow(QStringLiteral("Slew speed:"), V::MpSlewSpeed0, V::MpSlewSpeed1, true, true);
    // One Set button sends both slopes.
    setButton(row, 2);
    numericRow(QStringLiteral("Acc:"), V::MpAcc0, V::MpAcc1, false, true);
    numericRow(QStringLiteral("Dec:"), V::MpDec0, V::MpDec1, false, true);
    listRow(QStringLiteral("Resolution:"), V::MpResolution, "MpResolution", V::MpResolution1, true);
    listRow(QStringLiteral("Motor type:"), V::MpMotorType, "MpMotorType", V::MpMotorType1, false);
    if (kind_.kro) numericRow(QStringLiteral("Divisor factor:"), V::MpDivisorFactor0, V::MpDivisorFactor1, true, true);
    numericRow(QStringLiteral("Homing speed:"), V::MpHomingSpeed0, V::MpHomingSpeed1, true, true);
    // The trip row is remembered because the OFF box goes under its entry, in a row of its own.
    const int tripRow = row;
    numericRow(QStringLiteral("Trip point:"), V::MpTripPoint0, V::MpTripPoint1, true, true);
    auto* off = new QCheckBox(QStringLiteral("OFF"), f);
    off->setObjectName(controlName("chk", "MpTripPointDisabled"));
    checks_[V::MpTripPointDisabled] = off;
    g->addWidget(off, tripRow + 1, 1);
    // Row jumps past both the trip row and the OFF row, so the GUL type list (VAKT) goes below
    // them.
    row = tripRow + 2;
    if (!kind_.kro) listRow(QStringLiteral("On GUL type:"), V::MpOnGULType, "MpOnGULType", V::Box(-1), false);
}

// The columns are caption, entry, unit, move button and help. The move counter numbers the buttons
// in order: Go to 0, Index (+) 1, Index (-) 2, constant speed 3, Find 4, Stop 5, Set origin 6,
// which is the order of moveCodes.
void StepperPage::buildCommands(QWidget* tab) {
    QGroupBox* f = frame(tab, controlName("fra", "Mc"), QStringLiteral("Motion Commands"));
    QGridLayout* g = grid(f);
    int row = 0, move = 0, help = 0;
    auto moveButton = [&](int r, const QString& text) {
        QPushButton* b = button(f, controlName("cmd", "McMove", move++), text, 38);
        g->addWidget(b, r, 3);
        moveButtons_.push_back(b);
    };
    auto unit = [&](int r, const QString& text) { g->addWidget(caption(f, text), r, 2); };
    auto fieldRow = [&](const QString& text, V::Box box, const QString& u, const QString& move) {
        g->addWidget(caption(f, text), row, 0);
        g->addWidget(addField(f, box), row, 1);
        unit(row, u);
        moveButton(row, move);
        g->addWidget(addHelp(f, "McHelp", help++), row, 4);
        ++row;
    };
    // The two radio buttons share one widget, so they form their own exclusive pair, apart from
    // the other direction pair.
    auto directions = [&](V::Option o, const char* name, int r) {
        auto* box = new QWidget(f);
        auto* h = new QHBoxLayout(box);
        h->setContentsMargins(0, 0, 0, 0);
        for (int i = 0; i < 2; ++i) {
            // Option (0) turns clockwise, option (1) counter-clockwise.
            auto* b = new QRadioButton(box);
            b->setObjectName(controlName("opt", QString::fromLatin1(name), i));
            b->setIcon(QIcon(i == 0 ? QStringLiteral(":/icons/dir_cw.svg") : QStringLiteral(":/icons/dir_ccw.svg")));
            b->setIconSize(QSize(18, 18));
            b->setToolTip(i == 0 ? QStringLiteral("CW") : QStringLiteral("CCW"));
            options_[{int(o), i}] = b;
            h->addWidget(b);
        }
        g->addWidget(box, r, 1, 1, 2);
    };
    fieldRow(QStringLiteral("Go to:"), V::McGoto, QStringLiteral("step"), QStringLiteral("Move"));
    fieldRow(QStringLiteral("Index (+):"), V::McIndexPlus, QStringLiteral("step"), QStringLiteral("Move"));
    fieldRow(QStringLiteral("Index (-):"), V::McIndexMinus, QStringLiteral("step"), QStringLiteral("Move"));
    fieldRow(QStringLiteral("Move at Constant speed:"), V::McMoveConstSpeed, QStringLiteral("pps"),
             QStringLiteral("Move"));
    // The direction pair takes its own row under the constant-speed row; row++ moves past it.
    directions(V::MpMoveConstSpeedDirection, "MpMoveConstSpeedDirection", row++);
    g->addWidget(caption(f, QStringLiteral("Find home:")), row, 0);
    // The Find home row holds both the homing direction pair and the Find button, then row moves
    // on.
    directions(V::MpHomingDirection, "MpHomingDirection", row);
    moveButton(row++, QStringLiteral("Find"));
    moveButton(row++, QStringLiteral("Stop"));
    g->addWidget(caption(f, QStringLiteral("Set origin:")), row, 0);
    g->addWidget(addField(f, V::McSetOrigin), row, 1);
    unit(row, QStringLiteral("step"));
    moveButton(row, QStringLiteral("Set"));
    g->addWidget(addHelp(f, "McHelp", help++), row, 4);
    // Column 0 takes the spare width, so the long captions do not push the entries apart.
    g->setColumnStretch(0, 1);
}

// There is one row per port, holding a lamp, the caption "Port k+1" and a switch, while the stored
// index is k. With 5 ports the captions read Port 1 to Port 5 on rows 0 to 4.
void StepperPage::buildPorts(QWidget* tab) {
    QGroupBox* f = frame(tab, controlName("fra", "Ports"), QStringLiteral("I/O  Ports"));
    QGridLayout* g = grid(f);
    for (int k = 0; k < kind_.ports; ++k) {
        auto* lamp = new CLampShape(f);
        lamp->setObjectName(controlName("shp", "LEDPort", k));
        lamps_[{int(V::LEDPort), k}] = lamp;
        auto* sw = new QCheckBox(QStringLiteral("OFF"), f);
        sw->setObjectName(controlName("chk", "PortSwitch", k));
        ports_.push_back(sw);
        g->addWidget(lamp, k, 0);
        g->addWidget(caption(f, QStringLiteral("Port %1").arg(k + 1)), k, 1);
        g->addWidget(sw, k, 2);
    }
    // Only the KRO page has a mask button, on the row after the last port and spanning all three
    // columns; on the VAKT page maskButton_ stays nullptr.
    if (kind_.kro) {
        maskButton_ = button(f, controlName("cmd", "OptPortMask"), QStringLiteral("Mask..."), 64);
        g->addWidget(maskButton_, kind_.ports, 0, 1, 3);
    }
}

// Each pair is stored under its option, with index 0 "Active L" and index 1 "Active H".
void StepperPage::buildHardware(QWidget* tab) {
    QGroupBox* f = frame(tab, controlName("fra", "HWParameters"), QString());
    auto* v = new QVBoxLayout(f);
    v->setContentsMargins(6, 4, 6, 4);
    v->setSpacing(2);
    auto pair = [&](const QString& title, V::Option o, const char* name) {
        v->addWidget(caption(f, title));
        auto* box = new QWidget(f);
        auto* h = new QHBoxLayout(box);
        h->setContentsMargins(4, 0, 0, 0);
        h->setSpacing(2);
        for (int i = 0; i < 2; ++i) {
            auto* b = new QRadioButton(i == 0 ? QStringLiteral("Active L") : QStringLiteral("Active H"), box);
            b->setObjectName(controlName("opt", QString::fromLatin1(name), i));
            options_[{int(o), i}] = b;
            h->addWidget(b);
        }
        v->addWidget(box);
    };
    pair(QStringLiteral("Enable Polarity"), V::EnablePolarity, "EnablePolarity");
    pair(QStringLiteral("Limit switch polarity"), V::LimitSwitchPolarity, "LimitSwitchPolarity");
    auto* apd = new QCheckBox(QStringLiteral("Auto Power-Down"), f);
    apd->setObjectName(controlName("chk", "AutoPowerDown"));
    checks_[V::AutoPowerDown] = apd;
    v->addWidget(apd);
}

void StepperPage::buildStatus(QWidget* tab) {
    QGroupBox* f = frame(tab, controlName("fra", "Ms"), QStringLiteral("Motion Status"));
    // The width of 158 matches the Plot button under the group.
    f->setFixedWidth(158);
    QGridLayout* g = grid(f);
    QFont big = f->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    auto valueLabel = [&](V::Label l, int i, const QString& start) {
        auto* lbl = new ReadoutLabel(start, f);
        lbl->setObjectName(controlName("lbl", l == V::CurrentPos ? QStringLiteral("CurrentPos")
                                                                 : QStringLiteral("RPMCalculate"),
                                       i));
        lbl->setFont(big);
        // The sign label is right-aligned so it sits against the digits in the next column.
        lbl->setAlignment((l == V::CurrentPos && i == 2 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        QPalette ink = lbl->palette();
        ink.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0x7f));
        lbl->setPalette(ink);
        // A fixed size: a new value on every poll then repaints the label
        // alone instead of laying the whole page out again.
        const QFontMetrics fm(big);
        // Eight 8s give the width of an eight-digit value; the sign label only needs the width of
        // "+".
        const QString widest = l == V::CurrentPos && i == 2 ? QStringLiteral("+") : QStringLiteral("88888888");
        // No wider than its widest value: it must not reach under the caption
        // beside it, which would then be painted again with every value.
        lbl->setFixedSize(fm.horizontalAdvance(widest), fm.height() + 2);
        labels_[{int(l), i}] = lbl;
        return lbl;
    };
    int row = 0;
    g->addWidget(caption(f, QStringLiteral("POSITION")), row++, 0, 1, 3);
    g->addWidget(valueLabel(V::CurrentPos, 2, QStringLiteral("+")), row, 0);
    g->addWidget(valueLabel(V::CurrentPos, 1, QStringLiteral("0")), row, 1);
    g->addWidget(caption(f, QStringLiteral("step")), row++, 2, Qt::AlignRight);
    g->addWidget(caption(f, QStringLiteral("RPM")), row, 0);
    g->addWidget(valueLabel(V::RPMCalculate, 1, QStringLiteral("0.0")), row++, 1);
    // Each group of lamps starts with a spacer row 6 high, then has one row per caption, with the
    // lamp index taken from the caption's position.
    auto lampRows = [&](V::Lamp l, const char* name, const QStringList& captions) {
        g->setRowMinimumHeight(row++, 6);
        for (int i = 0; i < captions.size(); ++i) {
            auto* lamp = new CLampShape(f);
            lamp->setObjectName(controlName("shp", QString::fromLatin1(name), i));
            lamps_[{int(l), i}] = lamp;
            g->addWidget(lamp, row, 0, Qt::AlignCenter);
            g->addWidget(caption(f, captions[i]), row, 1, 1, 2);
            // The Invert box sits on the Trip row (LEDMovState 1) of the KRO page only; on the
            // VAKT page invert_ stays nullptr.
            if (l == V::LEDMovState && i == 1 && kind_.kro) {
                invert_ = new QCheckBox(QStringLiteral("Invert"), f);
                invert_->setObjectName(controlName("chk", "InvertTrip"));
                g->addWidget(invert_, row, 2, Qt::AlignRight);
            }
            ++row;
        }
    };
    lampRows(V::LEDStatus, "LEDStatus",
             {QStringLiteral("Positioning"), QStringLiteral("Constant speed"), QStringLiteral("Finding home"),
              QStringLiteral("Ramping")});
    lampRows(V::LEDMovState, "LEDMovState",
             {QStringLiteral("Moving"), QStringLiteral("Trip"), QStringLiteral("Rotation CCW"),
              QStringLiteral("Rotation CW")});
    lampRows(V::LEDLimitSwitch, "LEDLimitSwitch",
             {QStringLiteral("Enable"), QStringLiteral("Home switch"), QStringLiteral("Limit A"),
              QStringLiteral("Limit B")});
    g->setColumnStretch(1, 1);
}

// The manual buttons are McMove(7) for "Move -" and McMove(8) for "Move +". build() has already
// run buildCommands, so moveButtons_ holds 0 to 6; resizing it to 9 keeps those entries and makes
// room for these two.
void StepperPage::buildManual(QWidget* tab) {
    QGroupBox* f = frame(tab, controlName("fra", "ManualMovement"), QStringLiteral("Manual Movement"));
    auto* h = new QHBoxLayout(f);
    h->setContentsMargins(6, 4, 6, 4);
    for (int i : {7, 8}) {
        QPushButton* b = button(f, controlName("cmd", "McMove", i), i == 7 ? QStringLiteral("Move -")
                                                                           : QStringLiteral("Move +"), 64);
        moveButtons_.resize(9, nullptr);
        moveButtons_[i] = b;
        h->addWidget(b);
    }
    h->addWidget(caption(f, QStringLiteral("at speed:")));
    h->addWidget(addField(f, V::McManualSpeed));
    h->addWidget(caption(f, QStringLiteral("pps")));
    h->addStretch();
}
