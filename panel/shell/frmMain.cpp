/*
 * Builds and runs the main window: a fixed toolbar with a connection-info strip, a header that
 * shows the selected board's address, category and name, a tab widget whose eight pages are
 * switched only by code, and a message bar that a 350 ms timer refreshes from ctx_.msgBar. Toolbar
 * clicks and released keys both go through Press_ToolbarAction. Initialize and Stop all only set
 * ctx_.PendingAction, while the other actions open windows. The NET list window is made in the
 * constructor; the mini terminal, traffic monitor, plot and progress windows are made on first use
 * and deleted in the destructor. The class also serves as the view that the initialization, the
 * connection and the NET list drive (askConnection, showProgress, setBoardHeader and so on).
 * Closing asks for a system action, ends the run, stores window positions and then calls the
 * end-of-process hook.
 */
#include "shell/frmMain.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QWindowStateChangeEvent>

#include <cstdio>
#include <cstdlib>

#include "common/TipsTricks.h"
#include <QDir>

#include "common/frmAbout.h"
#include "core/AppInfo.h"
#include "core/PanelContext.h"
#include "kinvora/Kinvora.h"
#include "monitor/frmPlot.h"
#include "monitor/frmTrafficMonitor.h"
#include "shell/Settings.h"
#include "shell/frmBoardNETList.h"
#include "shell/frmConnectionSettings.h"
#include "shell/frmMiniTerminal.h"
#include "shell/frmMsgOnTop.h"
#include "shell/frmQueryExit.h"
#include "shell/modInitialization.h"
#include "widgets/KeyPreview.h"

// Q_INIT_RESOURCE cannot be used inside a namespace, so it is wrapped in a free function that the
// constructor calls before any ":/icons/..." path is loaded.
static void initPanelResources() { Q_INIT_RESOURCE(panel); }


namespace {

// The hook lives in a function-local static so that setEndProcess can replace it and closeEvent
// always finds it initialized. The default flushes every C stream and leaves with _Exit(0), which
// runs no static destructors or atexit handlers.
std::function<void()>& endProcess() {
    static std::function<void()> end = [] {
        std::fflush(nullptr);
        std::_Exit(0);
    };
    return end;
}

// The blanks after each caption are the room for its value. buildClientArea measures where each
// caption starts and ends in this exact text, so changing the spacing moves and resizes the three
// value labels.
const QString kTitleText = QStringLiteral(" Address:        Category:                                 Name:");
// Must equal the number of entries in kPageImages; buildClientArea makes one page per entry.
constexpr int kPageCount = 8;
constexpr int kHeaderHeight = 24;
constexpr int kMargin = 4;

// The picture each page shows: no board, unknown type, (unused), RUNA, DOMA,
// VAKT, KRO, (unused).
const char* const kPageImages[kPageCount] = {"board_none", "board_unknow", "board_none", "board_runa",
                                             "board_doma", "board_vakt",   "board_kro",  "board_none"};

// One entry per toolbar button, in the order the buttons appear. The action is stored as the
// QAction's data so that toolbarButton can find the button again.
struct ToolbarButton {
    ToolbarAction action;
    const char* caption;
    const char* key;  // the button's name
    const char* icon;
};
const ToolbarButton kToolbar[] = {
    {ToolbarAction::Initialize, "&Initialize", "Initialize", "initialize"},
    {ToolbarAction::StopAll, "&Stop all", "Stop all", "stopall"},
    {ToolbarAction::NetList, "&Net List", "NET List", "netlist"},
    {ToolbarAction::MiniTerminal, "Mini Terminal", "Mini Terminal", "miniterminal"},
    {ToolbarAction::Monitor, "Monitor", "Monitor", "monitor"},
    {ToolbarAction::About, "About", "About", "about"},
    {ToolbarAction::Exit, "Exit", "Exit", "exit"},
};

// The keys of the main window, on release: the toolbar action they run, and
// whether only while its button is enabled.
struct KeyAction {
    int key;
    ToolbarAction action;
    bool onlyWhenEnabled;
};
// Escape, F1 and F3 act even while their buttons are disabled; F5, F9, F11 and F12 are ignored
// unless the matching button is enabled.
const KeyAction kKeys[] = {
    {Qt::Key_Escape, ToolbarAction::StopAll, false},     {Qt::Key_F1, ToolbarAction::About, false},
    {Qt::Key_F3, ToolbarAction::Exit, false},            {Qt::Key_F5, ToolbarAction::MiniTerminal, true},
    {Qt::Key_F9, ToolbarAction::Monitor, true},          {Qt::Key_F11, ToolbarAction::Initialize, true},
    {Qt::Key_F12, ToolbarAction::NetList, true},
};

// Creates a label owned by parent and sets its object name from a Latin-1 name.
QLabel* namedLabel(QWidget* parent, const char* name, const QString& text = QString()) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

}  // namespace

