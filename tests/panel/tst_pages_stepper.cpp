// The KRO page end to end: real widgets driven by name, the main loop's step
// and a simulated chain (KRO at A, VAKT at B) on port 1.
#include <QApplication>
#include <QTabWidget>
#include <QtTest>

#include <functional>

#include "ModelTestSupport.h"
#include "StepperPageRig.h"
#include "Boards.h"
#include "kinvora/CStepper.h"
#include "pages/frmOptMaskPort.h"

using namespace stepperpages;

namespace {

// Drives the KRO page of the real main window by widget name through a Rig, runs one main-loop
// step with stepWire, and compares the exact frames sent to the simulated chain before checking
// what the page and the KRO model show. kPollA is the text a step sends to A when nothing is
// queued. So an expected wire of only kPollA means no action went out, and a queued action's
// frames come before it. ctx() holds the shared PendingAction and message bar. kroModel reads the
// KRO that Boards keeps under address A.
const std::string kPollA = "AA 129\nA^ \nAA 129\nAZ \nA] \n";

// Valid only while Boards holds a CKRO under address A. The reference points at the live model, so
// each later call reads current values.
CKRO& kroModel() { return *static_cast<CKRO*>(Boards.Item("A")); }

}  // namespace

class StepperPagesTest : public QObject {
    Q_OBJECT
private slots:
    // Only the message bar is cleared between tests, so helpTexts and the refusal checks start
    // from an empty bar.
    void init() { ctx().msgBar.reset(); }
    void kroGesturesQueueAndExecutorSends();
    void kroUnknownCodesAndOtherBoardTypeSendNothing();
    void kroPollShowsLampsAndLabels();
    void portChangeOnTheBoardQueuesOnePortWrite();
    void portMaskDialog();
    void tripPointRules();
    void enterSendsWhatWasTyped();
    void arrowRings();
    void invertQueuesOnceAndStaysUnticked();
    void helpTexts();
    void motorTypeChoice();
    void queryAnswerOfThreeFields();
    void bothPagesWhileTheMotorMoves();
    void settingsRoundTripThroughTheRealPages();
};

