// The motion-system configuration file: save and load through the NET list
// window's buttons and file dialogs, the load's refusals, and the board
// switch writing the outgoing board to the current file.
#include <QFile>
#include <QMessageBox>
#include <QtTest>

#include "NetTestSupport.h"
#include "config/IniFile.h"
#include "shell/modFileMotSys.h"
#include "models/Boards.h"

using namespace shelltest;
using nettest::Panel;

namespace {

// ReadIniSection yields "key=value" entries, each ended by a NUL character. SkipEmptyParts drops
// the empty piece after the final NUL, and section() keeps the text before the first '='.
QStringList sectionKeys(const QString& file, const QString& section) {
    QStringList keys;
    for (const QString& e : ReadIniSection(file, section).split(QChar(0), Qt::SkipEmptyParts)) keys << e.section('=', 0, 0);
    return keys;
}

// The file's section headers in file order.
QStringList headers(const QString& file) {
    // An unreadable file gives an empty list. Each header keeps its brackets, so it compares as
    // "[NETList]".
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList h;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith('[')) h << QString::fromLatin1(line.trimmed());
    return h;
}

}  // namespace

// init gives each test a fresh simulated chain (KRO at A, RUNA at B and a PLAIN board at C), a run
// scope and a panel. cleanup releases them in reverse order, the panel first and the simulator
// last.
class TestMotSys : public QObject {
    Q_OBJECT
    std::unique_ptr<kinvora::sim::Server> sim;
    std::unique_ptr<RunScope> run;
    std::unique_ptr<Panel> panel;
    QString file;

    // The answer for the file dialog is set up before the click that opens it. Saving and loading
    // then go through the same button path the operator uses.
    void clickSave(const QString& path) {
        nettest::answerFileDialog(path);
        child<QToolButton>(&panel->netList(), "cmdFileSave")->click();
    }
    void clickLoad(const QString& path) {
        nettest::answerFileDialog(path);
        child<QToolButton>(&panel->netList(), "cmdFileOpen")->click();
    }

private slots:
    void init() {
        sim = kinvora::test::startSim(kinvora::test::chain("KRO,RUNA,PLAIN"));
        run = std::make_unique<RunScope>();
        panel = std::make_unique<Panel>();
        file = run->folder() + "/cell.motsys";
    }
    void cleanup() {
        panel.reset();
        run.reset();
        sim.reset();
    }