// The order matters: resources are loaded before the toolbar takes its icons, the toolbar and
// client area exist before the NET list is bound to this window, and Form_Load comes last because
// it reads SSTab1_'s geometry and starts tmrGUI_.
frmMain::frmMain(PanelContext& ctx, QWidget* parent)
    : QMainWindow(parent), ctx_(ctx), netList_(ctx), connection_(ctx) {
    initPanelResources();
    setObjectName(QStringLiteral("frmMain"));
    // Fixed single border, a minimize button and no maximize button.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setWindowIcon(QIcon(QStringLiteral(":/icons/kinvora.svg")));
    buildToolbar();
    buildClientArea();
    netListWindow_ = new frmBoardNETList(netList_, this);
    netList_.bind(netListWindow_, this);
    // Routes the window's key presses and releases to onKey, with pressed telling the two apart.
    new KeyPreview(this, [this](QKeyEvent* e, bool pressed) { onKey(e, pressed); });
    Form_Load();
}

// Unbinds the NET list first so it stops referring to this window and its own window while they
// are torn down. The windows created lazily with no parent are deleted here; deleting a null
// pointer does nothing.
frmMain::~frmMain() {
    netList_.bind(nullptr, nullptr);
    delete netListWindow_;
    delete miniTerminal_;
    delete monitor_;
    delete plot_;
    delete DlgMsgOnTop_;
}

void frmMain::buildToolbar() {
    tlbActions_ = new QToolBar(this);
    tlbActions_->setObjectName(QStringLiteral("tlbActions"));
    tlbActions_->setMovable(false);
    tlbActions_->setFloatable(false);
    tlbActions_->setContextMenuPolicy(Qt::PreventContextMenu);
    tlbActions_->setIconSize(QSize(24, 24));  // the 24 x 24 image list
    tlbActions_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (const ToolbarButton& b : kToolbar) {
        auto* action = tlbActions_->addAction(QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(b.icon))),
                                              QString::fromLatin1(b.caption));
        action->setObjectName(QString::fromLatin1(b.key));
        action->setData(static_cast<int>(b.action));
        connect(action, &QAction::triggered, this, [this, a = b.action] { Press_ToolbarAction(a); });
    }
    // Before any net is known there is no list to show; the mini terminal
    // already talks to the line.
    toolbarButton(ToolbarAction::NetList)->setEnabled(false);

    // The expanding spacer pushes the connection-info frame to the right end of the toolbar.
    auto* spacer = new QWidget(tlbActions_);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    tlbActions_->addWidget(spacer);
    auto* picture6 = new QFrame(tlbActions_);
    picture6->setObjectName(QStringLiteral("Picture6"));
    picture6->setFrameShape(QFrame::StyledPanel);
    picture6->setFrameShadow(QFrame::Sunken);
    auto* strip = new QHBoxLayout(picture6);
    strip->setContentsMargins(6, 2, 6, 2);
    lblInfoConnection_ = namedLabel(picture6, "lblInfoConnection");
    // The minimum width keeps room in the frame for the connection text shown by showConnection.
    lblInfoConnection_->setMinimumWidth(190);
    lblInfoConnection_->setAlignment(Qt::AlignCenter);
    QFont f = lblInfoConnection_->font();
    f.setBold(true);
    lblInfoConnection_->setFont(f);
    strip->addWidget(lblInfoConnection_);
    tlbActions_->addWidget(picture6);
    addToolBar(Qt::TopToolBarArea, tlbActions_);
}

