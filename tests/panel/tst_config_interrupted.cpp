// Saves killed at random points: a program saving the settings or a
// configuration in a loop is killed (SIGKILL) many times; the file on disk
// must always be the whole old version or the whole new one.
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <signal.h>

namespace {
// Returns the file's bytes, or the marker "<unreadable>" when it cannot be opened, so a missing
// file never equals either reference; the first round checks that neither reference is empty.
QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}
}  // namespace

class TestInterruptedSaves : public QObject {
    Q_OBJECT

private slots:
    // Two rows: the mode word passed to the saving program, and the name of the file that mode
    // keeps rewriting in the folder.
    void killedSaveLeavesAWholeFile_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("file");
        QTest::newRow("settings") << "settings" << "settings.ini";
        QTest::newRow("configuration") << "motsys" << "net.motsys";
    }
    void killedSaveLeavesAWholeFile() {
        QFETCH(QString, mode);
        QFETCH(QString, file);
        QTemporaryDir dir;
        auto* random = QRandomGenerator::global();
        const int rounds = 40;
        QByteArray reference1, reference2;
        int kills = 0;
        // Each round starts a fresh saving program in the same folder, so it overwrites the file
        // that the previous kill left behind.
        for (int round = 0; round < rounds; ++round) {
            QProcess victim;
            victim.start(QStringLiteral(KINVORA_SAVE_VICTIM), {mode, dir.path()});
            QVERIFY(victim.waitForStarted(10000));
            // The program prints "ready" only after it has written both reference copies, so the
            // kill below always lands inside the endless save loop.
            QVERIFY(victim.waitForReadyRead(20000));
            QCOMPARE(victim.readLine().trimmed(), QByteArray("ready"));
            // The saving program writes the same two versions on every run, so the references are
            // read once and then serve every later round.
            if (round == 0) {
                reference1 = contents(dir.filePath("reference1"));
                reference2 = contents(dir.filePath("reference2"));
                QVERIFY(reference1 != reference2);
                QVERIFY(reference1.size() > 0);
            }
            // bounded(1, 40) gives 1 to 39 ms, so the kill falls at different points of the
            // alternating saves.
            QTest::qSleep(static_cast<int>(random->bounded(1, 40)));
            ::kill(static_cast<pid_t>(victim.processId()), SIGKILL);
            QVERIFY(victim.waitForFinished(10000));
            ++kills;
            // The comparison is byte for byte: a half-written file, or a mix of the two versions,
            // matches neither reference.
            const QByteArray now = contents(dir.filePath(file));
            QVERIFY2(now == reference1 || now == reference2,
                     qPrintable(QString("round %1: a file of %2 bytes that is neither version").arg(round).arg(now.size())));
        }
        qInfo("%d kills, every file whole", kills);
    }
};

QTEST_MAIN(TestInterruptedSaves)
#include "tst_config_interrupted.moc"