    void saveWritesTheWholeFileOnceThenLoadBringsItBack() {
        panel->initialize(0, "A");
        ctx().sNetDescription = "cell 4";
        panel->list().setDescription(ctx().sNetDescription);
        panel->list().SelectItem("A");
        // The handler is registered before Rename opens the name dialog. The text typed there
        // becomes board A's NAME in the file.
        onModal<QDialog>([](QDialog* d) {
            child<QPlainTextEdit>(d, "txtInputText")->setPlainText("X axis");
            child<QPushButton>(d, "cmdOK")->click();
        });
        panel->list().Rename();

        // The counter goes up by exactly one across the save, so the whole file is replaced in one
        // write and not key by key.
        const long before = IniFileReplacements();
        clickSave(file);
        QCOMPARE(IniFileReplacements() - before, 1L);
        QCOMPARE(ctx().sMotSysFile, file);
        QCOMPARE(child<QLabel>(&panel->netList(), "lblMotSysFileName")->text(), QString("cell.motsys"));
        QCOMPARE(panel->list().viewMode(), NetViewMode::LargeIcons);
        QCOMPARE(headers(file), QStringList({"[MotionSystem]", "[NETList]", "[ADDRESS A]", "[ADDRESS B]", "[ADDRESS C]"}));
        QCOMPARE(sectionKeys(file, "MotionSystem"),
                 QStringList({"Description", "Connection", "Total_Boards", "Boards_RUNA", "Boards_DOMA", "Boards_KRO",
                              "Boards_VAKT", "Boards_Unknow"}));
        QCOMPARE(ReadIniValue(file, "MotionSystem", "Description", ""), QString("cell 4"));
        QCOMPARE(ReadIniValue(file, "MotionSystem", "Connection", ""), QString("RS232"));
        QCOMPARE(ReadIniValue(file, "MotionSystem", "Boards_Unknow", ""), QString("1"));
        // NETList holds one NUL-ended entry per board in address order. The PLAIN board at C is
        // stored as "(unknow)".
        QCOMPARE(ReadIniSection(file, "NETList"),
                 QString("A=KRO") + QChar(0) + "B=RUNA" + QChar(0) + "C=(unknow)" + QChar(0));
        QCOMPARE(sectionKeys(file, "ADDRESS A").mid(0, 3), QStringList({"TYPE", "CATEGORY", "NAME"}));
        QVERIFY(sectionKeys(file, "ADDRESS A").size() > 10);  // the model's keys follow
        // The board of unknown type gets only the three header keys and no model settings.
        QCOMPARE(sectionKeys(file, "ADDRESS C"), QStringList({"TYPE", "CATEGORY", "NAME"}));
        QCOMPARE(ReadIniValue(file, "ADDRESS A", "NAME", ""), QString("X axis"));
        QCOMPARE(ReadIniValue(file, "ADDRESS B", "CATEGORY", ""), QString("I/O Controller"));

        // A setting changed in the file comes back through the model on load.
        WriteIniValue(file, "ADDRESS A", "SlewSpeed", "4321");
        onModal<QDialog>([](QDialog* d) {
            child<QPlainTextEdit>(d, "txtInputText")->setPlainText("renamed");
            child<QPushButton>(d, "cmdOK")->click();
        });
        // With no current file, the rename to "renamed" changes only the list. The load below must
        // then bring "X axis" back from the file.
        ctx().sMotSysFile.clear();
        panel->list().Rename();
        // Opening A selects it (Mode 1), so the test can see the load clear the selection and
        // return to page 0.
        panel->open("A");
        QCOMPARE(ctx().SelectedBoard.Mode, 1);
        clickLoad(file);
        QCOMPARE(ctx().sMotSysFile, file);
        QCOMPARE(panel->list().items()[0].text, QString("X axis"));
        QCOMPARE(Boards.Item("A")->BoardName(), QString("X axis"));
        QCOMPARE(ctx().sNetDescription, QString("cell 4"));
        QCOMPARE(ctx().SelectedBoard.Mode, 0);  // the selection is cleared
        QCOMPARE(panel->main().pages()->currentIndex(), 0);
        QVERIFY(panel->main().windowTitle().endsWith(" - cell 4"));
        const long beforeSwitch = IniFileReplacements();
        // Opening A after the load sends the model read from the file to the board. The simulated
        // board's reply to "X" then carries 4321 as its third space-separated field.
        panel->open("A");  // the model loaded from the file goes to the board
        QVERIFY(IniFileReplacements() >= beforeSwitch);
        std::string answer;
        QCOMPARE(ctx().LibObject().SendCMDEx("A", "X", "", answer), 0);
        QCOMPARE(QString::fromStdString(answer).split(' ').value(2), QString("4321"));
    }

    void loadRefusals_data() {
        // Each edit is "section/key=value", and ';' separates the edits. A value of "-" removes
        // the key.
        QTest::addColumn<QString>("edits");  // section/key=value;... ("-" as value deletes the key)
        QTest::newRow("another order") << "NETList/A=RUNA;NETList/B=KRO";
        QTest::newRow("another type") << "NETList/C=DOMA";
        QTest::newRow("02 for 2") << "MotionSystem/Total_Boards=03";
        QTest::newRow("a missing count") << "MotionSystem/Boards_KRO=-";
        QTest::newRow("an extra board") << "NETList/D=KRO";
    }
    // Saves a valid file, copies it to other.motsys and edits the copy. Loading the copy must be
    // refused: the saved file stays current, and a timed two-line notice names the rejected file.
    void loadRefusals() {
        QFETCH(QString, edits);
        panel->initialize(0, "A");
        clickSave(file);
        const QString other = run->folder() + "/other.motsys";
        QFile::copy(file, other);
        for (const QString& edit : edits.split(';')) {
            const QString section = edit.section('/', 0, 0);
            const QString key = edit.section('/', 1).section('=', 0, 0);
            const QString value = edit.section('=', 1);
            // The key is removed by rewriting its whole section. The section is read, deleted, and
            // every entry except the key is written back.
            if (value != "-") {
                WriteIniValue(other, section, key, value);
                continue;
            }
            const QString keep = ReadIniSection(other, section);
            DeleteIniSection(other, section);
            for (const QString& e : keep.split(QChar(0), Qt::SkipEmptyParts))
                if (e.section('=', 0, 0) != key) WriteIniValue(other, section, e.section('=', 0, 0), e.section('=', 1));
        }
        clickLoad(other);
        QCOMPARE(ctx().sMotSysFile, file);  // the previous file stays current
        QCOMPARE(ctx().msgBar.MsgLine1, QString("The file <other.motsys>,"));
        QCOMPARE(ctx().msgBar.MsgLine2, QString("it contains a structure of incompatible net with the motion system found."));
        QVERIFY(ctx().msgBar.MsgTimed);
    }

