// Save and load of the motion-system configuration of RS485 nets, models of
// all four kinds: nets of 1 and 10 boards, the full net (one board at each of the 58 addresses "A" to
// "z") and the largest net the file can tell apart (the 30 addresses "A" to
// "`" but "[" and "]": file sections ignore case, so "a" shares the section
// of "A" and a full net's load is refused as incompatible; "[" cannot be a
// key nor "]" part of a section name). Prints the wall time of each
// save and load and how many times a save replaced a file on disk.
//   bench_motsys [rounds]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "ListedNet.h"
#include "config/IniFile.h"
#include "shell/modFileMotSys.h"
#include "models/Boards.h"
#include "PanelRun.h"
#include "shell/modNetBuild.h"
#include "shell/modNetList.h"

namespace {

// The net an RS485 scan of a fully populated line would give.
void buildNet(char16_t last, bool skipBrackets) {
    kinvora::test::ListNet(kinvora::test::EveryAddress(last, skipBrackets));
    ctx().iConnectionMode = 1;
    ctx().sNetDescription = QStringLiteral("bench net");
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Saves and loads `rounds` times; false when a load was refused.
bool run(int rounds) {
    std::vector<double> saves, loads;
    long replacements = 0;
    bool saved = true, loaded = true;
    for (int i = 0; i < rounds; ++i) {
        const long before = IniFileReplacements();
        QElapsedTimer t;
        t.start();
        saved = SaveMotionSystem(ctx().sMotSysFile, kinvora::test::NetListOfRun()) && saved;
        saves.push_back(t.nsecsElapsed() / 1e6);
        replacements = std::max(replacements, IniFileReplacements() - before);
        t.restart();
        loaded = LoadMotionSystem(ctx().sMotSysFile, kinvora::test::NetListOfRun(), nullptr) && loaded;
        loads.push_back(t.nsecsElapsed() / 1e6);
    }
    QFile f(ctx().sMotSysFile);
    std::printf("%d boards, file of %lld bytes\n", kinvora::test::NetListOfRun().count(), static_cast<long long>(f.size()));
    std::printf("  save: median %.2f ms, worst %.2f ms over %d rounds; file replacements per save: %ld%s\n",
                median(saves), *std::max_element(saves.begin(), saves.end()), rounds, replacements,
                saved ? "" : " (a save failed)");
    std::printf("  load: median %.2f ms, worst %.2f ms; %s\n", median(loads),
                *std::max_element(loads.begin(), loads.end()),
                loaded ? "accepted" : "refused as incompatible");
    return saved;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    QTemporaryDir dir;
    ctx().sMotSysFile = dir.filePath(QStringLiteral("net.motsys"));
    bool ok = true;
    for (const char16_t last : {u'A', u'J'}) {  // 1 and 10 boards, for the scale
        buildNet(last, false);
        ok = run(rounds) && ok;
    }
    buildNet(u'z', false);
    ok = run(rounds) && ok;
    buildNet(u'`', true);
    ok = run(rounds) && ok;
    return ok ? 0 : 1;
}
