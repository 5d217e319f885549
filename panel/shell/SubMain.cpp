/*
 * Starts the Qt application, registers the event pump with the library and parses the slash
 * switches into gdicCmdLine. It then binds the main window's labels and mini-terminal fields to
 * globals and runs a cooperative loop. Each turn runs one ProcessStep, then the pending Qt events,
 * and sleeps only when the step reports no work. The pump stays registered until the loop ends.
 */
#include "shell/SubMain.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>

#include "common/frmAbout.h"
#include "pages/BoardPages.h"
#include "shell/AppInfo.h"
#include "shell/QtEventPump.h"
#include "shell/RunState.h"
#include "shell/frmMain.h"
#include "shell/frmMiniTerminal.h"
#include "shell/modProcess.h"

void ParseCommandLine(const QString& commandLine) {
    gdicCmdLine.RemoveAll();
    if (commandLine.isEmpty()) return;
    // The arguments are joined with spaces first, so "/Pcom1 /Xa" splits into "", "Pcom1 " and
    // "Xa". P keeps "com1 " with its trailing space and X gets "a".
    for (const QString& piece : commandLine.split(QLatin1Char('/'))) {
        if (piece.isEmpty()) continue;
        // A letter given twice keeps its last value. The letter is one
        // character, also one outside the 16-bit range (two code units).
        const int letter = piece.size() > 1 && piece.at(0).isHighSurrogate() && piece.at(1).isLowSurrogate() ? 2 : 1;
        gdicCmdLine.SetItem(piece.left(letter).toStdString(), piece.mid(letter).toStdString());
    }
}

void RunMainLoop() {
    while (true) {
        ProcessStep();
        // The exit flag is tested after each phase, so a step or event that sets it ends the loop
        // before the next phase runs.
        if (gbExitRequest) break;
        QtEventPump().deliverPending();
        if (gbExitRequest) break;
        // Nothing to do: sleep until the operator (or a timer) does something.
        if (!StepHasWork()) WaitForNextEvent();
        if (gbExitRequest) break;
    }
}

int Main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(kProgramTitle));
    QApplication::setApplicationVersion(QString::fromLatin1(kProgramVersion));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/kinvora.svg")));
    // It is static so it outlives the loop; the library keeps its pointer until
    // setEventPump(nullptr).
    static QtEventPump pump;
    kinvora::setEventPump(&pump);

    QStringList args = QApplication::arguments();
    // This drops the program path, so only the switches are parsed.
    args.removeFirst();
    ParseCommandLine(args.join(QLatin1Char(' ')));

    RegisterLibraryAbout(LibObject());

    frmMain main;
    main.show();
    lblBoardAddress = main.findChild<QLabel*>(QStringLiteral("lblBoardAddress"));
    lblBoardCategory = main.findChild<QLabel*>(QStringLiteral("lblBoardCategory"));
    lblBoardName = main.findChild<QLabel*>(QStringLiteral("lblBoardName"));
    txtCMDTx = main.miniTerminal()->txtCMDTx();
    txtCMDRx = main.miniTerminal()->txtCMDRx();
    BindBoardPages(main);

    RunMainLoop();
    kinvora::setEventPump(nullptr);
    return 0;
}
