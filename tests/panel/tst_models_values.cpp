// The board models' helpers and common rules that need no board: RPM and
// volt texts, the list selection without change reaction, the output
// channel's setters and file value, number conversions, the common
// properties, the board collection and the unknown board.
#include <QComboBox>
#include <QSignalSpy>
#include <QtTest>

#include "ModelTestSupport.h"
#include "kinvora/Error.h"
#include "models/Boards.h"
#include "models/CDOMA.h"
#include "models/CKRO.h"
#include "models/CRUNA.h"
#include "models/CUnknowBOARD.h"
#include "models/CVAKT.h"
#include "config/IniFile.h"

// Qt test class whose private slots QtTest runs in declaration order, each `_data` slot filling
// rows that its same-named test reads back with QFETCH, one run per row. The tests build models
// from `ctx()`, and `unknownBoardDoesNothing` clears that context's `Stepper` and `IOController`,
// so it is declared last and every test above runs before that reset. The remaining tests need no
// board and check pure conversions, list selection, channel values and the board collection.
class ModelValuesTest : public QObject {
    Q_OBJECT

private slots:
    void calcRpm_data();
    void calcRpm();
    void selectComboText_data();
    void selectComboText();
    void voltTexts_data();
    void voltTexts();
    void channelSetters_data();
    void channelSetters();
    void channelFileValue_data();
    void channelFileValue();
    void channelFileValueNotANumberRaises();
    void numberConversions();
    void commonAddressAndName();
    void initPropertiesKeepsAddressAndName();
    void boardsKeyedByExactAddressInOrder();
    void boardModelForTypeWord();
    void unknownBoardDoesNothing();
};

void ModelValuesTest::calcRpm_data() {
    QTest::addColumn<double>("speed");
    QTest::addColumn<int>("steps");
    QTest::addColumn<QString>("shown");
    // Expected text is speed times 60 over steps with one decimal, e.g. 4819 * 60 / 400 = 722.85
    // shown as "722.8" and 51000 * 60 / 12 = 255000.
    QTest::newRow("slew 4819 on 400") << 4819.0 << 400 << "722.8";
    QTest::newRow("one decimal kept") << 5.0 << 24 << "12.5";
    QTest::newRow("quarter rounds to even") << 1.0 << 240 << "0.2";  // 0.25 -> 0.2
    QTest::newRow("three quarters rounds up") << 3.0 << 240 << "0.8";  // 0.75 -> 0.8
    QTest::newRow("whole number keeps .0") << 400.0 << 400 << "60.0";
    QTest::newRow("large") << 51000.0 << 12 << "255000.0";
    // Zero steps must give "0.0" rather than failing on the division.
    QTest::newRow("motor type 0 shows 0.0") << 4819.0 << 0 << "0.0";
    QTest::newRow("no speed") << 0.0 << 400 << "0.0";
}

void ModelValuesTest::calcRpm() {
    QFETCH(double, speed);
    QFETCH(int, steps);
    QFETCH(QString, shown);
    // Each row checks `CalcRPM` and `RPMText` together, so a change in either shows here.
    QCOMPARE(RPMText(CalcRPM(speed, steps)), shown);
}

void ModelValuesTest::selectComboText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");
    // Matching is by the start of an item's text, ignoring case: "400" finds index 0 though the
    // list starts at 1, and "12  STEP" needs both spaces to match item 4.
    QTest::newRow("first match") << "400" << 0;
    QTest::newRow("two-digit motor") << "24" << 3;
    QTest::newRow("case ignored") << "12  STEP" << 4;
    // With no item beginning with the text, the selection is cleared to -1 rather than left at 1.
    QTest::newRow("begins no item") << "300" << -1;
    QTest::newRow("inner text is no beginning") << "step" << -1;
    QTest::newRow("empty text") << "" << -1;
}

void ModelValuesTest::selectComboText() {
    QFETCH(QString, text);
    QFETCH(int, index);
    QComboBox combo;
    combo.addItems({"400 step/rev", "200 step/rev", "100 step/rev", "24  step/rev", "12  step/rev"});
    // Starting at index 1 makes both a move to another item and a clear to -1 visible.
    combo.setCurrentIndex(1);
    QSignalSpy changed(&combo, &QComboBox::currentIndexChanged);
    SelectComboText(text, &combo);
    QCOMPARE(combo.currentIndex(), index);
    // The index may change but `currentIndexChanged` must not fire, so no change handler reacts to
    // a programmatic selection.
    QCOMPARE(changed.count(), 0);
    SelectComboText(text, nullptr);  // no list: nothing happens
}

