// The RUNA and DOMA models against simulated boards through the real
// library, with fake pages: what they send at initialization, the values
// they read back (only on success), their pages filled and read back, their
// channel objects and their file sections.
#include <QtTest>

#include "ModelTestSupport.h"
#include "config/IniFile.h"
#include "kinvora/Error.h"
#include "models/CDOMA.h"
#include "models/CRUNA.h"

using V = IOBoardView;

namespace {

// Separator between display rows. The blank DOMA grid check compares two 16-space rows joined by
// it, so DisplayText builds its text with the same separator.
const QString kCrLf = QStringLiteral("\r\n");

// Lists the key names of one INI section in file order, so tests can check the order in which keys
// are written. ReadIniSection returns "key=value" entries separated by NUL characters.
// SkipEmptyParts drops the empty pieces that a trailing NUL leaves, and section('=', 0, 0) keeps
// the text before the first '='.
QStringList sectionKeys(const QString& file, const QString& section) {
    QStringList keys;
    for (const QString& e : ReadIniSection(file, section).split(QChar(0), Qt::SkipEmptyParts))
        keys << e.section('=', 0, 0);
    return keys;
}

// Joins display rows with CR LF and adds no trailing separator: {"a", "b"} gives "a\r\nb". Empty
// parts stay as empty rows, so {"Line one", "two", "", "four"} is still four rows.
QString lines(std::initializer_list<const char*> parts) {
    QStringList l;
    for (const char* p : parts) l << p;
    return l.join(kCrLf);
}

}  // namespace

class IOModelsTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls init before every test function. The fake pages are locals of each test, so a
    // pointer left in the shared context would reach a destroyed page as soon as the next test
    // builds a model.
    void init() {
        ctx().views.RUNA = nullptr;
        ctx().views.DOMA = nullptr;
    }
    void initBoardFrames();
    void initPropertiesKeepsChannels();
    void singleChannelsByIndex();
    void runaReadBack();
    void domaReadBackWritesTwoLines();
    void readBackFailuresChangeNothing();
    void runaPageRoundTrip();
    void backlightOptions();
    void domaLampsAndChannelTable();
    void fileRoundTripInKeyOrder();
    void domaReadsOnlyItsKeysOfARunaSection();
    void channelKeysThroughTheFile();
    void noCurrentFileWritesNothing();
    void channelFieldsDescribedOnce();
    void channelEditorFromTheFieldTable();
};

// Checks the frames InitBoard puts on the wire for each board type, and that RUNA's
// Properties_to_Board sends nothing afterwards. Each net.wire() call returns the frames sent since
// its previous call.
void IOModelsTest::initBoardFrames() {
    SimNet net("RUNA,DOMA");
    FakeRUNAPage runaPage;
    ctx().views.RUNA = &runaPage;
    CRUNA runa(ctx());
    runa.setBoardAddress("A");
    // A nonzero mask set before InitBoard shows that InitBoard resets the output mask to 0.
    runa.setMaskOutput(7);
    // Resetting the counter keeps the clears done during construction out of the count, so only
    // InitBoard's clears are compared.
    runaPage.lcdClears = 0;
    runa.InitBoard();
    // For address A the frames are output 0, E 0, an empty L and B 0, each ended by a newline.
    QCOMPARE(net.wire(), std::string("AO 0\nAE 0\nAL \nAB 0\n"));
    QCOMPARE(runaPage.lcdClears, 2);  // once by InitProperties, once after the board's display was cleared
    QCOMPARE(runa.MaskOutput(), int16_t(0));
    runa.Properties_to_Board();
    QCOMPARE(net.wire(), std::string());

    CDOMA doma(ctx());  // no page bound: the display text is the blank grid
    doma.setBoardAddress("B");
    doma.InitBoard();
    // DOMA sends only the output frame and the empty display frame, both with its address B.
    QCOMPARE(net.wire(), std::string("BO 0\nBL \n"));
    QCOMPARE(doma.DisplayText(), QString(16, ' ') + kCrLf + QString(16, ' '));
    QCOMPARE(runa.DisplayText(), runaPage.lcdText());
    // Four rows of 20 characters plus three CR LF separators: 4 × 20 + 3 × 2 = 86.
    QCOMPARE(runa.DisplayText().size(), 4 * 20 + 3 * 2);
}

