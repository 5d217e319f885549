// The RUNA and DOMA pages end to end: the real main window and pages, the
// main loop's step, the library and simulated boards on port 1 (a RUNA at
// A, a DOMA at B). The tests click and type into the controls by name, change
// the boards through the simulator's control lines and read what went over
// the line.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QtTest>

#include "IOBoard.h"
#include "ShellTestSupport.h"
#include "kinvora/Kinvora.h"
#include "models/Boards.h"
#include "models/COutChannel.h"
#include "models/IOBoardModel.h"
#include "pages/BoardPages.h"
#include "pages/modDOMA.h"
#include "pages/modRUNA.h"
#include "shell/frmMain.h"
#include "shell/modProcess.h"
#include "widgets/CDisplayLCD.h"
#include "widgets/CNumericTextBox.h"
#include "widgets/VukLed.h"

using namespace shelltest;

namespace {

// Builds the indexed name of one control of a control array, e.g. idx("cmdRUNA_MaskOutputLED", 7)
// gives "cmdRUNA_MaskOutputLED(7)"; every per-channel lookup in these tests goes through it.
QString idx(const char* name, int i) { return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i); }

// The lamps' states as a bit mask.
// Brings the inner tab that holds `w` to the front.
void reveal(QWidget* w) {
    // Walks up from w. A QTabWidget keeps its pages inside an inner stacked widget, so a page's
    // parent is the stack and the stack's parent is the tab widget. Each ancestor whose
    // grandparent is a tab widget is made current, so nested tabs (the page tab and the inner tab
    // within it) all come to the front and the widget can take focus.
    for (QWidget* p = w; p && p->parentWidget(); p = p->parentWidget()) {
        QWidget* stack = p->parentWidget();
        if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget())) {
            // indexOf gives -1 when p is not one of that tab widget's pages; such levels are
            // skipped.
            const int i = tabs->indexOf(p);
            if (i >= 0) tabs->setCurrentIndex(i);
        }
    }
}

// Bit k is set when lamp k reads 1. For example, lamps 0 and 2 lit on the RUNA give 1 + 4 = 5,
// which is the "lit" value the input rows compare against.
int lampMask(QWidget* w, const char* name, int count) {
    int mask = 0;
    for (int k = 0; k < count; ++k)
        if (child<VukLed>(w, idx(name, k))->Value() == 1) mask |= 1 << k;
    return mask;
}

}  // namespace

// Holds the simulator for the whole run, plus a fresh main window and page set for each test.
// pages is built over *main, so cleanup releases it first.
class IOPagesTest : public QObject {
    Q_OBJECT
    std::unique_ptr<kinvora::sim::Server> sim;
    std::unique_ptr<RunScope> run;
    std::unique_ptr<frmMain> main;
    std::unique_ptr<BoardPages> pages;

    // Root widget for lampMask, which searches the whole main window for lamps by name.
    QWidget* w() { return main.get(); }
    template <class T>
    T* get(const QString& name) {
        // A missing control throws with its name, so a misspelt name fails the test visibly rather
        // than leaving a null pointer for the next call.
        T* c = child<T>(main.get(), name);
        if (!c) throw std::runtime_error(name.toStdString());
        return c;
    }

    // The simulator answers a control line with an empty string when it accepts it; any other
    // reply fails the comparison.
    void control(const std::string& line) { QCOMPARE(sim->control(line), std::string()); }
    // Everything the panel wrote since the last call (after a step the line is quiet).
    std::string takeWire() { return sim->withNet([](kinvora::sim::Net& n) { return n.takeWire(); }); }

    // The NET list's choice of a board, served by the next step.
    void show(int mode, const QString& address) {
        // These flags queue a board change as the NET list would. The step serves the change, and
        // the comparison then confirms the selected address. Mode 3 is the RUNA page and mode 4
        // the DOMA page, as the lamp names chosen in inputLampsFollowTheBoard show.
        ctx().RequestedBoard = {mode, address};
        ctx().bBoardReady = false;
        ctx().bBoardChange = true;
        ProcessStep(ctx(), main.get());
        QCOMPARE(ctx().SelectedBoard.Address, address);
    }
    void step() { ProcessStep(ctx(), main.get()); }
    // Runs the step that serves a queued action; returns the bytes it sent
    // before the refresh that follows it.
    std::string actionFrames(int16_t expectedCode) {
        // The lambda is needed because QCOMPARE returns from the enclosing function on failure,
        // and a bare return cannot compile in a function returning std::string.
        [&] { QCOMPARE(ctx().PendingAction, expectedCode); }();
        // Drops anything already on the wire, so only the bytes of this one step are inspected.
        takeWire();
        ProcessStep(ctx(), main.get());
        std::string w = takeWire();
        // The refresh starts with the input read.
        const auto poll = w.find(ctx().SelectedBoard.Address.toStdString() + "I \n");
        return poll == std::string::npos ? w : w.substr(0, poll);
    }
    void click(const QString& name) { get<QPushButton>(name)->click(); }
    // Types a value into a numeric field and leaves it, as the operator does.
    void typeNumber(const QString& name, const QString& text) {
        // The field is brought to the front first, because a widget on a hidden tab cannot take
        // focus.
        auto* e = get<QLineEdit>(name);
        reveal(e);
        e->setFocus();
        QTRY_VERIFY(e->hasFocus());
        // Selecting everything makes the typed text replace the old value instead of appending to
        // it.
        e->selectAll();
        QTest::keyClicks(e, text);
        // Tab leaves the field the way the operator does, so whatever the field does on leaving
        // runs. The final comparison checks that the field kept the typed text, that is, that it
        // was accepted.
        QTest::keyClick(e, Qt::Key_Tab);
        QCOMPARE(e->text(), text);
    }

private slots:
    void initTestCase() {
        // The simulated RUNA and DOMA live for the whole test case, so board state such as the
        // encoder position carries over from one test to the next unless a test resets it.
        sim = startSimOnCom1("RUNA,DOMA");
        run = std::make_unique<RunScope>();
    }
    void init() {
        // Each test starts from a reset run state and an empty board list, before a new window and
        // new pages are built.
        ctx().ResetRunState();
        Boards.RemoveAll();
        main = std::make_unique<frmMain>(ctx());
        pages = std::make_unique<BoardPages>(ctx(), *main);
        // The window is shown and made active so that focus changes and simulated key clicks reach
        // its controls.
        main->show();
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main.get()));
        ctx().LibObject().setCOMPort(1);
        // The port is opened only when the library reports it closed, so later tests reuse the
        // port already opened on port 1.
        if (!ctx().LibObject().COMPortOpen()) ctx().LibObject().setCOMPortOpen(true);
        // Registers a RUNA model at A and a DOMA model at B, matching the boards the simulator was
        // started with.
        const char* kinds[] = {"RUNA", "DOMA"};
        const char* addresses[] = {"A", "B"};
        for (int i = 0; i < 2; ++i) {
            auto model = CreateBoardModel(kinds[i], ctx());
            model->setBoardAddress(addresses[i]);
            Boards.Add(addresses[i], std::move(model));
        }
        // Both boards start each test with every input low, so lamp checks begin from a known
        // state.
        control("inputs A 0");
        control("inputs B 0");
        ctx().bNetReady = true;
        // Every test begins on the RUNA at A; DOMA tests switch with show(4, "B").
        show(3, "A");
        // Discards the bytes of the refresh that served the board change.
        takeWire();
    }
    void cleanup() {
        pages.reset();
        main.reset();
        Boards.RemoveAll();
        // A code queued but never served must not reach the next test.
        ctx().PendingAction = 0;
    }

    void inputLampsFollowTheBoard_data();
    void inputLampsFollowTheBoard();
    void voltsText_data();
    void voltsText();
    void runaActions_data();
    void runaActions();
    void domaActions_data();
    void domaActions();
    void actionsOfAnotherPageDoNothing();
    void maskButtonsAndInitStateAreGesturesOfThePage();
    void enterInAnOutputName();
    void inputNamesMoveTheFocus();
    void aLibraryRefusalIsReportedNotFatal();
    void outputLampsShowTheBoardsOutputs();
    void channelTableKeptPerChannel();
    void channelTableKeptPerPageAndAcrossSwitches();
    void choosingAChannelNeverSetShowsTheShortestTime();
    void encoderReadAndPreset();
    void keyboardBoxInReadOrderAndClear();
    void lcdWrittenEveryPollAndAfterClear();
    void runaSkipsADisplayOfOtherLineCount();
    void domaDisplayYieldsPerLine();
    void backlightSliderOnlyForTheTimer();
    void listsAndFields();
    void pagesInMixedStates();
};