void ModelValuesTest::voltTexts_data() {
    QTest::addColumn<int>("raw");
    QTest::addColumn<QString>("volts");
    QTest::newRow("zero") << 0 << "0.00";
    // Volts are raw * 10 / 255 with two decimals, e.g. 128 gives 5.0196, shown "5.02".
    QTest::newRow("middle") << 128 << "5.02";
    QTest::newRow("full") << 255 << "10.00";
    QTest::newRow("one step") << 1 << "0.04";
    QTest::newRow("hundred") << 100 << "3.92";
}

void ModelValuesTest::voltTexts() {
    QFETCH(int, raw);
    QFETCH(QString, volts);
    QCOMPARE(models::AnalogToVoltText(raw), volts);
    // The way back rounds to the nearest step: "3.92" * 25.5 = 99.96 gives 100, and "0.04" gives
    // 1.02, so 1.
    QCOMPARE(models::VoltTextToAnalog(volts), int16_t(raw));  // and back
}

// Channel setters: out-of-range values leave the previous value.
void ModelValuesTest::channelSetters_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("kept");
    // These numbers pick the setter in the `switch` of `channelSetters`.
    const int action = 0, init = 1, t1 = 2, t2 = 3, count = 4;
    // Rows show the accepted ranges: action 0 to 3, init 0 to 1, T1 and T2 1 to 65535, count up to
    // 255.
    QTest::newRow("action 3") << action << 3 << true;
    QTest::newRow("action 4") << action << 4 << false;
    QTest::newRow("action -1") << action << -1 << false;
    QTest::newRow("init 1") << init << 1 << true;
    QTest::newRow("init 2") << init << 2 << false;
    QTest::newRow("T1 1000") << t1 << 1000 << true;
    QTest::newRow("T1 65535") << t1 << 65535 << true;
    QTest::newRow("T1 0") << t1 << 0 << false;
    QTest::newRow("T1 65536") << t1 << 65536 << false;
    QTest::newRow("T2 65536") << t2 << 65536 << false;
    QTest::newRow("T2 7") << t2 << 7 << true;
    QTest::newRow("count 255") << count << 255 << true;
    QTest::newRow("count 256") << count << 256 << false;
}

void ModelValuesTest::channelSetters() {
    QFETCH(int, field);
    QFETCH(int, value);
    QFETCH(bool, kept);
    COutChannel c;
    // A state away from the defaults tells a kept value apart from a reset to default.
    c.fromFileValue("2,1,50,60,9");  // a state other than the initial one
    const int before[] = {2, 1, 50, 60, 9};
    switch (field) {
    case 0: c.setChAction(value); break;
    case 1: c.setChInitState(value); break;
    case 2: c.setChPulsesT1(value); break;
    case 3: c.setChPulsesT2(value); break;
    default: c.setChPulsesCount(value); break;
    }
    const int after[] = {c.ChAction(), c.ChInitState(), c.ChPulsesT1(), c.ChPulsesT2(), c.ChPulsesCount()};
    // Only the field that was set may differ afterwards, and only when its value was accepted.
    for (int f = 0; f < 5; ++f) QCOMPARE(after[f], f == field && kept ? value : before[f]);
}

void ModelValuesTest::channelFileValue_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("loaded");
    QTest::newRow("full") << "2,1,100,50,0" << "2,1,100,50,0";
    // Missing trailing fields take the defaults 0,0,1,1,0, not the previously loaded 40,50,6.
    QTest::newRow("short: trailing fields from the default") << "1" << "1,0,1,1,0";
    QTest::newRow("three fields") << "3,1,20" << "3,1,20,1,0";
    QTest::newRow("long: sixth field ignored") << "3,1,20,30,5,9" << "3,1,20,30,5";
    QTest::newRow("empty value: all defaults") << "" << "0,0,1,1,0";
    // An out-of-range field keeps the earlier value, unlike a missing one, which takes the
    // default.
    QTest::newRow("action out of range keeps the previous") << "7,0,1,1,0" << "2,0,1,1,0";
    // T1 0, T2 65536 and count 256 are each rejected, so 40, 50 and 6 stay.
    QTest::newRow("times out of range keep the previous") << "0,1,0,65536,256" << "0,1,40,50,6";
    QTest::newRow("too large for any field") << "1,1,1e12,5,-1e12" << "1,1,40,5,6";
    // Blanks around fields are trimmed, and halves round to even: 2.5 gives 2 and 3.5 gives 4.
    QTest::newRow("blanks and halves to even") << " 1 , 0 ,2.5,3.5,0" << "1,0,2,4,0";
}