// InitProperties resets the names, keyboard buffer and backlight mode to their empty or zero
// defaults. The channel objects keep what was loaded into them.
void IOModelsTest::initPropertiesKeepsChannels() {
    CRUNA m(ctx());
    m.SingleChannels(2)->fromFileValue("3,1,20,30,5");
    m.setInputName(1, "start");
    m.setKeyboardBuffer("12");
    m.setBacklightMode(2);
    m.InitProperties();
    QCOMPARE(m.SingleChannels(2)->toFileValue(), QString("3,1,20,30,5"));
    QCOMPARE(m.InputName(1), QString());
    QCOMPARE(m.KeyboardBuffer(), QString());
    QCOMPARE(m.BacklightMode(), int16_t(0));
}

// RUNA hands out channels 0..7 and DOMA 0..3; any other index gives null. An index always returns
// the same object, so callers may hold the pointer. Input names are numbered from 1: RUNA has no
// name 9, and DOMA ignores setting name 5.
void IOModelsTest::singleChannelsByIndex() {
    CRUNA runa(ctx());
    CDOMA doma(ctx());
    QVERIFY(runa.SingleChannels(0) && runa.SingleChannels(7));
    QVERIFY(runa.SingleChannels(0) != runa.SingleChannels(7));
    QVERIFY(!runa.SingleChannels(8) && !runa.SingleChannels(-1));
    QVERIFY(doma.SingleChannels(3) && !doma.SingleChannels(4));
    QCOMPARE(runa.SingleChannels(5), runa.SingleChannels(5));  // never replaced
    QCOMPARE(runa.InputName(9), QString());
    doma.setInputName(5, "none");
    QCOMPARE(doma.InputName(5), QString());
}

// Sets the simulated board's inputs, analog values, encoder and a key press through control
// commands, each answering an empty string when accepted. The test then reads them back through
// the model.
void IOModelsTest::runaReadBack() {
    SimNet net("RUNA");
    QCOMPARE(net.control("inputs A 5"), std::string());
    QCOMPARE(net.control("analog A 0 128"), std::string());
    QCOMPARE(net.control("analog A 1 255"), std::string());
    QCOMPARE(net.control("encoder A -300"), std::string());
    QCOMPARE(net.control("key A 34"), std::string());
    // The output state goes through the library so the board holds 129. The bare wire() call after
    // it drops that frame from the later checks.
    ctx().IOController->SetOutput("A", 129);
    net.wire();

    FakeRUNAPage page;
    ctx().views.RUNA = &page;
    CRUNA m(ctx());
    m.setBoardAddress("A");
    // The key read from the board is appended to the buffer as text: "12" followed by key 34 gives
    // "1234".
    m.setKeyboardBuffer("12");
    m.setDisplayText(lines({"Line one", "two", "", "four"}));
    m.Board_to_PropertiesAndGUIStatus();
    QCOMPARE(m.inputState(), int16_t(5));
    QCOMPARE(m.analogInput(0), int16_t(128));
    QCOMPARE(m.analogInput(1), int16_t(255));
    QCOMPARE(m.outputState(), int16_t(129));
    QCOMPARE(m.encoderPositionRead(), -300);
    QCOMPARE(m.KeyboardBuffer(), QString("1234"));
    QVERIFY(page.leds.empty() && page.labels.empty());  // no control is touched
    const std::string w = net.wire();
    // Each of the four display rows goes out as its own AL frame, numbered 0..3 and quoted; the
    // empty third row goes out as "".
    QVERIFY(w.find("AL 0 \"Line one\"\nAL 1 \"two\"\nAL 2 \"\"\nAL 3 \"four\"\n") != std::string::npos);

    m.Properties_to_GUI(false, false);  // the flags are ignored
    // Input state 5 has bits 0 and 2 set, so LEDs 0 and 2 light and LED 1 stays dark. Output 129
    // has bits 0 and 7 set, which lights output LED 7.
    QCOMPARE(page.led(V::Led::InputLED, 0), 1);
    QCOMPARE(page.led(V::Led::InputLED, 1), 0);
    QCOMPARE(page.led(V::Led::InputLED, 2), 1);
    QCOMPARE(page.led(V::Led::OutputLED, 7), 1);
    // Both labels fit raw × 10 / 255 shown with two decimals: 128 gives 5.0196…, shown as "5.02",
    // and 255 gives "10.00".
    QCOMPARE(page.labelText(V::Label::AnalogInputValue, 0), QString("5.02"));
    QCOMPARE(page.labelText(V::Label::AnalogInputValue, 1), QString("10.00"));
    QCOMPARE(page.labelText(V::Label::EncoderPositionValue, 0), QString("-300"));
    QCOMPARE(page.text(V::Text::BufferKey, 0), QString("1234"));

    // Three lines: nothing goes to the display.
    m.setDisplayText(lines({"a", "b", "c"}));
    // Only a text of exactly four rows is sent to the RUNA display.
    m.Board_to_PropertiesAndGUIStatus();
    QVERIFY(net.wire().find("AL") == std::string::npos);
}

