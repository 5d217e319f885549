/*
 * Builds one stepper board page, of the KRO or VAKT kind the logic reports, and connects its
 * controls to that logic. The constructor builds the widgets on the tab, creates the matching
 * StepperPageView and binds it to the logic. It then connects each control's signal to a logic
 * method and, on KRO only, adds Enter and arrow-key focus rings. Most lookups by box, list, lamp
 * or label return null for a control that was not built, while check and option use at() and throw
 * on an unknown key.
 */
#include "pages/StepperPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "pages/frmOptMaskPort.h"
#include "widgets/CLampShape.h"
#include "widgets/CNumericTextBox.h"
#include "widgets/FocusKeys.h"

using V = StepperView;

namespace {

struct BoxName {
    V::Box box;
    const char* name;
};
// boxName searches this table in order; a box missing from it gets an empty name.
constexpr BoxName kBoxNames[] = {
    {V::MpStartSpeed0, "MpStartSpeed0"}, {V::MpSlewSpeed0, "MpSlewSpeed0"},
    {V::MpAcc0, "MpAcc0"},               {V::MpDec0, "MpDec0"},
    {V::MpHomingSpeed0, "MpHomingSpeed0"}, {V::MpTripPoint0, "MpTripPoint0"},
    {V::McGoto, "McGoto"},               {V::McIndexPlus, "McIndexPlus"},
    {V::McIndexMinus, "McIndexMinus"},   {V::McMoveConstSpeed, "McMoveConstSpeed"},
    {V::McSetOrigin, "McSetOrigin"},     {V::MpJOGSpeed0, "MpJOGSpeed0"},
    {V::MpDivisorFactor0, "MpDivisorFactor0"}, {V::McManualSpeed, "McManualSpeed"},
    {V::MpStartSpeed1, "MpStartSpeed1"}, {V::MpSlewSpeed1, "MpSlewSpeed1"},
    {V::MpAcc1, "MpAcc1"},               {V::MpDec1, "MpDec1"},
    {V::MpResolution1, "MpResolution1"}, {V::MpMotorType1, "MpMotorType1"},
    {V::MpHomingSpeed1, "MpHomingSpeed1"}, {V::MpTripPoint1, "MpTripPoint1"},
    {V::MpJOGSpeed1, "MpJOGSpeed1"},     {V::MpDivisorFactor1, "MpDivisorFactor1"},
};

}  // namespace

StepperPage::StepperPage(StepperPageLogic& logic, PageHost& host, QWidget* tab)
    : QObject(tab), logic_(logic), host_(host), kind_(logic.kind()) {
    build(tab);
    if (kind_.kro) view_ = std::make_unique<StepperPageView<KROView>>(*this);
    else view_ = std::make_unique<StepperPageView<VAKTView>>(*this);
    // The logic reaches the page's controls only through this view, so the controls must be built
    // first.
    logic_.bindView(view_.get());
    wire();
    installKeys();
}

StepperPage::~StepperPage() {
    // The binding is cleared only if it is still this page's view, so a view bound later to the
    // same logic keeps its binding.
    if (logic_.view() == view_.get()) logic_.bindView(nullptr);
}

QString StepperPage::controlName(const char* prefix, const QString& field, int index) const {
    // Prefix "txt", kind name "KRO", field "Goto" and index 2 give "txtKRO_Goto(2)"; a negative
    // index adds no suffix.
    QString name = QLatin1String(prefix) + kind_.name + QLatin1Char('_') + field;
    if (index >= 0) name += QStringLiteral("(%1)").arg(index);
    return name;
}

QString StepperPage::boxName(V::Box box) {
    for (const BoxName& b : kBoxNames)
        if (b.box == box) return QString::fromLatin1(b.name);
    return {};
}

bool StepperPage::hasBox(V::Box box) const { return fields_.count(box) != 0; }
QLineEdit* StepperPage::field(V::Box box) const {
    auto it = fields_.find(box);
    return it == fields_.end() ? nullptr : it->second;
}
CNumericTextBox* StepperPage::numericBox(V::Box box) const {
    auto it = boxes_.find(box);
    return it == boxes_.end() ? nullptr : it->second;
}
QComboBox* StepperPage::list(V::List l) const {
    auto it = lists_.find(l);
    return it == lists_.end() ? nullptr : it->second;
}
QCheckBox* StepperPage::check(V::Check c) const {
    if (c == V::Invert) return invert_;
    // Invert is held apart and can be null; any other check not built makes at() throw
    // std::out_of_range.
    return checks_.at(c);
}