    // Calls LoadMotionSystem directly. A missing file is reported by its full path. With the net
    // list emptied, even the valid file is refused with "Initialize the system." and an empty
    // second line.
    void loadWithoutNetOrFile() {
        panel->initialize(0, "A");
        clickSave(file);
        const QString missing = run->folder() + "/missing.motsys";
        QVERIFY(!LoadMotionSystem(missing, panel->list(), &panel->main()));
        QCOMPARE(ctx().msgBar.MsgLine1, "File <" + missing + "> not found");
        ctx().dicNetList.RemoveAll();
        QVERIFY(!LoadMotionSystem(file, panel->list(), &panel->main()));
        QCOMPARE(ctx().msgBar.MsgLine1, QString("Initialize the system."));
        QCOMPARE(ctx().msgBar.MsgLine2, QString());
    }

    // A description of "NOMACHINE" is replaced on save by a timestamp in parentheses, in the form
    // dd/dd/dddd dd:dd:dd. The same text goes to the file and to the description label.
    void nomachineBecomesDateAndTime() {
        panel->initialize(0, "A");
        ctx().sNetDescription = "NOMACHINE";
        clickSave(file);
        const QRegularExpression stamp("^\\(\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d\\)$");
        QVERIFY2(stamp.match(ctx().sNetDescription).hasMatch(), qPrintable(ctx().sNetDescription));
        QCOMPARE(ReadIniValue(file, "MotionSystem", "Description", ""), ctx().sNetDescription);
        QCOMPARE(child<QLabel>(&panel->netList(), "lblBoardNetDescription")->text(), ctx().sNetDescription);
    }

    // The first save makes cell.motsys current. The second save targets a path under /proc; the
    // warning box's text is captured and the box accepted. The file label must still show the
    // earlier file.
    void aSaveThatCannotWriteIsReported() {
        panel->initialize(0, "A");
        clickSave(file);
        QString warning;
        onModal<QMessageBox>([&warning](QMessageBox* b) {
            warning = b->text();
            b->accept();
        });
        clickSave("/proc/kinvora-test.motsys");  // no file can be created there
        QVERIFY2(warning.contains("could not be written"), qPrintable(warning));
        QCOMPARE(child<QLabel>(&panel->netList(), "lblMotSysFileName")->text(), QString("cell.motsys"));
    }

    // Before any save, the folder button opens the application's own directory. After the save, F1
    // in the NET list window opens the folder of the saved file, recorded as the second entry.
    void openFolderShowsTheFilesFolder() {
        panel->initialize(0, "A");
        child<QToolButton>(&panel->netList(), "cmdOpenFolder")->click();
        QCOMPARE(panel->folders.opened, QStringList({QCoreApplication::applicationDirPath()}));  // no file yet
        clickSave(file);
        QTest::keyClick(&panel->netList(), Qt::Key_F1);
        QCOMPARE(panel->folders.opened.value(1), run->folder());
    }

    // After A is opened, a stale value is written into A's section of the file. Switching to B
    // must write A's model over that value and show page 3 for B.
    void boardSwitchWritesTheOutgoingBoard() {
        panel->initialize(0, "A");
        clickSave(file);
        panel->open("A");
        WriteIniValue(file, "ADDRESS A", "SlewSpeed", "999");  // stale value in the file
        panel->open("B");
        QCOMPARE(ctx().SelectedBoard.Address, QString("B"));
        QCOMPARE(panel->main().pages()->currentIndex(), 3);
        QVERIFY(ReadIniValue(file, "ADDRESS A", "SlewSpeed", "") != QString("999"));
    }

    // Calls cleanup first, so the objects made by init are released before this test builds its
    // own multidrop net with boards at "A" and "a". The save must then raise an active notice that
    // names "a" and says the two cannot be told apart.
    void sameLetterInTwoCasesIsReported() {
        cleanup();
        sim = kinvora::test::startSim(kinvora::test::multidrop("A=KRO,a=RUNA"));
        run = std::make_unique<RunScope>();
        panel = std::make_unique<Panel>();
        file = run->folder() + "/case.motsys";
        panel->initialize(1);
        QCOMPARE(panel->list().count(), 2);
        clickSave(file);
        QVERIFY2(ctx().msgBar.MsgLine1.contains("a"), qPrintable(ctx().msgBar.MsgLine1));
        QVERIFY2(ctx().msgBar.MsgLine2.contains("cannot be told apart"), qPrintable(ctx().msgBar.MsgLine2));
        QVERIFY(ctx().msgBar.MsgActive);
    }
};

QTEST_MAIN(TestMotSys)
#include "tst_config_motsys.moc"