// Each row: what the operator does on the KRO page, the code it queues, the
// frames the next step sends before its poll, and what the page then shows.
void StepperPagesTest::kroGesturesQueueAndExecutorSends() {
    // After-check for rows whose effect shows only on the wire.
    auto none = [](Rig&) {};
    // Codes run from 2 to 20. Codes 10, 14 and 15 are each shared by several rows, because one
    // action covers the trip point states, both constant speed directions and both homing
    // directions.
    const std::vector<GestureCase> cases = {
        {"port switches 0 and 3",
         [](Rig& r) {
             // Switch k stands for bit k of the written value, so switches 0 and 3 give 1 + 8 = 9,
             // the second expected frame.
             r.chk("PortSwitch", 0)->click();
             r.chk("PortSwitch", 3)->click();
         },
         // The write reads the port first, for the bits a mask keeps.
         2, "AA 129\nAA 9\n",
         [](Rig& r) {
             QCOMPARE(r.chk("PortSwitch", 0)->text(), QString("ON"));
             // Switch 1 was not touched and keeps OFF.
             QCOMPARE(r.chk("PortSwitch", 1)->text(), QString("OFF"));
         }},
        {"JOG speed", [](Rig& r) { r.type("MpJOGSpeed0", "60"); r.cmd("MpSet", 0)->click(); }, 4, "AB 2\n",
         [](Rig& r) { QCOMPARE(r.txt("MpJOGSpeed1")->text(), QString("60")); }},
        {"start speed", [](Rig& r) { r.type("MpStartSpeed0", "500"); r.cmd("MpSet", 1)->click(); }, 5,
         "AI 500\nAX \n", [](Rig& r) { QCOMPARE(r.txt("MpStartSpeed1")->text(), QString("500")); }},
        {"slew speed and RPM", [](Rig& r) { r.type("MpSlewSpeed0", "6000"); r.cmd("MpSet", 2)->click(); }, 6,
         "AV 6000\nAX \n",
         [](Rig& r) {
             QCOMPARE(r.txt("MpSlewSpeed1")->text(), QString("6000"));
             QCOMPARE(r.lbl("RPMCalculate", 1), QString("900.0"));  // 6000 / 400 x 60
         }},
        {"ramp slopes",
         [](Rig& r) {
             // One Set click sends both slopes as two AK frames, acceleration first, then the
             // closing AX.
             r.type("MpAcc0", "3");
             r.type("MpDec0", "7");
             r.cmd("MpSet", 3)->click();
         },
         7, "AK 3\nAK 135\nAX \n",
         [](Rig& r) {
             QCOMPARE(r.txt("MpAcc1")->text(), QString("3"));
             QCOMPARE(r.txt("MpDec1")->text(), QString("7"));
             QCOMPARE(kroModel().AccRampSlope(), int16_t(3));
             QCOMPARE(kroModel().DecRampSlope(), int16_t(7));
         }},
        {"resolution", [](Rig& r) { r.cmb("MpResolution")->setCurrentIndex(2); r.cmd("MpSet", 4)->click(); }, 8,
         "AH 2\n", [](Rig& r) { QCOMPARE(r.txt("MpResolution1")->text(), QString("2")); }},
        {"divisor", [](Rig& r) { r.type("MpDivisorFactor0", "4"); r.cmd("MpSet", 5)->click(); }, 9,
         "AD 4\nAX \n",
         [](Rig& r) {
             QCOMPARE(r.txt("MpDivisorFactor1")->text(), QString("4"));
             // The closing AX query's answer refills the in-force start and slew boxes, so they
             // show what the board returns, 400 and 4819, rather than values typed on the page.
             QCOMPARE(r.txt("MpStartSpeed1")->text(), QString("400"));
             QCOMPARE(r.txt("MpSlewSpeed1")->text(), QString("4819"));
         }},
        {"trip point 500",
         [](Rig& r) {
             r.chk("MpTripPointDisabled")->click();  // on; queues the trip point itself
             r.type("MpTripPoint0", "500");
             r.cmd("MpSet", 7)->click();
         },
         10, "AT 500\nAX \n",
         [](Rig& r) {
             QCOMPARE(r.txt("MpTripPoint1")->text(), QString("500"));
             QCOMPARE(kroModel().TripPointOFF(), true);  // the KRO model keeps its values on this branch
         }},
        {"trip point -0",
         [](Rig& r) {
             // -0 goes out as typed. It means a trip at position 0, unlike plain 0, which means
             // OFF, as the help text checked in helpTexts says.
             r.chk("MpTripPointDisabled")->click();
             r.type("MpTripPoint0", "-0");
             r.cmd("MpSet", 7)->click();
         },
         10, "AT -0\nAX \n", [](Rig& r) { QCOMPARE(r.txt("MpTripPoint1")->text(), QString("-0")); }},
        {"trip point OFF",
         [](Rig& r) {
             // The first click unticks OFF and its send goes out with this step. The model's flag
             // is then forced false, so the second click, ticking OFF again, shows that the page
             // sets TripPointOFF back to true while sending only AT 0, with no AX.
             r.chk("MpTripPointDisabled")->click();
             r.stepWire();
             kroModel().setTripPointOFF(false);
             r.chk("MpTripPointDisabled")->click();
         },
         10, "AT 0\n", [](Rig&) { QCOMPARE(kroModel().TripPointOFF(), true); }},
        {"go to", [](Rig& r) { r.type("McGoto", "-2000"); r.cmd("McMove", 0)->click(); }, 11, "AR -2000\n", none},
        {"index +", [](Rig& r) { r.type("McIndexPlus", "300"); r.cmd("McMove", 1)->click(); }, 12, "A+ 300\n", none},
        {"index -", [](Rig& r) { r.type("McIndexMinus", "301"); r.cmd("McMove", 2)->click(); }, 13, "A- 301\n", none},
        {"constant speed, option 0",
         [](Rig& r) {
             r.type("McMoveConstSpeed", "3000");
             r.opt("MpMoveConstSpeedDirection", 0)->click();
             r.cmd("McMove", 3)->click();
         },
         14, "AM 3000\n", none},
        {"constant speed, option 1",
         [](Rig& r) {
             r.type("McMoveConstSpeed", "3000");
             // Option 1 negates the typed speed; option 0 sends it as typed.
             r.opt("MpMoveConstSpeedDirection", 1)->click();
             r.cmd("McMove", 3)->click();
         },
         14, "AM -3000\n", none},
        {"find home from the value in force, option 0",
         [](Rig& r) {
             r.type("MpHomingSpeed0", "900");  // not yet in force
             r.opt("MpHomingDirection", 0)->click();
             // The frame carries 800, the speed in force, not the 900 typed. Its direction flag is
             // 1 for option 0 and 0 for option 1.
             r.cmd("McMove", 4)->click();
         },
         15, "AF 800 1\n", none},
        {"find home, option 1",
         [](Rig& r) {
             r.opt("MpHomingDirection", 1)->click();
             r.cmd("McMove", 4)->click();
         },
         15, "AF 800 0\n", none},
        {"stop", [](Rig& r) { r.cmd("McMove", 5)->click(); }, 16, "A@ \n", none},
        {"set origin", [](Rig& r) { r.type("McSetOrigin", "-5"); r.cmd("McMove", 6)->click(); }, 17, "AO -5\n", none},
        {"enable polarity high", [](Rig& r) { r.opt("EnablePolarity", 1)->click(); }, 18, "AE 2\n", none},
        {"auto power-down off", [](Rig& r) { r.chk("AutoPowerDown")->click(); }, 19, "AE 1\n", none},
        {"limit switches high", [](Rig& r) { r.opt("LimitSwitchPolarity", 1)->click(); }, 20, "AE 4\n", none},
    };
    runGestureCases("A", kPollA, cases);
}

