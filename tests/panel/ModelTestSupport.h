/*
 * Test doubles for the board-model tests. SimNet serves a simulated chain, opens a library on it,
 * and puts the library's Stepper and IOController into the shared run context that the models use.
 * The fake pages implement the stepper and I/O view interfaces with maps keyed by control id,
 * where a missing key reads as a default value. Each fake records the change reactions it raises
 * in `changes`; the stepper fake also passes each one to onChange, so a test can play the page's
 * reaction. settingValues turns a model's settings into text for comparison, and TempMotSys points
 * the context at a throwaway motion-system file.
 */
#pragma once
// Support for the board model tests: a simulated net on a pseudo-terminal
// served in-process, the panel's command objects pointed at it, and fake
// pages that record what the models put into them. A test plays a page's
// reaction to a change through the fakes' onChange hooks.
#include <QComboBox>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <array>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "SimOnCom1.h"
#include "kinvora/CIOController.h"
#include "kinvora/CStepper.h"
#include "kinvora/Kinvora.h"
#include "models/COutChannel.h"
#include "models/IOBoardView.h"
#include "models/ModelValues.h"
#include "PanelRun.h"
#include "models/SettingsTable.h"
#include "models/StepperView.h"
#include "models/modMacro.h"
#include "widgets/FocusKeys.h"

// A simulated chain (boards get A, B, C... in order) with the command objects
// of the panel's run talking to it.
class SimNet {
public:
    // The library is opened only after the server has started, so its port can already be served.
    explicit SimNet(const std::string& boards) : server_(kinvora::test::startSim(kinvora::test::chain(boards))) {
        open();
    }
    // A net the test built itself.
    explicit SimNet(std::unique_ptr<kinvora::sim::Net> net) : server_(kinvora::test::startSim(std::move(net))) {
        open();
    }
    // Tears down in the reverse order of open(): first the context's Stepper and IOController,
    // then the library, then the simulator server.
    ~SimNet() {
        ctx().Stepper.reset();
        ctx().IOController.reset();
        lib_.reset();
        server_.reset();
    }
    // Every byte the host wrote since the last call.
    std::string wire() {
        // takeWire empties the net's record, so two calls in a row give the bytes only once.
        return server_->withNet([](kinvora::sim::Net& n) { return n.takeWire(); });
    }
    // A simulator control line; empty when done.
    std::string control(const std::string& line) { return server_->control(line); }

private:
    void open() {
        lib_ = std::make_unique<kinvora::Kinvora>();
        // The port number is set before the port is opened.
        lib_->setCOMPort(1);
        lib_->setCOMPortOpen(true);
        ctx().Stepper = lib_->Stepper();
        ctx().IOController = lib_->IOController();
    }

    std::unique_ptr<kinvora::sim::Server> server_;
    std::unique_ptr<kinvora::Kinvora> lib_;
};

// Every setting of a model's table as text, in table order, for comparing models.
inline QStringList settingValues(const models::SettingsTable& table) {
    // Each Setting holds a pointer to its field inside a variant, and the value is read through
    // that pointer. Doubles are printed with 17 significant digits, so two different doubles never
    // print alike. A setting with no file key shows as "-". A field type not listed here gives an
    // empty value.
    QStringList out;
    for (const models::Setting& s : table) {
        QString v;
        if (auto* p = std::get_if<int16_t*>(&s.field)) v = QString::number(**p);
        else if (auto* p = std::get_if<int32_t*>(&s.field)) v = QString::number(**p);
        else if (auto* p = std::get_if<double*>(&s.field)) v = QString::number(**p, 'g', 17);
        else if (auto* p = std::get_if<bool*>(&s.field)) v = **p ? "true" : "false";
        else if (auto* p = std::get_if<QString*>(&s.field)) v = **p;
        else if (auto* p = std::get_if<COutChannel*>(&s.field)) v = (*p)->toFileValue();
        out << (s.fileKey.isEmpty() ? QStringLiteral("-") : s.fileKey) + "=" + v;
    }
    return out;
}

