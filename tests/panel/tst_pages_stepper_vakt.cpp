// The VAKT page end to end: real widgets driven by name, the main loop's
// step and a simulated chain (KRO at A, VAKT at B) on port 1.
#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <functional>

#include "StepperPageRig.h"

using namespace stepperpages;

namespace {

// Exercises the VAKT page at address B through the shared rig, checking it end to end. Each test
// builds a Rig on a board address, works the page's named widgets by typing, clicking, pressing or
// sending keys, and then calls stepWire to run one main-loop step and capture what went down the
// wire. An action first queues a code in ctx().PendingAction, and the step sends it. The poll in
// kPollB follows on every step that shows page B, so each expected wire is the action's text
// followed by kPollB. vaktModel reads the board model at B, and the tests check its fields after
// the step.
const std::string kPollB = "B] \nB^ \nBA 129\nBZ \nB] \n";

// Relies on the board at "B" being the VAKT of the simulated chain, since static_cast checks no
// type.
CVAKT& vaktModel() { return *static_cast<CVAKT*>(Boards.Item("B")); }

}  // namespace

class StepperVAKTPageTest : public QObject {
    Q_OBJECT
private slots:
    // Clears the message bar, so the argument-error checks see only what the current test
    // produced.
    void init() { ctx().msgBar.reset(); }
    void vaktGesturesQueueAndExecutorSends();
    void speedsAboveTheTopAreSentAsTheTop();
    void argumentErrorsDropTheActionAndTellWhy();
    void manualMoveReleasedDuringItsTransactionStopsOnce();
    void manualMoveReleasedAfterItsTransaction();
    void heldSpaceQueuesOneMove();
    void driveTypeList();
    void constantSpeedDirectionOnTheMotor();
    void vaktPollLampsAndLabels();
};