// Checks the DOMA read-back frames in their order, and that only a text of exactly two rows
// reaches the display. One row or three rows sends no AL frame.
void IOModelsTest::domaReadBackWritesTwoLines() {
    SimNet net("DOMA");
    CDOMA m(ctx());
    m.setBoardAddress("A");
    m.setDisplayText(lines({"Hello", "DOMA"}));
    m.Board_to_PropertiesAndGUIStatus();
    const std::string w = net.wire();
    QCOMPARE(w, std::string("AI \nAA 0\nAA 1\nAR \nAK 16\nAL 0 \"Hello\"\nAL 1 \"DOMA\"\n"));
    for (auto text : {lines({"only one"}), lines({"a", "b", "c"})}) {
        m.setDisplayText(text);
        m.Board_to_PropertiesAndGUIStatus();
        QVERIFY(net.wire().find("AL") == std::string::npos);
    }
}

// While the board does not echo, the read-back fails. Neither the input state (still the model's
// 0) nor the keyboard buffer changes.
void IOModelsTest::readBackFailuresChangeNothing() {
    SimNet net("RUNA");
    QCOMPARE(net.control("inputs A 3"), std::string());
    QCOMPARE(net.control("key A 8"), std::string());
    CRUNA m(ctx());
    m.setBoardAddress("A");
    m.setKeyboardBuffer("1");
    QCOMPARE(net.control("fault no-echo on"), std::string());
    m.Board_to_PropertiesAndGUIStatus();
    QCOMPARE(m.inputState(), int16_t(0));
    QCOMPARE(m.KeyboardBuffer(), QString("1"));
    QCOMPARE(net.control("fault clear"), std::string());
    QCOMPARE(net.control("key A 9"), std::string());  // the board gave key 8 away in the failed read
    m.Board_to_PropertiesAndGUIStatus();
    QCOMPARE(m.inputState(), int16_t(3));
    // Once the fault is cleared the read succeeds: inputs read 3, and the buffer "1" plus key 9
    // gives "19".
    QCOMPARE(m.KeyboardBuffer(), QString("19"));
}

