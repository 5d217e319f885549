// INI access: private-profile reading rules, in-place writes, atomic rewrites.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <unistd.h>

#include "config/IniFile.h"

namespace {

// Writes the bytes exactly as given, with no line-end translation, so each test controls CR, LF
// and a missing final break itself. A failed open is recorded as a test failure, but QVERIFY only
// returns from this helper, so the calling test still runs on.
void writeRaw(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Returns an empty array when the file cannot be opened, so a comparison against expected bytes
// fails instead of reading from a bad file.
QByteArray readRaw(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

}  // namespace

// Every test works on a single file, test.ini, in a temporary directory that lives as long as the
// test object. The free functions ReadIniValue, ReadIniSection, WriteIniValue and DeleteIniSection
// all take that path each time.
class TestIni : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("test.ini")); }

private slots:
    // Runs before every test function and before each data row, so no test ever sees a file left
    // behind by an earlier one.
    void init() { QFile::remove(path()); }

    // Each row gives raw file bytes, a section, a key, a default and the expected read. An absent
    // key or section gives the default, but a key present with an empty value gives an empty
    // string. Names match without regard to case, blanks around names and values are trimmed, and
    // lines starting with ';' are skipped. The first of duplicate keys wins, one matching pair of
    // quotes is removed, and only the first '=' splits key from value.
    void readValue_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("def");
        QTest::addColumn<QString>("expected");
        // Shared by the first four rows: MotorType is present but empty, Speed is absent, and
        // there is no VAKT section.
        const QByteArray kro = "[KRO]\nMotorType=\nSteps=200\n";
        QTest::newRow("key absent gives default") << kro << "KRO" << "Speed" << "400" << "400";
        QTest::newRow("empty value gives nothing") << kro << "KRO" << "MotorType" << "400" << "";
        QTest::newRow("absent and empty default") << kro << "KRO" << "Speed" << "" << "";
        QTest::newRow("section absent") << kro << "VAKT" << "Steps" << "7" << "7";
        QTest::newRow("names ignore case") << QByteArray("[MotionSystem]\nNAME=Axis 1\n")
                                           << "motionsystem" << "Name" << "" << "Axis 1";
        QTest::newRow("blanks around names and value")
            << QByteArray("  [ Serial ]  \n  COMPort  =  3  \n") << "Serial" << "COMPort" << "1" << "3";
        QTest::newRow("comment lines skipped")
            << QByteArray("[S]\n;K=commented\nK=real\n") << "S" << "K" << "" << "real";
        QTest::newRow("first of duplicate keys") << QByteArray("[S]\nK=1\nK=2\n") << "S" << "K" << "" << "1";
        QTest::newRow("key of another section ignored")
            << QByteArray("[A]\nK=a\n[B]\nX=b\n") << "B" << "K" << "none" << "none";
        QTest::newRow("CRLF line ends") << QByteArray("[S]\r\nK=v\r\n") << "S" << "K" << "" << "v";
        QTest::newRow("quoted value") << QByteArray("[S]\nK=\"a b\"\n") << "S" << "K" << "" << "a b";
        QTest::newRow("value with equals sign") << QByteArray("[S]\nK=a=b\n") << "S" << "K" << "" << "a=b";
        QTest::newRow("no final line break") << QByteArray("[S]\nK=v") << "S" << "K" << "" << "v";
    }
    void readValue() {
        QFETCH(QByteArray, file);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, def);
        QFETCH(QString, expected);
        writeRaw(path(), file);
        QCOMPARE(ReadIniValue(path(), section, key, def), expected);
    }

    void missingFileReadsDefaults() {
        QCOMPARE(ReadIniValue(path(), "Main", "Left", "?"), QString("?"));
        QVERIFY(ReadIniSection(path(), "Main").isEmpty());
    }

    void longValueIsCutToTheBuffer() {
        writeRaw(path(), "[S]\nK=" + QByteArray(30000, 'x') + "\n");
        // The stored value has 30000 characters. The read returns kIniBufferChars - 1 of them, as
        // a fixed character buffer would after keeping one place for its terminating NUL.
        QCOMPARE(ReadIniValue(path(), "S", "K", "").size(), kIniBufferChars - 1);
    }

    // A section reads as its key=value entries, each followed by a NUL. Comments and blank lines
    // are dropped, and blanks around '=' are removed ("B = RUNA" becomes "B=RUNA"). Two entries
    // split into three pieces, the last one empty. A section with no entries reads as an empty
    // string.
    void sectionEntriesEndInNul() {
        writeRaw(path(), "[NETList]\nA=KRO\n; note\n\nB = RUNA\n[Other]\nC=DOMA\n");
        const QString s = ReadIniSection(path(), "netlist");
        QCOMPARE(s, QString("A=KRO") + QChar(0) + "B=RUNA" + QChar(0));
        const QStringList pieces = s.split(QChar(0));
        QCOMPARE(pieces.size(), 3);
        QVERIFY(pieces.last().isEmpty());
        writeRaw(path(), "[Empty]\n[Other]\nC=D\n");
        QVERIFY(ReadIniSection(path(), "Empty").isEmpty());
    }

    // IniFileReplacements counts how often the file on disk is replaced. Inside a batch it stays
    // unchanged, and reads see the pending state. An inner batch, even one started Fresh, merges
    // into the outer one, so only the outermost commit rewrites the file, and it does so once. A
    // batch destroyed without commit drops its writes.
    void batchWritesOnceAndNests() {
        WriteIniValue(path(), "Main", "Left", "1");
        const long before = IniFileReplacements();
        {
            IniBatch outer(path(), IniBatch::Start::Existing);
            WriteIniValue(path(), "Main", "Top", "2");
            {
                IniBatch inner(path(), IniBatch::Start::Fresh);  // inside a batch: adds, does not empty
                WriteIniValue(path(), "NetList", "Left", "3");
                QVERIFY(inner.commit());
            }
            QCOMPARE(ReadIniValue(path(), "Main", "Left", ""), QString("1"));  // reads see the batch
            QCOMPARE(IniFileReplacements(), before);                          // nothing on disk yet
            QVERIFY(outer.commit());
        }
        // Two writes in two sections, spread over nested batches, give exactly one replacement.
        QCOMPARE(IniFileReplacements() - before, 1L);
        QCOMPARE(ReadIniSection(path(), "Main"), QString("Left=1") + QChar(0) + "Top=2" + QChar(0));
        QCOMPARE(ReadIniValue(path(), "NetList", "Left", ""), QString("3"));
        {
            IniBatch dropped(path(), IniBatch::Start::Fresh);  // never committed: the file stays
            WriteIniValue(path(), "Main", "Left", "9");
        }
        QCOMPARE(ReadIniValue(path(), "Main", "Left", ""), QString("1"));
    }

    // Writing to a missing file creates it with LF line ends. A new section is appended at the end
    // of the file, followed by its key.
    void writeCreatesFileSectionAndKey() {
        QVERIFY(WriteIniValue(path(), "Serial", "COMPort", "1"));
        QCOMPARE(readRaw(path()), QByteArray("[Serial]\nCOMPort=1\n"));
        QVERIFY(WriteIniValue(path(), "Main", "Left", "1500"));
        QCOMPARE(readRaw(path()), QByteArray("[Serial]\nCOMPort=1\n[Main]\nLeft=1500\n"));
    }

    // The section and key are found without regard to case, yet the rewritten line keeps its
    // spelling NAME and its CRLF. The leading comment and the other lines stay byte-identical.
    void writeChangesKeyInPlaceKeepingItsSpelling() {
        writeRaw(path(), "; settings\r\n[MotionSystem]\r\nNAME=old\r\nNext=1\r\n");
        QVERIFY(WriteIniValue(path(), "motionsystem", "Name", "new"));
        QCOMPARE(readRaw(path()), QByteArray("; settings\r\n[MotionSystem]\r\nNAME=new\r\nNext=1\r\n"));
        QCOMPARE(ReadIniValue(path(), "MotionSystem", "Name", ""), QString("new"));
    }

    // Each line keeps the line break it had; new lines take the file's
    // prevailing one (LF when CRLF is not in the majority).
    void writeKeepsEachLinesLineBreak_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("expected");
        // settings.ini edited once in a Windows editor: one CRLF line among LF lines.
        const QByteArray mixed = "[Serial]\nCOMPort=1\n[Main]\r\nLeft=10\nTop=20\n";
        QTest::newRow("LF key changed, the CRLF line kept")
            << mixed << "Main" << "Top" << QByteArray("[Serial]\nCOMPort=1\n[Main]\r\nLeft=10\nTop=9\n");
        QTest::newRow("new key and section in LF")
            << mixed << "NetList" << "Left" << QByteArray(mixed + "[NetList]\nLeft=9\n");
        // Here LF ends two of the three lines, yet the changed line keeps its own CRLF.
        QTest::newRow("CRLF line changed keeps its CRLF")
            << QByteArray("[Main]\nLeft=10\r\nTop=20\n") << "Main" << "Left"
            << QByteArray("[Main]\nLeft=9\r\nTop=20\n");
        QTest::newRow("CRLF file stays CRLF")
            << QByteArray("[Main]\r\nLeft=10\r\n") << "Main" << "Top" << QByteArray("[Main]\r\nLeft=10\r\nTop=9\r\n");
        // Two lines end in CRLF and one in LF, so CRLF prevails and the new section and key use
        // it.
        QTest::newRow("mostly CRLF: new lines in CRLF")
            << QByteArray("[Main]\r\nLeft=10\r\nTop=20\n") << "X" << "Y"
            << QByteArray("[Main]\r\nLeft=10\r\nTop=20\n[X]\r\nY=9\r\n");
        // The unterminated last line first gets the prevailing CRLF, then the new key follows it.
        QTest::newRow("last line without a break gets one")
            << QByteArray("[Main]\r\nLeft=10") << "Main" << "Top" << QByteArray("[Main]\r\nLeft=10\r\nTop=9\r\n");
    }

    void writeKeepsEachLinesLineBreak() {
        QFETCH(QByteArray, file);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QByteArray, expected);
        writeRaw(path(), file);
        QVERIFY(WriteIniValue(path(), section, key, "9"));
        QCOMPARE(readRaw(path()), expected);
    }

    // The new key goes right after the section's last entry, before the blank line, so the blank
    // line still separates [A] from [B].
    void newKeyGoesToTheEndOfItsSection() {
        writeRaw(path(), "[A]\nX=1\n\n[B]\nY=2\n");
        QVERIFY(WriteIniValue(path(), "A", "Z", "3"));
        QCOMPARE(readRaw(path()), QByteArray("[A]\nX=1\nZ=3\n\n[B]\nY=2\n"));
    }

    // A line break inside a value is stored as a space. Otherwise "line2" would land on a line of
    // its own. Reading After checks that the entry that follows is still intact.
    void valueWithLineBreakStaysOnOneLine() {
        QVERIFY(WriteIniValue(path(), "S", "K", "line1\nline2"));
        QVERIFY(WriteIniValue(path(), "S", "After", "ok"));
        QCOMPARE(ReadIniValue(path(), "S", "K", ""), QString("line1 line2"));
        QCOMPARE(ReadIniValue(path(), "S", "After", ""), QString("ok"));
    }

    // Deletion removes the header and every entry up to the next section, and the name matches
    // without regard to case. Deleting an absent section still reports success but leaves the file
    // alone, as the unchanged modification time shows.
    void deleteSection() {
        writeRaw(path(), "[A]\nX=1\n[NETList]\nA=KRO\nB=RUNA\n[C]\nZ=9\n");
        QVERIFY(DeleteIniSection(path(), "netlist"));
        QCOMPARE(readRaw(path()), QByteArray("[A]\nX=1\n[C]\nZ=9\n"));
        const QDateTime before = QFileInfo(path()).lastModified();
        QVERIFY(DeleteIniSection(path(), "Missing"));
        QCOMPARE(readRaw(path()), QByteArray("[A]\nX=1\n[C]\nZ=9\n"));
        QCOMPARE(QFileInfo(path()).lastModified(), before);
    }

    // A rewrite goes through a new file that replaces the old one, so the old
    // inode (held open here) keeps the old content until the rename.
    void rewriteReplacesTheFileAtomically() {
        writeRaw(path(), "[S]\nK=old\n");
        QFile held(path());
        QVERIFY(held.open(QIODevice::ReadOnly));
        QVERIFY(WriteIniValue(path(), "S", "K", "new"));
        QCOMPARE(held.readAll(), QByteArray("[S]\nK=old\n"));
        QCOMPARE(readRaw(path()), QByteArray("[S]\nK=new\n"));
        // The replacement file used for the rewrite is gone afterwards: only test.ini remains in
        // the directory.
        const QStringList left = QDir(dir.path()).entryList(QDir::Files);
        QCOMPARE(left, QStringList{"test.ini"});
    }

    // With write permission removed from the folder, no new file can be created there, so the
    // write reports failure and the old content is kept. Root ignores permission bits, hence the
    // skip.
    void unwritableFolderFailsWithoutDamage() {
        if (::geteuid() == 0) QSKIP("root writes anywhere");
        QTemporaryDir ro;
        const QString p = ro.filePath("x.ini");
        writeRaw(p, "[S]\nK=1\n");
        QFile::setPermissions(ro.path(), QFile::ReadOwner | QFile::ExeOwner);
        QVERIFY(!WriteIniValue(p, "S", "K", "2"));
        // Write permission is restored before the check so that the content can be read and
        // QTemporaryDir can remove the folder later.
        QFile::setPermissions(ro.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(readRaw(p), QByteArray("[S]\nK=1\n"));
    }
};

// No widgets are used, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestIni)
#include "tst_ini.moc"