void StepperPagesTest::kroUnknownCodesAndOtherBoardTypeSendNothing() {
    Rig rig("A");
    // None of these codes is a KRO action, so each step sends only the poll. 64 and 70 are the
    // codes the VAKT page's manual move queues.
    for (int16_t code : {1, 21, 49, 62, 64, 70}) {
        rig.post(code);
        QCOMPARE(rig.stepWire(), kPollA);
    }
    // A KRO action while a VAKT is on screen.
    rig.show("B");
    const std::string pollB = rig.stepWire();
    // B's poll is non-empty and has no AA frame, so it differs from A's poll and shows the page
    // switch reached the wire.
    QVERIFY(pollB.find("AA") == std::string::npos && !pollB.empty());
    // 12 is the KRO index + code. With B on screen it is dropped, and the step sends B's poll
    // alone.
    rig.post(12);
    QCOMPARE(rig.stepWire(), pollB);
}

void StepperPagesTest::kroPollShowsLampsAndLabels() {
    Rig rig("A");
    // An empty reply means the simulator took the control command placing A at -1234.
    QCOMPARE(rig.control("place A -1234"), std::string());
    rig.stepWire();
    // The position is split into a magnitude label and a sign label: -1234 shows 1234 and -.
    QCOMPARE(rig.lbl("CurrentPos", 1), QString("1234"));
    QCOMPARE(rig.lbl("CurrentPos", 2), QString("-"));
    // Idle switches are active low: home, limit A and B read high.
    const uint32_t lit = kColourGreen, dark = kColourDarkGreen;
    for (int i = 0; i < 4; ++i) QCOMPARE(rig.lamp("LEDStatus", i), dark);
    QCOMPARE(rig.lamp("LEDMovState", 0), dark);
    QCOMPARE(rig.lamp("LEDMovState", 2), lit);  // counter-clockwise lit at standstill
    QCOMPARE(rig.lamp("LEDMovState", 3), dark);
    QCOMPARE(rig.lamp("LEDLimitSwitch", 2), lit);
    // Enable is active low, and the driver is off at standstill (auto power-down).
    QCOMPARE(rig.lamp("LEDLimitSwitch", 0), lit);

    // Option 0 sends a positive speed, so the counter rises toward zero from -1234.
    rig.type("McMoveConstSpeed", "2000");
    rig.opt("MpMoveConstSpeedDirection", 0)->click();
    rig.cmd("McMove", 3)->click();
    rig.stepWire();
    QCOMPARE(rig.lamp("LEDStatus", 1), lit);     // constant speed
    QCOMPARE(rig.lamp("LEDMovState", 0), lit);   // moving
    QCOMPARE(rig.lamp("LEDMovState", 3), lit);   // clockwise
    QCOMPARE(rig.lamp("LEDMovState", 2), dark);
    QCOMPARE(rig.lamp("LEDLimitSwitch", 0), dark);  // driver enabled while moving
    // The position counts up as the motor turns, and crosses zero to "+".
    QTRY_COMPARE_WITH_TIMEOUT((rig.stepWire(), rig.lbl("CurrentPos", 2)), QString("+"), 10000);
    // Stop, then one step to send it.
    rig.cmd("McMove", 5)->click();
    rig.stepWire();

    // The origin sets the counter: 0 shows "+".
    rig.type("McSetOrigin", "0");
    rig.cmd("McMove", 6)->click();
    // Waits until the moving lamp goes dark, with the motor at rest, then sets the origin again
    // and reads the counter.
    QTRY_COMPARE_WITH_TIMEOUT((rig.stepWire(), rig.lamp("LEDMovState", 0)), dark, 10000);
    rig.cmd("McMove", 6)->click();
    rig.stepWire();
    QCOMPARE(rig.lbl("CurrentPos", 1), QString("0"));
    QCOMPARE(rig.lbl("CurrentPos", 2), QString("+"));
}