// Fills every RUNA property and shows it on the fake page, then checks the controls. A fresh model
// is read from the page and compared with the first. Last, it checks the range rules applied when
// reading channel entries back from the page table.
void IOModelsTest::runaPageRoundTrip() {
    FakeRUNAPage page;
    ctx().views.RUNA = &page;
    CRUNA m(ctx());
    // Names are numbered from 1 and shown at index n - 1, so name 8 lands at InputName index 7.
    for (int n = 1; n <= 8; ++n) {
        m.setInputName(n, QStringLiteral("in %1").arg(n));
        m.setMaskOutputName(n, QStringLiteral("out %1").arg(n));
    }
    // Bits 0, 2, 5 and 7 are set, so mask LEDs 0 and 7 light and LED 1 stays dark.
    m.setMaskOutput(0b10100101);
    m.setEncoderPosition(-123456);
    m.setBacklightMode(2);
    m.setBacklightTime(30);
    m.setBuzzerTime(7);
    m.setKeyboardBuffer("*#");
    m.setDisplayText(lines({"a", "b", "c", "d"}));
    // A channel's file form is action, initial state, T1, T2, count. So "2,0,7,8,0" puts 8 into
    // table[5].PulsesT2.
    m.SingleChannels(0)->fromFileValue("3,1,100,200,4");
    m.SingleChannels(5)->fromFileValue("2,0,7,8,0");
    m.Properties_to_GUI(true, true);

    QCOMPARE(page.text(V::Text::InputName, 7), QString("in 8"));
    QCOMPARE(page.text(V::Text::MaskOutputName, 0), QString("out 1"));
    QCOMPARE(page.led(V::Led::MaskOutputLED, 0), 1);
    QCOMPARE(page.led(V::Led::MaskOutputLED, 1), 0);
    QCOMPARE(page.led(V::Led::MaskOutputLED, 7), 1);
    QCOMPARE(page.table[5].PulsesT2, 8);
    // The channel editor shows channel 0.
    QVERIFY(page.isOptionSelected(V::Option::PulsesActions, 3));
    QCOMPARE(page.led(V::Led::StateOutputLED, 0), 1);
    QCOMPARE(page.boxes[int(V::Box::PulsesT1Value)].text, QString("100"));
    QCOMPARE(page.boxes[int(V::Box::PulsesCountValue)].text, QString("4"));
    QCOMPARE(page.outputID, 0);
    QVERIFY(page.changes.contains("outputID 0"));
    QCOMPARE(page.boxes[int(V::Box::EncoderPositionValue)].text, QString("-123456"));
    QVERIFY(page.isOptionSelected(V::Option::Backlight, 2));
    QCOMPARE(page.sliderValue(V::Slider::Backlight), 30);
    QCOMPARE(page.sliderValue(V::Slider::Buzzer), 7);
    QCOMPARE(page.lcdText(), m.DisplayText());
    // No read-back has happened, so the analog label shows the zero value.
    QCOMPARE(page.labelText(V::Label::AnalogInputValue, 0), QString("0.00"));

    // A second model filled only from the page must match every setting of the first, which shows
    // the page carries each setting both ways.
    CRUNA back(ctx());
    back.GUI_to_Properties();
    QCOMPARE(settingValues(back.settings()), settingValues(m.settings()));

    // A channel action outside 0..3 selects no option.
    page.selected.clear();
    page.table[0].Action = 9;
    // Setting the action to 0 first shows that the rejected 9 leaves the previous value in place,
    // not some fallback.
    m.SingleChannels(0)->setChAction(0);
    m.GUI_to_Properties();  // the table's 9 is dropped by the setter
    QCOMPARE(m.SingleChannels(0)->ChAction(), 0);
    // Channel times typed on the page: 1000 is taken, 0 and 65536 are dropped.
    page.table[1].PulsesT1 = 1000;
    page.table[2].PulsesT1 = 0;
    page.table[3].PulsesT1 = 65536;
    m.GUI_to_Properties();
    QCOMPARE(m.SingleChannels(1)->ChPulsesT1(), 1000);
    // 0 and 65536 lie outside 1..65535, so channels 2 and 3 keep the T1 of 1 from the fresh value
    // "0,0,1,1,0".
    QCOMPARE(m.SingleChannels(2)->ChPulsesT1(), 1);
    QCOMPARE(m.SingleChannels(3)->ChPulsesT1(), 1);
}

// Each case shows mode 2 and time 9, clears the option selection, picks an option and sets the
// slider to 40, then reads the page back. Option 0 gives time 0 and option 1 gives time 255,
// whatever the slider says. Option 2 takes the slider's 40. With no option selected, the mode and
// time stay 2 and 9.
void IOModelsTest::backlightOptions() {
    struct Case {
        int option;  // -1: none selected
        int slider;
        int16_t mode, time;
    };
    const Case cases[] = {{0, 40, 0, 0}, {1, 40, 1, 255}, {2, 40, 2, 40}, {-1, 40, 2, 9}};
    for (const Case& c : cases) {
        FakeRUNAPage page;
        ctx().views.RUNA = &page;
        CRUNA m(ctx());
        m.setBacklightMode(2);
        m.setBacklightTime(9);
        m.Properties_to_GUI(true, true);
        page.selected.clear();
        if (c.option >= 0) page.selectOption(V::Option::Backlight, c.option);
        page.setSliderValue(V::Slider::Backlight, c.slider);
        m.GUI_to_Properties();
        QCOMPARE(m.BacklightMode(), c.mode);
        QCOMPARE(m.BacklightTime(), c.time);
    }
    // A saved mode outside 0..2 selects no option and leaves the slider.
    FakeRUNAPage page;
    ctx().views.RUNA = &page;
    CRUNA m(ctx());
    // Mode 5 lies outside 0..2. The slider, set to 3 before the fill, must still read 3
    // afterwards.
    m.setBacklightMode(5);
    m.setBacklightTime(12);
    page.setSliderValue(V::Slider::Backlight, 3);
    m.Properties_to_GUI(true, true);
    QVERIFY(page.selected.find(int(V::Option::Backlight)) == page.selected.end());
    QCOMPARE(page.sliderValue(V::Slider::Backlight), 3);
}

