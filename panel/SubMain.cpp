#include "SubMain.h"

#include <QApplication>
#include <QStringList>

#include "common/frmAbout.h"
#include "core/AppInfo.h"
#include "core/PanelContext.h"
#include "pages/BoardPages.h"
#include "shell/QtEventPump.h"
#include "shell/frmMain.h"
#include "shell/modProcess.h"

void ParseCommandLine(PanelContext& ctx, const QString& commandLine) {
    ctx.dicCmdLine.RemoveAll();
    if (commandLine.isEmpty()) return;
    for (const QString& piece : commandLine.split(QLatin1Char('/'))) {
        if (piece.isEmpty()) continue;
        // A letter given twice keeps its last value. The letter is one
        // character, also one outside the 16-bit range (two code units).
        const int letter = piece.size() > 1 && piece.at(0).isHighSurrogate() && piece.at(1).isLowSurrogate() ? 2 : 1;
        ctx.dicCmdLine.SetItem(piece.left(letter).toStdString(), piece.mid(letter).toStdString());
    }
}

void RunMainLoop(PanelContext& ctx, ProcessHost* host) {
    while (true) {
        ProcessStep(ctx, host);
        if (ctx.bExitRequest) break;
        DeliverPendingEvents();
        if (ctx.bExitRequest) break;
        // Nothing to do: sleep until the operator (or a timer) does something.
        if (!StepHasWork(ctx)) WaitForNextEvent();
        if (ctx.bExitRequest) break;
    }
}

int Main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(kProgramTitle));
    QApplication::setApplicationVersion(QString::fromLatin1(kProgramVersion));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/kinvora.svg")));
    static QtEventPump pump;
    kinvora::setEventPump(&pump);

    PanelContext ctx;
    QStringList args = QApplication::arguments();
    args.removeFirst();
    ParseCommandLine(ctx, args.join(QLatin1Char(' ')));

    RegisterLibraryAbout(ctx.LibObject());

    frmMain main(ctx);
    main.show();
    main.miniTerminal();  // loaded with the window, hidden until asked for
    BoardPages pages(ctx, main);

    RunMainLoop(ctx, &main);
    kinvora::setEventPump(nullptr);
    return 0;
}