void StepperPagesTest::portChangeOnTheBoardQueuesOnePortWrite() {
    Rig rig("A");
    // Someone else writes ports 1 and 3 of the board.
    ctx().Stepper->SetPort("A", kinvora::eBoard_KRO, 0, 5);
    // Takes what the direct write put on the wire, so the later stepWire comparisons hold only a
    // step's own frames.
    rig.takeWire();
    // One main-loop step run directly. Its poll reads port value 5, bits 0 and 2, into the
    // switches and lamps.
    ProcessStep(ctx());
    for (int k = 0; k < 5; ++k) {
        const bool on = k == 0 || k == 2;
        QCOMPARE(rig.chk("PortSwitch", k)->isChecked(), on);
        QCOMPARE(rig.chk("PortSwitch", k)->text(), on ? QString("ON") : QString("OFF"));
        QCOMPARE(rig.lamp("LEDPort", k), on ? kColourRed : kColourDarkRed);
    }
    // Setting the switches from the poll runs their handlers, which queue one port write, code 2.
    QCOMPARE(ctx().PendingAction, int16_t(2));
    // One port write with the switches as the poll left them, then quiet.
    QCOMPARE(rig.stepWire(), "AA 129\nAA 5\n" + kPollA);
    // The write clears the pending code, and the next step sends the poll alone, so the update
    // does not repeat.
    QCOMPARE(ctx().PendingAction, int16_t(0));
    QCOMPARE(rig.stepWire(), kPollA);
}

void StepperPagesTest::portMaskDialog() {
    Rig rig("A");
    // Switch 0 goes on, so the board's port 0 is set before the mask hides it.
    rig.chk("PortSwitch", 0)->click();
    rig.stepWire();
    // Cancel: nothing changes, nothing is queued.
    shelltest::onModal<frmOptMaskPort>([](frmOptMaskPort* d) {
        shelltest::child<QRadioButton>(d, "optIO(1)")->click();
        QTest::keyClick(d, Qt::Key_Escape);
    });
    rig.w<QPushButton>("cmd", "OptPortMask")->click();
    QCOMPARE(ctx().PendingAction, int16_t(0));
    QCOMPARE(kroModel().MaskIOPort(), int16_t(0));
    QVERIFY(!rig.chk("PortSwitch", 0)->isHidden());

    // Mask 5: ports 1 and 3 are inputs.
    shelltest::onModal<frmOptMaskPort>([](frmOptMaskPort* d) {
        shelltest::child<QRadioButton>(d, "optIO(1)")->click();
        // The radio buttons are exclusive, so the last click, optIO(5), is the mask taken.
        shelltest::child<QRadioButton>(d, "optIO(5)")->click();
        shelltest::child<QPushButton>(d, "cmdOK")->click();
    });
    rig.w<QPushButton>("cmd", "OptPortMask")->click();
    QCOMPARE(kroModel().MaskIOPort(), int16_t(5));
    for (int k = 0; k < 5; ++k) {
        // Mask 5 has bits 0 and 2, so those two switches hide. Every switch is left unticked,
        // including switch 0, which was on.
        QCOMPARE(rig.chk("PortSwitch", k)->isHidden(), k == 0 || k == 2);
        QCOMPARE(rig.chk("PortSwitch", k)->isChecked(), false);
    }
    QCOMPARE(ctx().PendingAction, int16_t(2));
    // The write keeps the masked ports as the board has them.
    const std::string wire = rig.stepWire();
    // rfind from position 0 tests a prefix. The written value is 1 because the board's port 0,
    // switched on at the start, is kept even though its switch now shows unticked.
    QVERIFY2(wire.rfind("AA 129\nAA 1\n", 0) == 0, wire.c_str());
}