// ---- inputs and volts ---------------------------------------------------------

void IOPagesTest::inputLampsFollowTheBoard_data() {
    // Rows give the page mode, the board address, the input levels set on the board and the lamp
    // mask expected after one refresh.
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("levels");
    QTest::addColumn<int>("lit");
    QTest::newRow("RUNA 5 lights 0 and 2") << 3 << "A" << 5 << 5;
    QTest::newRow("RUNA all") << 3 << "A" << 255 << 255;
    QTest::newRow("RUNA top only") << 3 << "A" << 128 << 128;
    QTest::newRow("RUNA none") << 3 << "A" << 0 << 0;
    QTest::newRow("DOMA 10") << 4 << "B" << 10 << 10;
    QTest::newRow("DOMA all four") << 4 << "B" << 15 << 15;
}

void IOPagesTest::inputLampsFollowTheBoard() {
    QFETCH(int, mode);
    QFETCH(QString, address);
    QFETCH(int, levels);
    QFETCH(int, lit);
    // The RUNA is already on screen after init, so only DOMA rows switch.
    if (mode == 4) show(4, "B");
    const char* lamp = mode == 3 ? "RUNA_InputLED" : "DOMA_InputLED";
    const int count = mode == 3 ? 8 : 4;
    // Mask of all lamps: 255 for the RUNA's 8 inputs, 15 for the DOMA's 4.
    const int all = (1 << count) - 1;
    // The complement is set first so the second change flips every lamp. For levels 5 on the RUNA,
    // the lamps first read 250 and then 5, which shows the lamps follow the board in both
    // directions.
    control("inputs " + address.toStdString() + " " + std::to_string(all & ~levels));
    step();
    QCOMPARE(lampMask(w(), lamp, count), all & ~levels);
    // Changed on the board: shown after one refresh.
    control("inputs " + address.toStdString() + " " + std::to_string(levels));
    step();
    QCOMPARE(lampMask(w(), lamp, count), lit);
}

void IOPagesTest::voltsText_data() {
    // The expected text is raw / 255 × 10 rounded to two decimals: 1 gives 0.039 → "0.04", and 128
    // gives 5.0196 → "5.02".
    QTest::addColumn<int>("raw");
    QTest::addColumn<QString>("volts");
    QTest::newRow("0") << 0 << "0.00";
    QTest::newRow("1") << 1 << "0.04";
    QTest::newRow("51") << 51 << "2.00";
    QTest::newRow("128") << 128 << "5.02";
    QTest::newRow("254") << 254 << "9.96";
    QTest::newRow("255") << 255 << "10.00";
}

void IOPagesTest::voltsText() {
    QFETCH(int, raw);
    QFETCH(QString, volts);
    for (const char* page : {"RUNA", "DOMA"}) {
        const bool runa = QLatin1String(page) == QLatin1String("RUNA");
        const std::string a = runa ? "A" : "B";
        if (!runa) show(4, "B");
        // Channel 0 gets raw and channel 1 gets 255 − raw, so both ends of the scale are covered
        // in every row; raw 0 puts channel 1 at 255, "10.00".
        control("analog " + a + " 0 " + std::to_string(raw));
        control("analog " + a + " 1 " + std::to_string(255 - raw));
        step();
        const QString label = QStringLiteral("lbl%1_AnalogInputValue").arg(QLatin1String(page));
        QCOMPARE(get<QLabel>(label + "(0)")->text(), volts);
        const QString other = get<QLabel>(label + "(1)")->text();
        QVERIFY2(!other.contains(','), qPrintable(other));
        // Computes the same rounding as the table for the mirrored value, e.g. raw 51 puts 204 on
        // channel 1: 204 / 255 × 1000 = 800, giving 8.00.
        QCOMPARE(other.toDouble(), std::nearbyint((255 - raw) / 255.0 * 1000) / 100);
    }
}

// ---- actions ------------------------------------------------------------------

