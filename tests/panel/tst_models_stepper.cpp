// The KRO and VAKT models against simulated boards through the real
// library, with fake pages: the frames they send, the read-backs they take
// (only on success), their pages filled and read back, their file sections
// and their setters' rules.
#include <QtTest>

#include <functional>

#include "Board.h"
#include "ModelTestSupport.h"
#include "Net.h"
#include "config/IniFile.h"
#include "kinvora/Error.h"
#include "models/CKRO.h"
#include "models/CVAKT.h"

using V = StepperView;

namespace {

// A stepper board whose answers the test sets per command character; a
// command without an answer gets the bare echo.
class ScriptedBoard : public kinvora::sim::Board {
public:
    // A board named "KRO" whose answer to each command character comes from the map given at
    // construction. The command's argument text and the time are ignored. A character with no map
    // entry answers with an empty string.
    explicit ScriptedBoard(std::map<char, std::string> answers)
        : Board("KRO"), answers_(std::move(answers)) {}
    std::string handle(char command, const std::string&, kinvora::sim::SimTime) override {
        auto it = answers_.find(command);
        return it == answers_.end() ? std::string() : it->second;
    }

private:
    std::map<char, std::string> answers_;
};

// Builds an RS-232 net holding only one ScriptedBoard. Ownership of the board passes to the net,
// and ownership of the net passes to the caller.
std::unique_ptr<kinvora::sim::Net> scriptedNet(std::map<char, std::string> answers) {
    auto net = std::make_unique<kinvora::sim::Net>(kinvora::sim::Wiring::RS232);
    net->addBoard(std::make_unique<ScriptedBoard>(std::move(answers)));
    return net;
}

// Runs fn and returns the number of the kinvora::Error it throws, or 0 when fn returns normally.
// Other exception types pass through. A check against an error number therefore fails with 0 when
// nothing was thrown.
template <class Fn>
int32_t errorNumber(Fn fn) {
    try {
        fn();
    } catch (const kinvora::Error& e) {
        return e.number();
    }
    return 0;
}

const std::string kKRODefaults = "AB 0\nAI 400\nAV 4819\nAD 1\nAK 5\nAT 0\nAH 0\nAE 0\n";
// The two port frames sent after the settings when every port is clear. The masked-port case
// changes only the second frame.
const std::string kKROPorts0 = "AA 129\nAA 0\n";

// The KRO page reaction to nothing; the VAKT page's drive-type list refills
// the resolution list and, when the selected model allows it, sets its drive type.
void playGULReaction(FakeVAKTPage& page, CVAKT& model, QList<bool>* flagsSeen = nullptr) {
    page.onChange = [&page, &model, flagsSeen](const QString& what) {
        if (what != QStringLiteral("list %1").arg(V::MpOnGULType)) return;
        const int index = page.listIndex(V::MpOnGULType);
        page.fillResolutionList(index);
        if (flagsSeen) *flagsSeen << model.OnGULTypeChangeEnabled();
        if (model.OnGULTypeChangeEnabled()) model.setOnGULType(static_cast<int16_t>(index));
    };
}

}  // namespace

class StepperModelsTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test. The pages are locals, so pointers left in the shared context would
    // otherwise dangle.
    void init() {
        ctx().views.KRO = nullptr;
        ctx().views.VAKT = nullptr;
    }
    void kroInitBoardSendsDefaultsAndOrigin();
    void kroPropertiesToBoardFrames();
    void kroSpeedBeyondTheBoardReachesTheCaller();
    void kroReadBackFromTheBoard();
    void kroReadBackOfScriptedAnswers();
    void readBackFailuresChangeNothing();
    void kroPageRoundTrip();
    void kroPortSwitchRule();
    void entryControlsChangeInPageOrder();
    void kroListsWithoutEntry();
    void vaktInitBoardSendsDefaults();
    void vaktPropertiesToBoardFrames();
    void vaktReadBack();
    void vaktDriveTypeListAndChangeFlag();
    void vaktPolarityOptions();
    void vaktPageRoundTrip();
    void fileRoundTripInKeyOrder();
    void fileMissingAndEmptyKeys();
    void fileBadValuesReachTheCaller();
    void noCurrentFileWritesNothing();
    void setterRules();
};

void StepperModelsTest::kroInitBoardSendsDefaultsAndOrigin() {
    SimNet net("KRO");
    CKRO m(ctx());
    m.setBoardAddress("A");
    m.setSlewSpeed(9000);  // InitBoard starts from the defaults
    m.InitBoard();
    QCOMPARE(net.wire(), kKRODefaults + "AO 0\n" + kKROPorts0);
    // The model's own slew speed was reset too, not only the value that was sent.
    QCOMPARE(m.SlewSpeed(), 4819.0);
}