void ModelValuesTest::channelFileValue() {
    QFETCH(QString, value);
    QFETCH(QString, loaded);
    COutChannel c;
    // This first load supplies the earlier values that the rejection rows expect to survive.
    c.fromFileValue("2,1,40,50,6");
    c.fromFileValue(value);
    QCOMPARE(c.toFileValue(), loaded);
}

void ModelValuesTest::channelFileValueNotANumberRaises() {
    // An empty field between commas raises, whereas an entirely empty value loads the defaults.
    for (const char* bad : {"1,x,1,1,0", "1,,1,1,0", "a"}) {
        COutChannel c;
        try {
            c.fromFileValue(bad);
            // Reached only if no exception was thrown.
            QFAIL(bad);
        } catch (const kinvora::Error& e) {
            QCOMPARE(e.number(), kinvora::kTypeMismatch);
        }
    }
}

void ModelValuesTest::numberConversions() {
    // `textToInt16` trims blanks and rounds halves to even, and -32768 is the lowest value
    // accepted.
    QCOMPARE(models::textToInt16(" 12 "), int16_t(12));
    QCOMPARE(models::textToInt16("2.5"), int16_t(2));
    QCOMPARE(models::textToInt16("3.5"), int16_t(4));
    QCOMPARE(models::textToInt16("-32768"), int16_t(-32768));
    // Any nonzero number reads as true.
    QCOMPARE(models::textToBool("2"), true);
    QCOMPARE(models::textToBool("0"), false);
    QCOMPARE(models::numberText(4819), QString("4819"));
    // Negative zero prints as "0", without a sign.
    QCOMPARE(models::numberText(-0.0), QString("0"));
    QCOMPARE(models::numberText(-200), QString("-200"));
    // `toInt32Clamped` caps out-of-range values instead of raising, and -2.5 gives -2.
    QCOMPARE(models::toInt32Clamped(1e12), INT32_MAX);
    QCOMPARE(models::toInt32Clamped(-2.5), -2);
    // True only when `fn` throws a `kinvora::Error` with exactly this number; no throw or another
    // number gives false.
    auto raises = [](auto fn, int32_t number) {
        try {
            fn();
        } catch (const kinvora::Error& e) {
            return e.number() == number;
        }
        return false;
    };
    // 32768 is one past the `int16_t` maximum, and 3e9 is beyond `int32_t`.
    QVERIFY(raises([] { models::textToInt16("32768"); }, kinvora::kOverflow));
    QVERIFY(raises([] { models::textToInt32("3e9"); }, kinvora::kOverflow));
    // Empty text, trailing letters and "inf" are all rejected as not numbers.
    QVERIFY(raises([] { models::textToNumber(""); }, kinvora::kTypeMismatch));
    QVERIFY(raises([] { models::textToNumber("12abc"); }, kinvora::kTypeMismatch));
    QVERIFY(raises([] { models::textToNumber("inf"); }, kinvora::kTypeMismatch));
}

void ModelValuesTest::commonAddressAndName() {
    CKRO m(ctx());
    QCOMPARE(m.BoardAddress(), QString());
    m.setBoardAddress("AB");
    // Only the first character of the address is kept.
    QCOMPARE(m.BoardAddress(), QString("A"));
    // An empty address or name is ignored and the previous value stays.
    m.setBoardAddress("");
    QCOMPARE(m.BoardAddress(), QString("A"));
    QCOMPARE(m.BoardName(), QString());
    m.setBoardName("");
    QCOMPARE(m.BoardName(), QString());
    m.setBoardName("X axis");
    m.setBoardName("");
    QCOMPARE(m.BoardName(), QString("X axis"));
    QCOMPARE(m.AlreadyUsed(), false);
}