// A gesture on the page and the frames its action sends.
using Gesture = std::function<void(IOPagesTest*)>;
// Registers the std::function type so QTest can carry it as a data column.
Q_DECLARE_METATYPE(Gesture)

void IOPagesTest::runaActions_data() {
    QTest::addColumn<Gesture>("gesture");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("frames");
    // Turns all eight mask lamps off directly, then clicks the requested ones on; the expected
    // mask is the sum of their bits, so {0, 7} gives 1 + 128 = 129.
    auto lamps = [](std::vector<int> on) {
        return [on](IOPagesTest* t) {
            for (int k = 0; k < 8; ++k) t->get<VukLed>(idx("RUNA_MaskOutputLED", k))->setValue(false);
            for (int k : on) t->click(idx("cmdRUNA_MaskOutputLED", k));
        };
    };
    QTest::newRow("102 mask 0 and 7") << Gesture(lamps({0, 7})) << 102 << "AO 129\n";
    // The lamp clicks already queue 102; clicking Update afterwards still produces one frame. {1,
    // 2, 6} gives 2 + 4 + 64 = 70.
    QTest::newRow("102 Update") << Gesture([lamps](IOPagesTest* t) {
        lamps({1, 2, 6})(t);
        t->click("cmdRUNA_Update_OutputMask");
    }) << 102 << "AO 70\n";
    QTest::newRow("102 no lamp") << Gesture([lamps](IOPagesTest* t) {
        lamps({})(t);
        t->click("cmdRUNA_Update_OutputMask");
    }) << 102 << "AO 0\n";
    // Sets up one channel in the editor: channel, action option, state lamp (clicked only when it
    // differs from the wanted state), both times and the count, then sends it. The expected frames
    // show the fields each action carries: option 0 sends only channel and state, option 1 adds
    // T1, option 2 adds T1 and T2, option 3 adds the count. Values typed for unused fields are
    // never sent, as the "set state" row shows with 7, 8 and 9.
    auto channel = [](int ch, int action, bool state, const char* t1, const char* t2, const char* n) {
        return [=](IOPagesTest* t) {
            t->get<QComboBox>("cmbRUNA_OutputID")->setCurrentIndex(ch);
            t->get<QRadioButton>(idx("optRUNA_PulsesActions", action))->click();
            auto* led = t->get<VukLed>("RUNA_StateOutputLED");
            if (led->Value() != int(state)) t->click("cmdRUNA_StateOutputLED");
            t->typeNumber("txtRUNA_PulsesT1Value", t1);
            t->typeNumber("txtRUNA_PulsesT2Value", t2);
            t->typeNumber("txtRUNA_PulsesCountValue", n);
            t->click("cmdRUNA_Update_PulsesActions");
        };
    };
    QTest::newRow("103 set state") << Gesture(channel(4, 0, true, "7", "8", "9")) << 103 << "AD 4 1\n";
    QTest::newRow("103 one shot") << Gesture(channel(6, 1, false, "250", "8", "9")) << 103 << "AD 6 0 250\n";
    QTest::newRow("103 continuous") << Gesture(channel(0, 2, true, "65535", "1", "0")) << 103
                                    << "AD 0 1 65535 1\n";
    QTest::newRow("103 train on 5") << Gesture(channel(5, 3, true, "100", "200", "3")) << 103
                                    << "AD 5 1 100 200 3\n";
    QTest::newRow("103 train of 0") << Gesture(channel(7, 3, false, "1", "2", "0")) << 103 << "AD 7 0 1 2 0\n";
    QTest::newRow("104 encoder") << Gesture([](IOPagesTest* t) {
        // The same value appears as the field's minimum in the range table of listsAndFields.
        t->typeNumber("txtRUNA_EncoderPositionValue", "-2147438648");
        t->click("cmdRUNA_Update_EncoderPosition");
    }) << 104 << "AE -2147438648\n";
    QTest::newRow("105 clear display") << Gesture([](IOPagesTest* t) { t->click("cmdRUNA_Display_Clear"); })
                                       << 105 << "AL \n";
    // Selects the timer option first, since the slider is enabled only under it, sets the slider,
    // then picks the option under test. OFF sends 0 and ON sends 255 whatever the slider says; the
    // timer sends the slider value itself.
    auto backlight = [](int option, int slider) {
        return [=](IOPagesTest* t) {
            t->get<QRadioButton>(idx("optRUNA_Backlight", 2))->click();
            t->get<QSlider>("sldRUNA_Backlight")->setValue(slider);
            t->get<QRadioButton>(idx("optRUNA_Backlight", option))->click();
            t->click("cmdRUNA_Update_Backlight");
        };
    };
    QTest::newRow("106 OFF") << Gesture(backlight(0, 30)) << 106 << "AB 0\n";
    QTest::newRow("106 ON whatever the slider") << Gesture(backlight(1, 30)) << 106 << "AB 255\n";
    QTest::newRow("106 timer 12") << Gesture(backlight(2, 12)) << 106 << "AB 12\n";
    QTest::newRow("106 timer 60") << Gesture(backlight(2, 60)) << 106 << "AB 60\n";
    QTest::newRow("107 beep 40") << Gesture([](IOPagesTest* t) {
        t->get<QSlider>("sldRUNA_Buzzer")->setValue(40);
        t->click("cmdRUNA_Update_Buzzer");
    }) << 107 << "AZ 40\n";
}

void IOPagesTest::runaActions() {
    QFETCH(Gesture, gesture);
    QFETCH(int, code);
    QFETCH(QString, frames);
    // The gesture only queues the action; actionFrames runs the step that serves it. Afterwards
    // the queue must be empty again.
    gesture(this);
    QCOMPARE(QString::fromStdString(actionFrames(int16_t(code))), frames);
    QCOMPARE(ctx().PendingAction, int16_t(0));
}