void StepperVAKTPageTest::vaktGesturesQueueAndExecutorSends() {
    auto none = [](Rig&) {};
    // Each case gives a name, the gesture, the action code it must queue, the command text
    // expected on the wire and checks to run after the step. Code 64 is the stop, as the
    // manual-move tests also show when a release queues it. runGestureCases plays the cases on
    // board B with kPollB as the poll.
    const std::vector<GestureCase> cases = {
        {"port switch", [](Rig& r) { r.chk("PortSwitch", 0)->click(); }, 52, "BH 1\n",
         [](Rig& r) {
             QCOMPARE(r.chk("PortSwitch", 0)->text(), QString("ON"));
             QCOMPARE(vaktModel().IOPort(), int16_t(1));
         }},
        {"start speed", [](Rig& r) { r.type("MpStartSpeed0", "900"); r.cmd("MpSet", 0)->click(); }, 54,
         "BI 900\nBX \n",
         [](Rig& r) {
             QCOMPARE(r.txt("MpStartSpeed1")->text(), QString("900"));
             QCOMPARE(vaktModel().StartSpeed(), 900.0);
         }},
        {"slew speed and RPM", [](Rig& r) { r.type("MpSlewSpeed0", "20000"); r.cmd("MpSet", 1)->click(); }, 55,
         "BV 20000\nBX \n",
         [](Rig& r) {
             QCOMPARE(r.txt("MpSlewSpeed1")->text(), QString("20000"));
             QCOMPARE(vaktModel().SlewSpeed(), 20000.0);
             QCOMPARE(r.lbl("RPMCalculate", 1), QString("3000.0"));
         }},
        {"ramp slopes",
         [](Rig& r) {
             r.type("MpAcc0", "9");
             r.type("MpDec0", "11");
             r.cmd("MpSet", 2)->click();
         },
         56, "BK 9\nBK 139\nBX \n",
         [](Rig& r) {
             QCOMPARE(r.txt("MpDec1")->text(), QString("11"));
             QCOMPARE(vaktModel().AccRampSlope(), int16_t(9));
             QCOMPARE(vaktModel().DecRampSlope(), int16_t(11));
         }},
        // GUL-A's list starts at the half step: index 3 (1/16) is step size 4, selector 3.
        {"resolution on GUL-A", [](Rig& r) { r.cmb("MpResolution")->setCurrentIndex(3); r.cmd("MpSet", 3)->click(); },
         57, "BA 3\n",
         [](Rig& r) {
             QCOMPARE(r.txt("MpResolution1")->text(), QString("3"));
             QCOMPARE(vaktModel().Resolution(), int16_t(3));
         }},
        {"trip point 500",
         [](Rig& r) {
             // The click on the disable box frees the trip point, so after the Set the model
             // reports TripPointOFF as false.
             r.chk("MpTripPointDisabled")->click();
             r.type("MpTripPoint0", "500");
             r.cmd("MpSet", 5)->click();
         },
         58, "BT 500\nBX \n",
         [](Rig& r) {
             QCOMPARE(r.txt("MpTripPoint1")->text(), QString("500"));
             QCOMPARE(vaktModel().TripPointOFF(), false);
             QCOMPARE(vaktModel().TripPoint(), 500.0);
         }},
        {"go to", [](Rig& r) { r.type("McGoto", "1000"); r.cmd("McMove", 0)->click(); }, 59, "BR 1000\n",
         [](Rig&) { QCOMPARE(vaktModel().GotoPosition(), 1000.0); }},
        {"index +", [](Rig& r) { r.type("McIndexPlus", "30"); r.cmd("McMove", 1)->click(); }, 60, "B+ 30\n",
         [](Rig&) { QCOMPARE(vaktModel().IndexPlus(), 30.0); }},
        {"index -", [](Rig& r) { r.type("McIndexMinus", "31"); r.cmd("McMove", 2)->click(); }, 61, "B- 31\n",
         [](Rig&) { QCOMPARE(vaktModel().IndexMinus(), 31.0); }},
        {"constant speed, option 1",
         [](Rig& r) {
             r.type("McMoveConstSpeed", "8000");
             r.opt("MpMoveConstSpeedDirection", 1)->click();
             r.cmd("McMove", 3)->click();
         },
         62, "BM -8000\n",
         [](Rig&) {
             QCOMPARE(vaktModel().ConstantSpeed(), 8000.0);
             QCOMPARE(vaktModel().ConstantSpeedDirectionCW(), true);
         }},
        {"find home, option 0",
         [](Rig& r) {
             // Option 0 goes out as direction flag 1 and reads back as clockwise. The 800 is the
             // homing speed already in force, since this gesture types none.
             r.opt("MpHomingDirection", 0)->click();
             r.cmd("McMove", 4)->click();
         },
         63, "BF 800 1\n",
         [](Rig&) {
             QCOMPARE(vaktModel().HomingSpeed(), 800.0);
             QCOMPARE(vaktModel().FindHomeDirectionCW(), true);
         }},
        {"stop", [](Rig& r) { r.cmd("McMove", 5)->click(); }, 64, "B@ \n", none},
        {"set origin", [](Rig& r) { r.type("McSetOrigin", "-7"); r.cmd("McMove", 6)->click(); }, 65, "BO -7\n",
         [](Rig&) { QCOMPARE(vaktModel().SetOrigin(), -7.0); }},
        {"enable polarity high", [](Rig& r) { r.opt("EnablePolarity", 1)->click(); }, 66, "BE 2\n",
         [](Rig&) { QCOMPARE(vaktModel().EnablePolarity(), true); }},
        {"auto power-down off", [](Rig& r) { r.chk("AutoPowerDown")->click(); }, 67, "BE 1\n",
         [](Rig&) { QCOMPARE(vaktModel().AutoPowerDown(), true); }},
        {"limit switches high", [](Rig& r) { r.opt("LimitSwitchPolarity", 1)->click(); }, 68, "BE 4\n",
         [](Rig&) { QCOMPARE(vaktModel().LimitSwitchPolarity(), true); }},
    };
    // A false return means a case has already failed, so the check on page A is skipped.
    if (!runGestureCases("B", kPollB, cases)) return;
    // A VAKT action while the KRO is on screen sends nothing.
    Rig rig("A");
    // With the KRO at A on screen, the poll on its own is the baseline wire.
    const std::string pollA = rig.stepWire();
    // Codes 59 (go to), 64 (stop) and 70 (manual +) are all VAKT actions. Posting each one must
    // leave the wire equal to the baseline.
    for (int16_t code : {59, 64, 70}) {
        rig.post(code);
        QCOMPARE(rig.stepWire(), pollA);
    }
}

void StepperVAKTPageTest::speedsAboveTheTopAreSentAsTheTop() {
    Rig rig("B");
    // 51150 is above the top. The Set sends 51000 and writes 51000 back into the field and into
    // the model.
    rig.type("MpStartSpeed0", "51150");
    rig.cmd("MpSet", 0)->click();
    QCOMPARE(rig.stepWire(), "BI 51000\nBX \n" + kPollB);
    QCOMPARE(rig.txt("MpStartSpeed0")->text(), QString("51000"));
    QCOMPARE(vaktModel().StartSpeed(), 51000.0);
    // Homing sends the speed in force, held to the top as well.
    rig.type("MpHomingSpeed0", "51200");
    rig.cmd("MpSet", 4)->click();  // local: nothing queued
    QCOMPARE(ctx().PendingAction, int16_t(0));
    QCOMPARE(rig.txt("MpHomingSpeed1")->text(), QString("51200"));
    // Find home uses the stored 51200, held to 51000. Only the prefix is compared, because the
    // direction flag follows it.
    rig.cmd("McMove", 4)->click();
    const std::string wire = rig.stepWire();
    QVERIFY2(wire.rfind("BF 51000 ", 0) == 0, wire.c_str());
}