// A current motion-system file in a temporary folder.
class TempMotSys {
public:
    // The path points into the temporary folder, but no file is created there. The destructor
    // clears the context's path, and the folder is removed together with dir_.
    TempMotSys() { ctx().sMotSysFile = dir_.filePath(QStringLiteral("net.motsys")); }
    ~TempMotSys() { ctx().sMotSysFile.clear(); }
    QString path() const { return ctx().sMotSysFile; }

private:
    QTemporaryDir dir_;
};

// The numeric box of a fake page: takes any number, keeps the last one as
// its value and shows it back as the real box does.
struct FakeBox {
    // The text is always kept. The value changes only when the text parses as a number, so
    // non-numeric text leaves the previous value in place.
    QString text;
    double value = 0;
    void set(const QString& t) {
        text = t;
        if (auto n = kinvora::parseNumber(t.toStdString())) value = *n;
    }
};

template <class Base>
class FakeStepperPage : public Base {
public:
    using V = StepperView;
    // Seeds the stepper lists with items and counts every index change on any combo, including
    // changes made by setListItems and fillResolutionList. All port switches start visible and
    // unticked.
    FakeStepperPage() {
        lists[V::MpResolution].addItems({"0 - 1/1", "1 - 1/2", "2 - 1/4"});
        lists[V::MpMotorType].addItems(
            {"400 step/rev", "200 step/rev", "100 step/rev", "24  step/rev", "12  step/rev"});
        lists[V::MpOnGULType].addItems({"1 - GUL-A", "2 - GUL-B"});
        for (auto& [id, combo] : lists) {
            (void)id;
            QObject::connect(&combo, &QComboBox::currentIndexChanged, [this] { ++comboSignals; });
        }
        portVisible.fill(true);
    }

    void setBoxText(V::Box b, const QString& t) override { boxes[b].set(t); }
    QString boxText(V::Box b) const override { return at(boxes, b).text; }
    double boxValue(V::Box b) const override { return at(boxes, b).value; }

    int listCount(V::List l) const override { return at(lists, l).count(); }
    int listIndex(V::List l) const override { return at(lists, l).currentIndex(); }
    // Setting the index the list already has does nothing. A real change is recorded as "list N"
    // and passed to onChange.
    void setListIndex(V::List l, int index) override {
        QComboBox& c = lists[l];
        if (c.currentIndex() == index) return;
        c.setCurrentIndex(index);
        changed(QStringLiteral("list %1").arg(l));
    }
    // Selects through the panel's own combo helper and records no change reaction.
    void selectListText(V::List l, const QString& t) override { SelectComboText(t, &lists[l]); }

    bool isChecked(V::Check c) const override { return at(checks, c); }
    void setChecked(V::Check c, bool on) override {
        if (checks[c] == on) return;
        checks[c] = on;
        changed(QStringLiteral("check %1").arg(c));
    }

    bool isOptionSelected(V::Option o, int i) const override { return at(options, std::pair{int(o), i}); }
    // Options come in pairs: selecting index i clears index 1-i. Only a selection raises a change,
    // so clearing an option is silent.
    void setOptionSelected(V::Option o, int i, bool on) override {
        bool& mine = options[{int(o), i}];
        if (mine == on) return;
        mine = on;
        if (on) options[{int(o), 1 - i}] = false;
        if (on) changed(QStringLiteral("option %1").arg(o));
    }

    // The index must be 0 to 4, the size of the port arrays.
    bool isPortSwitchTicked(int i) const override { return portTicked[i]; }
    void setPortSwitchTicked(int i, bool on) override {
        if (portTicked[i] == on) return;
        portTicked[i] = on;
        changed(QStringLiteral("port %1").arg(i));
    }
    bool isPortSwitchVisible(int i) const override { return portVisible[i]; }
    void setPortSwitchVisible(int i, bool on) override { portVisible[i] = on; }

    void setLampColour(V::Lamp l, int i, uint32_t colour) override { lamps[{int(l), i}] = colour; }
    void setLabelText(V::Label l, int i, const QString& t) override { labels[{int(l), i}] = t; }

