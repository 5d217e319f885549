// The panel's event pump keeps its watch on the port between the library's
// waits: bytes that come while nobody waits must not keep the idle loop
// busy, and a port closed and opened again is watched anew.
#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

#include "RawPeer.h"
#include "kinvora/Kinvora.h"
#include "shell/QtEventPump.h"

class TestEventPump : public QObject {
    Q_OBJECT
    std::unique_ptr<kinvora::test::RawPeer> peer;
    std::unique_ptr<QtEventPump> pump;
    std::unique_ptr<kinvora::Kinvora> lib;

    // One exchange whose reply the peer sends from a timer, which only runs
    // while the library's wait lets the event loop run.
    QString exchange(const std::string& reply) {
        QTimer::singleShot(20, [this, reply] {
            peer->take(4);
            peer->send(reply);
        });
        std::string answer;
        const int result = lib->SendCMDEx("A", "Z", "", answer, true, true, 2.0f);
        return result == 0 ? QString::fromStdString(answer) : QStringLiteral("error %1").arg(result);
    }

    // Turns of the idle event loop in `ms` with a timer due every 50 ms.
    int idleTurns(int ms) {
        QTimer tick;
        tick.start(50);
        QElapsedTimer wall;
        wall.start();
        int turns = 0;
        while (wall.elapsed() < ms) {
            WaitForNextEvent();
            ++turns;
        }
        return turns;
    }

private slots:
    void init() {
        peer = std::make_unique<kinvora::test::RawPeer>();
        pump = std::make_unique<QtEventPump>();
        kinvora::setEventPump(pump.get());
        lib = std::make_unique<kinvora::Kinvora>();
        lib->setCOMPort(1);
        lib->setCOMPortOpen(true);
    }
    void cleanup() {
        lib.reset();
        pump.reset();  // uninstalls itself
        QVERIFY(kinvora::eventPump() == nullptr);
        peer.reset();
    }

    void strayBytesWhileIdleDoNotKeepTheLoopBusy() {
        QCOMPARE(exchange("AZ 5\n"), QString("5"));  // the watch is armed now
        peer->send("late bytes nobody waits for");
        // A watch that kept firing would turn the loop thousands of times.
        QVERIFY2(idleTurns(300) < 30, "the idle loop spins on unread bytes");
        QCOMPARE(exchange("AZ 6\n"), QString("6"));  // and the next wait watches the port again
    }

    // A handler that waits in turn while the library waits for a reply: the
    // outer wait still ends at its own deadline.
    void waitInsideAWaitKeepsTheOuterDeadline() {
        kinvora::Kinvora waiter;
        bool innerDone = false;
        QTimer::singleShot(50, [&] {
            waiter.WaitEx(100);
            innerDone = true;
        });
        QElapsedTimer wall;
        wall.start();
        std::string answer;
        QCOMPARE(lib->SendCMDEx("A", "Z", "", answer, true, true, 0.6f), -3);  // nobody answers
        QVERIFY(innerDone);
        QVERIFY2(wall.elapsed() < 3000, "the outer wait lost its deadline");
    }

    void portClosedAndOpenedAgainIsWatchedAnew() {
        QCOMPARE(exchange("AZ 1\n"), QString("1"));
        lib->setCOMPortOpen(false);
        lib->setCOMPortOpen(true);  // most likely the same descriptor number
        QCOMPARE(exchange("AZ 2\n"), QString("2"));
        QVERIFY(idleTurns(200) < 30);
    }
};

QTEST_MAIN(TestEventPump)
#include "tst_shell_event_pump.moc"
