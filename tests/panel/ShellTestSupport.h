#pragma once
// Helpers for the panel shell's tests: a fresh run state with its own
// settings file, modal windows answered from a timer, and a simulated net on COM1.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>

#include <functional>
#include <memory>

#include "SimOnCom1.h"
#include "kinvora/SerialDevices.h"
#include "shell/QtEventPump.h"
#include "PanelRun.h"
#include "shell/Settings.h"

namespace shelltest {

// A clean start: flags cleared, settings in a temporary folder, the Qt pump
// installed for the library's waits.
class RunScope {
public:
    RunScope() {
        ctx().ResetRunState();
        SetSettingsFile(dir_.filePath(QStringLiteral("settings.ini")));
        // The port mapping files of this run alone.
        kinvora::SetPortMapFiles({dir_.filePath(QStringLiteral("etc-ports.conf")).toStdString(),
                                  dir_.filePath(QStringLiteral("kinvora/ports.conf")).toStdString()});
        kinvora::setEventPump(&pump_);
    }
    ~RunScope() {
        kinvora::SetPortMapFiles({});
        kinvora::setEventPump(nullptr);
        SetSettingsFile(QString());
    }
    QString settings() const { return dir_.filePath(QStringLiteral("settings.ini")); }
    QString folder() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    QtEventPump pump_;
};

namespace detail {
// onModal calls still waiting for their window. One left over when the
// program ends is a window that never came up while the tests ran: the run
// fails even if no event loop ran again to notice it.
inline int& pendingModals() {
    static int count = 0;
    return count;
}
struct PendingModalsAtExit {
    ~PendingModalsAtExit() {
        if (pendingModals() == 0) return;
        std::fprintf(stderr, "FAIL!  : %d modal window(s) awaited by onModal never came up\n", pendingModals());
        std::fflush(stderr);
        std::_Exit(1);
    }
};
inline PendingModalsAtExit pendingModalsAtExit;
}  // namespace detail

// Runs `fn` on the next modal window of type T once it is up (polled every
// 20 ms, for up to 10 s). Several answers queue up in order of calling. A
// window that does not come up in that time fails the test.
template <class T>
void onModal(std::function<void(T*)> fn) {
    auto* timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    const QByteArray awaitedBy = QTest::currentTestFunction() ? QTest::currentTestFunction() : "";
    ++detail::pendingModals();
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, fn, awaitedBy] {
        T* w = qobject_cast<T*>(QApplication::activeModalWidget());
        if (w && w->isVisible()) {
            timer->stop();
            timer->deleteLater();
            --detail::pendingModals();
            fn(w);
        } else if (++*tries > 500) {
            timer->stop();
            timer->deleteLater();
            --detail::pendingModals();
            const QByteArray message = "no modal window of type " + QByteArray(T::staticMetaObject.className()) +
                                       " came up for " + awaitedBy;
            QTest::qFail(message.constData(), __FILE__, __LINE__);
        }
    });
    timer->start();
}

template <class T>
T* child(QWidget* parent, const QString& name) {
    T* w = parent->findChild<T*>(name);
    if (!w) qWarning("no control named %s", qPrintable(name));
    return w;
}

// A simulated RS232 chain on COM1 (boards A, B, C, D in chain order).
inline std::unique_ptr<kinvora::sim::Server> startSimOnCom1(const std::string& boards = "KRO,VAKT,RUNA,DOMA") {
    return kinvora::test::startSim(kinvora::test::chain(boards));
}

// Bytes the host wrote since the last call, waiting up to 2 s for `atLeast`.
inline std::string wire(kinvora::sim::Server& sim, std::size_t atLeast = 1) {
    std::string got;
    QElapsedTimer t;
    t.start();
    do {
        got += sim.withNet([](kinvora::sim::Net& n) { return n.takeWire(); });
        if (got.size() >= atLeast) break;
        QTest::qWait(5);
    } while (t.elapsed() < 2000);
    return got;
}

}  // namespace shelltest