// Tests the DOMA page both ways: a channel is shown in its table row, then lamps, a label and a
// table row are read into the model.
void IOModelsTest::domaLampsAndChannelTable() {
    FakeDOMAPage page;
    ctx().views.DOMA = &page;
    CDOMA m(ctx());
    m.SingleChannels(3)->fromFileValue("1,1,5,6,7");
    m.Properties_to_GUI(true, true);
    QCOMPARE(page.table[3].PulsesCount, int16_t(7));
    // Output LEDs 1 and 3 read back as bits 1 and 3: 2 + 8 = 10.
    page.setLed(V::Led::OutputLED, 1, true);
    page.setLed(V::Led::OutputLED, 3, true);
    page.setLed(V::Led::InputLED, 0, true);
    // The number is read despite the " V" after it: 5.02 × 255 / 10 ≈ 128, the inverse of the RUNA
    // label scale.
    page.setLabelText(V::Label::AnalogInputValue, 1, "5.02 V");
    page.table[2] = {2, 1, 300, 400, 0};
    m.GUI_to_Properties();
    QCOMPARE(m.outputState(), int16_t(10));
    QCOMPARE(m.inputState(), int16_t(1));
    QCOMPARE(m.analogInput(1), int16_t(128));
    QCOMPARE(m.SingleChannels(2)->toFileValue(), QString("2,1,300,400,0"));
    // No input LED with index 4 is ever written.
    QVERIFY(page.leds.count({int(V::Led::InputLED), 4}) == 0);  // four inputs only
}

// Writes a RUNA section and checks its key order, reads it into a fresh model and compares, then
// checks the shorter DOMA key list.
void IOModelsTest::fileRoundTripInKeyOrder() {
    TempMotSys file;
    CRUNA m(ctx());
    m.setBoardAddress("A");
    // Name 1 is written under key InputName0, so key InputName1 holds name 2, which is empty here.
    m.setInputName(1, "first");
    m.setMaskOutputName(8, "last");
    // A value near the 32-bit limit checks that the encoder position keeps all its digits through
    // the file.
    m.setEncoderPosition(-2147438648);
    m.setBacklightMode(2);
    m.setBacklightTime(60);
    m.setBuzzerTime(255);
    m.setMaskOutput(3);
    m.SingleChannels(7)->fromFileValue("3,1,65535,2,255");
    m.Properties_to_FileINI();
    QStringList expected;
    for (int i = 0; i < 8; ++i) expected << QStringLiteral("InputName%1").arg(i);
    for (int i = 0; i < 8; ++i) expected << QStringLiteral("MaskOutputName%1").arg(i);
    expected << "EncoderPosition" << "BackLightMode" << "BackLightTime" << "BuzzerTime";
    for (int i = 0; i < 8; ++i) expected << QStringLiteral("SingleChannel%1").arg(i);
    QCOMPARE(sectionKeys(file.path(), "ADDRESS A"), expected);
    // The default "x" would come back only for a missing key. An empty string shows the key is
    // present with an empty value.
    QCOMPARE(ReadIniValue(file.path(), "ADDRESS A", "InputName1", "x"), QString());
    // Channel 0 was never set, so it is written as the fresh channel value.
    QCOMPARE(ReadIniValue(file.path(), "ADDRESS A", "SingleChannel0", ""), QString("0,0,1,1,0"));

    CRUNA back(ctx());
    back.setBoardAddress("A");
    back.FileINI_to_Properties();
    m.setMaskOutput(0);  // not kept in the file
    QCOMPARE(settingValues(back.settings()), settingValues(m.settings()));

    CDOMA doma(ctx());
    doma.setBoardAddress("B");
    doma.setMaskOutputName(4, "four");
    // DOMA writes four names, four mask names and four channels, and no encoder, backlight or
    // buzzer keys.
    doma.Properties_to_FileINI();
    expected.clear();
    for (int i = 0; i < 4; ++i) expected << QStringLiteral("InputName%1").arg(i);
    for (int i = 0; i < 4; ++i) expected << QStringLiteral("MaskOutputName%1").arg(i);
    for (int i = 0; i < 4; ++i) expected << QStringLiteral("SingleChannel%1").arg(i);
    QCOMPARE(sectionKeys(file.path(), "ADDRESS B"), expected);
}