void StepperVAKTPageTest::argumentErrorsDropTheActionAndTellWhy() {
    struct Case {
        const char* field;
        const char* text;
        std::function<QPushButton*(Rig&)> button;
    };
    // 37 is refused for start, slew and constant speed. For constant speed 51100 is refused too,
    // whereas a start speed of 51150 is held to the top instead.
    const std::vector<Case> cases = {
        {"MpStartSpeed0", "37", [](Rig& r) { return r.cmd("MpSet", 0); }},
        {"MpSlewSpeed0", "37", [](Rig& r) { return r.cmd("MpSet", 1); }},
        {"McMoveConstSpeed", "37", [](Rig& r) { return r.cmd("McMove", 3); }},
        {"McMoveConstSpeed", "51100", [](Rig& r) { return r.cmd("McMove", 3); }},
    };
    for (const Case& c : cases) {
        // A fresh rig and a cleared bar for each case, so each message belongs to its own case.
        Rig rig("B");
        ctx().msgBar.reset();
        rig.type(c.field, c.text);
        c.button(rig)->click();
        QCOMPARE(rig.stepWire(), kPollB);  // nothing sent for the action
        // The refusal shows as a timed message lasting 5000 ms that names the parameter.
        QVERIFY2(ctx().msgBar.MsgLine1.startsWith("The parameter <"), qPrintable(ctx().msgBar.MsgLine1));
        QVERIFY(ctx().msgBar.MsgActive && ctx().msgBar.MsgTimed);
        QCOMPARE(ctx().msgBar.MsgDurationMs, 5000.0f);
        // The page goes on: the next action runs.
        rig.cmd("McMove", 5)->click();
        QCOMPARE(rig.stepWire(), "B@ \n" + kPollB);
    }
}

void StepperVAKTPageTest::manualMoveReleasedDuringItsTransactionStopsOnce() {
    Rig rig("B");
    rig.type("McManualSpeed", "1500");
    QPushButton* plus = rig.cmd("McMove", 8);
    // The press alone queues code 70 and sets bMovPress, before any step has run.
    QTest::mousePress(plus, Qt::LeftButton);
    QVERIFY(ctx().bMovPress);
    QCOMPARE(ctx().PendingAction, int16_t(70));
    // The answer takes a while; the operator lets go while the step waits for it.
    QCOMPARE(rig.control("fault delay 0.2"), std::string());
    // A zero-time timer runs the release from the event loop while stepWire waits for the answer,
    // not before the step starts.
    QTimer::singleShot(0, plus, [plus] { QTest::mouseRelease(plus, Qt::LeftButton); });
    const std::string wire = rig.stepWire();
    QCOMPARE(rig.control("fault clear"), std::string());
    QVERIFY(!ctx().bMovPress);
    QCOMPARE(ctx().PendingAction, int16_t(0));  // the stop it queued went with the step
    // One wire carries the manual move, the stop queued by the release and a single poll.
    QCOMPARE(wire, "Bm 1500\nB@ \n" + kPollB);
    // The next step has only the poll left to send, so the stop went out once.
    QCOMPARE(rig.stepWire(), kPollB);
}

void StepperVAKTPageTest::manualMoveReleasedAfterItsTransaction() {
    Rig rig("B");
    QPushButton* minus = rig.cmd("McMove", 7);
    QTest::mousePress(minus, Qt::LeftButton);
    QCOMPARE(ctx().PendingAction, int16_t(69));
    // With no manual speed typed, the minus move goes out as -800.
    QCOMPARE(rig.stepWire(), "Bm -800\n" + kPollB);
    QTest::mouseRelease(minus, Qt::LeftButton);
    // A release after the step queues the stop (64) for the next step.
    QCOMPARE(ctx().PendingAction, int16_t(64));
    QCOMPARE(rig.stepWire(), "B@ \n" + kPollB);
    // A click of either queues nothing of its own beyond its press and release.
    rig.cmd("McMove", 8)->click();
    QCOMPARE(ctx().PendingAction, int16_t(64));
    QVERIFY(!ctx().bMovPress);
}

