#pragma once
// A main window with its board pages over a simulated chain on port 1: KRO at
// A, VAKT at B. The rig shows one of them as the board on screen, as the NET
// list would, and reads back what the panel wrote on the line.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ShellTestSupport.h"
#include "models/Boards.h"
#include "models/CKRO.h"
#include "models/CVAKT.h"
#include "pages/BoardPages.h"
#include "pages/modBoardSwitch.h"
#include "PanelRun.h"
#include "shell/frmMain.h"
#include "shell/modProcess.h"
#include "widgets/CLampShape.h"

namespace stepperpages {

class Rig {
public:
    explicit Rig(const QString& address) : Rig(address, shelltest::startSimOnCom1("KRO,VAKT")) {}
    // Over a net the test built (a KRO at A and a VAKT at B, in that order).
    Rig(const QString& address, std::unique_ptr<kinvora::sim::Server> server) : sim(std::move(server)) {
        main = std::make_unique<frmMain>(ctx());
        pages = std::make_unique<BoardPages>(ctx(), *main);
        ctx().LibObject().setCOMPort(1);
        ctx().LibObject().setCOMPortOpen(true);
        const char* types[] = {"KRO", "VAKT"};
        for (int i = 0; i < 2; ++i) {
            const QString a(QChar('A' + i));
            auto m = CreateBoardModel(types[i], ctx());
            m->setBoardAddress(a);
            Boards.Add(a, std::move(m));
            ctx().dicNetList.Add(a.toStdString(), types[i]);
        }
        ctx().bNetReady = true;
        main->show();
        QApplication::setActiveWindow(main.get());
        if (!QTest::qWaitForWindowActive(main.get())) qWarning("the main window did not become active");
        show(address);
    }
    ~Rig() {
        ctx().bMovPress = false;
        ctx().PendingAction = 0;
        Boards.RemoveAll();
        try {
            ctx().LibObject().setCOMPortOpen(false);
        } catch (...) {
        }
        pages.reset();
        main.reset();
    }

    // The board at `address` on screen, as after a choice in the NET list.
    void show(const QString& address) {
        BoardModel* m = Boards.Item(address);
        ctx().RequestedBoard = {BoardModeOfType(m->BoardType()), address};
        ctx().bBoardChange = true;
        ProcessStep(ctx(), main.get());
        main->findChild<QLabel*>("lblBoardAddress")->setText(QStringLiteral(" ") + address);
        takeWire();
    }
    QString kind() const { return ctx().SelectedBoard.Mode == 1 ? QStringLiteral("KRO") : QStringLiteral("VAKT"); }
    QWidget* page() const { return main->page(ctx().SelectedBoard.Mode == 1 ? 6 : 5); }

    // Controls of the page on screen by name without the kind: w<QLineEdit>("txt", "McGoto").
    template <class T>
    T* w(const char* prefix, const QString& field, int index = -1) const {
        QString name = QLatin1String(prefix) + kind() + QLatin1Char('_') + field;
        if (index >= 0) name += QStringLiteral("(%1)").arg(index);
        return shelltest::child<T>(page(), name);
    }
    QLineEdit* txt(const QString& f) const { return w<QLineEdit>("txt", f); }
    QPushButton* cmd(const QString& f, int i) const { return w<QPushButton>("cmd", f, i); }
    QCheckBox* chk(const QString& f, int i = -1) const { return w<QCheckBox>("chk", f, i); }
    QComboBox* cmb(const QString& f) const { return w<QComboBox>("cmb", f); }
    QRadioButton* opt(const QString& f, int i) const { return w<QRadioButton>("opt", f, i); }
    uint32_t lamp(const QString& f, int i) const { return w<CLampShape>("shp", f, i)->FillColor(); }
    QString lbl(const QString& f, int i) const { return w<QLabel>("lbl", f, i)->text(); }

    // Types a text into a field and leaves it, as the operator does.
    void type(const QString& field, const QString& text) {
        QLineEdit* e = txt(field);
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
        main->setFocus();
    }

    std::string takeWire() { return sim->withNet([](kinvora::sim::Net& n) { return n.takeWire(); }); }
    // One step of the main loop; what it wrote on the line.
    std::string stepWire() {
        takeWire();
        ProcessStep(ctx(), main.get());
        return takeWire();
    }
    // The frames of one poll of the board on screen.
    std::string pollFrames() { return stepWire(); }
    void post(int16_t code) { ctx().PendingAction = code; }
    // A control line for the simulator.
    std::string control(const std::string& line) { return sim->control(line); }

    shelltest::RunScope scope;
    std::unique_ptr<kinvora::sim::Server> sim;
    std::unique_ptr<frmMain> main;
    std::unique_ptr<BoardPages> pages;
};

// One row of a gesture table: what the operator does on the page on screen,
// the code it queues, the frames the next step sends before its poll, and
// what the page then shows.
struct GestureCase {
    const char* name;
    std::function<void(Rig&)> gesture;
    int16_t code;
    std::string frames;
    std::function<void(Rig&)> check;
};

// Each case on a fresh rig with the board at `address` on screen, whose poll
// sends `poll`. False at the first case that fails, named in the log.
inline bool runGestureCases(const QString& address, const std::string& poll, const std::vector<GestureCase>& cases) {
    for (const GestureCase& c : cases) {
        Rig rig(address);
        c.gesture(rig);
        [&] {
            QVERIFY2(ctx().PendingAction == c.code, c.name);
            const std::string wire = rig.stepWire();
            QVERIFY2(wire == c.frames + poll, (std::string(c.name) + ": " + wire).c_str());
            QCOMPARE(ctx().PendingAction, int16_t(0));
            c.check(rig);
        }();
        if (QTest::currentTestFailed()) {
            qWarning("case: %s", c.name);
            return false;
        }
    }
    return true;
}

}  // namespace stepperpages