// DOMA reads the first four names and channels of a section that RUNA wrote and ignores the rest:
// name 4 is "n4", and channel 3's T1 is 10 + 3.
void IOModelsTest::domaReadsOnlyItsKeysOfARunaSection() {
    TempMotSys file;
    CRUNA runa(ctx());
    runa.setBoardAddress("A");
    for (int n = 1; n <= 8; ++n) runa.setInputName(n, QStringLiteral("n%1").arg(n));
    for (int i = 0; i < 8; ++i) runa.SingleChannels(i)->setChPulsesT1(10 + i);
    runa.setBacklightMode(1);
    runa.Properties_to_FileINI();
    CDOMA doma(ctx());
    doma.setBoardAddress("A");
    doma.FileINI_to_Properties();
    QCOMPARE(doma.InputName(4), QString("n4"));
    QCOMPARE(doma.SingleChannels(3)->ChPulsesT1(), 13);
}

// Reads malformed channel values. Channel 3's "1" sets only the action and keeps the fresh values
// for the other fields. Channel 4's sixth field is ignored. An empty value resets channel 5 to the
// fresh value. Channel 0's out-of-range action 7 is dropped, keeping the 2 set before. An empty
// encoder value reads as 0.
void IOModelsTest::channelKeysThroughTheFile() {
    TempMotSys file;
    WriteIniValue(file.path(), "ADDRESS A", "SingleChannel3", "1");
    WriteIniValue(file.path(), "ADDRESS A", "SingleChannel4", "3,1,20,30,5,9");
    WriteIniValue(file.path(), "ADDRESS A", "SingleChannel5", "");
    WriteIniValue(file.path(), "ADDRESS A", "SingleChannel0", "7,0,1,1,0");
    WriteIniValue(file.path(), "ADDRESS A", "EncoderPosition", "");
    CRUNA m(ctx());
    m.setBoardAddress("A");
    m.SingleChannels(0)->setChAction(2);
    m.SingleChannels(5)->fromFileValue("3,1,9,9,9");
    m.setEncoderPosition(5);
    m.FileINI_to_Properties();
    QCOMPARE(m.SingleChannels(3)->toFileValue(), QString("1,0,1,1,0"));
    QCOMPARE(m.SingleChannels(4)->toFileValue(), QString("3,1,20,30,5"));
    QCOMPARE(m.SingleChannels(5)->toFileValue(), QString("0,0,1,1,0"));
    QCOMPARE(m.SingleChannels(0)->toFileValue(), QString("2,0,1,1,0"));
    QCOMPARE(m.EncoderPosition(), 0);
    // A non-numeric field makes FileINI_to_Properties throw kinvora::Error out to its caller
    // rather than skip the field.
    WriteIniValue(file.path(), "ADDRESS A", "SingleChannel6", "1,one,1,1,0");
    try {
        m.FileINI_to_Properties();
        QFAIL("a field that is no number must reach the caller");
    } catch (const kinvora::Error& e) {
        QCOMPARE(e.number(), kinvora::kTypeMismatch);
    }
}

// With no current settings file, writing creates nothing. The working directory is moved to an
// empty temporary one, so any file written under a relative name would show up there.
void IOModelsTest::noCurrentFileWritesNothing() {
    ctx().sMotSysFile.clear();
    QTemporaryDir dir;
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    CRUNA runa(ctx());
    CDOMA doma(ctx());
    runa.setBoardAddress("A");
    doma.setBoardAddress("B");
    runa.setInputName(1, "x");
    runa.Properties_to_FileINI();
    doma.Properties_to_FileINI();
    QVERIFY(QDir(dir.path()).isEmpty());
    runa.FileINI_to_Properties();  // no file: the defaults
    QCOMPARE(runa.InputName(1), QString());
    // Restores the working directory for the tests that follow.
    QDir::setCurrent(before);
}