// Each case builds a fresh model, applies its setters and compares every frame Properties_to_Board
// sends. K takes the smaller of the two ramp slopes, so 20 and 7 give 7 in either order. An
// enabled trip point sends its value, with 0 sent as "-0"; a disabled one sends 0 whatever its
// value. Speeds round halves to even: 400.5 becomes 400 and 4821.5 becomes 4822.
void StepperModelsTest::kroPropertiesToBoardFrames() {
    struct Case {
        const char* what;
        std::function<void(CKRO&)> set;
        std::string frames;
    };
    const std::vector<Case> cases = {
        {"defaults", [](CKRO&) {}, kKRODefaults + kKROPorts0},
        {"slope: deceleration smaller", [](CKRO& m) { m.setAccRampSlope(20), m.setDecRampSlope(7); },
         "AB 0\nAI 400\nAV 4819\nAD 1\nAK 7\nAT 0\nAH 0\nAE 0\n" + kKROPorts0},
        {"slope: acceleration smaller", [](CKRO& m) { m.setAccRampSlope(7), m.setDecRampSlope(20); },
         "AB 0\nAI 400\nAV 4819\nAD 1\nAK 7\nAT 0\nAH 0\nAE 0\n" + kKROPorts0},
        {"slope: equal", [](CKRO& m) { m.setAccRampSlope(9), m.setDecRampSlope(9); },
         "AB 0\nAI 400\nAV 4819\nAD 1\nAK 9\nAT 0\nAH 0\nAE 0\n" + kKROPorts0},
        {"trip point on at 0 goes out as -0", [](CKRO& m) { m.setTripPointOFF(false); },
         "AB 0\nAI 400\nAV 4819\nAD 1\nAK 5\nAT -0\nAH 0\nAE 0\n" + kKROPorts0},
        {"trip point on at -300", [](CKRO& m) { m.setTripPointOFF(false), m.setTripPoint(-300); },
         "AB 0\nAI 400\nAV 4819\nAD 1\nAK 5\nAT -300\nAH 0\nAE 0\n" + kKROPorts0},
        {"trip point off ignores its value", [](CKRO& m) { m.setTripPoint(-300); },
         kKRODefaults + kKROPorts0},
        {"speeds to whole numbers, halves to even",
         [](CKRO& m) { m.setStartSpeed(400.5), m.setSlewSpeed(4821.5); },
         "AB 0\nAI 400\nAV 4822\nAD 1\nAK 5\nAT 0\nAH 0\nAE 0\n" + kKROPorts0},
        {"jog, divisor, resolution, hardware",
         [](CKRO& m) {
             // With all three hardware flags on, E carries 7. Resolution 2 goes out as H 2 and
             // divisor 3 as D 3.
             m.setJogSpeed(90), m.setDivisorFactor(3), m.setResolution(2);
             m.setAutoPowerDown(true), m.setEnablePolarity(true), m.setLimitSwitchPolarity(true);
         },
         "AB 3\nAI 400\nAV 4819\nAD 3\nAK 5\nAT 0\nAH 2\nAE 7\n" + kKROPorts0},
        {"masked port keeps the board's state",
         [](CKRO& m) { m.setMaskIOPort(3), m.setIOPort(28); },
         kKRODefaults + "AA 129\nAA 29\n"},
    };
    SimNet net("KRO");
    for (const Case& c : cases) {
        // Port value 1 turns bit 0 on at the board. With mask 3, the model sends bits 0 and 1 as
        // the board holds them and the rest from IOPort 28, so the second port frame is 28 + 1 =
        // 29. The wire() call after it drops the SetPort frames.
        ctx().Stepper->SetPort("A", 0, 0, 1);  // port 1 on, for the masked case
        net.wire();
        CKRO m(ctx());
        m.setBoardAddress("A");
        c.set(m);
        m.Properties_to_Board();
        // Comparing as QString prints readable frame text when the check fails.
        QCOMPARE_EQ(QString::fromStdString(net.wire()), QString::fromStdString(c.frames));
    }
}

void StepperModelsTest::kroSpeedBeyondTheBoardReachesTheCaller() {
    // A file may hold speeds no 16-bit number holds; they reach the library's range check.
    SimNet net("KRO");
    CKRO m(ctx());
    m.setBoardAddress("A");
    m.setStartSpeed(40000);
    QCOMPARE(errorNumber([&] { m.Properties_to_Board(); }), kinvora::kErrorBase + 3);
    QCOMPARE(net.wire(), std::string("AB 0\n"));  // nothing after the refused call
    m.setStartSpeed(400);
    // A slew speed of 1e12 is refused the same way, even with a valid start speed.
    m.setSlewSpeed(1e12);
    QCOMPARE(errorNumber([&] { m.Properties_to_Board(); }), kinvora::kErrorBase + 3);
}

// Puts settings on the simulated board through the library, then checks the read-back model and
// the status lamps and labels on the fake page.
void StepperModelsTest::kroReadBackFromTheBoard() {
    SimNet net("KRO");
    kinvora::CStepper& lib = *ctx().Stepper;
    lib.SetRampSlope("A", 12);
    lib.SetStartSpeed("A", 0, 300);
    lib.SetSlewSpeed("A", 0, 5000);
    lib.SetTripPoint("A", -200, true);
    lib.SetStepResolution("A", 0, 1);
    // Port value 5 has bits 0 and 2 set, so lamps 0 and 2 are red and the rest are dark red.
    lib.SetPort("A", 0, 0, 5);
    // The board's position is -1500. The page shows its magnitude and its sign in separate labels.
    QCOMPARE(net.control("place A -1500"), std::string());

    FakeKROPage page;
    ctx().views.KRO = &page;
    CKRO m(ctx());
    m.setBoardAddress(" ");  // the read-backs pass the address trimmed...
    m.setBoardAddress("A");
    m.Board_to_PropertiesAndGUIStatus();
    QCOMPARE(m.AccRampSlope(), int16_t(12));
    QCOMPARE(m.StartSpeed(), 300.0);
    QCOMPARE(m.SlewSpeed(), 5000.0);
    QCOMPARE(m.TripPoint(), -200.0);
    QCOMPARE(m.DecRampSlope(), int16_t(5));  // not read back
    QCOMPARE(m.IOPort(), int16_t(5));
    QCOMPARE(m.Resolution(), int16_t(1));
    const uint32_t ports[] = {kColourRed, kColourDarkRed, kColourRed, kColourDarkRed, kColourDarkRed};
    for (int i = 0; i < 5; ++i) QCOMPARE(page.lamp(V::LEDPort, i), ports[i]);
    QVERIFY(page.changes.isEmpty());  // the port switches are not touched
    for (int i = 0; i < 4; ++i) QCOMPARE(page.lamp(V::LEDStatus, i), kColourDarkGreen);
    QCOMPARE(page.lamp(V::LEDMovState, 0), kColourDarkGreen);
    QCOMPARE(page.lamp(V::LEDMovState, 2), kColourGreen);  // CCW lit at standstill
    QCOMPARE(page.lamp(V::LEDMovState, 3), kColourDarkGreen);
    QCOMPARE(page.label(V::CurrentPos, 1), QString("1500"));
    QCOMPARE(page.label(V::CurrentPos, 2), QString("-"));
    // Every limit-switch lamp is written, whatever its colour.
    for (int i = 0; i < 4; ++i) QVERIFY(page.lamps.count({int(V::LEDLimitSwitch), i}));

    lib.SetStepResolution("A", 0, 3);  // both step outputs high: no list entry
    QCOMPARE(net.control("place A 0"), std::string());
    m.Board_to_PropertiesAndGUIStatus();
    // Resolution 3 is stored even though the list has no entry for it.
    QCOMPARE(m.Resolution(), int16_t(3));
    QCOMPARE(page.label(V::CurrentPos, 1), QString("0"));
    QCOMPARE(page.label(V::CurrentPos, 2), QString("+"));
}

