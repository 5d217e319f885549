// The stepper pages' gestures in StepperPageLogic, through fake pages and no
// main window: the action codes they queue, what they change on the page and
// in the model of the board on screen.
#include <QtTest>

#include "ModelTestSupport.h"
#include "models/Boards.h"
#include "models/CKRO.h"
#include "models/CVAKT.h"
#include "pages/StepperPageLogic.h"
#include "pages/modKRO.h"
#include "pages/modVAKT.h"

using V = StepperView;

// Tests StepperPageLogic on its own against fake pages. Each test builds a Screen with a KRO at A
// and a VAKT at B in Boards, selects one, binds the logic to that board's fake page, then calls
// gesture handlers directly. Checks read ctx().PendingAction for the queued code, the fake page's
// boxes, checks and lists, and the model of the board on screen. Where a handler's change to the
// page would fire another handler in Qt, the test wires the fake's onChange to that handler by
// hand.
class StepperPageLogicTest : public QObject {
    Q_OBJECT

    // A KRO at A and a VAKT at B, one of them on screen, and its page's logic.
    struct Screen {
        // Both fake pages are members. page points at the one matching the chosen kind, and the
        // logic takes that kind's table.
        explicit Screen(bool vakt)
            : logic(ctx(), vakt ? modVAKT::Table().kind : modKRO::Table().kind),
              page(vakt ? static_cast<StepperView*>(&vaktPage) : &kroPage) {
            // Starts from an empty board list so each test gets fresh models. SelectedBoard then
            // picks index 1 for A or 2 for B.
            Boards.RemoveAll();
            auto kro = std::make_unique<CKRO>(ctx());
            kro->setBoardAddress("A");
            Boards.Add("A", std::move(kro));
            auto v = std::make_unique<CVAKT>(ctx());
            v->setBoardAddress("B");
            Boards.Add("B", std::move(v));
            ctx().ResetRunState();
            ctx().SelectedBoard = vakt ? BoardSel{2, " B"} : BoardSel{1, " A"};
            // Handlers act only once bound, as motorTypeIntoPageAndModelOnceBound shows.
            logic.bindView(page);
            logic.setBound(true);
        }
        // Clears Boards so no model outlives the test.
        ~Screen() { Boards.RemoveAll(); }
        CKRO& kro() { return static_cast<CKRO&>(*Boards.Item("A")); }
        CVAKT& vakt() { return static_cast<CVAKT&>(*Boards.Item("B")); }

        StepperPageLogic logic;
        FakeStepperPage<KROView> kroPage;
        FakeStepperPage<VAKTView> vaktPage;
        StepperView* page;
    };

private slots:
    void setButtonsQueueTheirCodes_data() {
        QTest::addColumn<bool>("vakt");
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("code");
        // KRO: JOG, start, slew, Acc/Dec, resolution, divisor; VAKT: start, slew, Acc/Dec, resolution.
        const int kro[] = {4, 5, 6, 7, 8, 9};
        for (int i = 0; i < 6; ++i) QTest::addRow("KRO Set(%d)", i) << false << i << kro[i];
        const int vakt[] = {54, 55, 56, 57};
        for (int i = 0; i < 4; ++i) QTest::addRow("VAKT Set(%d)", i) << true << i << vakt[i];
        // Trip point Set is button 7 on KRO and 5 on VAKT. Button 8 on KRO is past the buttons and
        // queues nothing.
        QTest::newRow("KRO trip point") << false << 7 << 10;
        QTest::newRow("VAKT trip point") << true << 5 << 58;
        QTest::newRow("outside the buttons") << false << 8 << 0;
    }
    void setButtonsQueueTheirCodes() {
        QFETCH(bool, vakt);
        QFETCH(int, button);
        QFETCH(int, code);
        Screen s(vakt);
        // A non-zero trip text keeps the trip button on its sending path, since 0 would tick OFF
        // instead.
        s.page->setBoxText(V::MpTripPoint0, "1200");
        s.logic.Set(button);
        QCOMPARE(ctx().PendingAction, int16_t(code));
    }