void frmMain::buildClientArea() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("clientArea"));
    setCentralWidget(client);

    auto* picture5 = new QFrame(client);
    picture5->setObjectName(QStringLiteral("Picture5"));
    picture5->setFrameShape(QFrame::StyledPanel);
    picture5->setFrameShadow(QFrame::Sunken);
    picture5->setGeometry(kMargin, kMargin, kPageAreaWidth, kHeaderHeight);
    auto* title = namedLabel(picture5, "lblBoardSelectTitle", kTitleText);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->setGeometry(2, 2, kPageAreaWidth - 4, kHeaderHeight - 4);
    // Each value sits in the blanks after its caption.
    const QFontMetrics fm(bold);
    // Gives the x, in picture5 coordinates (2 is the title label's own x), where a caption ends.
    // For "Address:", indexOf is 1 and the size is 8, so the width of the first 9 characters is
    // measured and 2 is added.
    auto after = [&](const QString& caption) {
        return 2 + fm.horizontalAdvance(kTitleText.left(kTitleText.indexOf(caption) + caption.size()));
    };
    // Gives the x where a caption begins. Each value label therefore spans from the end of its
    // caption to the start of the next caption.
    auto startOf = [&](const QString& caption) {
        return 2 + fm.horizontalAdvance(kTitleText.left(kTitleText.indexOf(caption)));
    };
    lblBoardAddress_ = namedLabel(picture5, "lblBoardAddress");
    lblBoardCategory_ = namedLabel(picture5, "lblBoardCategory");
    lblBoardName_ = namedLabel(picture5, "lblBoardName");
    const int x1 = after(QStringLiteral("Address:")), x2 = after(QStringLiteral("Category:")),
              x3 = after(QStringLiteral("Name:"));
    lblBoardAddress_->setGeometry(x1, 2, startOf(QStringLiteral("Category:")) - x1, kHeaderHeight - 4);
    lblBoardCategory_->setGeometry(x2, 2, startOf(QStringLiteral("Name:")) - x2, kHeaderHeight - 4);
    // The name label has no caption after it, so it runs to the title's right edge (kPageAreaWidth
    // - 4).
    lblBoardName_->setGeometry(x3, 2, kPageAreaWidth - 4 - x3, kHeaderHeight - 4);
    for (QLabel* l : {lblBoardAddress_, lblBoardCategory_, lblBoardName_}) {
        l->setStyleSheet(QStringLiteral("color: #00007f;"));
        l->setFont(bold);
    }

    SSTab1_ = new QTabWidget(client);
    SSTab1_->setObjectName(QStringLiteral("SSTab1"));
    // The page area starts under the header at y = 4 + 24 + 4 = 32.
    SSTab1_->setGeometry(kMargin, kMargin + kHeaderHeight + kMargin, kPageAreaWidth, kPageAreaHeight);
    // The operator changes pages through the NET list only: no tab strip.
    SSTab1_->tabBar()->hide();
    // Page i shows kPageImages[i] as a 48 x 48 picture in a 52 x 52 label at the page's top right
    // (x = kPageAreaWidth - 64).
    for (int i = 0; i < kPageCount; ++i) {
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("SSTab1Page(%1)").arg(i));
        auto* image = namedLabel(page, "imgBoardType");
        image->setObjectName(QStringLiteral("imgBoardType(%1)").arg(i));
        image->setPixmap(QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(kPageImages[i]))).pixmap(48, 48));
        image->setGeometry(kPageAreaWidth - 64, 8, 52, 52);
        SSTab1_->addTab(page, QString());
    }

    // The bar starts hidden. placeMessageBar lays it over the bottom of the client area, on top of
    // the pages, and tmrGUI_Timer decides when it is visible.
    picMsgBar_ = new QFrame(client);
    picMsgBar_->setObjectName(QStringLiteral("picMsgBar"));
    picMsgBar_->setFrameShape(QFrame::Box);
    picMsgBar_->setStyleSheet(QStringLiteral("QFrame#picMsgBar { background: #ffffe1; border: 1px solid #808080; }"));
    auto* barLayout = new QHBoxLayout(picMsgBar_);
    barLayout->setContentsMargins(8, 4, 8, 4);
    lblMsgBar_ = namedLabel(picMsgBar_, "lblMsgBar");
    lblMsgBar_->setFont(bold);
    lblMsgBar_->setStyleSheet(QStringLiteral("color: #7f0000;"));
    barLayout->addWidget(lblMsgBar_);
    // Fixed at two bold text lines plus 12 pixels, which covers the layout's 4 + 4 vertical
    // margins and the frame.
    picMsgBar_->setFixedHeight(2 * fm.lineSpacing() + 12);
    picMsgBar_->hide();

    tmrGUI_ = new QTimer(this);
    tmrGUI_->setObjectName(QStringLiteral("tmrGUI"));
    // Every 350 ms the timer polls ctx_.msgBar for changes; Form_Load starts it.
    tmrGUI_->setInterval(350);
    connect(tmrGUI_, &QTimer::timeout, this, &frmMain::tmrGUI_Timer);
}