// The 'X' answer is read as slope, start speed, slew speed and trip point. Fields past the fourth
// are ignored and missing ones read as 0, so an empty answer zeroes all four. The other scripted
// answers feed the status lamps, the resolution, the limit lamps and the position.
void StepperModelsTest::kroReadBackOfScriptedAnswers() {
    struct Case {
        const char* answer;
        int16_t slope;
        double start, slew, trip;
    };
    const Case cases[] = {
        {"12 300 5000 -200", 12, 300, 5000, -200},
        {"12 300 5000", 12, 300, 5000, 0},  // missing fields count as 0
        {"", 0, 0, 0, 0},
        {"7 100 200 300 99 98", 7, 100, 200, 300},
    };
    for (const Case& c : cases) {
        // Each case gets a new net, so each model reads only that case's answers.
        SimNet net(scriptedNet({{'X', c.answer}, {'A', "224"}, {'^', "17"}, {']', "75"}, {'Z', "-7"}}));
        FakeKROPage page;
        ctx().views.KRO = &page;
        CKRO m(ctx());
        m.setBoardAddress("A");
        m.Board_to_PropertiesAndGUIStatus();
        QCOMPARE(m.AccRampSlope(), c.slope);
        QCOMPARE(m.StartSpeed(), c.start);
        QCOMPARE(m.SlewSpeed(), c.slew);
        QCOMPARE(m.TripPoint(), c.trip);
        // 224: moving, trip exceeded, clockwise.
        QCOMPARE(page.lamp(V::LEDMovState, 0), kColourGreen);
        QCOMPARE(page.lamp(V::LEDMovState, 1), kColourGreen);
        QCOMPARE(page.lamp(V::LEDMovState, 2), kColourDarkGreen);
        QCOMPARE(page.lamp(V::LEDMovState, 3), kColourGreen);
        // 17: positioning and ramping.
        const uint32_t status[] = {kColourGreen, kColourDarkGreen, kColourDarkGreen, kColourGreen};
        for (int i = 0; i < 4; ++i) QCOMPARE(page.lamp(V::LEDStatus, i), status[i]);
        // 75 = half step, enable, quarter step, limit A.
        QCOMPARE(m.Resolution(), int16_t(3));
        const uint32_t limits[] = {kColourGreen, kColourDarkGreen, kColourGreen, kColourDarkGreen};
        for (int i = 0; i < 4; ++i) QCOMPARE(page.lamp(V::LEDLimitSwitch, i), limits[i]);
        // Position -7 is shown as its magnitude.
        QCOMPARE(page.label(V::CurrentPos, 1), QString("7"));
        QCOMPARE(m.IOPort(), int16_t(0));  // 224 AND 31
    }
    // A parameter field that is no number reaches the caller and changes nothing.
    SimNet net(scriptedNet({{'X', "12 abc 5000 1"}}));
    CKRO m(ctx());
    m.setBoardAddress("A");
    // "abc" is the start-speed field. The slope 12 before it is not applied either, so the model
    // keeps its defaults of 400 and 5.
    QCOMPARE(errorNumber([&] { m.Board_to_PropertiesAndGUIStatus(); }), kinvora::kTypeMismatch);
    QCOMPARE(m.StartSpeed(), 400.0);
    QCOMPARE(m.AccRampSlope(), int16_t(5));
}

// A board that does not echo makes every read-back fail. Both models keep all their settings, and
// neither page gets a lamp, label or change. Once the fault is cleared, the same KRO model reads
// the port 5 and slope 12 set at the start.
void StepperModelsTest::readBackFailuresChangeNothing() {
    SimNet net("KRO,VAKT");
    ctx().Stepper->SetPort("A", 0, 0, 5);
    ctx().Stepper->SetRampSlope("A", 12);
    QCOMPARE(net.control("fault no-echo on"), std::string());
    FakeKROPage kroPage;
    FakeVAKTPage vaktPage;
    ctx().views.KRO = &kroPage;
    ctx().views.VAKT = &vaktPage;
    CKRO kro(ctx());
    kro.setBoardAddress("A");
    kro.setIOPort(3);
    kro.setResolution(2);
    const QStringList kroBefore = settingValues(kro.settings());
    kro.Board_to_PropertiesAndGUIStatus();
    QCOMPARE(settingValues(kro.settings()), kroBefore);
    CVAKT vakt(ctx());
    vakt.setBoardAddress("B");
    const QStringList vaktBefore = settingValues(vakt.settings());
    vakt.Board_to_PropertiesAndGUIStatus();
    QCOMPARE(settingValues(vakt.settings()), vaktBefore);
    QVERIFY(kroPage.lamps.empty() && kroPage.labels.empty());
    QVERIFY(vaktPage.lamps.empty() && vaktPage.labels.empty() && vaktPage.changes.isEmpty());
    QCOMPARE(net.control("fault clear"), std::string());
    kro.Board_to_PropertiesAndGUIStatus();
    QCOMPARE(kro.IOPort(), int16_t(5));
    QCOMPARE(kro.AccRampSlope(), int16_t(12));
}