void IOPagesTest::domaActions_data() {
    QTest::addColumn<Gesture>("gesture");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("frames");
    // Bits 1 and 3 give 2 + 8 = 10.
    QTest::newRow("152 mask 1 and 3") << Gesture([](IOPagesTest* t) {
        t->click(idx("cmdDOMA_MaskOutputLED", 1));
        t->click(idx("cmdDOMA_MaskOutputLED", 3));
    }) << 152 << "BO 10\n";
    // The state lamp is never clicked here, so the frame carries state 0 from the freshly built
    // page.
    QTest::newRow("153 train on 3") << Gesture([](IOPagesTest* t) {
        t->get<QComboBox>("cmbDOMA_OutputID")->setCurrentIndex(3);
        t->get<QRadioButton>(idx("optDOMA_PulsesActions", 3))->click();
        t->typeNumber("txtDOMA_PulsesT1Value", "30");
        t->typeNumber("txtDOMA_PulsesT2Value", "2");
        t->typeNumber("txtDOMA_PulsesCountValue", "255");
        t->click("cmdDOMA_Update_PulsesActions");
    }) << 153 << "BD 3 0 30 2 255\n";
    QTest::newRow("153 continuous on 0") << Gesture([](IOPagesTest* t) {
        t->get<QComboBox>("cmbDOMA_OutputID")->setCurrentIndex(0);
        t->get<QRadioButton>(idx("optDOMA_PulsesActions", 2))->click();
        // One click turns the fresh page's state lamp on. The continuous action sends both times
        // but no count.
        t->click("cmdDOMA_StateOutputLED");
        t->typeNumber("txtDOMA_PulsesT1Value", "10");
        t->typeNumber("txtDOMA_PulsesT2Value", "20");
        t->click("cmdDOMA_Update_PulsesActions");
    }) << 153 << "BD 0 1 10 20\n";
    QTest::newRow("154 clear display") << Gesture([](IOPagesTest* t) { t->click("cmdDOMA_Display_Clear"); })
                                       << 154 << "BL \n";
}

void IOPagesTest::domaActions() {
    QFETCH(Gesture, gesture);
    QFETCH(int, code);
    QFETCH(QString, frames);
    // Switches to the DOMA and drops the bytes of that switch, so the gesture's frames are read on
    // their own.
    show(4, "B");
    takeWire();
    gesture(this);
    QCOMPARE(QString::fromStdString(actionFrames(int16_t(code))), frames);
}

void IOPagesTest::actionsOfAnotherPageDoNothing() {
    // DOMA codes with a RUNA on screen, RUNA codes with a DOMA on screen.
    for (int16_t code : {152, 153, 154}) {
        // Codes are queued directly, without any control. Each is consumed by the step, since
        // actionFrames checks the queue before the step, and none of them puts anything on the
        // wire.
        ctx().PendingAction = code;
        QCOMPARE(QString::fromStdString(actionFrames(code)), QString());
    }
    show(4, "B");
    for (int16_t code : {102, 103, 104, 105, 106, 107}) {
        ctx().PendingAction = code;
        QCOMPARE(QString::fromStdString(actionFrames(code)), QString());
    }
    // A DOMA code that no control queues.
    ctx().PendingAction = 155;
    QCOMPARE(QString::fromStdString(actionFrames(155)), QString());
}

// ---- gestures of the page -------------------------------------------------------

void IOPagesTest::maskButtonsAndInitStateAreGesturesOfThePage() {
    // Both pages' controls exist in the window at once, so the DOMA controls are used here without
    // switching boards; no step runs, so nothing reaches a board.
    for (const char* page : {"RUNA", "DOMA"}) {
        const QString p = QLatin1String(page);
        const int16_t code = p == "RUNA" ? 102 : 152;
        auto* lamp3 = get<VukLed>(QStringLiteral("%1_MaskOutputLED(3)").arg(p));
        const int before = lamp3->Value();
        // Two clicks on mask lamp 3: the first inverts it and the second restores it, and each
        // click queues the page's mask code (102 or 152).
        for (int i = 1; i <= 2; ++i) {
            ctx().PendingAction = 0;
            click(QStringLiteral("cmd%1_MaskOutputLED(3)").arg(p));
            QCOMPARE(lamp3->Value(), i == 1 ? 1 - before : before);
            QCOMPARE(ctx().PendingAction, code);
        }
        ctx().PendingAction = 0;
        auto* state = get<VukLed>(p + "_StateOutputLED");
        const int s = state->Value();
        // The state lamp toggles without queuing anything; it is sent only through the channel
        // editor's Update.
        click(QStringLiteral("cmd%1_StateOutputLED").arg(p));
        QCOMPARE(state->Value(), 1 - s);
        QCOMPARE(ctx().PendingAction, int16_t(0));
        // The Write buttons queue nothing.
        click(QStringLiteral("cmd%1_Display_Write").arg(p));
        QCOMPARE(ctx().PendingAction, int16_t(0));
    }
}

void IOPagesTest::enterInAnOutputName() {
    for (const char* page : {"RUNA", "DOMA"}) {
        const QString p = QLatin1String(page);
        auto* name = get<QLineEdit>(QStringLiteral("txt%1_MaskOutputName(2)").arg(p));
        auto* lamp = get<VukLed>(QStringLiteral("%1_MaskOutputLED(2)").arg(p));
        // The name is set before focusing so the selection check that follows has text to select.
        name->setText("pump");
        reveal(name);
        name->setFocus();
        QTRY_VERIFY(name->hasFocus());
        QTRY_COMPARE(name->selectedText(), QString("pump"));  // the focus selects the whole name
        const int before = lamp->Value();
        ctx().PendingAction = 0;
        // Enter in an output name acts as a click on its lamp: it inverts the lamp and queues the
        // mask code, while the text stays as typed.
        QTest::keyClick(name, Qt::Key_Return);
        QCOMPARE(lamp->Value(), 1 - before);
        QCOMPARE(ctx().PendingAction, int16_t(p == "RUNA" ? 102 : 152));
        QCOMPARE(name->text(), QString("pump"));
        // Down and Up move the focus as Tab and Shift+Tab do.
        QTest::keyClick(name, Qt::Key_Down);
        QVERIFY(!name->hasFocus());
        // Whatever widget Down moved to must send the focus back to the name with Up.
        QWidget* below = QApplication::focusWidget();
        QTest::keyClick(below, Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), name);
        ctx().PendingAction = 0;
    }
}