// sysAction_ stays -1 until closeEvent stores the action the user chose.
void frmMain::Form_Load() {
    setWindowTitle(QString::fromLatin1(kProgramTitle) + QLatin1Char(' ') + ProgramVersionText());
    sysAction_ = -1;
    ResetBoardPanel();

    // The window is as high as the page area needs; the message bar covers
    // the lower part of the pages when shown.
    const int clientHeight = SSTab1_->geometry().bottom() + 1 + kMargin;
    centralWidget()->setFixedSize(kMargin * 2 + kPageAreaWidth, clientHeight);
    // adjustSize adds the toolbar to the fixed client area, and setFixedSize then freezes the
    // whole window at that size.
    adjustSize();
    setFixedSize(sizeHint());

    QPointF twips;
    // The stored position is in twips. The window is centred instead when no position was stored
    // or MoveToTwips rejects it.
    if (!ReadStoredPosition(QStringLiteral("Main"), twips) || !MoveToTwips(this, twips))
        PlaceWindowPercent(this, 50, 50);

    // The text is queued in ctx_.msgBar; the label and bar only change on a later timer tick.
    ctx_.msgBar.Show(QStringLiteral("Press Initialize."));
    placeMessageBar();
    tmrGUI_->start();
}

// Linear search over the toolbar's actions. The spacer and frame added with addWidget also appear
// as actions, but their data is invalid, so they are skipped. Returns nullptr when nothing
// matches; onKey and initializeAndShowNetList dereference the result directly and pass only
// actions listed in kToolbar.
QAction* frmMain::toolbarButton(ToolbarAction action) const {
    for (QAction* a : tlbActions_->actions())
        if (a->data().isValid() && a->data().toInt() == static_cast<int>(action)) return a;
    return nullptr;
}

// Initialize and Stop all do no work here: they leave a request in ctx_.PendingAction for other
// code to carry out. Initialize also clears msgBar.MsgActive.
void frmMain::Press_ToolbarAction(ToolbarAction action) {
    switch (action) {
        case ToolbarAction::Initialize:
            ctx_.msgBar.MsgActive = false;
            ctx_.PendingAction = kActionInitialize;
            break;
        case ToolbarAction::StopAll: ctx_.PendingAction = kActionStopAll; break;
        case ToolbarAction::NetList: showNetList(); break;
        case ToolbarAction::MiniTerminal: showMiniTerminal(); break;
        case ToolbarAction::Monitor: showMonitor(); break;
        case ToolbarAction::About: showAbout(); break;
        case ToolbarAction::Exit: askExit(); break;
    }
}