    void tripPointZeroTicksOffInsteadOfSending() {
        Screen s(false);
        // Stands in for the checkbox signal: when the fake reports the OFF box changed, the
        // logic's handler runs as Qt would run it.
        s.kroPage.onChange = [&](const QString& what) {
            if (what == QString("check %1").arg(V::MpTripPointDisabled))
                s.logic.TripOffChanged(s.kroPage.isChecked(V::MpTripPointDisabled));
        };
        s.page->setBoxText(V::MpTripPoint0, "0");
        s.logic.Set(7);
        QVERIFY(s.page->isChecked(V::MpTripPointDisabled));
        QVERIFY(!s.kroPage.tripEntryEnabled);
        QCOMPARE(ctx().PendingAction, int16_t(10));  // sent by the OFF box's change

        // Untick: the field comes back with "-0" (trip at position 0), sent again.
        ctx().PendingAction = 0;
        // setChecked fires onChange, so TripOffChanged(false) restores the entry with -0 and
        // queues code 10 again.
        s.page->setChecked(V::MpTripPointDisabled, false);
        QVERIFY(s.kroPage.tripEntryEnabled);
        QCOMPARE(s.page->boxText(V::MpTripPoint0), QString("-0"));
        QCOMPARE(ctx().PendingAction, int16_t(10));
    }

    void homingSpeedCopiedIntoPageAndKRO() {
        Screen s(false);
        s.page->setBoxText(V::MpHomingSpeed0, "950");
        // Button 6 copies the homing entry into the in-force box and the KRO model.
        s.logic.Set(6);
        QCOMPARE(s.page->boxText(V::MpHomingSpeed1), QString("950"));
        QCOMPARE(s.kro().HomingSpeed(), 950.0);
        QCOMPARE(ctx().PendingAction, int16_t(0));  // a local copy: nothing to send
    }

    void enterSendsWhatTheBoxAccepts_data() {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("selected");
        QTest::newRow("go to") << int(V::McGoto) << "1000" << 11 << true;
        QTest::newRow("index +") << int(V::McIndexPlus) << "10" << 12 << true;
        QTest::newRow("set origin") << int(V::McSetOrigin) << "-5" << 17 << true;
        QTest::newRow("acceleration") << int(V::MpAcc0) << "20" << 7 << true;
        QTest::newRow("deceleration") << int(V::MpDec0) << "20" << 7 << true;
        QTest::newRow("divisor") << int(V::MpDivisorFactor0) << "3" << 9 << true;
        QTest::newRow("trip point") << int(V::MpTripPoint0) << "77" << 10 << true;
        QTest::newRow("out of range") << int(V::McGoto) << "9999999999" << 0 << false;
        QTest::newRow("no number") << int(V::McGoto) << "ten" << 0 << false;
    }
    void enterSendsWhatTheBoxAccepts() {
        QFETCH(int, box);
        QFETCH(QString, typed);
        QFETCH(int, code);
        QFETCH(bool, selected);
        Screen s(false);
        // Each box gets a range of ±8338607, so 9999999999 falls outside it, and ten is no number.
        s.kroPage.ranges[box] = {-8338607, 8338607};
        s.kroPage.boxes[box].text = typed;  // typed, not yet taken by the box
        s.logic.Enter(V::Box(box));
        QCOMPARE(ctx().PendingAction, int16_t(code));
        // Accepted text is left selected for the next entry; refused text is not.
        QCOMPARE(s.kroPage.selected.contains(box), selected);
    }

    void portSwitchShowsItsStateAndWritesThePorts() {
        Screen s(false);
        // Each change rewrites the switch text and queues the port write, code 2.
        s.logic.PortSwitchChanged(2, true);
        QCOMPARE(s.kroPage.portText[2], QString("ON"));
        QCOMPARE(ctx().PendingAction, int16_t(2));
        s.logic.PortSwitchChanged(2, false);
        QCOMPARE(s.kroPage.portText[2], QString("OFF"));
    }

    void invertIsATriggerTakenBackAtOnce() {
        Screen s(false);
        s.kroPage.onChange = [&](const QString& what) {
            if (what == QString("check %1").arg(V::Invert)) s.logic.InvertChanged(s.kroPage.isChecked(V::Invert));
        };
        s.kroPage.checks[V::Invert] = true;  // the operator's tick
        // The logic unticks the box, which runs InvertChanged(false) through onChange.
        // PendingAction still reads 3 afterwards.
        s.logic.InvertChanged(true);
        QVERIFY(!s.page->isChecked(V::Invert));
        QCOMPARE(ctx().PendingAction, int16_t(3));
    }

    void motorTypeIntoPageAndModelOnceBound() {
        Screen s(false);
        s.page->setBoxText(V::MpSlewSpeed1, "1000");
        // While unbound the choice is ignored, and the box stays empty.
        s.logic.setBound(false);
        s.logic.MotorTypeChosen(1);
        QCOMPARE(s.page->boxText(V::MpMotorType1), QString());
        s.logic.setBound(true);
        s.logic.MotorTypeChosen(1);  // "200 step/rev"
        QCOMPARE(s.page->boxText(V::MpMotorType1), QString("200"));
        QCOMPARE(s.kro().MotorType(), int16_t(200));
        // 1000 slew at 200 step/rev gives 1000 / 200 x 60 = 300.0.
        QCOMPARE(s.kroPage.label(V::RPMCalculate, 1), QString("300.0"));
    }

