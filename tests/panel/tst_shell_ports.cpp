// Real serial ports in the panel: the port numbers mapped to devices in the
// mapping file every program shares, the connection dialog showing what each
// number reaches, mapping one to a device found and removing a mapping, an
// older mapping in settings.ini moved to the file, and a port that vanishes
// while polling.
#include <QComboBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "NetTestSupport.h"
#include "config/IniFile.h"
#include "kinvora/SerialDevices.h"
#include "shell/modConnection.h"

using namespace shelltest;
using namespace nettest;
namespace fs = std::filesystem;

class TestPorts : public QObject {
    Q_OBJECT
    std::unique_ptr<kinvora::sim::Server> sim;
    std::unique_ptr<RunScope> run;
    std::unique_ptr<Panel> panel;
    fs::path tree;

    QString label() { return child<QLabel>(&panel->main(), "lblInfoConnection")->text(); }
    // kinvora-cli as this user runs it: the same mapping file, no $KINVORA_COM1.
    QString cli(const QStringList& args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", run->folder());
        env.remove("KINVORA_COM1");
        p.setProcessEnvironment(env);
        p.start(KINVORA_CLI_EXE, args);
        if (!p.waitForFinished(30000)) return "(kinvora-cli did not finish)";
        return QString::fromLocal8Bit(p.readAllStandardOutput());
    }
    static QString byIdPath(const fs::path& tree) {
        return QString::fromStdString((tree / "dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0").string());
    }

private slots:
    void init() {
        sim = kinvora::test::startSim(kinvora::test::chain("KRO,RUNA"));
        run = std::make_unique<RunScope>();
        panel = std::make_unique<Panel>();
        // A device tree whose one USB adapter is the simulated net.
        tree = fs::path(run->folder().toStdString()) / "tree";
        fs::create_directories(tree / "dev/serial/by-id");
        fs::create_symlink(sim->slavePath(), tree / "dev/ttyUSB0");
        fs::create_symlink("../../ttyUSB0", byIdPath(tree).toStdString());
        kinvora::DeviceRoots roots;
        roots.dev = (tree / "dev").string();
        roots.sys = (tree / "sys").string();
        kinvora::SetDeviceRoots(roots);
        for (int n = 2; n <= 6; ++n) ::unsetenv(("KINVORA_COM" + std::to_string(n)).c_str());
        for (int n = 1; n <= 16; ++n) kinvora::SetPortDevice(n, "");
    }
    void cleanup() {
        panel.reset();
        kinvora::SetDeviceRoots(kinvora::DeviceRoots{});
        for (int n = 1; n <= 16; ++n) kinvora::SetPortDevice(n, "");
        run.reset();
        sim.reset();
    }