    QString listText(V::List l, int i) const override { return at(lists, l).itemText(i); }
    // Refilling moves the list to its first item but raises no change reaction.
    void setListItems(V::List l, const QStringList& items) override {
        QComboBox& c = lists[l];
        c.clear();
        c.addItems(items);
        c.setCurrentIndex(0);
    }
    // A typed text is taken when it is a number within the box's range.
    bool takeTypedText(V::Box b) override {
        FakeBox& box = boxes[b];
        const auto n = kinvora::parseNumber(box.text.toStdString());
        const auto range = ranges.find(b);
        const bool ok = n && (range == ranges.end() || (range->second.first <= *n && *n <= range->second.second));
        if (ok) box.value = *n;
        return ok;
    }
    void selectBoxText(V::Box b) override { selected << b; }
    void setTripEntryEnabled(bool on) override { tripEntryEnabled = on; }
    void setPortSwitchText(int i, const QString& t) override { portText[i] = t; }

    // Refills the resolution list as the VAKT page does for a drive type.
    void fillResolutionList(int gulType) {
        QComboBox& c = lists[V::MpResolution];
        c.clear();
        if (gulType == 0)
            c.addItems({"0 - 1/2", "1 - 1/4", "2 - 1/8", "3 - 1/16", "4 - 1/32", "5 - 1/64", "6 - 1/128",
                        "7 - 1/256", "8 - 1/5", "9 - 1/10", "10 - 1/25", "11 - 1/50", "12 - 1/125",
                        "13 - 1/250"});
        else
            c.addItems({"0 - 1/1", "1 - 1/2", "2 - 1/4"});
        c.setCurrentIndex(0);
    }

    std::map<int, FakeBox> boxes;
    std::map<int, QComboBox> lists;
    std::map<int, bool> checks;
    std::map<std::pair<int, int>, bool> options;
    std::array<bool, 5> portTicked{};
    std::array<bool, 5> portVisible{};
    std::map<std::pair<int, int>, uint32_t> lamps;
    std::map<std::pair<int, int>, QString> labels;
    std::map<int, std::pair<double, double>> ranges;  // a box's accepted range, when the test gives one
    QList<int> selected;                              // boxes whose text was selected, in order
    bool tripEntryEnabled = true;
    std::array<QString, 5> portText;
    QStringList changes;  // change reactions raised, e.g. "list 2", "port 3"
    int comboSignals = 0;
    // Called after the change is recorded, so the hook already finds its own change in `changes`.
    std::function<void(const QString&)> onChange;

    uint32_t lamp(V::Lamp l, int i) const { return at(lamps, std::pair{int(l), i}); }
    QString label(V::Label l, int i) const { return at(labels, std::pair{int(l), i}); }

private:
    void changed(const QString& what) {
        changes << what;
        if (onChange) onChange(what);
    }
    // Returns a reference to a static default value for a missing key. This keeps const reads from
    // inserting keys, which operator[] would do.
    template <class M, class K>
    static const typename M::mapped_type& at(const M& m, const K& k) {
        static const typename M::mapped_type none{};
        auto it = m.find(k);
        return it == m.end() ? none : it->second;
    }
};

// The channel table of an I/O page.
struct ChannelEntry {
    // One row of the I/O page's channel table, copied field by field to and from a COutChannel.
    int32_t Action = 0, InitState = 0, PulsesT1 = 0, PulsesT2 = 0;
    int16_t PulsesCount = 0;
};

