// The picture of the panel in README.md: the panel against the simulated
// chain after "Initialize", with the KRO board open. Run with KINVORA_SHOT=
// <file.png> to write it (docs/panel.png); without, the grab is only checked.
#include <QImage>
#include <QPixmap>
#include <QtTest>

#include "NetTestSupport.h"

using namespace shelltest;
using namespace nettest;

class TestShot : public QObject {
    Q_OBJECT
private slots:
    void panelAfterInitializeWithABoardOpen() {
        auto sim = kinvora::test::startSim(kinvora::test::chain("KRO,VAKT,RUNA,DOMA"));
        RunScope run;
        Panel panel;
        panel.main().resize(1000, 700);
        panel.initialize(0, "A");
        panel.open("A");
        for (int i = 0; i < 10; ++i) ProcessStep(ctx(), &panel.main());
        QCOMPARE(child<QLabel>(&panel.main(), "lblInfoConnection")->text(), QString("COM1 (Open), RS232, A"));
        QCOMPARE(child<QLabel>(&panel.main(), "lblBoardAddress")->text().trimmed(), QString("A"));
        const QImage shot = panel.main().grab().toImage();
        QVERIFY(shot.width() >= 600 && shot.height() >= 400);
        // Not one flat colour: the pages were drawn.
        QSet<QRgb> colours;
        for (int y = 0; y < shot.height(); y += 7)
            for (int x = 0; x < shot.width(); x += 7) colours.insert(shot.pixel(x, y));
        QVERIFY(colours.size() > 20);
        const QString out = qEnvironmentVariable("KINVORA_SHOT");
        if (!out.isEmpty()) QVERIFY(shot.save(out));
        if (ctx().LibObject().COMPortOpen()) ctx().LibObject().setCOMPortOpen(false);
    }
};

QTEST_MAIN(TestShot)
#include "tst_shell_ports_shot.moc"