// Every channel value from its one row: start value, range, place in the
// file form and in a table entry.
void IOModelsTest::channelFieldsDescribedOnce() {
    // Checks each row of kOutChannelFields against COutChannel. For each row it checks the initial
    // value, that min - 1 and max + 1 are refused and max is kept, and that the value sits at
    // index f of the comma-separated file form. It also checks that the row's member pointer picks
    // the matching OutChannelSettings field in both directions.
    const COutChannel fresh;
    QCOMPARE(fresh.toFileValue(), QString(COutChannel::kDefaultFileValue));
    for (int f = 0; f < kOutChannelFieldCount; ++f) {
        const OutChannelField& row = kOutChannelFields[f];
        COutChannel c;
        QCOMPARE(c.value(f), row.initial);
        // Using double keeps min - 1 and max + 1 exact, even at the ends of the field's integer
        // type.
        for (double refused : {double(row.min) - 1, double(row.max) + 1}) {
            c.setValue(f, refused);
            QCOMPARE(c.value(f), row.initial);
        }
        c.setValue(f, row.max);
        QCOMPARE(c.value(f), row.max);
        // The file form holds the value at the row's place.
        QCOMPARE(c.toFileValue().split(',').at(f), QString::number(row.max));
        // The table entry holds it in the row's field, and gives it back.
        OutChannelSettings entry;
        CopyOutChannelToEntry(&c, entry);
        // row.entry is a pointer to an OutChannelSettings member, applied with the .* operator.
        QCOMPARE(entry.*row.entry, row.max);
        COutChannel back;
        CopyEntryToOutChannel(entry, &back);
        QCOMPARE(back.value(f), row.max);
    }
    // The named members are the same values.
    COutChannel c;
    c.fromFileValue("3,1,20,30,5");
    QCOMPARE(c.ChAction(), 3);
    QCOMPARE(c.ChInitState(), 1);
    QCOMPARE(c.ChPulsesT1(), 20);
    QCOMPARE(c.ChPulsesT2(), 30);
    QCOMPARE(c.ChPulsesCount(), int16_t(5));
    OutChannelSettings entry{1, 1, 1, 1, 1};
    // A null channel leaves the entry as it was.
    CopyOutChannelToEntry(nullptr, entry);
    QCOMPARE(entry, (OutChannelSettings{1, 1, 1, 1, 1}));
    // Each refused field keeps its value from "3,1,20,30,5"; only the state changes, from 1 to 0.
    CopyEntryToOutChannel(OutChannelSettings{7, 0, 0, 70000, 300}, &c);  // all out of range but the state
    QCOMPARE(c.toFileValue(), QString("3,0,20,30,5"));
}

// Shows channel entries in the channel editor and reads them back. For an action outside the
// options, the selection is left alone, or option 0 is selected when the third argument is true.
// With the fourth argument false, the state lamp still follows the entry while the T1 box keeps
// 100.
void IOModelsTest::channelEditorFromTheFieldTable() {
    FakeRUNAPage page;
    ShowChannelInEditor(page, {2, 1, 100, 50, 7}, false);
    QVERIFY(page.isOptionSelected(V::Option::PulsesActions, 2));
    QCOMPARE(page.led(V::Led::StateOutputLED, 0), 1);
    QCOMPARE(page.boxes[int(V::Box::PulsesT1Value)].text, QString("100"));
    QCOMPARE(page.boxes[int(V::Box::PulsesT2Value)].text, QString("50"));
    QCOMPARE(page.boxes[int(V::Box::PulsesCountValue)].text, QString("7"));
    // The editor leaves the encoder box alone.
    QVERIFY(page.boxes.count(int(V::Box::EncoderPositionValue)) == 0);
    QCOMPARE(ReadChannelFromEditor(page), (OutChannelSettings{2, 1, 100, 50, 7}));

    // An action no option shows: left alone, or the first option.
    ShowChannelInEditor(page, {9, 0, 3, 4, 5}, false, false);
    QVERIFY(page.isOptionSelected(V::Option::PulsesActions, 2));
    QCOMPARE(page.led(V::Led::StateOutputLED, 0), 0);
    QCOMPARE(page.boxes[int(V::Box::PulsesT1Value)].text, QString("100"));  // fields not touched
    ShowChannelInEditor(page, {-1, 0, 3, 4, 5}, true);
    QVERIFY(page.isOptionSelected(V::Option::PulsesActions, 0));
    // The fallback to option 0 reads back as action 0, not as the -1 that was shown.
    QCOMPARE(ReadChannelFromEditor(page), (OutChannelSettings{0, 0, 3, 4, 5}));

    FakeDOMAPage none;  // no option selected: no action
    QCOMPARE(ReadChannelFromEditor(none).Action, -1);
}

QTEST_MAIN(IOModelsTest)
#include "tst_models_io.moc"