// Fills the KRO entry side, then the values-in-force side, and reads the page into a fresh model.
// It also checks the revolutions-per-minute label, including for a zero motor type.
void StepperModelsTest::kroPageRoundTrip() {
    FakeKROPage page;
    ctx().views.KRO = &page;
    CKRO m(ctx());
    m.setJogSpeed(7);
    m.setStartSpeed(600);
    m.setSlewSpeed(4819);
    m.setDivisorFactor(4);
    m.setAccRampSlope(20);
    m.setDecRampSlope(30);
    m.setTripPoint(-250);
    m.setTripPointOFF(false);
    m.setResolution(2);
    m.setAutoPowerDown(true);
    m.setEnablePolarity(true);
    m.setLimitSwitchPolarity(false);
    m.setHomingSpeed(900);
    m.setGotoPosition(-2000);
    m.setIndexPlus(11);
    m.setIndexMinus(12);
    m.setConstantSpeed(1500);
    m.setSetOrigin(77);
    m.setIOPort(9);
    m.setFindHomeDirectionCW(true);
    m.setConstantSpeedDirectionCW(false);
    m.setMotorType(400);

    // The list starts at index 1, so the check below shows the fill moved it to motor type 400's
    // index 0.
    page.setListIndex(V::MpMotorType, 1);
    page.changes.clear();
    // The first flag fills the entry controls and the second fills the values-in-force side; this
    // call fills only the entry side.
    m.Properties_to_GUI(true, false);
    QCOMPARE(page.boxText(V::MpJOGSpeed0), QString("7"));
    QCOMPARE(page.boxText(V::MpTripPoint0), QString("-250"));
    QCOMPARE(page.boxText(V::McGoto), QString("-2000"));
    QCOMPARE(page.boxText(V::MpDivisorFactor0), QString("4"));
    QCOMPARE(page.boxText(V::MpSlewSpeed1), QString());  // values-in-force side untouched
    QCOMPARE(page.listIndex(V::MpResolution), 2);
    QCOMPARE(page.listIndex(V::MpMotorType), 0);
    QCOMPARE(page.comboSignals, 2);  // the resolution choice only; the motor type went in quietly
    QCOMPARE(page.isChecked(V::MpTripPointDisabled), false);
    QCOMPARE(page.isChecked(V::AutoPowerDown), false);  // ticked means power-down active
    // FindHomeDirectionCW true selects option 0; ConstantSpeedDirectionCW false selects option 1.
    QVERIFY(page.isOptionSelected(V::MpHomingDirection, 0));
    QVERIFY(page.isOptionSelected(V::MpMoveConstSpeedDirection, 1));
    QVERIFY(page.isOptionSelected(V::EnablePolarity, 1) && !page.isOptionSelected(V::EnablePolarity, 0));
    QVERIFY(page.isOptionSelected(V::LimitSwitchPolarity, 0));
    // Values put into lists, options and tick boxes reach the page as changes.
    QVERIFY(page.changes.contains(QStringLiteral("list %1").arg(V::MpResolution)));
    QVERIFY(page.changes.contains(QStringLiteral("option %1").arg(V::EnablePolarity)));
    QVERIFY(!page.changes.contains(QStringLiteral("list %1").arg(V::MpMotorType)));

    m.Properties_to_GUI(false, true);
    QCOMPARE(page.boxText(V::MpSlewSpeed1), QString("4819"));
    QCOMPARE(page.boxText(V::MpResolution1), QString("2"));
    // Fits slew speed × 60 / motor type: 4819 × 60 / 400 = 722.85, shown with one decimal as
    // "722.8".
    QCOMPARE(page.label(V::RPMCalculate, 1), QString("722.8"));

    // The switches were all shown and clear, so they keep that: the ports read back as 0.
    CKRO back(ctx());
    back.GUI_to_Properties();
    // IOPort 9 cannot come back through clear switches, so the original is set to 0 before all
    // settings are compared.
    m.setIOPort(0);
    QCOMPARE(settingValues(back.settings()), settingValues(m.settings()));

    // Motor type 0, from a file, shows 0.0 revolutions per minute.
    page.setBoxText(V::MpMotorType1, "0");
    // The box's 0 is taken into the model before the label is filled again.
    m.GUI_to_Properties();
    m.Properties_to_GUI(false, true);
    QCOMPARE(page.label(V::RPMCalculate, 1), QString("0.0"));
}

// Mask 5 hides ports 1 and 3 (indices 0 and 2) and clears them. Switches coming back into view
// take their tick from IOPort's bit, and switches already shown keep their tick. IOPort 0b10110
// has bits 1, 2 and 4 set, so indices 1 and 4 come back ticked. Index 3 was already shown and
// ticked, so it stays ticked.
void StepperModelsTest::kroPortSwitchRule() {
    FakeKROPage page;
    ctx().views.KRO = &page;
    CKRO m(ctx());
    page.portVisible = {false, false, false, true, false};
    page.portTicked = {false, true, false, true, false};
    m.setMaskIOPort(5);   // ports 1 and 3 masked
    m.setIOPort(0b10110);  // ports 2, 3, 5 on
    m.Properties_to_GUI(true, false);
    const std::array<bool, 5> visible = {false, true, false, true, true};
    // Masked: cleared. Coming back into view: from IOPort. Already shown: as it was.
    const std::array<bool, 5> ticked = {false, true, false, true, true};
    QCOMPARE(page.portVisible, visible);
    QCOMPARE(page.portTicked, ticked);
    QVERIFY(page.changes.contains("port 1") == false);  // port 1 was ticked already
    QVERIFY(page.changes.contains("port 4"));
    // Port 4 (index 3) already shown keeps the operator's tick although IOPort has it clear.
    m.setIOPort(0);
    page.portTicked[3] = true;
    m.Properties_to_GUI(true, true);
    QCOMPARE(page.portTicked[3], true);
    m.GUI_to_Properties();
    // Read back from the ticks at indices 1, 3 and 4: 2 + 8 + 16 = 26, which is 0b11010, not the 0
    // just set.
    QCOMPARE(m.IOPort(), int16_t(0b11010));
}

// The page reacts to each list, option and tick box as it is filled, so the
// order of those reactions is the order in which the page's controls are filled.
void StepperModelsTest::entryControlsChangeInPageOrder() {
    // The six hardware controls in the order both pages fill them. KRO adds its port switch after
    // them.
    const QStringList hardwareOrder = {
        QStringLiteral("check %1").arg(V::MpTripPointDisabled),
        QStringLiteral("option %1").arg(V::MpMoveConstSpeedDirection),
        QStringLiteral("option %1").arg(V::MpHomingDirection),
        QStringLiteral("option %1").arg(V::EnablePolarity),
        QStringLiteral("check %1").arg(V::AutoPowerDown),
        QStringLiteral("option %1").arg(V::LimitSwitchPolarity),
    };
    struct Case {
        const char* what;
        std::function<QStringList()> fill;
        QStringList changes;
    };
    // Each lambda clears the view pointer before returning, because its page is a local destroyed
    // on return.
    const std::vector<Case> cases = {
        {"KRO, ports last",
         [] {
             FakeKROPage page;
             ctx().views.KRO = &page;
             page.portVisible.fill(false);
             CKRO m(ctx());
             m.setEnablePolarity(true);
             m.setLimitSwitchPolarity(true);
             // IOPort 1, with every port switch hidden, brings port index 0 into view ticked; that
             // is the only port change.
             m.setIOPort(1);
             m.Properties_to_GUI(true, false);
             ctx().views.KRO = nullptr;
             return page.changes;
         },
         hardwareOrder + QStringList{"port 0"}},
        {"VAKT",
         [] {
             FakeVAKTPage page;
             ctx().views.VAKT = &page;
             CVAKT m(ctx());
             m.setEnablePolarity(true);
             m.setLimitSwitchPolarity(true);
             m.Properties_to_GUI(true, false);
             ctx().views.VAKT = nullptr;
             return page.changes;
         },
         hardwareOrder},
    };
    for (const Case& c : cases) QCOMPARE_EQ(c.fill().join(", "), c.changes.join(", "));
}