void StepperVAKTPageTest::heldSpaceQueuesOneMove() {
    Rig rig("B");
    QPushButton* plus = rig.cmd("McMove", 8);
    plus->setFocus();
    QTest::keyPress(plus, Qt::Key_Space);
    QCOMPARE(ctx().PendingAction, int16_t(70));
    // Cleared by hand, so any code queued by the repeats would show.
    ctx().PendingAction = 0;
    for (int i = 0; i < 5; ++i) {
        // The final true marks the event as auto-repeat. Five repeats must queue nothing.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
        QApplication::sendEvent(plus, &repeat);
    }
    QCOMPARE(ctx().PendingAction, int16_t(0));
    QTest::keyRelease(plus, Qt::Key_Space);
    // Releasing the key queues the stop, as a mouse release does.
    QCOMPARE(ctx().PendingAction, int16_t(64));
    QVERIFY(!ctx().bMovPress);
}

void StepperVAKTPageTest::driveTypeList() {
    Rig rig("B");
    QComboBox* gul = rig.cmb("MpOnGULType");
    QComboBox* res = rig.cmb("MpResolution");
    // GUL type 0 offers 14 resolutions. Switching to type 1 leaves 3 and resets the selection to
    // index 0, dropping the earlier index 5.
    QCOMPARE(res->count(), 14);
    res->setCurrentIndex(5);
    gul->setCurrentIndex(1);
    QCOMPARE(res->count(), 3);
    QCOMPARE(res->currentIndex(), 0);
    QCOMPARE(res->itemText(2), QString("2 - 1/4"));
    QCOMPARE(vaktModel().OnGULType(), int16_t(1));
    // GUL-B: index 2 is the quarter step, as the board's own selector.
    res->setCurrentIndex(2);
    rig.cmd("MpSet", 3)->click();
    const std::string wire = rig.stepWire();
    QCOMPARE(wire, "BA 2\n" + kPollB);
    // Back on type 0 the full list returns. Switching type sends nothing by itself.
    gul->setCurrentIndex(0);
    QCOMPARE(res->count(), 14);
    QCOMPARE(res->itemText(13), QString("13 - 1/250"));
    QCOMPARE(vaktModel().OnGULType(), int16_t(0));
    QCOMPARE(rig.stepWire(), kPollB);  // nothing sent
}

// Option (1) of the constant-speed pair shows the counter-clockwise arrow: the
// speed goes out negative and the motor turns counter-clockwise, counting down,
// while the model records the move as clockwise.
void StepperVAKTPageTest::constantSpeedDirectionOnTheMotor() {
    Rig rig("B");
    rig.type("McMoveConstSpeed", "5000");
    rig.opt("MpMoveConstSpeedDirection", 1)->click();
    rig.cmd("McMove", 3)->click();
    // This step sends the constant-speed move; its wire is not checked.
    rig.stepWire();
    // QTRY re-evaluates the comma expression until the sign label reads "-" or 10000 ms pass. Each
    // pass steps the loop once and then reads the label.
    QTRY_COMPARE_WITH_TIMEOUT((rig.stepWire(), rig.lbl("CurrentPos", 2)), QString("-"), 10000);
    QCOMPARE(rig.lamp("LEDMovState", 2), kColourGreen);  // Rotation CCW
    QCOMPARE(rig.lamp("LEDMovState", 3), kColourDarkGreen);
    QCOMPARE(vaktModel().ConstantSpeedDirectionCW(), true);
    // Stops the motor and steps once, so the stop goes out before the rig goes away.
    rig.cmd("McMove", 5)->click();
    rig.stepWire();
}

void StepperVAKTPageTest::vaktPollLampsAndLabels() {
    Rig rig("B");
    // "place B 777" sets the simulated position of B; the empty reply marks success.
    QCOMPARE(rig.control("place B 777"), std::string());
    rig.stepWire();
    QCOMPARE(rig.lbl("CurrentPos", 1), QString("777"));
    QCOMPARE(rig.lbl("CurrentPos", 2), QString("+"));
    // The port lamp is dark red before the switch and red after the click and one step.
    QCOMPARE(rig.lamp("LEDPort", 0), kColourDarkRed);
    rig.chk("PortSwitch", 0)->click();
    rig.stepWire();
    QCOMPARE(rig.lamp("LEDPort", 0), kColourRed);
    QCOMPARE(rig.lamp("LEDLimitSwitch", 1), kColourGreen);  // home switch idle, active low
    QCOMPARE(rig.control("place B 0"), std::string());
    rig.stepWire();
    QCOMPARE(rig.lamp("LEDLimitSwitch", 1), kColourDarkGreen);  // on the home switch
    QCOMPARE(rig.lbl("CurrentPos", 1), QString("0"));
}

QTEST_MAIN(StepperVAKTPageTest)
#include "tst_pages_stepper_vakt.moc"
