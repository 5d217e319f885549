#pragma once
// What the panel benchmarks share: the simulator as a process of its own
// (so the CPU figures are the panel's alone), the main window with its board
// pages on the simulated chain, the process's CPU time, and the bytes that
// the library's traffic reports put on the line.
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "CpuTime.h"
#include "models/Boards.h"
#include "pages/BoardPages.h"
#include "shell/QtEventPump.h"
#include "PanelRun.h"
#include "shell/Settings.h"
#include "shell/frmMain.h"
#include "shell/modProcess.h"

namespace benchrig {

// The bytes of exchanges on the line: each frame written, and each reply
// (the frame's echo without its LF, a blank unless the echo ends in one, the
// answer, LF), rebuilt from the library's escaped traffic report.
struct LineBytes {
    long long sent = 0, received = 0, transactions = 0;

    void add(const std::string& request, const std::string& answer) {
        const std::size_t frame = unescapedSize(request);
        const std::size_t text = unescapedSize(answer);
        const std::size_t echo = frame > 0 ? frame - 1 : 0;
        const bool blank = text > 0 && echo > 0 && !request.ends_with(" <LF>");
        sent += static_cast<long long>(frame);
        received += static_cast<long long>(echo + (blank ? 1 : 0) + text + 1);
        ++transactions;
    }
    // Cycles per second a chain could carry at `baud` (10 bits a byte) if
    // only the boards' bytes took time: the echo runs while the frame is
    // sent, so the frame costs nothing of its own.
    double chainLimit(int baud, int cycles) const { return limit(baud, cycles, received); }
    // The chain's own schedule: each board also holds each byte for a byte
    // time before passing it on, so a transaction on a chain of `boards`
    // costs that many byte times more than its reply.
    double scheduleLimit(int baud, int cycles, int boards) const {
        return limit(baud, cycles, received + transactions * boards);
    }

private:
    static double limit(int baud, int cycles, long long bytes) {
        const double perCycle = cycles > 0 ? double(bytes) / cycles : 0;
        return perCycle > 0 ? baud / (10.0 * perCycle) : 0;
    }
    // Each escape ("<LF>", "<CR>", "<^C>", "<ESC>") stands for one byte.
    static std::size_t unescapedSize(const std::string& text) {
        std::size_t size = text.size();
        for (const char* tag : {"<CR>", "<LF>", "<^C>", "<ESC>"}) {
            const std::size_t n = std::string(tag).size();
            for (auto at = text.find(tag); at != std::string::npos; at = text.find(tag, at + n)) size -= n - 1;
        }
        return size;
    }
};

// The simulated net `boards` at `baud`, made port 1: a chain ("KRO,RUNA"...,
// addresses from A) or a multi-drop net (`net` "rs485", "B=KRO,c=RUNA"...).
// Ends the program when the simulator does not start.
inline void startSimulator(QProcess& sim, const QString& boards, int baud, const QString& net = QStringLiteral("rs232")) {
    sim.start(QStringLiteral(KINVORA_SIM_EXE), {"--net", net, "--boards", boards, "--baud", QString::number(baud)});
    if (!sim.waitForReadyRead(5000)) {
        std::fprintf(stderr, "the simulator did not start\n");
        std::exit(1);
    }
    qputenv("KINVORA_COM1", sim.readLine().trimmed());
}

// The main window with its pages, port 1 open, and one model per board of
// the chain (addresses A, B... in chain order); the net is ready.
class Panel {
public:
    explicit Panel(const QStringList& types, bool initBoards = false) {
        SetSettingsFile(dir_.filePath(QStringLiteral("settings.ini")));
        kinvora::setEventPump(&pump_);
        frmMain::setEndProcess([] {});
        main_ = std::make_unique<frmMain>(ctx());
        main_->show();
        pages_ = std::make_unique<BoardPages>(ctx(), *main_);
        ctx().LibObject().setCOMPort(1);
        ctx().LibObject().setCOMPortOpen(true);
        for (int i = 0; i < types.size(); ++i) {
            const QString address(QChar('A' + i));
            auto model = CreateBoardModel(types[i], ctx());
            model->setBoardAddress(address);
            if (initBoards) model->InitBoard();
            Boards.Add(address, std::move(model));
            ctx().dicNetList.Add(address.toStdString(), types[i].toStdString());
        }
        ctx().bNetReady = true;
    }
    frmMain& main() { return *main_; }
    QtEventPump& pump() { return pump_; }

    // The board at `address` on screen, as the NET list opens it (switch and first poll).
    void show(int mode, const QString& address) {
        ctx().RequestedBoard = {mode, address};
        ctx().bBoardReady = false;
        ctx().bBoardChange = true;
        ProcessStep(ctx(), main_.get());
        DeliverPendingEvents();
    }
    // One pass of the main loop.
    void step() {
        ProcessStep(ctx(), main_.get());
        DeliverPendingEvents();
    }

    // Passes of the main loop back to back for `seconds` of wall time.
    struct Steps {
        int cycles;
        double seconds;  // wall
        double cpu;      // the panel's CPU seconds
        double perSecond() const { return cycles / seconds; }
        double cpuPercent() const { return 100.0 * cpu / seconds; }
    };
    Steps stepFor(double seconds) {
        int cycles = 0;
        QElapsedTimer wall;
        const double cpuStart = cpuSeconds();
        wall.start();
        while (wall.elapsed() < seconds * 1000) {
            step();
            ++cycles;
        }
        return {cycles, wall.elapsed() / 1000.0, cpuSeconds() - cpuStart};
    }

    // Closes the port and ends the run at once, the simulator with it.
    [[noreturn]] void finish(QProcess& sim) {
        ctx().LibObject().setCOMPortOpen(false);
        kinvora::setEventPump(nullptr);
        sim.terminate();
        sim.waitForFinished(2000);
        std::fflush(stdout);
        std::_Exit(0);
    }

private:
    QTemporaryDir dir_;
    QtEventPump pump_;
    std::unique_ptr<frmMain> main_;
    std::unique_ptr<BoardPages> pages_;
};

}  // namespace benchrig