void StepperPagesTest::tripPointRules() {
    Rig rig("A");
    QCheckBox* off = rig.chk("MpTripPointDisabled");
    QVERIFY(off->isChecked());  // the default: no trip point
    QVERIFY(!rig.txt("MpTripPoint0")->isEnabled());
    QVERIFY(!rig.cmd("MpSet", 7)->isEnabled());

    // Unticking OFF while the field reads "0" makes it "-0" first.
    off->click();
    QCOMPARE(rig.txt("MpTripPoint0")->text(), QString("-0"));
    QVERIFY(rig.txt("MpTripPoint0")->isEnabled());
    QCOMPARE(ctx().PendingAction, int16_t(10));
    // Unticking OFF sends -0 at once, with the closing AX query.
    QCOMPARE(rig.stepWire(), "AT -0\nAX \n" + kPollA);

    // 0 and Enter ticks OFF, disables the field and its Set button and sends OFF once.
    QLineEdit* trip = rig.txt("MpTripPoint0");
    trip->setFocus();
    trip->selectAll();
    QTest::keyClicks(trip, "0");
    QTest::keyClick(trip, Qt::Key_Return);
    QVERIFY(off->isChecked());
    QVERIFY(!trip->isEnabled());
    QVERIFY(!rig.cmd("MpSet", 7)->isEnabled());
    // OFF goes out as AT 0 alone, with no AX.
    QCOMPARE(rig.stepWire(), "AT 0\n" + kPollA);
    QCOMPARE(kroModel().TripPointOFF(), true);

    // Any other value and Enter sends it, and the text is selected for the next one.
    off->click();
    rig.stepWire();
    trip->setFocus();
    trip->selectAll();
    QTest::keyClicks(trip, "-250");
    QTest::keyClick(trip, Qt::Key_Return);
    QCOMPARE(ctx().PendingAction, int16_t(10));
    QCOMPARE(trip->selectedText(), QString("-250"));
    QCOMPARE(rig.stepWire(), "AT -250\nAX \n" + kPollA);
    QCOMPARE(rig.txt("MpTripPoint1")->text(), QString("-250"));
}

void StepperPagesTest::enterSendsWhatWasTyped() {
    Rig rig("A");
    QLineEdit* e = rig.txt("McIndexPlus");
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, "250");
    QTest::keyClick(e, Qt::Key_Return);
    QCOMPARE(ctx().PendingAction, int16_t(12));
    QCOMPARE(e->selectedText(), QString("250"));
    QCOMPARE(rig.stepWire(), "A+ 250\n" + kPollA);

    // A value out of range is refused: nothing queued, the message bar says why.
    QLineEdit* start = rig.txt("MpStartSpeed0");
    start->setFocus();
    start->selectAll();
    // 5 is refused by the start speed field, which accepts 500 in the gesture rows.
    QTest::keyClicks(start, "5");
    QTest::keyClick(start, Qt::Key_Return);
    QCOMPARE(ctx().PendingAction, int16_t(0));

    // Enter in the homing field sets the speed in force locally.
    QLineEdit* homing = rig.txt("MpHomingSpeed0");
    homing->setFocus();
    homing->selectAll();
    QTest::keyClicks(homing, "1200");
    QTest::keyClick(homing, Qt::Key_Return);
    // The homing speed is a local value used by find home, so nothing is queued and the step sends
    // only the poll.
    QCOMPARE(ctx().PendingAction, int16_t(0));
    QCOMPARE(rig.txt("MpHomingSpeed1")->text(), QString("1200"));
    QCOMPARE(kroModel().HomingSpeed(), 1200.0);
    QCOMPARE(rig.stepWire(), kPollA);
}