void ModelValuesTest::initPropertiesKeepsAddressAndName() {
    std::vector<std::unique_ptr<BoardModel>> all;
    all.push_back(std::make_unique<CKRO>(ctx()));
    all.push_back(std::make_unique<CVAKT>(ctx()));
    all.push_back(std::make_unique<CRUNA>(ctx()));
    all.push_back(std::make_unique<CDOMA>(ctx()));
    // Each of the four models must reset `AlreadyUsed` in `InitProperties` while keeping its
    // address and name.
    for (auto& m : all) {
        m->setBoardAddress("c");
        m->setBoardName("named");
        m->setAlreadyUsed(true);
        m->InitProperties();
        QCOMPARE(m->BoardAddress(), QString("c"));
        QCOMPARE(m->BoardName(), QString("named"));
        QCOMPARE(m->AlreadyUsed(), false);
    }
}

void ModelValuesTest::boardsKeyedByExactAddressInOrder() {
    BoardCollection boards;
    // Keys compare exactly, so "A" and "a" are two entries.
    QVERIFY(boards.Add("A", CreateBoardModel("KRO", ctx())));
    QVERIFY(boards.Add("a", CreateBoardModel("RUNA", ctx())));
    // A duplicate key or a null model is refused, and the count stays at 2.
    QVERIFY(!boards.Add("A", CreateBoardModel("DOMA", ctx())));  // already there
    QVERIFY(!boards.Add("B", nullptr));
    QCOMPARE(boards.Count(), 2);
    // Keys keep insertion order.
    QCOMPARE(boards.KeyAt(1), QString("a"));
    QCOMPARE(boards.Item("a")->BoardType(), QString("RUNA"));
    QCOMPARE(boards.Item("A")->BoardType(), QString("KRO"));
    QVERIFY(boards.Item("b") == nullptr);
    // Index 2 is past the end and yields null rather than failing.
    QVERIFY(boards.At(2) == nullptr);
    boards.RemoveAll();
    QCOMPARE(boards.Count(), 0);
}

void ModelValuesTest::boardModelForTypeWord() {
    const std::pair<const char*, const char*> cases[] = {
        {"KRO", "KRO"}, {"VAKT", "VAKT"}, {"RUNA", "RUNA"}, {"DOMA", "DOMA"}, {"", "(unknow)"}, {"(unknow)", "(unknow)"},
    };
    for (const auto& [word, type] : cases) {
        // Type words match exactly, and an empty word also gives the unknown board.
        auto m = CreateBoardModel(word, ctx());
        QVERIFY2(m, word);
        QCOMPARE(m->BoardType(), QString(type));
    }
    // A lowercase word or an unknown word gives no model.
    QVERIFY(CreateBoardModel("kro", ctx()) == nullptr);
    QVERIFY(CreateBoardModel("XYZ", ctx()) == nullptr);
}

void ModelValuesTest::unknownBoardDoesNothing() {
    TempMotSys file;
    WriteIniValue(file.path(), "ADDRESS A", "TYPE", "(unknow)");
    WriteIniValue(file.path(), "ADDRESS A", "CATEGORY", "(unknow)");
    WriteIniValue(file.path(), "ADDRESS A", "NAME", "spare");
    // The section text before the calls is the baseline that must come back unchanged.
    const QString before = ReadIniSection(file.path(), "ADDRESS A");
    ctx().Stepper.reset();  // no library at all: nothing may reach for it
    ctx().IOController.reset();
    CUnknowBOARD m(ctx());
    QCOMPARE(m.BoardType(), QString("(unknow)"));
    QCOMPARE(m.AlreadyUsed(), false);
    m.setBoardAddress("A");
    // Every step of the model's cycle runs once in order, and none of them may write the file or
    // touch the cleared library objects.
    m.InitBoard();
    m.FileINI_to_Properties();
    m.Properties_to_GUI(true, true);
    m.GUI_to_Properties();
    m.Properties_to_Board();
    m.Board_to_PropertiesAndGUIStatus();
    m.Properties_to_FileINI();
    QCOMPARE(ReadIniSection(file.path(), "ADDRESS A"), before);
    // The name stays empty though the file holds NAME "spare", so reading the file sets nothing.
    QCOMPARE(m.BoardName(), QString());
}

QTEST_MAIN(ModelValuesTest)
#include "tst_models_values.moc"
