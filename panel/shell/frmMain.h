#pragma once
// The panel's main window: toolbar, connection strip, board header, one page
// per board kind, the two-line message bar, the keys and the exit sequence.
#include <QMainWindow>
#include <QPointer>

#include <functional>

#include "core/ShellView.h"
#include "pages/PageHost.h"
#include "shell/modConnection.h"
#include "shell/modExit.h"
#include "shell/modNetList.h"
#include "shell/modProcess.h"

class QAction;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTimer;
class QToolBar;
class frmBoardNETList;
class frmMiniTerminal;
class frmMsgOnTop;
class frmTrafficMonitor;
class frmPlot;
class PanelContext;

// The size of the page area that holds the board panels, in pixels.
inline constexpr int kPageAreaWidth = 780;
inline constexpr int kPageAreaHeight = 500;

class frmMain : public QMainWindow,
                public ShellView,
                public ConnectionView,
                public ExitView,
                public PageHost,
                public ProcessHost {
    Q_OBJECT
public:
    // The window of the run of `ctx`.
    explicit frmMain(PanelContext& ctx, QWidget* parent = nullptr);
    ~frmMain() override;

    // Runs the action of the toolbar button, enabled or not.
    void Press_ToolbarAction(ToolbarAction action);
    QAction* toolbarButton(ToolbarAction action) const;

    // "Initialize": connection, net search and NET list; true only when the
    // operator cancelled the connection dialog.
    bool Processo_di_Inizializzazione();
    void DlgMsgOnTop_ExitWithCancel();

    // Empties the mini terminal and the board header, shows page 0 only and
    // runs the panels' load-time set-up.
    void ResetBoardPanel();

    // Page `index` of the page control (0 no board, 1 unknown type, 3 RUNA,
    // 4 DOMA, 5 VAKT, 6 KRO).
    QWidget* page(int index) const;
    QTabWidget* pages() const { return SSTab1_; }
    frmMiniTerminal* miniTerminal();  // loaded on first use
    frmTrafficMonitor* trafficMonitor();  // loaded on first use
    frmPlot* plotWindow();                // loaded on first use
    frmMsgOnTop* progressWindow() const;

    // The system action chosen in the exit dialog: -1 none, 0 shutdown, 1 restart.
    int SysAction() const { return sysAction_; }

    // The NET list window (created with the main window, hidden until asked for).
    frmBoardNETList* netListWindow() const;
    // The NET list the window shows.
    NetListController& netList() { return netList_; }

    // ShellView
    void setMainEnabled(bool enabled) override;
    void activateMain() override;
    void setNetCaption(const QString& description) override;
    void setBoardHeader(const QString& address, const QString& category, const QString& name) override;
    QString boardHeaderAddress() const override;
    void showNoBoardPage() override;
    void setToolbarEnabled(ToolbarAction action, bool enabled) override;
    void hideNetList() override;
    void showProgress(const Progress& progress) override;
    void setProgressMessage(const QString& message) override;
    void setProgressValue(float value) override;
    void closeProgress() override;
    // ConnectionView
    std::optional<Choice> askConnection(const Choice& offered) override;
    void showConnection(const QString& text) override;
    // ExitView
    std::optional<int> askSystemAction() override;
    // PageHost
    QWidget* pageTab(int index) const override { return page(index); }
    // The panels' load-time set-up, run by ResetBoardPanel in registration order.
    void addPanelReset(std::function<void()> reset) override;
    void showPlot(const QString& address, PlotKind kind) override;
    void showBoardPage(int index) override;
    void endProgress() override;
    void setManualMoveKeys(std::function<void(bool plus)> press, std::function<void()> release) override;
    // ProcessHost
    void initializeAndShowNetList() override;
    QString miniTerminalCommand() const override;
    void showMiniTerminalAnswer(const QString& text) override;

    // Ends the process at the end of the exit sequence; tests put a hook here.
    static void setEndProcess(std::function<void()> end);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildToolbar();
    void buildClientArea();
    void Form_Load();
    void tmrGUI_Timer();
    void placeMessageBar();
    void onKey(QKeyEvent* event, bool pressed);
    void onManualMoveKey(QKeyEvent* event, bool pressed);
    void showNetList();
    void showMiniTerminal();
    void showMonitor();
    void showAbout();
    void askExit();

    PanelContext& ctx_;
    NetListController netList_;
    QToolBar* tlbActions_ = nullptr;
    QLabel* lblInfoConnection_ = nullptr;
    QLabel* lblBoardAddress_ = nullptr;
    QLabel* lblBoardCategory_ = nullptr;
    QLabel* lblBoardName_ = nullptr;
    QTabWidget* SSTab1_ = nullptr;
    QFrame* picMsgBar_ = nullptr;
    QLabel* lblMsgBar_ = nullptr;
    QTimer* tmrGUI_ = nullptr;

    QPointer<frmMiniTerminal> miniTerminal_;
    QPointer<frmTrafficMonitor> monitor_;
    QPointer<frmPlot> plot_;
    QPointer<frmMsgOnTop> DlgMsgOnTop_;
    QPointer<frmBoardNETList> netListWindow_;
    std::vector<std::function<void()>> panelResets_;
    std::function<void(bool)> manualMovePress_;
    std::function<void()> manualMoveRelease_;

    int sysAction_ = -1;
    ConnectionSetup connection_;
};