// On the RUNA, Enter in an input name moves the focus to the next name, and Up and Down move
// between names. None of these keys queues an action or changes the text.
void IOPagesTest::inputNamesMoveTheFocus() {
    auto* first = get<QLineEdit>("txtRUNA_InputName(0)");
    auto* second = get<QLineEdit>("txtRUNA_InputName(1)");
    reveal(first);
    first->setText("start");
    first->setFocus();
    QTRY_VERIFY(first->hasFocus());
    QTRY_COMPARE(first->selectedText(), QString("start"));
    QTest::keyClick(first, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), second);
    QTest::keyClick(second, Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), first);
    QTest::keyClick(first, Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), second);
    QCOMPARE(ctx().PendingAction, int16_t(0));
    QCOMPARE(first->text(), QString("start"));

    // The DOMA input names have no keys of their own.
    show(4, "B");
    auto* doma = get<QLineEdit>("txtDOMA_InputName(0)");
    reveal(doma);
    doma->setFocus();
    QTRY_VERIFY(doma->hasFocus());
    // On the DOMA, Return and Down leave the focus where it was.
    QTest::keyClick(doma, Qt::Key_Return);
    QTest::keyClick(doma, Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), doma);
}

void IOPagesTest::aLibraryRefusalIsReportedNotFatal() {
    // Without its command object the panel cannot talk to the board: the
    // action and the refresh end with a notice on the message bar.
    const auto keep = ctx().IOController;
    ctx().IOController.reset();
    // Three routes to the board: the action executed directly, the refresh run directly, and a
    // click served by the main loop's step.
    const std::function<void()> parts[] = {[this] { pages->runa().Exec(102); }, [this] { pages->runa().Poll(); },
                                            [this] {
                                                click("cmdRUNA_Update_OutputMask");
                                                step();
                                            }};
    for (const auto& part : parts) {
        // Cleared before each route, so each must raise the notice on its own: active, timed, and
        // naming the missing object.
        ctx().msgBar.reset();
        part();
        QVERIFY(ctx().msgBar.MsgActive);
        QVERIFY(ctx().msgBar.MsgTimed);
        QVERIFY2(ctx().msgBar.MsgLine1.contains("Object variable"), qPrintable(ctx().msgBar.MsgLine1));
    }
    ctx().IOController = keep;
    // None of the three refused routes put a byte on the wire.
    QCOMPARE(takeWire(), std::string());
    // With the controller back, the same click and step send the mask frame again.
    click("cmdRUNA_Update_OutputMask");
    step();
    QVERIFY(takeWire().starts_with("AO "));
}

void IOPagesTest::outputLampsShowTheBoardsOutputs() {
    // Mask bits 0, 3 and 7 give 1 + 8 + 128 = 137.
    for (int k : {0, 3, 7}) click(idx("cmdRUNA_MaskOutputLED", k));
    step();  // 102 sends 137, the refresh reads it back
    QCOMPARE(lampMask(w(), "RUNA_OutputLED", 8), 137);
    // A steady level set through the channel editor joins them.
    get<QComboBox>("cmbRUNA_OutputID")->setCurrentIndex(1);
    get<QRadioButton>(idx("optRUNA_PulsesActions", 0))->click();
    if (get<VukLed>("RUNA_StateOutputLED")->Value() == 0) click("cmdRUNA_StateOutputLED");
    click("cmdRUNA_Update_PulsesActions");
    step();
    // Channel 1 set to a steady high adds bit 1: 137 + 2 = 139 on the output lamps.
    QCOMPARE(lampMask(w(), "RUNA_OutputLED", 8), 139);
    QCOMPARE(lampMask(w(), "RUNA_MaskOutputLED", 8), 137);  // the mask is the operator's
}

// ---- the channel table ----------------------------------------------------------

void IOPagesTest::channelTableKeptPerChannel() {
    // A reference into the page's table. Entries compare as {action, state, T1, T2, count}, which
    // is the order the send calls below map into.
    auto& table = pages->runa().channels();
    auto send = [&](int ch, int action, bool state, const char* t1, const char* t2, const char* n) {
        get<QComboBox>("cmbRUNA_OutputID")->setCurrentIndex(ch);
        get<QRadioButton>(idx("optRUNA_PulsesActions", action))->click();
        if (get<VukLed>("RUNA_StateOutputLED")->Value() != int(state)) click("cmdRUNA_StateOutputLED");
        typeNumber("txtRUNA_PulsesT1Value", t1);
        typeNumber("txtRUNA_PulsesT2Value", t2);
        typeNumber("txtRUNA_PulsesCountValue", n);
        click("cmdRUNA_Update_PulsesActions");
        step();
    };
    // Two channels are sent with different actions. The later one must not overwrite the earlier
    // one's entry.
    send(5, 3, true, "100", "200", "3");
    send(2, 1, false, "50", "60", "7");
    QCOMPARE(table[5], (OutChannelSettings{3, 1, 100, 200, 3}));
    QCOMPARE(table[2], (OutChannelSettings{1, 0, 50, 60, 7}));
    struct Shown {
        int ch, action, state;
        QString t1, t2, n;
    };
    // Choosing a channel in the list refills the option, the state lamp and the three fields from
    // that channel's entry.
    for (const Shown& s : {Shown{5, 3, 1, "100", "200", "3"}, Shown{2, 1, 0, "50", "60", "7"}}) {
        get<QComboBox>("cmbRUNA_OutputID")->setCurrentIndex(s.ch);
        QVERIFY(get<QRadioButton>(idx("optRUNA_PulsesActions", s.action))->isChecked());
        QCOMPARE(get<VukLed>("RUNA_StateOutputLED")->Value(), s.state);
        QCOMPARE(get<QLineEdit>("txtRUNA_PulsesT1Value")->text(), s.t1);
        QCOMPARE(get<QLineEdit>("txtRUNA_PulsesT2Value")->text(), s.t2);
        QCOMPARE(get<QLineEdit>("txtRUNA_PulsesCountValue")->text(), s.n);
    }
}