    void dialogShowsReachAndMapsAPortToAFoundDevice() {
        const QString slave = QString::fromStdString(sim->slavePath());
        WriteIniValue(run->settings(), "Serial", "COM5", "/nonexistent/ttyUSB7");
        ::setenv("KINVORA_COM2", "tcp://localhost:4001", 1);  // a remote port
        QString reach2, reach1, reach4Before, reach4After, reach5, selected, offered;
        onModal<frmConnectionSettings>([&](frmConnectionSettings* d) {
            auto* port = child<QComboBox>(d, "cmbCOMPort");
            auto* devices = child<QComboBox>(d, "cmbDevice");
            QCOMPARE(port->count(), 16);
            QCOMPARE(port->itemText(3), QString("COM 4"));  // the items keep their texts
            reach1 = port->itemData(0, Qt::ToolTipRole).toString();
            reach2 = port->itemData(1, Qt::ToolTipRole).toString();
            reach4Before = port->itemData(3, Qt::ToolTipRole).toString();
            reach5 = port->itemData(4, Qt::ToolTipRole).toString();
            offered = devices->currentText();
            port->setCurrentIndex(3);
            child<QPushButton>(d, "cmdMapPort")->click();
            reach4After = port->itemData(3, Qt::ToolTipRole).toString();
            selected = child<QLabel>(d, "lblPortDevice")->text();
            child<QPushButton>(d, "cmdOK")->click();
        });
        panel->main().toolbarButton(ToolbarAction::Initialize)->trigger();
        ProcessStep(ctx(), &panel->main());
        const QString adapter = QString::fromStdString((tree / "dev/ttyUSB0").string()) + " (FTDI FT232R USB UART)";
        QCOMPARE(reach1, slave);                      // $KINVORA_COM1 wins
        QCOMPARE(reach2, QString("tcp://localhost:4001"));
        QCOMPARE(reach4Before, QString("not present"));  // /dev/ttyS3 is not in the tree
        QCOMPARE(reach5, QString("not present"));       // mapped in the file, but missing
        QCOMPARE(offered, adapter);
        QCOMPARE(reach4After, adapter);
        QCOMPARE(selected, adapter);
        // OK stored the stable path and opened the port through it.
        QCOMPARE(QString::fromStdString(kinvora::LookUpPort(4).device), byIdPath(tree));
        QVERIFY(kinvora::LookUpPort(4).source == kinvora::PortSource::UserFile);
        QCOMPARE(ReadIniValue(run->settings(), "Serial", "COMPort", ""), QString("4"));
        // The older mapping in settings.ini moved to the file.
        QCOMPARE(QString::fromStdString(kinvora::MappedPortDevice(5)), QString("/nonexistent/ttyUSB7"));
        QCOMPARE(ReadIniValue(run->settings(), "Serial", "COM5", ""), QString());
        // kinvora-cli, run by this user, shows and uses the mapping made in the dialog.
        const QString ports = cli({"ports"});
        QVERIFY2(ports.contains(QString("COM4  %1  (mapped in ").arg(byIdPath(tree))), qPrintable(ports));
        QVERIFY2(ports.contains("COM5  /nonexistent/ttyUSB7  (not present, mapped in "), qPrintable(ports));
        QCOMPARE(label(), QString("COM4 (Open), RS232, a"));
        std::string answer;
        QCOMPARE(ctx().LibObject().SendCMDEx("a", "X", "", answer), 0);
        QCOMPARE(panel->keys(), QStringList({"a", "b"}));
    }

    void dialogRemovesAMapping() {
        kinvora::SavePortMapping(3, byIdPath(tree).toStdString());
        kinvora::SavePortMapping(7, "/dev/ttyUSB9");
        QString before, after;
        bool enabledMapped = false, enabledAfter = true, enabledUnmapped = true;
        onModal<frmConnectionSettings>([&](frmConnectionSettings* d) {
            auto* port = child<QComboBox>(d, "cmbCOMPort");
            auto* remove = child<QPushButton>(d, "cmdUnmapPort");
            port->setCurrentIndex(1);  // COM 2: not mapped, nothing to remove
            enabledUnmapped = remove->isEnabled();
            port->setCurrentIndex(2);
            enabledMapped = remove->isEnabled();
            before = child<QLabel>(d, "lblPortDevice")->text();
            remove->click();
            enabledAfter = remove->isEnabled();
            after = child<QLabel>(d, "lblPortDevice")->text();
            child<QPushButton>(d, "cmdCancel")->click();
        });
        panel->main().toolbarButton(ToolbarAction::Initialize)->trigger();
        ProcessStep(ctx(), &panel->main());
        QVERIFY(!enabledUnmapped);
        QVERIFY(enabledMapped);
        QVERIFY(!enabledAfter);
        QCOMPARE(before, QString::fromStdString((tree / "dev/ttyUSB0").string()) + " (FTDI FT232R USB UART)");
        QCOMPARE(after, QString("not present"));  // back to /dev/ttyS2, not in the tree
        // Cancelled: the file still holds it.
        QCOMPARE(QString::fromStdString(kinvora::MappedPortDevice(3)), byIdPath(tree));

        onModal<frmConnectionSettings>([&](frmConnectionSettings* d) {
            child<QComboBox>(d, "cmbCOMPort")->setCurrentIndex(2);
            child<QPushButton>(d, "cmdUnmapPort")->click();
            child<QComboBox>(d, "cmbCOMPort")->setCurrentIndex(0);
            child<QPushButton>(d, "cmdOK")->click();
        });
        panel->main().toolbarButton(ToolbarAction::Initialize)->trigger();
        ProcessStep(ctx(), &panel->main());
        QCOMPARE(QString::fromStdString(kinvora::MappedPortDevice(3)), QString());
        QCOMPARE(QString::fromStdString(kinvora::MappedPortDevice(7)), QString("/dev/ttyUSB9"));  // left alone
        const QString ports = cli({"ports"});
        QVERIFY2(ports.contains(QRegularExpression("COM3  /dev/ttyS2  \\((not present, )?default\\)")), qPrintable(ports));
    }