// Values from the file skip the setters' rules, so resolution 3 and motor type 300 have no list
// entry. Both lists select -1, while the motor type box still shows 300.
void StepperModelsTest::kroListsWithoutEntry() {
    FakeKROPage page;
    ctx().views.KRO = &page;
    TempMotSys file;
    WriteIniValue(file.path(), "ADDRESS A", "Resolution", "3");
    WriteIniValue(file.path(), "ADDRESS A", "MotorType", "300");
    CKRO m(ctx());
    m.setBoardAddress("A");
    m.FileINI_to_Properties();
    QCOMPARE(m.Resolution(), int16_t(3));
    QCOMPARE(m.MotorType(), int16_t(300));  // the file is stored without the setter's rule
    m.Properties_to_GUI(true, true);
    QCOMPARE(page.listIndex(V::MpResolution), -1);
    QCOMPARE(page.listIndex(V::MpMotorType), -1);
    QCOMPARE(page.boxText(V::MpMotorType1), QString("300"));
}

// Unlike Properties_to_Board, InitBoard also sends origin 0 (AO), between the E and H frames.
void StepperModelsTest::vaktInitBoardSendsDefaults() {
    SimNet net("VAKT");
    CVAKT m(ctx());
    m.setBoardAddress("A");
    m.InitBoard();
    // GUL-A after the defaults: board type 1, resolution index 0 sent as the half step.
    QCOMPARE(net.wire(), std::string("AI 801\nAV 10114\nAK 5\nAT 0\nAA 0\nAE 0\nAO 0\nAH 0\n"));
}

void StepperModelsTest::vaktPropertiesToBoardFrames() {
    struct Case {
        const char* what;
        std::function<void(CVAKT&)> set;
        std::string frames;
    };
    // Both speeds are capped at 51000, so a start speed of 60000 goes out as 51000. GUL-A's
    // resolution 13 and GUL-B's list index 2 go out unchanged. An enabled trip point sends "-0".
    // The smaller ramp slope, 3 against the default 5, goes out as K. IOPort 1 goes out as H 1,
    // and slew 20000.5 rounds to the even 20000.
    const std::vector<Case> cases = {
        {"defaults", [](CVAKT&) {}, "AI 801\nAV 10114\nAK 5\nAT 0\nAA 0\nAE 0\nAH 0\n"},
        {"51000 cap", [](CVAKT& m) { m.setStartSpeed(60000), m.setSlewSpeed(51000); },
         "AI 51000\nAV 51000\nAK 5\nAT 0\nAA 0\nAE 0\nAH 0\n"},
        {"GUL-A last resolution", [](CVAKT& m) { m.setResolution(13); },
         "AI 801\nAV 10114\nAK 5\nAT 0\nAA 13\nAE 0\nAH 0\n"},
        {"GUL-B resolution is the list index", [](CVAKT& m) { m.setOnGULType(1), m.setResolution(2); },
         "AI 801\nAV 10114\nAK 5\nAT 0\nAA 2\nAE 0\nAH 0\n"},
        {"trip point at -0, slope, port, hardware",
         [](CVAKT& m) {
             m.setTripPointOFF(false), m.setDecRampSlope(3), m.setIOPort(1);
             m.setEnablePolarity(true), m.setSlewSpeed(20000.5);
         },
         "AI 801\nAV 20000\nAK 3\nAT -0\nAA 0\nAE 2\nAH 1\n"},
    };
    SimNet net("VAKT");
    for (const Case& c : cases) {
        net.wire();
        CVAKT m(ctx());
        m.setBoardAddress("A");
        c.set(m);
        m.Properties_to_Board();
        QCOMPARE_EQ(QString::fromStdString(net.wire()), QString::fromStdString(c.frames));
    }
    // GUL-B board type decides the library's resolution range: 5 from a file is refused.
    TempMotSys file;
    WriteIniValue(file.path(), "ADDRESS A", "OnGULType", "1");
    // Resolution 5 from a file skips the setter, which would refuse it for GUL-B. The library then
    // refuses it with kErrorBase + 3.
    WriteIniValue(file.path(), "ADDRESS A", "Resolution", "5");
    CVAKT m(ctx());
    m.setBoardAddress("A");
    m.FileINI_to_Properties();
    QCOMPARE(errorNumber([&] { m.Properties_to_Board(); }), kinvora::kErrorBase + 3);
}

// The resolution is read from the board's selector, and port 1 is shown on both its lamp and its
// switch. The default start speed 801 reads back unchanged.
void StepperModelsTest::vaktReadBack() {
    SimNet net("VAKT");
    ctx().Stepper->SetStepResolution("A", 1, 6);  // selector 5: bits 0 and 2
    ctx().Stepper->SetPort("A", 1, 0, 1);
    FakeVAKTPage page;
    ctx().views.VAKT = &page;
    CVAKT m(ctx());
    m.setBoardAddress("A");
    m.Board_to_PropertiesAndGUIStatus();
    QCOMPARE(m.Resolution(), int16_t(5));
    QCOMPARE(m.IOPort(), int16_t(1));
    QCOMPARE(page.lamp(V::LEDPort, 0), kColourRed);
    QCOMPARE(page.portTicked[0], true);
    QVERIFY(page.changes.contains("port 0"));  // the switch's own reaction runs
    QCOMPARE(m.StartSpeed(), 801.0);
    QCOMPARE(page.label(V::CurrentPos, 2), QString("+"));
    // Clearing the port turns the lamp dark red and unticks the switch on the next read-back.
    ctx().Stepper->SetPort("A", 1, 0, 0);
    m.Board_to_PropertiesAndGUIStatus();
    QCOMPARE(page.lamp(V::LEDPort, 0), kColourDarkRed);
    QCOMPARE(page.portTicked[0], false);
}