void IOPagesTest::channelTableKeptPerPageAndAcrossSwitches() {
    auto& runa = pages->runa().channels();
    auto& doma = pages->doma().channels();
    // One entry per output: 8 for the RUNA and 4 for the DOMA.
    QCOMPARE(int(runa.size()), 8);
    QCOMPARE(int(doma.size()), 4);
    get<QComboBox>("cmbRUNA_OutputID")->setCurrentIndex(5);
    get<QRadioButton>(idx("optRUNA_PulsesActions", 2))->click();
    typeNumber("txtRUNA_PulsesT1Value", "11");
    typeNumber("txtRUNA_PulsesT2Value", "22");
    click("cmdRUNA_Update_PulsesActions");
    step();
    // A copy, since auto drops the reference; the checks below compare the live table against it.
    const auto runaBefore = runa;
    QCOMPARE(runa[5].PulsesT2, 22);

    show(4, "B");  // the RUNA model takes the table into its channels
    auto* model = dynamic_cast<IOBoardModel*>(Boards.Item("A"));
    // After the switch, the RUNA model's channel 5 holds the T2 that was sent.
    QCOMPARE(model->SingleChannels(5)->ChPulsesT2(), 22);
    get<QComboBox>("cmbDOMA_OutputID")->setCurrentIndex(1);
    get<QRadioButton>(idx("optDOMA_PulsesActions", 1))->click();
    typeNumber("txtDOMA_PulsesT1Value", "33");
    typeNumber("txtDOMA_PulsesT2Value", "2");
    click("cmdDOMA_Update_PulsesActions");
    step();
    QCOMPARE(doma[1].PulsesT1, 33);
    QCOMPARE(doma[1].PulsesT2, 2);
    // Editing and sending a DOMA channel leaves the RUNA table untouched.
    QVERIFY(runa == runaBefore);

    // Through the DOMA copy operations: time 2 arrives as time 2, the RUNA table is untouched.
    COutChannel out;
    // Copies table entry 1 into out; OutChannelToChannel copies out into entry 3.
    pages->doma().ChannelToOutChannel(1, &out);
    QCOMPARE(out.ChPulsesT2(), 2);
    QCOMPARE(out.ChPulsesT1(), 33);
    out.setChPulsesT2(444);
    pages->doma().OutChannelToChannel(&out, 3);
    QCOMPARE(doma[3].PulsesT2, 444);
    QVERIFY(runa == runaBefore);
    // Index 4 is past the DOMA's four entries, the null channel and index −1 are all accepted
    // without effect; out still holding 444 shows that the −1 read wrote nothing.
    pages->doma().OutChannelToChannel(&out, 4);   // outside the table
    pages->doma().OutChannelToChannel(nullptr, 0);
    pages->doma().ChannelToOutChannel(-1, &out);
    QCOMPARE(out.ChPulsesT2(), 444);

    // Back on the RUNA: its model refills the table, channel 5 as it was sent.
    show(3, "A");
    // The entry refilled from the model equals what was sent, and the editor shows it again once
    // channel 5 is chosen.
    QCOMPARE(runa[5], runaBefore[5]);
    get<QComboBox>("cmbRUNA_OutputID")->setCurrentIndex(5);
    QVERIFY(get<QRadioButton>(idx("optRUNA_PulsesActions", 2))->isChecked());
    QCOMPARE(get<QLineEdit>("txtRUNA_PulsesT1Value")->text(), QString("11"));
}

void IOPagesTest::choosingAChannelNeverSetShowsTheShortestTime() {
    auto& table = pages->runa().channels();
    table[6] = OutChannelSettings{9, 0, 0, 0, 0};  // an action no option shows, times never set
    get<QComboBox>("cmbRUNA_OutputID")->setCurrentIndex(6);
    // Times of 0 are shown and stored as 1, the fields' minimum, while the count stays 0. The
    // unknown action 9 falls back to option 0.
    QCOMPARE(get<QLineEdit>("txtRUNA_PulsesT1Value")->text(), QString("1"));
    QCOMPARE(get<QLineEdit>("txtRUNA_PulsesT2Value")->text(), QString("1"));
    QCOMPARE(get<QLineEdit>("txtRUNA_PulsesCountValue")->text(), QString("0"));
    QCOMPARE(table[6].PulsesT1, 1);
    QCOMPARE(table[6].PulsesT2, 1);
    QVERIFY(get<QRadioButton>(idx("optRUNA_PulsesActions", 0))->isChecked());
}

// ---- encoder, keyboard, display -------------------------------------------------

void IOPagesTest::encoderReadAndPreset() {
    control("encoder A 500");
    step();
    // The position is read back rather than assumed, because the board's position carries over
    // between tests. The second check relies only on the change: the encoder line moves the
    // position by the given amount.
    const int at = get<QLabel>("lblRUNA_EncoderPositionValue")->text().toInt();
    control("encoder A -1234");
    step();
    QCOMPARE(get<QLabel>("lblRUNA_EncoderPositionValue")->text().toInt(), at - 1234);
    control("spin A 250");
    step();
    // Speed is shown as the board reports it.
    QCOMPARE(get<QLabel>("lblRUNA_EncoderSpeedValue")->text(), QString("250"));
    control("spin A 0");
    // With the speed back at 0, the preset is typed and sent as action 104. The step that sends it
    // also refreshes the label to 777, and a further step shows the speed at 0.
    typeNumber("txtRUNA_EncoderPositionValue", "777");
    click("cmdRUNA_Update_EncoderPosition");
    step();
    QCOMPARE(get<QLabel>("lblRUNA_EncoderPositionValue")->text(), QString("777"));
    step();
    QCOMPARE(get<QLabel>("lblRUNA_EncoderSpeedValue")->text(), QString("0"));
}

void IOPagesTest::keyboardBoxInReadOrderAndClear() {
    for (const char* page : {"RUNA", "DOMA"}) {
        const QString p = QLatin1String(page);
        const std::string a = p == "RUNA" ? "A" : "B";
        if (p == "DOMA") show(4, "B");
        auto* box = get<QLineEdit>("txt" + p + "_BufferKey");
        // Cleared first, so the box holds only this test's keys.
        click("cmd" + p + "_BufferKey_Clear");
        control("key " + a + " 12");
        step();
        control("key " + a + " 3#4");
        step();
        // A refresh with no new keys must not repeat any, so the box reads "12" followed by "3#4".
        step();  // nothing new
        QCOMPARE(box->text(), QString("123#4"));
        // Clear empties the box at once and queues nothing; the next key then starts a fresh
        // buffer.
        click("cmd" + p + "_BufferKey_Clear");
        QCOMPARE(box->text(), QString());
        QCOMPARE(ctx().PendingAction, int16_t(0));
        control("key " + a + " 5");
        step();
        QCOMPARE(box->text(), QString("5"));
    }
}