// N is the number of output channels. It also sets the LCD size: 4 lines of 20 columns when N is
// 8, otherwise 2 lines of 16.
template <class Base, int N>
class FakeIOPage : public Base {
public:
    using V = IOBoardView;
    // LEDs are stored as 1 or 0, and a LED never set reads as 0.
    void setLed(V::Led l, int i, bool lit) override { leds[{int(l), i}] = lit ? 1 : 0; }
    int led(V::Led l, int i) const override { return at(leds, std::pair{int(l), i}); }
    void setText(V::Text t, int i, const QString& s) override { texts[{int(t), i}] = s; }
    QString text(V::Text t, int i) const override { return at(texts, std::pair{int(t), i}); }
    void setLabelText(V::Label l, int i, const QString& s) override { labels[{int(l), i}] = s; }
    QString labelText(V::Label l, int i) const override { return at(labels, std::pair{int(l), i}); }
    void setBoxText(V::Box b, const QString& s) override { boxes[int(b)].set(s); }
    double boxValue(V::Box b) const override { return at(boxes, int(b)).value; }
    // The stored number is the option index plus one, so 0 means nothing is selected.
    bool isOptionSelected(V::Option o, int i) const override { return at(selected, int(o)) == i + 1; }
    // Only a real change is recorded, as "option <group> <index>".
    void selectOption(V::Option o, int i) override {
        if (selected[int(o)] == i + 1) return;
        selected[int(o)] = i + 1;
        changes << QStringLiteral("option %1 %2").arg(int(o)).arg(i);
    }
    // outputID starts at -1. Only a real change is recorded.
    void setOutputIDIndex(int i) override {
        if (outputID == i) return;
        outputID = i;
        changes << QStringLiteral("outputID %1").arg(i);
    }
    int outputIDIndex() const override { return outputID; }
    int sliderValue(V::Slider s) const override { return at(sliders, int(s)); }
    void setSliderValue(V::Slider s, int v) override { sliders[int(s)] = v; }
    // Fills the LCD with blank lines joined by CRLF; for N of 4 that is two lines of 16 spaces.
    // Each clear is counted in lcdClears.
    void clearLCD() override {
        QStringList lines;
        for (int i = 0; i < lcdLines; ++i) lines << QString(lcdColumns, QLatin1Char(' '));
        texts[{int(V::Text::DisplayLCD), 0}] = lines.join(QStringLiteral("\r\n"));
        ++lcdClears;
    }
    QString lcdText() const override { return text(V::Text::DisplayLCD, 0); }
    // A null channel or a channel index outside 0..N-1 is ignored. The same rule applies to the
    // reverse copy below.
    void OutChannelToChannel(const COutChannel* c, int ch) override {
        if (!c || ch < 0 || ch >= N) return;
        table[ch] = {c->ChAction(), c->ChInitState(), c->ChPulsesT1(), c->ChPulsesT2(), c->ChPulsesCount()};
    }
    void ChannelToOutChannel(int ch, COutChannel* c) override {
        if (!c || ch < 0 || ch >= N) return;
        c->setChAction(table[ch].Action);
        c->setChInitState(table[ch].InitState);
        c->setChPulsesT1(table[ch].PulsesT1);
        c->setChPulsesT2(table[ch].PulsesT2);
        c->setChPulsesCount(table[ch].PulsesCount);
    }

    int lcdLines = N == 8 ? 4 : 2;
    int lcdColumns = N == 8 ? 20 : 16;
    int lcdClears = 0;
    std::map<std::pair<int, int>, int> leds;
    std::map<std::pair<int, int>, QString> texts;
    std::map<std::pair<int, int>, QString> labels;
    std::map<int, FakeBox> boxes;
    std::map<int, int> selected;  // option index + 1; 0 none
    std::map<int, int> sliders;
    int outputID = -1;
    std::array<ChannelEntry, N> table{};
    QStringList changes;

private:
    // Same lookup as the stepper fake: a missing key reads as a static default value and is never
    // inserted.
    template <class M, class K>
    static const typename M::mapped_type& at(const M& m, const K& k) {
        static const typename M::mapped_type none{};
        auto it = m.find(k);
        return it == m.end() ? none : it->second;
    }
};

using FakeKROPage = FakeStepperPage<KROView>;
using FakeVAKTPage = FakeStepperPage<VAKTView>;
using FakeRUNAPage = FakeIOPage<RUNAView, 8>;
using FakeDOMAPage = FakeIOPage<DOMAView, 4>;
