// The motion-system load against a fixed net (a KRO, a RUNA and a board of
// no known type): any file is refused or loaded without harm, model errors
// arrive as the library's errors, and a loaded net saves and loads again.
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

#include "ListedNet.h"
#include "shell/modFileMotSys.h"
#include "kinvora/Error.h"
#include "models/Boards.h"
#include "PanelRun.h"
#include "shell/modNetBuild.h"
#include "shell/modNetList.h"

namespace {
QTemporaryDir* gDir = nullptr;

void buildNet() {
    ctx().ResetRunState();
    kinvora::test::ListNet({{QStringLiteral("A"), QStringLiteral("KRO")},
                            {QStringLiteral("B"), QStringLiteral("RUNA")},
                            {QStringLiteral("C"), QStringLiteral("(unknow)")}});
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(*argc, *argv);
    gDir = new QTemporaryDir;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    buildNet();
    const QString path = gDir->filePath(QStringLiteral("fuzz.motsys"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) return 0;
        f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    ctx().sMotSysFile = path;
    bool loaded = false;
    try {
        loaded = LoadMotionSystem(path, kinvora::test::NetListOfRun(), nullptr);
    } catch (const kinvora::Error&) {
        return 0;  // a value a model cannot read: reported to the operator
    }
    if (!loaded) return 0;
    if (!SaveMotionSystem(path, kinvora::test::NetListOfRun())) std::abort();
    buildNet();
    ctx().sMotSysFile = path;
    try {
        if (!LoadMotionSystem(path, kinvora::test::NetListOfRun(), nullptr)) {
            std::fprintf(stderr, "motsys fuzz: a file the panel saved is refused\n");
            std::abort();
        }
    } catch (const kinvora::Error& e) {
        std::fprintf(stderr, "motsys fuzz: a file the panel saved does not load: %s\n", e.what());
        std::abort();
    }
    return 0;
}