void IOPagesTest::lcdWrittenEveryPollAndAfterClear() {
    auto* box = get<QPlainTextEdit>("txtRUNA_DisplayLCD");
    // Inner tab 4 is brought forward before the box is focused; reveal then covers the outer page
    // tab.
    get<QTabWidget>("SSTab_RUNA")->setCurrentIndex(4);
    reveal(box);
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    QTest::keyClicks(box, "Hello");
    const std::string blank(20, ' ');
    // The RUNA display is 4 lines of 20 columns, so "Hello" is padded with 15 spaces and the empty
    // lines are 20 spaces.
    const std::string line0 = "AL 0 \"Hello" + std::string(15, ' ') + "\"\n";
    // Two polls in a row each write all four lines, including the unchanged and blank ones.
    for (int poll = 0; poll < 2; ++poll) {
        takeWire();
        step();
        const std::string w = takeWire();
        QVERIFY2(w.find(line0) != std::string::npos, w.c_str());
        for (int line = 1; line < 4; ++line)
            QVERIFY(w.find("AL " + std::to_string(line) + " \"" + blank + "\"\n") != std::string::npos);
    }
    const std::string shown =
        sim->withNet([](kinvora::sim::Net& n) {
        auto* board = dynamic_cast<kinvora::sim::IOBoard*>(n.board('A'));
        return board ? board->displayLine(0) : std::string("no board");
    });
    QCOMPARE(shown, "Hello" + std::string(15, ' '));

    // Clear is served before the refresh: "AL \n" comes first, then blank lines, and the box is
    // reset to four blank lines of 20 spaces.
    click("cmdRUNA_Display_Clear");
    takeWire();
    step();
    const std::string w = takeWire();
    QVERIFY(w.starts_with("AL \n"));
    QVERIFY(w.find("AL 0 \"" + blank + "\"\n") != std::string::npos);
    QVERIFY(w.find("Hello") == std::string::npos);
    QCOMPARE(box->toPlainText(), QStringList(4, QString(20, ' ')).join('\n'));
}

void IOPagesTest::runaSkipsADisplayOfOtherLineCount() {
    // A box that does not hold the display's four lines is not written.
    get<QPlainTextEdit>("txtRUNA_DisplayLCD")->setPlainText("one\ntwo\nthree");
    step();
    QVERIFY(takeWire().find("AL ") == std::string::npos);
}

void IOPagesTest::domaDisplayYieldsPerLine() {
    show(4, "B");
    auto* box = get<QPlainTextEdit>("txtDOMA_DisplayLCD");
    // The DOMA display is 2 lines of 16 columns: "first line" plus 6 spaces and "second" plus 10
    // spaces.
    box->setPlainText(QString("first line") + QString(6, ' ') + "\n" + QString("second") + QString(10, ' '));
    QStringList seen;
    pages->doma().afterDisplayLine = [&](int line) {
        seen << QString::number(line);
        // An edit made while the refresh runs reaches the board with the next refresh.
        if (line == 0) box->setPlainText(QString(16, 'x') + "\n" + QString(16, 'y'));
    };
    takeWire();
    step();
    // The hook is removed before the next steps, so they no longer append to seen.
    pages->doma().afterDisplayLine = nullptr;
    QCOMPARE(seen, QStringList({"0", "1"}));
    std::string w = takeWire();
    QVERIFY2(w.find("BL 0 \"first line      \"\nBL 1 \"second          \"\n") != std::string::npos, w.c_str());
    step();
    w = takeWire();
    // The edit made during the earlier refresh reaches the board in this one.
    QVERIFY(w.find("BL 1 \"" + std::string(16, 'y') + "\"\n") != std::string::npos);
    // One line fewer than the display: nothing is written.
    box->setPlainText("alone");
    step();
    QVERIFY(takeWire().find("BL ") == std::string::npos);
}

// ---- page set-up --------------------------------------------------------------

void IOPagesTest::backlightSliderOnlyForTheTimer() {
    auto* slider = get<QSlider>("sldRUNA_Backlight");
    // The slider is enabled only while the timer option is checked, and switching from the timer
    // to either other option disables it; none of these clicks queues an action.
    get<QRadioButton>(idx("optRUNA_Backlight", 2))->click();
    QVERIFY(slider->isEnabled());
    get<QRadioButton>(idx("optRUNA_Backlight", 1))->click();
    QVERIFY(!slider->isEnabled());
    get<QRadioButton>(idx("optRUNA_Backlight", 2))->click();
    get<QRadioButton>(idx("optRUNA_Backlight", 0))->click();
    QVERIFY(!slider->isEnabled());
    QCOMPARE(ctx().PendingAction, int16_t(0));
}

void IOPagesTest::listsAndFields() {
    auto* runa = get<QComboBox>("cmbRUNA_OutputID");
    auto* doma = get<QComboBox>("cmbDOMA_OutputID");
    QCOMPARE(runa->count(), 8);
    QCOMPARE(doma->count(), 4);
    // Each list entry reads " n. k" for channel k.
    for (int k = 0; k < 8; ++k) QCOMPARE(runa->itemText(k), QStringLiteral(" n. %1").arg(k));
    for (int k = 0; k < 4; ++k) QCOMPARE(doma->itemText(k), QStringLiteral(" n. %1").arg(k));
    QCOMPARE(get<QTabWidget>("SSTab_RUNA")->count(), 7);
    QCOMPARE(get<QTabWidget>("SSTab_DOMA")->count(), 4);
    // The DOMA page has no encoder field and no backlight slider.
    QVERIFY(!main->findChild<QWidget*>("txtDOMA_EncoderPositionValue"));
    QVERIFY(!main->findChild<QWidget*>("sldDOMA_Backlight"));

    struct Range {
        const char* field;
        const char* min;
        const char* max;
    };
    const Range ranges[] = {
        {"txtRUNA_PulsesT1Value", "1", "65535"},    {"txtRUNA_PulsesT2Value", "1", "65535"},
        {"txtDOMA_PulsesT1Value", "1", "65535"},    {"txtDOMA_PulsesT2Value", "1", "65535"},
        {"txtRUNA_PulsesCountValue", "0", "255"},   {"txtDOMA_PulsesCountValue", "0", "255"},
        {"txtRUNA_EncoderPositionValue", "-2147438648", "+2147483647"},
    };
    for (const Range& r : ranges) {
        CNumericTextBox* box = nullptr;
        // The wrapper is found through the name of its inner line edit, since get<QLineEdit>
        // returns the edit rather than the numeric box around it.
        for (auto* b : main->findChildren<CNumericTextBox*>())
            if (b->CtlTextBox() && b->CtlTextBox()->objectName() == QLatin1String(r.field)) box = b;
        QVERIFY2(box, r.field);
        QCOMPARE(box->MinText(), QString(r.min));
        QCOMPARE(box->MaxText(), QString(r.max));
        QVERIFY(box->PointNotAccepted());
        QVERIFY(box->CommaNotAccepted());
    }
    // Out of range is refused: the value stays.
    auto* t1 = get<QLineEdit>("txtDOMA_PulsesT1Value");
    // The field is looked up before the switch, as both pages' controls exist either way; the
    // switch makes its tab reachable.
    show(4, "B");
    typeNumber("txtDOMA_PulsesT1Value", "65535");
    t1->setFocus();
    t1->selectAll();
    QTest::keyClicks(t1, "65536");
    QTest::keyClick(t1, Qt::Key_Tab);
    // 65536 is above the maximum, so leaving is refused and the focus stays in the field.
    QVERIFY(t1->hasFocus());
    // Once the value is back in range, Tab leaves the field.
    t1->setText("65535");  // what the operator corrects it to
    QTest::keyClick(t1, Qt::Key_Tab);
    QVERIFY(!t1->hasFocus());
}