void StepperPagesTest::arrowRings() {
    Rig rig("A");
    // Each helper focuses a widget, presses the key and returns where the focus landed.
    auto down = [](QWidget* w) {
        w->setFocus();
        QTest::keyClick(w, Qt::Key_Down);
        return QApplication::focusWidget();
    };
    auto up = [](QWidget* w) {
        w->setFocus();
        QTest::keyClick(w, Qt::Key_Up);
        return QApplication::focusWidget();
    };
    // The motion fields form a ring: Down from McSetOrigin wraps to McGoto, and Up goes back.
    QCOMPARE(down(rig.txt("McSetOrigin")), rig.txt("McGoto"));
    QCOMPARE(up(rig.txt("McGoto")), rig.txt("McSetOrigin"));
    // The combo boxes sit in the parameter ring after the deceleration field.
    QCOMPARE(down(rig.txt("MpDec0")), static_cast<QWidget*>(rig.cmb("MpResolution")));
    QCOMPARE(rig.cmb("MpResolution")->currentIndex(), 0);
    QCOMPARE(down(rig.cmb("MpResolution")), static_cast<QWidget*>(rig.cmb("MpMotorType")));
    QCOMPARE(rig.cmb("MpResolution")->currentIndex(), 0);  // the key moved the focus only
    // OFF ticked: the trip place is the OFF box.
    QCOMPARE(down(rig.txt("MpHomingSpeed0")), static_cast<QWidget*>(rig.chk("MpTripPointDisabled")));
    QCOMPARE(up(rig.txt("MpJOGSpeed0")), static_cast<QWidget*>(rig.chk("MpTripPointDisabled")));
    // Unticking OFF enables the trip entry, which then takes the OFF box's place between homing
    // speed and JOG speed.
    rig.chk("MpTripPointDisabled")->click();
    QCOMPARE(down(rig.txt("MpHomingSpeed0")), rig.txt("MpTripPoint0"));
    QCOMPARE(down(rig.txt("MpTripPoint0")), rig.txt("MpJOGSpeed0"));
    QCOMPARE(up(rig.txt("MpTripPoint0")), rig.txt("MpHomingSpeed0"));
}

void StepperPagesTest::invertQueuesOnceAndStaysUnticked() {
    Rig rig("A");
    QCheckBox* invert = rig.chk("InvertTrip");
    // The box is a trigger: the click queues code 3 and the page unticks it at once, so the step
    // sends AA 64 once.
    invert->click();
    QVERIFY(!invert->isChecked());
    QCOMPARE(ctx().PendingAction, int16_t(3));
    QCOMPARE(rig.stepWire(), "AA 64\n" + kPollA);
}

void StepperPagesTest::helpTexts() {
    Rig rig("A");
    // Each help button puts its field's lines on the message bar as a timed message of 5000 ms.
    // The second line is empty when a field has none.
    rig.cmd("MpHelp", 7)->click();
    QCOMPARE(ctx().msgBar.MsgLine1, QString::fromUtf8("The valid range for <Trip point> field is \xC2\xB1" "8.338.607."));
    QCOMPARE(ctx().msgBar.MsgLine2,
             QString("The -0 value correspond to Trip 0 position. / The 0 value correspond to Trip OFF."));
    QVERIFY(ctx().msgBar.MsgActive && ctx().msgBar.MsgTimed);
    QCOMPARE(ctx().msgBar.MsgDurationMs, 5000.0f);
    rig.cmd("MpHelp", 5)->click();
    QCOMPARE(ctx().msgBar.MsgLine1, QString("The valid range for <Divisor factor> field is 0 to 255."));
    QCOMPARE(ctx().msgBar.MsgLine2, QString());
    rig.cmd("McHelp", 3)->click();
    QCOMPARE(ctx().msgBar.MsgLine1, QString("The valid range for <Constant speed> field is 18 to 23.000."));
    // Help buttons only show text and queue no action.
    QCOMPARE(ctx().PendingAction, int16_t(0));
}

