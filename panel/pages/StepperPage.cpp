#include "pages/StepperPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "models/Boards.h"
#include "models/CKRO.h"
#include "models/CVAKT.h"
#include "models/ModelValues.h"
#include "models/modMacro.h"
#include "shell/RunState.h"
#include "shell/frmMain.h"
#include "shell/frmOptMaskPort.h"
#include "shell/modMsgBar.h"
#include "widgets/CLampShape.h"
#include "widgets/CNumericTextBox.h"

using V = StepperView;

namespace {

struct BoxName {
    V::Box box;
    const char* name;
};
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

// Accepts what the operator typed, as leaving the field would: true when the
// numeric box took the text (a refused text is reported and not kept).
bool acceptTyped(CNumericTextBox* nb) {
    if (!nb) return false;
    const QString text = nb->Text();
    double number = 0;
    const bool sign = !nb->MinText().contains(u'-') && !nb->MaxText().contains(u'-');
    const bool ok = CheckNumericText(text, nb->DecimalSeparator(), nb->CommaNotAccepted(), nb->PointNotAccepted(),
                                     sign, &number) == eNumText_Ok &&
                    nb->MinValue() <= number && number <= nb->MaxValue();
    nb->setText(text);
    return ok;
}

}  // namespace

StepperPage::StepperPage(frmMain& main, QWidget* tab, StepperPageKind kind)
    : QObject(tab), main_(main), kind_(std::move(kind)) {
    build(tab);
    if (kind_.kro) view_ = std::make_unique<StepperPageView<KROView>>(*this);
    else view_ = std::make_unique<StepperPageView<VAKTView>>(*this);
    wire();
    installKeys();
}

StepperPage::~StepperPage() = default;

QString StepperPage::controlName(const char* prefix, const QString& field, int index) const {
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
QCheckBox* StepperPage::check(V::Check c) const { return checks_.at(c); }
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
    for (const StepperFieldRange& r : ranges) {
        CNumericTextBox* nb = numericBox(r.box);
        if (!nb) continue;
        // Widen first so that any order of the two bounds is accepted.
        nb->setMinText(QStringLiteral("-99999999"));
        nb->setMaxText(QString::fromLatin1(r.maxText));
        nb->setMinText(QString::fromLatin1(r.minText));
        nb->setText(QString::fromLatin1(r.startText));
        nb->setDecimalSeparator(1);
        nb->setCommaNotAccepted(true);
        nb->setPointNotAccepted(true);
        nb->RefreshControl();
    }
}

