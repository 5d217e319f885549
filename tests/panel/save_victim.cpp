// A program that saves as the panel saves, over and over, for the
// interrupted-save test to kill at random points. It first writes the two
// versions it alternates between as reference copies, says "ready", then
// saves version 1, 2, 1, 2... until it is killed.
//   save_victim settings|motsys FOLDER
#include <QApplication>
#include <QFile>
#include <QWidget>

#include <cstdio>

#include "ListedNet.h"
#include "shell/modFileMotSys.h"
#include "models/Boards.h"
#include "PanelRun.h"
#include "shell/Settings.h"
#include "shell/modNetBuild.h"
#include "shell/modNetList.h"

namespace {

// A full RS485 net, as in the configuration benchmark.
void buildNet() {
    kinvora::test::ListNet(kinvora::test::EveryAddress(u'`', true));
    ctx().iConnectionMode = 1;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 3) return 2;
    const bool settings = QString::fromLatin1(argv[1]) == QLatin1String("settings");
    const QString folder = QString::fromLocal8Bit(argv[2]);
    const QString file = folder + (settings ? "/settings.ini" : "/net.motsys");
    SetSettingsFile(folder + "/settings.ini");
    QWidget main, netList, terminal;

    auto saveVersion = [&](int v) {
        if (settings) {
            main.move(10 * v, 20 * v);
            netList.move(30 * v, 40 * v);
            terminal.move(50 * v, 60 * v);
            StorePositions({{"Main", &main}, {"NetList", &netList}, {"MiniTerminal", &terminal}});
        } else {
            ctx().sNetDescription = QStringLiteral("version %1").arg(v);
            SaveMotionSystem(ctx().sMotSysFile, kinvora::test::NetListOfRun());
        }
    };
    if (!settings) {
        buildNet();
        ctx().sMotSysFile = file;
    }
    for (int v : {1, 2}) {
        saveVersion(v);
        QFile::remove(folder + QStringLiteral("/reference%1").arg(v));
        QFile::copy(file, folder + QStringLiteral("/reference%1").arg(v));
    }
    std::printf("ready\n");
    std::fflush(stdout);
    for (int v = 1;; v = 3 - v) saveVersion(v);
}