void StepperPagesTest::motorTypeChoice() {
    Rig rig("A");
    // A slew speed of 6000 is put in force first, so the RPM label has a value to scale.
    rig.type("MpSlewSpeed0", "6000");
    rig.cmd("MpSet", 2)->click();
    rig.stepWire();
    // Index 3 is the 24 step/rev entry. Choosing it updates the in-force box, the model and the
    // RPM label locally.
    rig.cmb("MpMotorType")->setCurrentIndex(3);
    QCOMPARE(rig.cmb("MpMotorType")->currentText(), QString("24  step/rev"));
    QCOMPARE(rig.txt("MpMotorType1")->text(), QString("24"));
    QCOMPARE(rig.lbl("RPMCalculate", 1), QString("15000.0"));  // 6000 / 24 x 60
    QCOMPARE(kroModel().MotorType(), int16_t(24));
    QCOMPARE(ctx().PendingAction, int16_t(0));
    QCOMPARE(rig.stepWire(), kPollA);  // nothing sent
}

namespace {

// A board that answers the parameter query with a text of the test's and
// leaves everything else to the board it wraps.
class QueryOverride : public kinvora::sim::Board {
public:
    // The base Board takes the inner board's model before inner is moved into inner_, since base
    // initialisation runs first.
    explicit QueryOverride(std::unique_ptr<kinvora::sim::Board> inner) : Board(inner->model()), inner_(std::move(inner)) {}
    std::string handle(char command, const std::string& params, kinvora::sim::SimTime now) override {
        // Copies the address on each call, so the inner board answers under whatever address the
        // net gave the wrapper.
        inner_->setAddress(address());
        // Only 'X' with a non-empty answer is overridden. Every other command, and 'X' when answer
        // is empty, goes to the inner board.
        if (command == 'X' && !answer.empty()) return answer;
        return inner_->handle(command, params, now);
    }
    // Control commands pass straight through.
    bool control(const std::vector<std::string>& words, kinvora::sim::SimTime now) override {
        return inner_->control(words, now);
    }
    // Text returned for 'X'; empty means no override.
    std::string answer;

private:
    std::unique_ptr<kinvora::sim::Board> inner_;
};

}  // namespace

void StepperPagesTest::queryAnswerOfThreeFields() {
    // Same chain layout, KRO at A and VAKT at B on RS232, but the KRO's query answer is fixed to
    // three fields.
    auto net = std::make_unique<kinvora::sim::Net>(kinvora::sim::Wiring::RS232);
    auto kro = std::make_unique<QueryOverride>(kinvora::sim::makeBoard("KRO"));
    kro->answer = "10 200 3000";
    net->addBoard(std::move(kro));
    net->addBoard(kinvora::sim::makeBoard("VAKT"));
    Rig rig("A", kinvora::test::startSim(std::move(net)));
    rig.chk("MpTripPointDisabled")->click();
    rig.type("MpTripPoint0", "500");
    rig.cmd("MpSet", 7)->click();
    rig.stepWire();
    // The three-field answer leaves the in-force trip point at 0, though 500 was sent.
    QCOMPARE(rig.txt("MpTripPoint1")->text(), QString("0"));  // unchanged
    rig.type("MpSlewSpeed0", "2500");
    rig.cmd("MpSet", 2)->click();
    rig.stepWire();
    // The slew box shows the answer's third field, 3000, not the typed 2500.
    QCOMPARE(rig.txt("MpSlewSpeed1")->text(), QString("3000"));
}