// Both pages with inputs, outputs, keys and display in mixed states. With
// KINVORA_SHOTS set to a folder, every inner tab of both pages is saved there
// as io_<page>_<tab>.png, the whole main window as the operator sees it.
void IOPagesTest::pagesInMixedStates() {
    const QString shots = qEnvironmentVariable("KINVORA_SHOTS");
    // Grabs the whole main window once per inner tab of the page. A file is written only when the
    // folder is set, named after the tab text with spaces removed and lowercased.
    auto grabTabs = [&](const QString& p) {
        auto* tabs = get<QTabWidget>("SSTab_" + p);
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            const QImage image = main->grab().toImage();
            QVERIFY(!image.isNull());
            if (shots.isEmpty()) continue;
            const QString tab = tabs->tabText(i).remove(' ').toLower();
            QVERIFY(image.save(QStringLiteral("%1/io_%2_%3.png").arg(shots, p.toLower(), tab)));
        }
    };
    // One page's state: input levels, mask lamps to click, three names and the channel set to a
    // steady high.
    struct Mixed {
        const char* page;
        std::string address;
        int inputs;
        std::vector<int> mask;
        const char* names[3];
        int pulsing;
    };
    // 0xA5 lights RUNA inputs 0, 2, 5 and 7; 0x9 lights DOMA inputs 0 and 3. Output names use the
    // same three words in reverse order.
    const Mixed pages[] = {
        {"RUNA", "A", 0xA5, {0, 2, 5}, {"start", "door open", "light"}, 6},
        {"DOMA", "B", 0x9, {1, 2}, {"fan", "pump", "valve"}, 3},
    };
    for (const Mixed& m : pages) {
        const QString p = QLatin1String(m.page);
        if (p == "DOMA") show(4, "B");
        control("inputs " + m.address + " " + std::to_string(m.inputs));
        // 200 / 255 × 10 = 7.843 shows as "7.84", and 37 gives 1.451, shown as "1.45".
        control("analog " + m.address + " 0 200");
        control("analog " + m.address + " 1 37");
        control("key " + m.address + " 12*#");
        for (int k = 0; k < 3; ++k) {
            get<QLineEdit>(QStringLiteral("txt%1_InputName(%2)").arg(p).arg(k))->setText(m.names[k]);
            get<QLineEdit>(QStringLiteral("txt%1_MaskOutputName(%2)").arg(p).arg(k))->setText(m.names[2 - k]);
        }
        // The mask clicks queue the page's mask code, which the following step sends.
        for (int k : m.mask) click(QStringLiteral("cmd%1_MaskOutputLED(%2)").arg(p).arg(k));
        step();
        // One output keeps pulsing: a level set through the channel editor.
        get<QComboBox>("cmb" + p + "_OutputID")->setCurrentIndex(m.pulsing);
        get<QRadioButton>(QStringLiteral("opt%1_PulsesActions(0)").arg(p))->click();
        if (get<VukLed>(p + "_StateOutputLED")->Value() == 0) click("cmd" + p + "_StateOutputLED");
        click("cmd" + p + "_Update_PulsesActions");
        step();
        auto* lcd = get<QPlainTextEdit>("txt" + p + "_DisplayLCD");
        reveal(lcd);
        lcd->setFocus();
        QTRY_VERIFY(lcd->hasFocus());
        QTest::keyClicks(lcd, "Kinvora");
        QTest::keyClick(lcd, Qt::Key_Down);
        QTest::keyClicks(lcd, "ready");
        if (p == "RUNA") {
            control("encoder A 1500");
            control("spin A 120");
            get<QRadioButton>("optRUNA_Backlight(2)")->click();
            get<QSlider>("sldRUNA_Backlight")->setValue(12);
            get<QSlider>("sldRUNA_Buzzer")->setValue(25);
        }
        step();
        step();
        const int count = p == "RUNA" ? 8 : 4;
        QCOMPARE(lampMask(w(), qPrintable(p + "_InputLED"), count), m.inputs);
        int mask = 0;
        for (int k : m.mask) mask |= 1 << k;
        // RUNA: mask {0, 2, 5} = 37 plus bit 6 = 101. DOMA: mask {1, 2} = 6 plus bit 3 = 14.
        QCOMPARE(lampMask(w(), qPrintable(p + "_OutputLED"), count), mask | (1 << m.pulsing));
        QCOMPARE(get<QLabel>("lbl" + p + "_AnalogInputValue(0)")->text(), QString("7.84"));
        QCOMPARE(get<QLabel>("lbl" + p + "_AnalogInputValue(1)")->text(), QString("1.45"));
        QCOMPARE(get<QLineEdit>("txt" + p + "_BufferKey")->text(), QString("12*#"));
        grabTabs(p);
        // Board A keeps its state across tests, so the speed of 120 is set back to 0 after the
        // RUNA pass.
        if (p == "RUNA") control("spin A 0");
    }
}

// Creates the application and runs the private slots: initTestCase once, then init and cleanup
// around each test.
QTEST_MAIN(IOPagesTest)
#include "tst_pages_io.moc"