    void storedMappingIsUsedNextRun() {
        WriteIniValue(run->settings(), "Serial", "COMPort", "6");
        WriteIniValue(run->settings(), "Serial", "COM6", byIdPath(tree));
        QString reach6;
        onModal<frmConnectionSettings>([&](frmConnectionSettings* d) {
            reach6 = child<QLabel>(d, "lblPortDevice")->text();
            child<QPushButton>(d, "cmdOK")->click();
        });
        panel->main().toolbarButton(ToolbarAction::Initialize)->trigger();
        ProcessStep(ctx(), &panel->main());
        QCOMPARE(reach6, QString::fromStdString((tree / "dev/ttyUSB0").string()) + " (FTDI FT232R USB UART)");
        QCOMPARE(label(), QString("COM6 (Open), RS232, a"));
        // Moved once into the mapping file, where every program finds it.
        QCOMPARE(ReadIniValue(run->settings(), "Serial", "COM6", ""), QString());
        QCOMPARE(QString::fromStdString(kinvora::MappedPortDevice(6)), byIdPath(tree));
        QCOMPARE(panel->keys(), QStringList({"a", "b"}));
    }

    void vanishedPortIsReportedOnceAndInitializeWorksAfterReplug() {
        panel->initialize(0, "A");
        QCOMPARE(label(), QString("COM1 (Open), RS232, A"));
        panel->open("A");
        ProcessStep(ctx(), &panel->main());
        // The adapter is pulled out: the simulator hangs up after the next frame.
        QCOMPARE(sim->control("fault hangup 1"), std::string());
        QElapsedTimer t;
        t.start();
        while (ctx().LibObject().COMPortOpen() && t.elapsed() < 20000) ProcessStep(ctx(), &panel->main());
        QVERIFY(!ctx().LibObject().COMPortOpen());
        QCOMPARE(ctx().msgBar.MsgLine1, QString("Communication port lost: %1.").arg(QString::fromStdString(sim->slavePath())));
        QCOMPARE(ctx().msgBar.MsgLine2, QString("Plug the adapter in again, then press Initialize."));
        QVERIFY(ctx().msgBar.MsgActive);
        QCOMPARE(label(), QString("COM1 (Close), RS232, A"));
        // Said once: later polls of the closed port leave the message alone.
        ctx().msgBar.MsgLine1 = "seen";
        for (int i = 0; i < 20; ++i) ProcessStep(ctx(), &panel->main());
        QCOMPARE(ctx().msgBar.MsgLine1, QString("seen"));
        QVERIFY(panel->main().isVisible());

        // Plugged in again (a new simulated adapter): Initialize works.
        sim.reset();
        sim = kinvora::test::startSim(kinvora::test::chain("KRO,RUNA"));
        panel->initialize(0, "A");
        QCOMPARE(label(), QString("COM1 (Open), RS232, A"));
        std::string answer;
        QCOMPARE(ctx().LibObject().SendCMDEx("A", "X", "", answer), 0);
        QCOMPARE(panel->keys(), QStringList({"A", "B"}));
    }
};

QTEST_MAIN(TestPorts)
#include "tst_shell_ports.moc"