void frmMain::showNetList() {
    if (!netListWindow_) return;
    netList_.PrepareShow();
    QPointF twips;
    if (!ReadStoredPosition(QStringLiteral("NetList"), twips) || !MoveToTwips(netListWindow_, twips)) {
        // Right edge lined up with the right edge of the page area (twips;
        // page-control values relative to the client area).
        const QPoint tab = SSTab1_->mapTo(this, QPoint(0, 0));
        // Works in twips (pixels × 15) and converts back at the end. Example: window x 100, tab x
        // 4, tab width 600, list frame width 300 gives 1500 + 60 + 9000 + 30 - 4500 = 6090 twips,
        // so x = 406. For the top, window y 50 and tab y 60 give 750 + 330 + 900 = 1980 twips, so
        // y = 132.
        const double left = pos().x() * 15.0 + tab.x() * 15.0 + SSTab1_->width() * 15.0 + 30 -
                            netListWindow_->frameGeometry().width() * 15.0;
        const double top = pos().y() * 15.0 + 285 + 45 + tab.y() * 15.0;
        netListWindow_->move(qRound(left / 15), qRound(top / 15));
    }
    // Raising, activating and focusing the list lets keystrokes reach it at once.
    netListWindow_->show();
    // Typing an address at once opens that board.
    netListWindow_->raise();
    netListWindow_->activateWindow();
    netListWindow_->focusList();
}

frmMiniTerminal* frmMain::miniTerminal() {
    // Made on first use with no parent; it shares ctx_.PendingAction, so its commands take the
    // same route as the toolbar's requests.
    if (!miniTerminal_) miniTerminal_ = new frmMiniTerminal(ctx_.PendingAction, nullptr);
    return miniTerminal_;
}

void frmMain::showMiniTerminal() {
    frmMiniTerminal* t = miniTerminal();
    t->setVisible(true);
    t->show();
    t->raise();
    t->activateWindow();
}

frmTrafficMonitor* frmMain::trafficMonitor() {
    // Made on first use with no parent, from the library object and its wait object in ctx_.
    if (!monitor_) monitor_ = new frmTrafficMonitor(ctx_.LibObject(), ctx_.LibWaitObject(), nullptr);
    return monitor_;
}

frmPlot* frmMain::plotWindow() {
    // Made on first use with no parent and bound to ctx_.activePlot.
    if (!plot_) plot_ = new frmPlot(ctx_.activePlot, nullptr);
    return plot_;
}

void frmMain::showMonitor() {
    frmTrafficMonitor* m = trafficMonitor();
    m->show();
    m->raise();
    m->activateWindow();
}

// Gathers the program's and the library's name, version and date, plus the settings file path in
// native separators, and shows them in a modal About box.
void frmMain::showAbout() {
    AboutInfo info;
    info.productName = QString::fromLatin1(kProgramTitle);
    info.version = ProgramVersionText();
    info.legalNotice = QString::fromLatin1(kAboutLegalNotice);
    info.companyName = QString::fromLatin1(kAboutCompanyName);
    info.comments = QString::fromLatin1(kProgramUpdateDate);
    kinvora::Kinvora& lib = ctx_.LibObject();
    info.libraryText = QStringLiteral("THIS PRODUCT USE: \n ") + QString::fromStdString(lib.Info_GetLibName()) +
                       QStringLiteral("   ") + QString::fromStdString(lib.Info_GetVersion()) +
                       QStringLiteral("\n ") + QString::fromStdString(lib.Info_GetUpdateDate());
    info.settingsFile = QDir::toNativeSeparators(SettingsFile());
    frmAbout about(info, this);
    about.exec();
}

