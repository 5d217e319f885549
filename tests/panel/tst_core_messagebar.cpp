// The message bar's state and timing, on a clock the test sets: what each
// 350 ms tick of the main window shows, timed notices over 5 s, and a notice
// posted just before midnight. No window and no QApplication.
#include <QtTest>

#include "core/MessageBar.h"

class TestMessageBar : public QObject {
    Q_OBJECT
    double now = 0;
    MessageBar bar{[this] { return now; }};

    // One tick as text: "wait" while a notice runs, else the bar and label.
    QString tick() {
        const auto shown = bar.tick();
        if (!shown) return QStringLiteral("wait");
        QString label = shown->text ? QStringLiteral("label \"%1\"").arg(*shown->text)
                                    : shown->labelHidden ? QStringLiteral("label hidden") : QStringLiteral("label kept");
        return (shown->barVisible ? QStringLiteral("bar shown, ") : QStringLiteral("bar hidden, ")) + label;
    }

private slots:
    void init() {
        now = 0;
        bar.reset();
    }

    void untimedMessageStays() {
        bar.Show("Press Initialize.");
        QCOMPARE(tick(), QString("bar shown, label \"Press Initialize.\n\""));
        now = 100000;
        QCOMPARE(tick(), QString("bar shown, label \"Press Initialize.\n\""));
    }

    void noticeLastsFiveSeconds_data() {
        QTest::addColumn<double>("posted");
        QTest::addColumn<double>("stillOn");  // a time the notice still shows
        QTest::addColumn<double>("over");     // a time it is gone
        QTest::newRow("afternoon") << 50000.0 << 50004.9 << 50005.5;
        QTest::newRow("just before midnight") << 86398.0 << 2.0 << 3.5;
    }
    void noticeLastsFiveSeconds() {
        QFETCH(double, posted);
        QFETCH(double, stillOn);
        QFETCH(double, over);
        now = posted;
        bar.Notice("Error opening communication port.", "Please, close all applications and retry.");
        QVERIFY(bar.MsgTimed);
        QCOMPARE(bar.MsgDurationMs, 5000.0);
        QCOMPARE(tick(), QString("bar shown, label \"Error opening communication port.\n"
                                 "Please, close all applications and retry.\""));
        now = stillOn;
        QCOMPARE(tick(), QString("wait"));
        now = over;
        QCOMPARE(tick(), QString("wait"));  // the tick that ends it does nothing else
        QVERIFY(!bar.MsgActive);
        QVERIFY(!bar.MsgTimed);
        QCOMPARE(tick(), QString("bar hidden, label hidden"));
    }

    void hiddenBarHidesTheLabel() {
        bar.Show("one");
        tick();
        bar.Hide();
        QCOMPARE(tick(), QString("bar hidden, label hidden"));
    }

    void localClockByDefault() {
        MessageBar local;
        const double t = local.now();
        QVERIFY(t >= 0 && t < 86400);
    }
};

QTEST_GUILESS_MAIN(TestMessageBar)
#include "tst_core_messagebar.moc"