    void gulTypeRefillsTheResolutionsAndTellsTheModel() {
        Screen s(true);
        // With the change enabled, GUL type 1 refills the resolution list with 3 entries and
        // stores the type in the model.
        s.vakt().setOnGULTypeChangeEnabled(true);
        s.vaktPage.lists[V::MpOnGULType].setCurrentIndex(1);
        s.logic.GULTypeChosen(1);
        QCOMPARE(s.page->listCount(V::MpResolution), 3);
        QCOMPARE(s.vakt().OnGULType(), int16_t(1));
        s.vaktPage.lists[V::MpOnGULType].setCurrentIndex(0);
        s.vakt().setOnGULTypeChangeEnabled(false);  // while the model fills the page
        // Type 0 refills the list to 14 entries, but with the change disabled the model keeps 1.
        s.logic.GULTypeChosen(0);
        QCOMPARE(s.page->listCount(V::MpResolution), 14);
        QCOMPARE(s.vakt().OnGULType(), int16_t(1));
    }

    void manualMoveQueuesOncePerPress() {
        Screen s(true);
        // The first press queues 70 for true and 69 for false. Further presses while held queue
        // nothing.
        s.logic.ManualPress(true);
        QCOMPARE(ctx().PendingAction, int16_t(70));
        ctx().PendingAction = 0;
        s.logic.ManualPress(false);  // a repeat, or the other key, while held
        QCOMPARE(ctx().PendingAction, int16_t(0));
        s.logic.ManualRelease();
        // Release queues 64 once. A second release without a press queues nothing, and the next
        // press queues again.
        QCOMPARE(ctx().PendingAction, int16_t(64));
        ctx().PendingAction = 0;
        s.logic.ManualRelease();
        QCOMPARE(ctx().PendingAction, int16_t(0));
        s.logic.ManualPress(false);
        QCOMPARE(ctx().PendingAction, int16_t(69));
    }

    void maskHidesItsPortsAndWritesThem() {
        Screen s(false);
        // Switch 1 starts hidden and every switch ticked, to show which ticks survive.
        s.kroPage.setPortSwitchVisible(1, false);  // masked before
        s.kroPage.portTicked = {true, true, true, true, true};
        // The offered mask is the KRO's current one, 0.
        QCOMPARE(s.logic.maskOnOffer(), std::optional<int16_t>(0));
        // 0b00101 masks ports 0 and 2.
        s.logic.MaskChosen(0b00101);
        QCOMPARE(s.kro().MaskIOPort(), int16_t(5));
        for (int k = 0; k < 5; ++k) {
            const bool masked = k == 0 || k == 2;
            QCOMPARE(s.page->isPortSwitchVisible(k), !masked);
            // Masked ports and ports shown again start unticked; the others keep their tick.
            QCOMPARE(s.page->isPortSwitchTicked(k), !masked && k != 1);
        }
        QCOMPARE(ctx().PendingAction, int16_t(2));
    }

    void maskNeedsAKROOnScreen() {
        Screen s(false);
        // Selecting index 2, the VAKT, leaves no KRO on screen: no mask is offered, and MaskChosen
        // changes nothing.
        ctx().SelectedBoard = {2, "B"};
        QCOMPARE(s.logic.maskOnOffer(), std::nullopt);
        s.logic.MaskChosen(1);
        QCOMPARE(s.kro().MaskIOPort(), int16_t(0));
        QCOMPARE(ctx().PendingAction, int16_t(0));
    }

    void helpGoesToTheMessageBar() {
        Screen s(false);
        // Help(true, 0) shows the first mcHelp text of the KRO table as a timed message.
        s.logic.Help(true, 0);
        QVERIFY(ctx().msgBar.MsgActive);
        QVERIFY(ctx().msgBar.MsgTimed);
        QCOMPARE(ctx().msgBar.MsgLine1, modKRO::Table().kind.mcHelp[0].first);
        s.logic.Help(true, 99);  // no such button: nothing changes
        QCOMPARE(ctx().msgBar.MsgLine1, modKRO::Table().kind.mcHelp[0].first);
    }

    void noPageNoGesture() {
        Screen s(false);
        // With no page bound, every gesture returns without queuing.
        s.logic.bindView(nullptr);
        s.logic.Set(0);
        s.logic.Enter(V::McGoto);
        s.logic.TripOffChanged(true);
        QCOMPARE(ctx().PendingAction, int16_t(0));
    }
};

QTEST_MAIN(StepperPageLogicTest)
#include "tst_pages_stepper_logic.moc"