// No is the default button. Yes calls close(), and closeEvent may still refuse to close.
void frmMain::askExit() {
    QMessageBox box(QMessageBox::Question, QString::fromLatin1(kProgramTitle),
                    QStringLiteral("Do you really want exit to Kinvora?"), QMessageBox::Yes | QMessageBox::No, this);
    box.setObjectName(QStringLiteral("msgQueryExit"));
    box.setDefaultButton(QMessageBox::No);
    if (box.exec() == QMessageBox::Yes) close();
}

// ---- connection -----------------------------------------------------------

std::optional<ConnectionView::Choice> frmMain::askConnection(const Choice& offered) {
    // The setters run before exec because the dialog ignores them once it has been shown. chosen
    // is set only if the dialog emits ExitWithOK, so a cancelled dialog returns an empty optional.
    frmConnectionSettings dialog(this);
    std::optional<Choice> chosen;
    connect(&dialog, &frmConnectionSettings::ExitWithOK, this,
            [&chosen](int port, int mode, const QString& first, bool quick) {
                chosen = Choice{port, mode, first, quick};
            });
    dialog.setCOMPort(offered.port);
    dialog.setConnectionMode(offered.mode);
    dialog.setFirstAddress(offered.firstAddress);
    dialog.setQuickScan(offered.quickScan);
    dialog.exec();
    return chosen;
}

void frmMain::showConnection(const QString& text) { lblInfoConnection_->setText(text); }

void frmMain::DlgMsgOnTop_ExitWithCancel() { CancelInitialization(ctx_); }

// Same pattern as askConnection: the result is empty unless the dialog emits ExitWithOK with an
// action.
std::optional<int> frmMain::askSystemAction() {
    frmQueryExit dialog(this);
    std::optional<int> chosen;
    connect(&dialog, &frmQueryExit::ExitWithOK, this, [&chosen](int action) { chosen = action; });
    dialog.exec();
    return chosen;
}

// Delegates to RunInitialization and passes a callback that asks connection_ for the connection
// settings, with this window as the view. Its result is read as "cancelled".
bool frmMain::Processo_di_Inizializzazione() {
    return RunInitialization(ctx_, netList_, *this, [this] { return connection_.SetConnectionSettings(*this); });
}

void frmMain::initializeAndShowNetList() {
    const bool cancelled = Processo_di_Inizializzazione();
    // The NET list opens only after an initialization that was not cancelled and that left the NET
    // List button enabled.
    if (!cancelled && toolbarButton(ToolbarAction::NetList)->isEnabled()) Press_ToolbarAction(ToolbarAction::NetList);
}

// Returns an empty string while the mini terminal has never been opened.
QString frmMain::miniTerminalCommand() const { return miniTerminal_ ? miniTerminal_->txtCMDTx()->text() : QString(); }

void frmMain::showMiniTerminalAnswer(const QString& text) {
    if (miniTerminal_) miniTerminal_->txtCMDRx()->setText(text);
}

// ---- pages ---------------------------------------------------------------

QWidget* frmMain::page(int index) const { return SSTab1_->widget(index); }

// Null whenever no progress window is open.
frmMsgOnTop* frmMain::progressWindow() const { return DlgMsgOnTop_; }

frmBoardNETList* frmMain::netListWindow() const { return netListWindow_; }

// Clears the mini terminal's texts (if it exists) and the header, goes back to page 0, then runs
// every reset registered through addPanelReset in the order they were added.
void frmMain::ResetBoardPanel() {
    if (miniTerminal_) {
        miniTerminal_->txtCMDTx()->clear();
        miniTerminal_->txtCMDRx()->clear();
    }
    lblBoardAddress_->clear();
    lblBoardCategory_->clear();
    lblBoardName_->clear();
    showBoardPage(0);
    for (const auto& reset : panelResets_) reset();
}

// ---- the main window as the initialization and the NET list see it ------

void frmMain::setMainEnabled(bool enabled) { setEnabled(enabled); }