// The drive-type change flag starts off and guards model updates coming from the drive-type list.
// Properties_to_GUI does its own fill with the flag off, so the page's reaction cannot overwrite
// the model. It turns the flag on afterwards, even when no page is bound.
void StepperModelsTest::vaktDriveTypeListAndChangeFlag() {
    FakeVAKTPage page;
    ctx().views.VAKT = &page;
    page.setListIndex(V::MpOnGULType, 0);
    page.fillResolutionList(0);
    CVAKT m(ctx());
    QCOMPARE(m.OnGULTypeChangeEnabled(), false);
    m.setOnGULType(1);
    m.setResolution(2);
    m.setOnGULTypeChangeEnabled(true);
    QList<bool> flagsSeen;
    playGULReaction(page, m, &flagsSeen);
    m.Properties_to_GUI(true, true);
    QCOMPARE(flagsSeen, QList<bool>{false});  // the page's reaction ran with the flag off
    QCOMPARE(m.OnGULType(), int16_t(1));
    QCOMPARE(page.listIndex(V::MpOnGULType), 1);
    // Drive type 1 gets a resolution list of 3 entries, with index 2 selected; type 0 gets 14
    // entries.
    QCOMPARE(page.listCount(V::MpResolution), 3);
    QCOMPARE(page.listIndex(V::MpResolution), 2);
    QCOMPARE(m.OnGULTypeChangeEnabled(), true);
    m.InitProperties();  // leaves the flag alone
    QCOMPARE(m.OnGULTypeChangeEnabled(), true);
    {
        // Filling the page turns the flag on even while no page is bound.
        ctx().views.VAKT = nullptr;
        CVAKT unshown(ctx());
        unshown.Properties_to_GUI(false, false);
        QCOMPARE(unshown.OnGULTypeChangeEnabled(), true);
        ctx().views.VAKT = &page;
    }
    // An operator's choice now reaches the model.
    m.setOnGULType(1);
    // With the flag on, the list change reaches the model through the reaction and refills the
    // resolution list for type 0.
    page.setListIndex(V::MpOnGULType, 0);
    QCOMPARE(m.OnGULType(), int16_t(0));
    QCOMPARE(page.listCount(V::MpResolution), 14);
    // A resolution without an entry in the list selects none.
    m.setOnGULType(1);
    m.GUI_to_Properties();  // the list says 0 again
    QCOMPARE(m.OnGULType(), int16_t(0));
    TempMotSys file;
    WriteIniValue(file.path(), "ADDRESS A", "OnGULType", "1");
    WriteIniValue(file.path(), "ADDRESS A", "Resolution", "5");
    m.setBoardAddress("A");
    // The file's resolution 5 lies beyond the 3-entry list for type 1, so no entry is selected.
    m.FileINI_to_Properties();
    m.Properties_to_GUI(true, false);
    QCOMPARE(page.listCount(V::MpResolution), 3);
    QCOMPARE(page.listIndex(V::MpResolution), -1);
}

// Only the "Active H" option is written. So false deselects option 1 and leaves option 0 as it
// was. When the page is read back, a polarity with no option selected reads as false.
void StepperModelsTest::vaktPolarityOptions() {
    FakeVAKTPage page;
    ctx().views.VAKT = &page;
    CVAKT m(ctx());
    page.setOptionSelected(V::EnablePolarity, 1, true);
    page.setOptionSelected(V::LimitSwitchPolarity, 0, true);
    m.setEnablePolarity(false);
    m.setLimitSwitchPolarity(true);
    m.Properties_to_GUI(true, false);
    // Only "Active H" is written: deselecting it leaves neither option selected.
    QVERIFY(!page.isOptionSelected(V::EnablePolarity, 1));
    QVERIFY(!page.isOptionSelected(V::EnablePolarity, 0));
    QVERIFY(page.isOptionSelected(V::LimitSwitchPolarity, 1));
    QVERIFY(!page.isOptionSelected(V::LimitSwitchPolarity, 0));
    m.setEnablePolarity(true);
    m.setLimitSwitchPolarity(true);
    // Every values-in-force box and command box gets a number, so every numeric read finds one.
    for (V::Box b : {V::MpStartSpeed1, V::MpSlewSpeed1, V::MpAcc1, V::MpDec1, V::MpResolution1, V::MpMotorType1,
                     V::MpHomingSpeed1, V::MpTripPoint1, V::McGoto, V::McIndexPlus, V::McIndexMinus,
                     V::McMoveConstSpeed, V::McSetOrigin, V::McManualSpeed})
        page.setBoxText(b, "1");
    // The speeds are read from the values-in-force side, not from the entry side.
    page.setBoxText(V::MpStartSpeed0, "5");
    page.setBoxText(V::MpSlewSpeed0, "6");
    page.setBoxText(V::MpStartSpeed1, "900");
    page.setBoxText(V::MpSlewSpeed1, "901");
    m.GUI_to_Properties();
    QCOMPARE(m.EnablePolarity(), false);
    QCOMPARE(m.LimitSwitchPolarity(), true);
    QCOMPARE(m.StartSpeed(), 900.0);
    QCOMPARE(m.SlewSpeed(), 901.0);
}

// Fills every VAKT property onto the page with the drive-type reaction installed, checks some
// controls, and reads the page into a fresh model.
void StepperModelsTest::vaktPageRoundTrip() {
    FakeVAKTPage page;
    ctx().views.VAKT = &page;
    CVAKT m(ctx());
    playGULReaction(page, m);
    m.setOnGULType(1);
    m.setStartSpeed(900);
    m.setSlewSpeed(40000);
    m.setAccRampSlope(3);
    m.setDecRampSlope(4);
    m.setResolution(1);
    m.setMotorType(24);
    m.setHomingSpeed(1000);
    m.setTripPoint(123);
    m.setTripPointOFF(false);
    m.setGotoPosition(5);
    m.setIndexPlus(6);
    m.setIndexMinus(7);
    m.setConstantSpeed(8000);
    m.setSetOrigin(-9);
    m.setManualSpeed(3000);
    m.setFindHomeDirectionCW(true);
    m.setConstantSpeedDirectionCW(true);
    m.setAutoPowerDown(false);
    m.setEnablePolarity(true);
    m.setLimitSwitchPolarity(true);
    m.setIOPort(1);
    m.Properties_to_GUI(true, true);
    QCOMPARE(page.boxText(V::McManualSpeed), QString("3000"));
    // Motor type 24 is list index 3.
    QCOMPARE(page.listIndex(V::MpMotorType), 3);
    // Fits 40000 × 60 / 24 = 100000, shown with one decimal.
    QCOMPARE(page.label(V::RPMCalculate, 1), QString("100000.0"));
    // AutoPowerDown false shows as ticked, just as KRO's true showed unticked.
    QCOMPARE(page.isChecked(V::AutoPowerDown), true);
    QVERIFY(page.changes.filter("port").isEmpty());  // the port switch is not touched

    CVAKT back(ctx());
    back.GUI_to_Properties();
    back.setIOPort(1);  // the port is not read from the page
    QCOMPARE(settingValues(back.settings()), settingValues(m.settings()));
}