void StepperPage::FillLists(const QStringList& resolution, const QStringList& motorTypes) {
    if (!kind_.kro) {
        QComboBox* gul = list(V::MpOnGULType);
        gul->clear();
        gul->addItems({QStringLiteral("1 - GUL-A"), QStringLiteral("2 - GUL-B")});
        gul->setCurrentIndex(0);
        FillResolutionList();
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

QStringList StepperPage::vaktResolutions(int gulType) {
    if (gulType == 0)
        return {QStringLiteral("0 - 1/2"),  QStringLiteral("1 - 1/4"),   QStringLiteral("2 - 1/8"),
                QStringLiteral("3 - 1/16"), QStringLiteral("4 - 1/32"),  QStringLiteral("5 - 1/64"),
                QStringLiteral("6 - 1/128"), QStringLiteral("7 - 1/256"), QStringLiteral("8 - 1/5"),
                QStringLiteral("9 - 1/10"), QStringLiteral("10 - 1/25"), QStringLiteral("11 - 1/50"),
                QStringLiteral("12 - 1/125"), QStringLiteral("13 - 1/250")};
    return {QStringLiteral("0 - 1/1"), QStringLiteral("1 - 1/2"), QStringLiteral("2 - 1/4")};
}

void StepperPage::FillResolutionList() {
    QComboBox* res = list(V::MpResolution);
    res->clear();
    res->addItems(vaktResolutions(list(V::MpOnGULType)->currentIndex() == 1 ? 1 : 0));
    res->setCurrentIndex(0);
}

// ---- gestures ------------------------------------------------------------------

void StepperPage::wire() {
    for (std::size_t i = 0; i < setButtons_.size(); ++i)
        connect(setButtons_[i], &QPushButton::clicked, this, [this, i] { onSet(int(i)); });
    for (int i = 0; i < 7; ++i)
        connect(moveButtons_[i], &QPushButton::clicked, this, [this, i] { queue(kind_.moveCodes[i]); });
    auto help = [this](const std::vector<QPushButton*>& buttons, const std::vector<std::pair<QString, QString>>& texts) {
        for (std::size_t i = 0; i < buttons.size() && i < texts.size(); ++i)
            connect(buttons[i], &QPushButton::clicked, this, [t = texts[i]] {
                SetMsgBar(t.first, t.second, true, true, TimeOfDaySeconds(), 5000);
            });
    };
    help(mcHelpButtons_, kind_.mcHelp);
    help(mpHelpButtons_, kind_.mpHelp);

    connect(check(V::MpTripPointDisabled), &QCheckBox::toggled, this, &StepperPage::onTripOffChanged);
    connect(check(V::AutoPowerDown), &QCheckBox::toggled, this, [this] { queue(kind_.autoPowerDown); });
    for (auto [o, code] : {std::pair{V::EnablePolarity, kind_.enablePolarity},
                           std::pair{V::LimitSwitchPolarity, kind_.limitSwitchPolarity}})
        for (int i = 0; i < 2; ++i)
            connect(option(o, i), &QRadioButton::toggled, this, [this, code = code](bool on) {
                if (on) queue(code);
            });
    for (int k = 0; k < kind_.ports; ++k)
        connect(ports_[k], &QCheckBox::toggled, this, [this, k](bool on) { onPortSwitch(k, on); });
    if (invert_) connect(invert_, &QCheckBox::toggled, this, &StepperPage::onInvert);
    if (maskButton_) connect(maskButton_, &QPushButton::clicked, this, &StepperPage::onMaskButton);
    connect(list(V::MpMotorType), &QComboBox::currentIndexChanged, this, &StepperPage::onMotorType);
    if (QComboBox* gul = list(V::MpOnGULType))
        connect(gul, &QComboBox::currentIndexChanged, this, &StepperPage::onGULType);
    if (!kind_.kro) {
        for (int i : {7, 8}) {
            connect(moveButtons_[i], &QPushButton::pressed, this, [this, i] { onManualPress(i == 8); });
            connect(moveButtons_[i], &QPushButton::released, this, &StepperPage::onManualRelease);
        }
    }
}

void StepperPage::queue(int16_t code) {
    if (code != 0) PendingAction = code;
}

void StepperPage::onSet(int index) {
    if (index < 0 || index >= int(kind_.setCodes.size())) return;
    const int16_t code = kind_.setCodes[index];
    if (code == -1) copyHomingSpeed();
    else if (code == kind_.tripPoint) tripSetOrTickOff();
    else queue(code);
}

void StepperPage::tripSetOrTickOff() {
    // "0" means OFF: it ticks the OFF box, whose change sends it.
    if (field(V::MpTripPoint0)->text() != QLatin1String("0")) queue(kind_.tripPoint);
    else check(V::MpTripPointDisabled)->setChecked(true);
}

void StepperPage::copyHomingSpeed() {
    numericBox(V::MpHomingSpeed1)->setText(field(V::MpHomingSpeed0)->text());
    if (!kind_.kro) return;
    if (StepperModel* m = headerModel()) m->setHomingSpeed(numericBox(V::MpHomingSpeed1)->CurValue());
}

void StepperPage::onEnter(V::Box box) {
    QLineEdit* e = field(box);
    // The value sent is the one the box accepted: take the typed text first.
    if (!acceptTyped(numericBox(box))) return;
    switch (box) {
        case V::MpHomingSpeed0:
            copyHomingSpeed();
            e->selectAll();
            break;
        case V::MpTripPoint0:
            // "0" ticks OFF, which disables the field; any other value is sent.
            if (e->text() == QLatin1String("0")) check(V::MpTripPointDisabled)->setChecked(true);
            else frmMain::PostActionOnEnter(e, 13, kind_.tripPoint);
            break;
        case V::McGoto: frmMain::PostActionOnEnter(e, 13, kind_.moveCodes[0]); break;
        case V::McIndexPlus: frmMain::PostActionOnEnter(e, 13, kind_.moveCodes[1]); break;
        case V::McIndexMinus: frmMain::PostActionOnEnter(e, 13, kind_.moveCodes[2]); break;
        case V::McMoveConstSpeed: frmMain::PostActionOnEnter(e, 13, kind_.moveCodes[3]); break;
        case V::McSetOrigin: frmMain::PostActionOnEnter(e, 13, kind_.moveCodes[6]); break;
        case V::MpJOGSpeed0: frmMain::PostActionOnEnter(e, 13, kind_.setCodes[0]); break;
        case V::MpStartSpeed0: frmMain::PostActionOnEnter(e, 13, kind_.setCodes[1]); break;
        case V::MpSlewSpeed0: frmMain::PostActionOnEnter(e, 13, kind_.setCodes[2]); break;
        case V::MpAcc0:
        case V::MpDec0: frmMain::PostActionOnEnter(e, 13, kind_.setCodes[3]); break;
        case V::MpDivisorFactor0: frmMain::PostActionOnEnter(e, 13, kind_.setCodes[5]); break;
        default: break;
    }
}

void StepperPage::onTripOffChanged(bool ticked) {
    field(V::MpTripPoint0)->setEnabled(!ticked);
    setButton(kind_.kro ? 7 : 5)->setEnabled(!ticked);
    if (!ticked && field(V::MpTripPoint0)->text() == QLatin1String("0"))
        numericBox(V::MpTripPoint0)->setText(QStringLiteral("-0"));
    queue(kind_.tripPoint);
}

void StepperPage::onPortSwitch(int index, bool ticked) {
    ports_[index]->setText(ticked ? QStringLiteral("ON") : QStringLiteral("OFF"));
    queue(kind_.portWrite);
}

void StepperPage::onInvert(bool ticked) {
    // The box only triggers: a tick is taken back at once, which queues the inversion.
    if (ticked) invert_->setChecked(false);
    else queue(kind_.invertTrip);
}

StepperModel* StepperPage::headerModel() const {
    auto* header = main_.findChild<QLabel*>(QStringLiteral("lblBoardAddress"));
    const QString address = header ? header->text().trimmed() : QString();
    if (address.isEmpty()) return nullptr;
    BoardModel* m = Boards.Item(address);
    if (!m || m->BoardType() != kind_.name) return nullptr;
    return static_cast<StepperModel*>(m);
}

void StepperPage::onMotorType(int index) {
    if (!bound_ || index < 0) return;
    const QString steps = list(V::MpMotorType)->itemText(index).section(QLatin1Char(' '), 0, 0);
    numericBox(V::MpMotorType1)->setText(steps);
    if (StepperModel* m = headerModel()) m->setMotorType(models::textToInt16(steps));
    StepperModel::showRPM(*view_);
}

void StepperPage::onGULType(int index) {
    FillResolutionList();
    if (SelectedBoard.Address.trimmed().isEmpty() || index < 0) return;
    BoardModel* m = Boards.Item(SelectedBoard.Address.trimmed());
    if (!m || m->BoardType() != QLatin1String("VAKT")) return;
    auto* vakt = static_cast<CVAKT*>(m);
    if (vakt->OnGULTypeChangeEnabled()) vakt->setOnGULType(int16_t(index));
}

void StepperPage::onManualPress(bool plus) {
    if (gbMovPress) return;  // a held key's repeats queue nothing
    gbMovPress = true;
    queue(plus ? kind_.manualPlus : kind_.manualMinus);
}

void StepperPage::onManualRelease() {
    if (!gbMovPress) return;
    gbMovPress = false;
    queue(kind_.stop);
}

void StepperPage::onMaskButton() {
    auto* kro = dynamic_cast<CKRO*>(headerModel());
    if (!kro) return;
    frmOptMaskPort dialog(&main_);
    bool accepted = false;
    connect(&dialog, &frmOptMaskPort::ExitWithOK, &main_, &frmMain::DlgMaskPort_ExitWithOK);
    connect(&dialog, &frmOptMaskPort::ExitWithCancel, &main_, &frmMain::DlgMaskPort_ExitWithCancel);
    connect(&dialog, &frmOptMaskPort::ExitWithOK, this, [&accepted] { accepted = true; });
    dialog.setMaskPort(kro->MaskIOPort());
    dialog.exec();
    // The model may have gone while the dialog was up (a new initialization).
    kro = dynamic_cast<CKRO*>(headerModel());
    if (!accepted || main_.MaskPortCancelled() || !kro) return;
    for (int k = 0; k < kind_.ports; ++k) {
        QCheckBox* sw = ports_[k];
        if ((kro->MaskIOPort() >> k) & 1) {
            sw->setChecked(false);
            sw->setHidden(true);
        } else {
            if (sw->isHidden()) sw->setChecked(false);
            sw->setHidden(false);
        }
    }
    queue(kind_.portWrite);
}

// ---- keys ------------------------------------------------------------------------

void StepperPage::installKeys() {
    // Enter and the arrow rings are the KRO page's.
    if (!kind_.kro) return;
    for (auto& [box, e] : fields_) {
        if (e->isReadOnly()) continue;
        connect(e, &QLineEdit::returnPressed, this, [this, b = V::Box(box)] { onEnter(b); });
    }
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
    return trip->isEnabled() ? static_cast<QWidget*>(trip) : check(V::MpTripPointDisabled);
}

bool StepperPage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Up && key->key() != Qt::Key_Down) return false;
    // The lists of the ring move the focus, not their selection.
    if (event->type() == QEvent::KeyPress) return qobject_cast<QComboBox*>(watched) != nullptr;
    if (key->isAutoRepeat()) return false;
    for (const std::vector<QWidget*>* ring : {&commandRing_, &parameterRing_}) {
        const auto& r = *ring;
        for (std::size_t i = 0; i < r.size(); ++i) {
            if (r[i] != watched) continue;
            auto at = [&](std::size_t j) {
                QWidget* w = r[j];
                return w == field(V::MpTripPoint0) ? tripPlace() : w;
            };
            frmMain::MoveFocusByArrow(key->key() == Qt::Key_Up ? 38 : 40, at((i + r.size() - 1) % r.size()),
                                      at((i + 1) % r.size()));
            return false;
        }
    }
    return false;
}