void frmMain::activateMain() {
    setEnabled(true);
    activateWindow();
    raise();
}

// The title becomes program title, version, " - " and then the net's description; Form_Load sets
// the same title without the description.
void frmMain::setNetCaption(const QString& description) {
    setWindowTitle(QString::fromLatin1(kProgramTitle) + QLatin1Char(' ') + ProgramVersionText() + QStringLiteral(" - ") +
                   description);
}

void frmMain::setBoardHeader(const QString& address, const QString& category, const QString& name) {
    lblBoardAddress_->setText(address);
    lblBoardCategory_->setText(category);
    lblBoardName_->setText(name);
}

// Trimmed, so a header that holds only blanks reads as an empty address.
QString frmMain::boardHeaderAddress() const { return lblBoardAddress_->text().trimmed(); }

void frmMain::showNoBoardPage() { showBoardPage(0); }

// Hides every other tab, so the chosen page is the only one the tab widget keeps.
void frmMain::showBoardPage(int index) {
    for (int i = 0; i < SSTab1_->count(); ++i) SSTab1_->setTabVisible(i, i == index);
    SSTab1_->setCurrentIndex(index);
}

void frmMain::showPlot(const QString& address, PlotKind kind) { plotWindow()->plot(address, kind); }

// Closes the progress window and gives back an enabled, active main window.
void frmMain::endProgress() {
    closeProgress();
    activateMain();
}

// A page installs its press and release handlers here. An empty std::function is skipped by
// onManualMoveKey.
void frmMain::setManualMoveKeys(std::function<void(bool plus)> press, std::function<void()> release) {
    manualMovePress_ = std::move(press);
    manualMoveRelease_ = std::move(release);
}

void frmMain::setToolbarEnabled(ToolbarAction action, bool enabled) {
    // Does nothing for an action that has no button.
    if (QAction* a = toolbarButton(action)) a->setEnabled(enabled);
}

void frmMain::hideNetList() {
    if (netListWindow_) netListWindow_->close();
}

// The window is made once and its Cancel is wired to CancelInitialization. Each call resets the
// bar to ProgressMin and redraws.
void frmMain::showProgress(const Progress& progress) {
    if (!DlgMsgOnTop_) {
        DlgMsgOnTop_ = new frmMsgOnTop(this);
        connect(DlgMsgOnTop_, &frmMsgOnTop::ExitWithCancel, this, &frmMain::DlgMsgOnTop_ExitWithCancel);
    }
    DlgMsgOnTop_->setMessaggio(progress.message);
    DlgMsgOnTop_->setMessageCentred(progress.centred);
    DlgMsgOnTop_->setCancelVisible(progress.cancelVisible);
    DlgMsgOnTop_->setProgressVisible(progress.barVisible);
    DlgMsgOnTop_->setProgressValue(DlgMsgOnTop_->ProgressMin());
    DlgMsgOnTop_->show();
    DlgMsgOnTop_->RedrawsAll();
}

void frmMain::setProgressMessage(const QString& message) {
    if (!DlgMsgOnTop_) return;
    DlgMsgOnTop_->setMessaggio(message);
    DlgMsgOnTop_->RedrawsAll();
}

void frmMain::setProgressValue(float value) {
    if (DlgMsgOnTop_) DlgMsgOnTop_->setProgressValue(value);
}

// deleteLater defers deletion to the event loop, so a call made from one of the window's own
// signals does not delete it mid-call. Clearing the pointer makes the next showProgress build a
// new window.
void frmMain::closeProgress() {
    if (!DlgMsgOnTop_) return;
    DlgMsgOnTop_->close();
    DlgMsgOnTop_->deleteLater();
    DlgMsgOnTop_ = nullptr;
}

void frmMain::addPanelReset(std::function<void()> reset) { panelResets_.push_back(std::move(reset)); }

// ---- message bar ------------------------------------------------------------