void StepperPage::setTripEntryEnabled(bool enabled) {
    field(V::MpTripPoint0)->setEnabled(enabled);
    // The trip point's set button is index 7 on KRO and 5 on VAKT; it is enabled or disabled
    // together with the field.
    setButton(kind_.kro ? 7 : 5)->setEnabled(enabled);
}
// An option that was not built makes at() throw std::out_of_range.
QRadioButton* StepperPage::option(V::Option o, int index) const { return options_.at({int(o), index}); }
QCheckBox* StepperPage::portSwitch(int index) const {
    return index >= 0 && index < int(ports_.size()) ? ports_[index] : nullptr;
}
CLampShape* StepperPage::lamp(V::Lamp l, int index) const {
    auto it = lamps_.find({int(l), index});
    return it == lamps_.end() ? nullptr : it->second;
}
QLabel* StepperPage::label(V::Label l, int index) const {
    auto it = labels_.find({int(l), index});
    return it == labels_.end() ? nullptr : it->second;
}
QPushButton* StepperPage::setButton(int index) const {
    return index >= 0 && index < int(setButtons_.size()) ? setButtons_[index] : nullptr;
}
QPushButton* StepperPage::moveButton(int index) const {
    return index >= 0 && index < int(moveButtons_.size()) ? moveButtons_[index] : nullptr;
}

// ---- load-time set-up --------------------------------------------------------

void StepperPage::InitFields(const std::vector<StepperFieldRange>& ranges) {
    // A range whose box has no numeric box is skipped.
    for (const StepperFieldRange& r : ranges)
        if (CNumericTextBox* nb = numericBox(r.box))
            SetNumericRange(*nb, QString::fromLatin1(r.minText), QString::fromLatin1(r.maxText),
                            QString::fromLatin1(r.startText));
}

void StepperPage::FillLists(const QStringList& resolution, const QStringList& motorTypes) {
    // On VAKT the GUL list gets two fixed entries and the logic fills the resolution list; on KRO
    // the given resolution list is used.
    if (!kind_.kro) {
        QComboBox* gul = list(V::MpOnGULType);
        gul->clear();
        gul->addItems({QStringLiteral("1 - GUL-A"), QStringLiteral("2 - GUL-B")});
        gul->setCurrentIndex(0);
        logic_.FillResolutionList();
    } else {
        QComboBox* res = list(V::MpResolution);
        res->clear();
        res->addItems(resolution);
        res->setCurrentIndex(0);
    }
    QComboBox* motor = list(V::MpMotorType);
    motor->clear();
    motor->addItems(motorTypes);
    motor->setCurrentIndex(0);
}

// ---- gestures ------------------------------------------------------------------

void StepperPage::wire() {
    StepperPageLogic* l = &logic_;
    for (std::size_t i = 0; i < setButtons_.size(); ++i)
        connect(setButtons_[i], &QPushButton::clicked, this, [l, i] { l->Set(int(i)); });
    // Only the first seven move buttons are clicked actions; on VAKT, buttons 7 and 8 are wired
    // below by press and release.
    for (int i = 0; i < 7; ++i) connect(moveButtons_[i], &QPushButton::clicked, this, [l, i] { l->Move(i); });
    for (std::size_t i = 0; i < mcHelpButtons_.size(); ++i)
        connect(mcHelpButtons_[i], &QPushButton::clicked, this, [l, i] { l->Help(true, int(i)); });
    for (std::size_t i = 0; i < mpHelpButtons_.size(); ++i)
        connect(mpHelpButtons_[i], &QPushButton::clicked, this, [l, i] { l->Help(false, int(i)); });
    connect(check(V::MpTripPointDisabled), &QCheckBox::toggled, this, [l](bool on) { l->TripOffChanged(on); });
    connect(check(V::AutoPowerDown), &QCheckBox::toggled, this, [l] { l->AutoPowerDownChanged(); });
    for (V::Option o : {V::EnablePolarity, V::LimitSwitchPolarity})
        for (int i = 0; i < 2; ++i)
            connect(option(o, i), &QRadioButton::toggled, this, [l, o](bool on) {
                if (on) l->PolarityChosen(o);
            });
    for (int k = 0; k < kind_.ports; ++k)
        connect(ports_[k], &QCheckBox::toggled, this, [l, k](bool on) { l->PortSwitchChanged(k, on); });
    // The invert check and the mask button exist only on some pages, so each is connected only
    // when built.
    if (invert_) connect(invert_, &QCheckBox::toggled, this, [l](bool on) { l->InvertChanged(on); });
    if (maskButton_) connect(maskButton_, &QPushButton::clicked, this, &StepperPage::onMaskButton);
    connect(list(V::MpMotorType), &QComboBox::currentIndexChanged, this, [l](int i) { l->MotorTypeChosen(i); });
    if (QComboBox* gul = list(V::MpOnGULType))
        connect(gul, &QComboBox::currentIndexChanged, this, [l](int i) { l->GULTypeChosen(i); });
    if (!kind_.kro) {
        for (int i : {7, 8}) {
            // Button 8 moves plus and button 7 minus; the press starts the move and the release
            // stops it.
            connect(moveButtons_[i], &QPushButton::pressed, this, [l, i] { l->ManualPress(i == 8); });
            connect(moveButtons_[i], &QPushButton::released, this, [l] { l->ManualRelease(); });
        }
    }
}