// Tests the KRO and VAKT file sections: the key order, the values written, and round trips into
// fresh models.
void StepperModelsTest::fileRoundTripInKeyOrder() {
    TempMotSys file;
    CKRO kro(ctx());
    kro.setBoardAddress("A");
    kro.setJogSpeed(3);
    kro.setStartSpeed(600);
    kro.setTripPoint(-5);
    kro.setTripPointOFF(false);
    kro.setMotorType(12);
    // Mask 9 is written to the file. IOPort 31 is not, which is why 0 is set before comparing.
    kro.setMaskIOPort(9);
    kro.setIOPort(31);
    kro.setFindHomeDirectionCW(true);
    kro.Properties_to_FileINI();
    QStringList keys;
    for (const QString& e : ReadIniSection(file.path(), "ADDRESS A").split(QChar(0), Qt::SkipEmptyParts))
        keys << e.section('=', 0, 0);
    QCOMPARE(keys, QStringList({"JOGSpeed", "StartSpeed", "SlewSpeed", "AccRampSlope", "DecRampSlope",
                                "Resolution", "MotorType", "DivisorFactor", "HomingSpeed", "TripPoint",
                                "TripPointOFF", "Goto", "IndexPlus", "IndexMinus", "ConstantSpeed",
                                "ConstantSpeedDirectionCW", "FindHomeDirectionCW", "SetOrigin",
                                "EnablePolarity", "AutoPowerDown", "LimitSwitchPolarity", "MaskIOPort"}));
    // The default slew speed is written as a whole number, and false is written as "0".
    QCOMPARE(ReadIniValue(file.path(), "ADDRESS A", "SlewSpeed", ""), QString("4819"));
    QCOMPARE(ReadIniValue(file.path(), "ADDRESS A", "TripPointOFF", ""), QString("0"));
    CKRO kroBack(ctx());
    kroBack.setBoardAddress("A");
    kroBack.FileINI_to_Properties();
    kro.setIOPort(0);  // not kept in the file
    QCOMPARE(settingValues(kroBack.settings()), settingValues(kro.settings()));

    CVAKT vakt(ctx());
    vakt.setBoardAddress("B");
    vakt.setOnGULType(1);
    vakt.setManualSpeed(1234);
    vakt.setSlewSpeed(51000);
    vakt.Properties_to_FileINI();
    keys.clear();
    for (const QString& e : ReadIniSection(file.path(), "ADDRESS B").split(QChar(0), Qt::SkipEmptyParts))
        keys << e.section('=', 0, 0);
    // The VAKT section starts with OnGULType and has ManualSpeed, but has no JOGSpeed,
    // DivisorFactor or MaskIOPort.
    QCOMPARE(keys, QStringList({"OnGULType", "StartSpeed", "SlewSpeed", "AccRampSlope", "DecRampSlope",
                                "Resolution", "MotorType", "HomingSpeed", "TripPoint", "TripPointOFF", "Goto",
                                "IndexPlus", "IndexMinus", "ConstantSpeed", "ConstantSpeedDirectionCW",
                                "FindHomeDirectionCW", "SetOrigin", "ManualSpeed", "EnablePolarity",
                                "AutoPowerDown", "LimitSwitchPolarity"}));
    CVAKT vaktBack(ctx());
    vaktBack.setBoardAddress("B");
    vaktBack.FileINI_to_Properties();
    // The slew speed of 51000 comes back unchanged through the file.
    QCOMPARE(settingValues(vaktBack.settings()), settingValues(vakt.settings()));
}

// Each case writes a section holding a TYPE key plus its entries, loads it into a model whose
// start speed was set to 1, and checks some values. Missing keys give defaults and empty values
// read as 0 or false. Key names match in any case, and any nonzero number reads as true. No setter
// rule applies, and integer keys round halves to even: 6.5 to 6, 7.5 to 8.
void StepperModelsTest::fileMissingAndEmptyKeys() {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> entries;
        std::function<bool(const CKRO&)> check;
    };
    const std::vector<Case> cases = {
        {"only StartSpeed", {{"StartSpeed", "600"}},
         [](const CKRO& m) {
             return m.StartSpeed() == 600 && m.SlewSpeed() == 4819 && m.TripPointOFF() && m.MotorType() == 400 &&
                    m.IndexPlus() == 400 && m.DivisorFactor() == 1;
         }},
        {"empty values read as 0 and false", {{"MotorType", ""}, {"TripPointOFF", ""}, {"SlewSpeed", ""}},
         [](const CKRO& m) { return m.MotorType() == 0 && !m.TripPointOFF() && m.SlewSpeed() == 0; }},
        {"names compare without case", {{"jogspeed", "9"}, {"GOTO", "-77"}},
         [](const CKRO& m) { return m.JogSpeed() == 9 && m.GotoPosition() == -77; }},
        {"any other number is true", {{"TripPointOFF", "-3"}, {"AutoPowerDown", "2"}},
         [](const CKRO& m) { return m.TripPointOFF() && m.AutoPowerDown(); }},
        {"stored without the setters' rules", {{"MaskIOPort", "99"}, {"MotorType", "7"}},
         [](const CKRO& m) { return m.MaskIOPort() == 99 && m.MotorType() == 7; }},
        {"integers to the nearest, halves to even", {{"AccRampSlope", "6.5"}, {"JOGSpeed", "7.5"}},
         [](const CKRO& m) { return m.AccRampSlope() == 6 && m.JogSpeed() == 8; }},
    };
    for (const Case& c : cases) {
        TempMotSys file;
        WriteIniValue(file.path(), "ADDRESS A", "TYPE", "KRO");
        for (const auto& [k, v] : c.entries) WriteIniValue(file.path(), "ADDRESS A", k, v);
        CKRO m(ctx());
        m.setBoardAddress("A");
        m.setStartSpeed(1);  // every key is read, a missing one as its default
        m.FileINI_to_Properties();
        QVERIFY2(c.check(m), c.what);
    }
    // A board without a section reads every default.
    TempMotSys file;
    // A section that does not exist gives the defaults of a fresh model, undoing the slew speed of
    // 77.
    CVAKT fresh(ctx()), m(ctx());
    m.setBoardAddress("C");
    m.setSlewSpeed(77);
    m.FileINI_to_Properties();
    QCOMPARE(settingValues(m.settings()), settingValues(fresh.settings()));
}