void frmMain::placeMessageBar() {
    // Stretches the bar across the bottom of the client area and raises it above the pages after
    // each change.
    QWidget* client = centralWidget();
    picMsgBar_->setGeometry(0, client->height() - picMsgBar_->height(), client->width(), picMsgBar_->height());
    picMsgBar_->raise();
}

// tick returns nothing when nothing changed. New text is shown together with the label. Otherwise
// labelHidden hides only the label. The bar's own visibility is applied on every change.
void frmMain::tmrGUI_Timer() {
    const std::optional<MessageBar::Shown> shown = ctx_.msgBar.tick();
    if (!shown) return;
    if (shown->text) {
        lblMsgBar_->setText(*shown->text);
        lblMsgBar_->setVisible(true);
    } else if (shown->labelHidden) {
        lblMsgBar_->setVisible(false);
    }
    picMsgBar_->setVisible(shown->barVisible);
    placeMessageBar();
}

// ---- keys, window state, exit ---------------------------------------------

void frmMain::onKey(QKeyEvent* event, bool pressed) {
    // PageUp and PageDown go to the manual move handler on both press and release. Every other key
    // acts only on a release that is not an auto-repeat.
    const int key = event->key();
    if (key == Qt::Key_PageDown || key == Qt::Key_PageUp) {
        onManualMoveKey(event, pressed);
        return;
    }
    if (pressed || event->isAutoRepeat()) return;
    // Ctrl+F4 brings the NET list forward when it is visible; F4 without Ctrl does nothing.
    if (key == Qt::Key_F4) {
        if ((event->modifiers() & Qt::ControlModifier) && netListWindow_ && netListWindow_->isVisible()) {
            netListWindow_->raise();
            netListWindow_->activateWindow();
        }
        return;
    }
    for (const KeyAction& k : kKeys) {
        if (k.key != key) continue;
        // The first entry that matches the key decides, and the search stops there even when the
        // button is disabled.
        if (!k.onlyWhenEnabled || toolbarButton(k.action)->isEnabled()) Press_ToolbarAction(k.action);
        return;
    }
}

void frmMain::onManualMoveKey(QKeyEvent* event, bool pressed) {
    // Held keys repeat their presses; the page's press reaction ignores the repeats.
    if (pressed) {
        // plus is true for PageUp and false for PageDown.
        if (manualMovePress_) manualMovePress_(event->key() == Qt::Key_PageUp);
    } else if (!event->isAutoRepeat()) {
        if (manualMoveRelease_) manualMoveRelease_();
    }
}

// Acts only once ctx_.bNetReady is set. Minimizing closes the NET list and the mini terminal;
// leaving the minimized state reopens both.
void frmMain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !ctx_.bNetReady) return;
    const auto old = static_cast<QWindowStateChangeEvent*>(event)->oldState();
    if (isMinimized()) {
        if (netListWindow_) netListWindow_->close();
        if (miniTerminal_) miniTerminal_->close();
    } else if (old & Qt::WindowMinimized) {
        showNetList();
        showMiniTerminal();
    }
}

void frmMain::setEndProcess(std::function<void()> end) { endProcess() = std::move(end); }

// An empty result from SystemActionOnExit refuses the close. Otherwise the run is ended and the
// positions are stored: the NET list's only if it was ever shown, the mini terminal's as null when
// it was never made. The end hook runs next; with the default hook the process exits before
// accept.
void frmMain::closeEvent(QCloseEvent* event) {
    const std::optional<int> action = SystemActionOnExit(ctx_, *this);
    if (!action) {
        event->ignore();
        return;
    }
    sysAction_ = *action;
    EndRun(ctx_);
    StorePositions({{QStringLiteral("Main"), this},
                    {QStringLiteral("NetList"), netListWindow_ && netListWindow_->everShown() ? netListWindow_.data() : nullptr},
                    {QStringLiteral("MiniTerminal"), miniTerminal_.data()}});
    endProcess()();
    event->accept();
}