// Both pages grabbed with the motor running (to KINVORA_SHOTS when set): the
// page is on screen, its status shows the move.
void StepperPagesTest::bothPagesWhileTheMotorMoves() {
    const QString shots = qEnvironmentVariable("KINVORA_SHOTS");
    Rig rig("A");
    // The same move runs on the KRO page and then the VAKT page, each shown in turn.
    for (const char* address : {"A", "B"}) {
        rig.show(address);
        rig.type("McMoveConstSpeed", "3000");
        rig.opt("MpMoveConstSpeedDirection", 0)->click();
        rig.cmd("McMove", 3)->click();
        // Steps until the position passes 100, so the grab shows a running motor.
        QTRY_COMPARE_WITH_TIMEOUT((rig.stepWire(), rig.lbl("CurrentPos", 1).toInt() > 100), true, 10000);
        QCOMPARE(rig.lamp("LEDMovState", 0), kColourGreen);
        QCOMPARE(rig.main->pages()->currentWidget(), rig.page());
        const QImage image = rig.main->grab().toImage();
        QVERIFY(!image.isNull());
        // Files are named by the board kind in lower case.
        if (!shots.isEmpty())
            QVERIFY(image.save(QStringLiteral("%1/stepper_%2.png").arg(shots, rig.kind().toLower())));
        // Stopped so the next page starts from rest.
        rig.cmd("McMove", 5)->click();
        rig.stepWire();
    }
}

// Every setting the models place on a page comes back from it unchanged:
// each row's entry control and values-in-force box exist on the real page,
// take the value in range and give it back.
void StepperPagesTest::settingsRoundTripThroughTheRealPages() {
    Rig rig("A");
    // Setters shared by both models; each model then adds its own.
    auto common = [](StepperModel& m) {
        m.setStartSpeed(500);
        m.setSlewSpeed(6000);
        m.setAccRampSlope(3);
        m.setDecRampSlope(4);
        m.setMotorType(24);
        m.setHomingSpeed(900);
        m.setTripPoint(-123);
        m.setTripPointOFF(false);
        m.setGotoPosition(5);
        m.setIndexPlus(6);
        m.setIndexMinus(7);
        m.setConstantSpeed(800);
        m.setConstantSpeedDirectionCW(true);
        m.setFindHomeDirectionCW(true);
        m.setSetOrigin(-9);
        m.setEnablePolarity(true);
        m.setAutoPowerDown(true);
        m.setLimitSwitchPolarity(true);
    };
    {
        // m fills the page and back reads it back, both on the same context.
        CKRO m(ctx()), back(ctx());
        common(m);
        m.setJogSpeed(60);
        m.setDivisorFactor(2);
        m.setResolution(1);
        m.Properties_to_GUI(true, true);
        // Reading the page into a fresh model and comparing all setting values shows that each
        // setting has a control carrying it both ways.
        back.GUI_to_Properties();
        QCOMPARE(settingValues(back.settings()), settingValues(m.settings()));
        QCOMPARE(rig.txt("MpJOGSpeed0")->text(), QString("60"));
        QCOMPARE(rig.txt("MpMotorType1")->text(), QString("24"));
        // 6000 slew at 24 step/rev gives 6000 / 24 x 60 = 15000.0.
        QCOMPARE(rig.lbl("RPMCalculate", 1), QString("15000.0"));
    }
    // Switches the screen to B so the VAKT model fills the VAKT page.
    rig.show("B");
    {
        CVAKT m(ctx()), back(ctx());
        common(m);
        m.setOnGULType(1);
        m.setResolution(2);
        m.setManualSpeed(3000);
        m.setSlewSpeed(40000);
        m.Properties_to_GUI(true, true);
        // GUL type 1 leaves three resolutions in the list, as in the logic test's refill.
        QCOMPARE(rig.cmb("MpResolution")->count(), 3);
        back.GUI_to_Properties();
        back.setIOPort(m.IOPort());  // the port is not read from the page
        QCOMPARE(settingValues(back.settings()), settingValues(m.settings()));
        QCOMPARE(rig.txt("McManualSpeed")->text(), QString("3000"));
    }
    // Clears any action the page's handlers queued while the models filled it.
    ctx().PendingAction = 0;
}

QTEST_MAIN(StepperPagesTest)
#include "tst_pages_stepper.moc"