// Non-numeric text in the file gives kTypeMismatch. A JOGSpeed outside the 16-bit range gives
// kOverflow. An empty box on the page makes GUI_to_Properties fail with kTypeMismatch.
void StepperModelsTest::fileBadValuesReachTheCaller() {
    TempMotSys file;
    CKRO m(ctx());
    m.setBoardAddress("A");
    WriteIniValue(file.path(), "ADDRESS A", "HomingSpeed", "fast");
    QCOMPARE(errorNumber([&] { m.FileINI_to_Properties(); }), kinvora::kTypeMismatch);
    WriteIniValue(file.path(), "ADDRESS A", "HomingSpeed", "800");
    WriteIniValue(file.path(), "ADDRESS A", "JOGSpeed", "40000");
    QCOMPARE(errorNumber([&] { m.FileINI_to_Properties(); }), kinvora::kOverflow);
    // Texts of the page that are no numbers, too.
    FakeKROPage page;
    ctx().views.KRO = &page;
    m.Properties_to_GUI(true, true);
    page.setBoxText(V::MpSlewSpeed1, "");
    QCOMPARE(errorNumber([&] { m.GUI_to_Properties(); }), kinvora::kTypeMismatch);
}

// With no current file, nothing is written, so the temporary working directory stays empty. The
// previous directory is restored before that check.
void StepperModelsTest::noCurrentFileWritesNothing() {
    ctx().sMotSysFile.clear();
    QTemporaryDir dir;
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    CKRO kro(ctx());
    CVAKT vakt(ctx());
    kro.setBoardAddress("A");
    vakt.setBoardAddress("B");
    kro.Properties_to_FileINI();
    vakt.Properties_to_FileINI();
    // Restored before the check, so a failing check does not leave later tests in the temporary
    // directory.
    QDir::setCurrent(before);
    QVERIFY(QDir(dir.path()).isEmpty());
    // Reading with no file gives the defaults.
    kro.setSlewSpeed(5);
    kro.FileINI_to_Properties();
    QCOMPARE(kro.SlewSpeed(), 4819.0);
}

// Each case runs setters on fresh KRO and VAKT models and checks which values stay. KRO takes
// ports and masks in 0..31, motor type 24 but not 300, and any speed. VAKT takes drive types 0 and
// 1, resolutions 0..13 for type 0 but only 2 (not 5) for type 1, port 0 or 1, and motor type 12
// but not 0.
void StepperModelsTest::setterRules() {
    struct Case {
        const char* what;
        std::function<void(CKRO&, CVAKT&)> act;
        std::function<bool(const CKRO&, const CVAKT&)> check;
    };
    const std::vector<Case> cases = {
        {"KRO motor type 300 ignored", [](CKRO& k, CVAKT&) { k.setMotorType(300); },
         [](const CKRO& k, const CVAKT&) { return k.MotorType() == 400; }},
        {"KRO motor type 24 kept", [](CKRO& k, CVAKT&) { k.setMotorType(24); },
         [](const CKRO& k, const CVAKT&) { return k.MotorType() == 24; }},
        {"KRO port 32 and -1 ignored", [](CKRO& k, CVAKT&) { k.setIOPort(3), k.setIOPort(32), k.setIOPort(-1); },
         [](const CKRO& k, const CVAKT&) { return k.IOPort() == 3; }},
        {"KRO port 31 kept", [](CKRO& k, CVAKT&) { k.setIOPort(31); },
         [](const CKRO& k, const CVAKT&) { return k.IOPort() == 31; }},
        {"KRO mask 32 ignored", [](CKRO& k, CVAKT&) { k.setMaskIOPort(7), k.setMaskIOPort(32); },
         [](const CKRO& k, const CVAKT&) { return k.MaskIOPort() == 7; }},
        {"KRO any speed kept", [](CKRO& k, CVAKT&) { k.setStartSpeed(-5), k.setJogSpeed(999); },
         [](const CKRO& k, const CVAKT&) { return k.StartSpeed() == -5 && k.JogSpeed() == 999; }},
        {"VAKT drive type 2 and -1 ignored", [](CKRO&, CVAKT& v) { v.setOnGULType(1), v.setOnGULType(2), v.setOnGULType(-1); },
         [](const CKRO&, const CVAKT& v) { return v.OnGULType() == 1; }},
        {"VAKT GUL-B resolution 5 ignored", [](CKRO&, CVAKT& v) { v.setOnGULType(1), v.setResolution(2), v.setResolution(5); },
         [](const CKRO&, const CVAKT& v) { return v.Resolution() == 2; }},
        {"VAKT GUL-A resolution 13 kept, 14 ignored", [](CKRO&, CVAKT& v) { v.setResolution(13), v.setResolution(14); },
         [](const CKRO&, const CVAKT& v) { return v.Resolution() == 13; }},
        {"VAKT port 2 ignored, 1 kept", [](CKRO&, CVAKT& v) { v.setIOPort(1), v.setIOPort(2); },
         [](const CKRO&, const CVAKT& v) { return v.IOPort() == 1; }},
        {"VAKT motor type 12 kept, 0 ignored", [](CKRO&, CVAKT& v) { v.setMotorType(12), v.setMotorType(0); },
         [](const CKRO&, const CVAKT& v) { return v.MotorType() == 12; }},
    };
    // New models per case, so no case's setters affect another case.
    for (const Case& c : cases) {
        CKRO k(ctx());
        CVAKT v(ctx());
        c.act(k, v);
        QVERIFY2(c.check(k, v), c.what);
    }
    // A drive type outside 0 and 1 (from a file) leaves the resolution unchecked.
    TempMotSys file;
    WriteIniValue(file.path(), "ADDRESS A", "OnGULType", "4");
    CVAKT v(ctx());
    v.setBoardAddress("A");
    // Drive type 4 from the file skips the setter. With that type, no list bounds the resolution,
    // so 99 is kept.
    v.FileINI_to_Properties();
    v.setResolution(99);
    QCOMPARE(v.Resolution(), int16_t(99));
}

QTEST_MAIN(StepperModelsTest)
#include "tst_models_stepper.moc"