void StepperPage::onMaskButton() {
    const std::optional<int16_t> mask = logic_.maskOnOffer();
    // With no mask on offer, the dialog is not opened.
    if (!mask) return;
    frmOptMaskPort dialog(tripPlace()->window());
    std::optional<int> chosen;
    // chosen is set only on ExitWithOK; a cancelled dialog leaves it empty and MaskChosen is not
    // called. exec() is modal, so the reference capture stays valid.
    connect(&dialog, &frmOptMaskPort::ExitWithOK, this, [&chosen](int m) { chosen = m; });
    dialog.setMaskPort(*mask);
    dialog.exec();
    if (chosen) logic_.MaskChosen(*chosen);
}

// ---- keys ------------------------------------------------------------------------

void StepperPage::installKeys() {
    // Enter and the arrow rings are the KRO page's.
    if (!kind_.kro) return;
    for (auto& [box, e] : fields_) {
        // Read-only fields are skipped, so Enter acts only in fields that take entries.
        if (e->isReadOnly()) continue;
        connect(e, &QLineEdit::returnPressed, this, [this, b = V::Box(box)] { logic_.Enter(b); });
    }
    // Each ring lists its controls in arrow order; the last one wraps to the first.
    commandRing_ = {field(V::McGoto), field(V::McIndexPlus), field(V::McIndexMinus), field(V::McMoveConstSpeed),
                    field(V::McSetOrigin)};
    parameterRing_ = {field(V::MpJOGSpeed0),   field(V::MpStartSpeed0),        field(V::MpSlewSpeed0),
                      field(V::MpAcc0),        field(V::MpDec0),               list(V::MpResolution),
                      list(V::MpMotorType),    field(V::MpDivisorFactor0),     field(V::MpHomingSpeed0),
                      field(V::MpTripPoint0)};
    for (QWidget* w : commandRing_) w->installEventFilter(this);
    for (QWidget* w : parameterRing_) w->installEventFilter(this);
}

QWidget* StepperPage::tripPlace() const {
    QLineEdit* trip = field(V::MpTripPoint0);
    // When the trip field is disabled, its disable checkbox takes its place, so focus always lands
    // on a control that can take it.
    return trip->isEnabled() ? static_cast<QWidget*>(trip) : check(V::MpTripPointDisabled);
}

bool StepperPage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Up && key->key() != Qt::Key_Down) return false;
    // The lists of the ring move the focus, not their selection.
    if (event->type() == QEvent::KeyPress) return qobject_cast<QComboBox*>(watched) != nullptr;
    // Focus moves on the release; auto-repeat releases are ignored, so a held key moves the focus
    // once.
    if (key->isAutoRepeat()) return false;
    for (const std::vector<QWidget*>* ring : {&commandRing_, &parameterRing_}) {
        const auto& r = *ring;
        for (std::size_t i = 0; i < r.size(); ++i) {
            if (r[i] != watched) continue;
            auto at = [&](std::size_t j) {
                QWidget* w = r[j];
                // Every reference to the trip field is swapped for tripPlace(), so a disabled
                // field passes focus to the checkbox.
                return w == field(V::MpTripPoint0) ? tripPlace() : w;
            };
            // In a ring of 5 at i = 0, the neighbours are (0+4)%5 = 4 and 1.
            MoveFocusByArrow(key->key(), at((i + r.size() - 1) % r.size()), at((i + 1) % r.size()));
            // The release is not consumed, so the watched control still receives it.
            return false;
        }
    }
    return false;
}
