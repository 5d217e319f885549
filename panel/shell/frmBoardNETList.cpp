/*
 * Builds the NET list tool window from four bars and a list, and serves as the NetListView of a
 * NetListController. The controller pushes items, texts, the file name and the view mode in;
 * buttons, keys and double clicks go back to it. The details tree and the icon list share one
 * QStandardItemModel and one selection model inside a QStackedWidget, so a selection survives a
 * change of view. Each row's first cell keeps the item's index in the controller's vector, so a
 * row can still be found after sorting. Closing only hides the window and stores its position, and
 * dragging the description label moves the frameless window.
 */
#include "shell/frmBoardNETList.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

#include "core/AppInfo.h"
#include "widgets/KeyPreview.h"
#include "shell/Settings.h"
#include "shell/frmMyInputBox.h"
#include "shell/modNetList.h"

namespace {

// Twip sizes become pixels by integer division: 5610/15 = 374, 5775/15 = 385, 530/15 = 35.
constexpr int kWidth = 5610 / kTwipsPerPixel;
constexpr int kHeight = 5775 / kTwipsPerPixel;
constexpr int kRolledHeight = 530 / kTwipsPerPixel;
// The controller's item index; Qt::UserRole holds the address key.
constexpr int kItemIndexRole = Qt::UserRole + 1;

// The top bar is grey at rest and turns blue while the description label is being dragged.
const QString kGreyBar = QStringLiteral("QFrame#Picture2 { background: #808080; }");
const QString kBlueBar = QStringLiteral("QFrame#Picture2 { background: #0000ff; }");
const QString kFilter = QStringLiteral("Motion System Configuration (*.motsys)");

// The board pictures by the list's icon keys; both image lists draw from the
// same scalable pictures.
QIcon boardIcon(const QString& key) {
    // Keys are lower-cased type words; a type not in the table falls back to board_unknow at the
    // lookup below.
    static const QHash<QString, QString> files = {
        {QStringLiteral("board"), QStringLiteral("board_none")}, {QStringLiteral("(unknow)"), QStringLiteral("board_unknow")},
        {QStringLiteral("ioc"), QStringLiteral("board_none")},   {QStringLiteral("runa"), QStringLiteral("board_runa")},
        {QStringLiteral("doma"), QStringLiteral("board_doma")},  {QStringLiteral("vakt"), QStringLiteral("board_vakt")},
        {QStringLiteral("kro"), QStringLiteral("board_kro")},    {QStringLiteral("selvan"), QStringLiteral("board_none")},
        {QStringLiteral("qy"), QStringLiteral("board_none")},
    };
    const QString file = files.value(key, QStringLiteral("board_unknow"));
    return QIcon(QStringLiteral(":/icons/%1.svg").arg(file));
}

QFrame* bar(QWidget* parent, const char* name) {
    auto* f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setFrameShape(QFrame::StyledPanel);
    return f;
}

}  // namespace

// It is a parentless, frameless tool window, so it is top-level. mainWindow_ is used only to bring
// the main window forward on Ctrl+F4.
frmBoardNETList::frmBoardNETList(NetListController& controller, QWidget* mainWindow)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint), controller_(controller), mainWindow_(mainWindow) {
    setObjectName(QStringLiteral("frmBoardNETList"));
    setWindowTitle(QString());
    setFixedSize(kWidth, kHeight);
    setStyleSheet(QStringLiteral("frmBoardNETList { border: 1px solid #404040; }"));
    setAttribute(Qt::WA_StyledBackground, true);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(1, 1, 1, 1);
    root->setSpacing(0);
    buildTopBar();
    buildFileBar();
    buildList();
    buildBottomBar();
    // onKey gets presses and releases from across the window, not just from the focused widget.
    new KeyPreview(this, [this](QKeyEvent* e, bool pressed) { onKey(e, pressed); });

    // Load.
    lblBoardNetDescription_->clear();
    // The start state is no description, no file and the details view; showViewMode also syncs the
    // combo box without re-notifying the controller.
    lblMotSysFileName_->setText(QStringLiteral("(none)"));
    cboViewMode_->setCurrentIndex(0);
    showViewMode(NetViewMode::Details);
}

QToolButton* frmBoardNETList::pictureButton(QWidget* parent, const char* name, const char* icon, const QString& tip) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(icon))));
    b->setIconSize(QSize(16, 16));
    b->setAutoRaise(true);
    b->setToolTip(tip);
    // With no focus on the buttons, a click leaves keyboard focus in the list, which the list-only
    // keys in onKey depend on.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

void frmBoardNETList::buildTopBar() {
    Picture2_ = bar(this, "Picture2");
    Picture2_->setStyleSheet(kGreyBar);
    // 35 - 2 = 33 px plus the 1 px margins above and below fills the 35 px rolled-up window
    // exactly.
    Picture2_->setFixedHeight(kRolledHeight - 2);
    auto* row = new QHBoxLayout(Picture2_);
    row->setContentsMargins(4, 2, 2, 2);
    auto* image1 = new QLabel(Picture2_);
    image1->setObjectName(QStringLiteral("Image1"));
    image1->setPixmap(QIcon(QStringLiteral(":/icons/nl_net.svg")).pixmap(22, 22));
    lblBoardNetDescription_ = new QLabel(Picture2_);
    lblBoardNetDescription_->setObjectName(QStringLiteral("lblBoardNetDescription"));
    QFont bold = lblBoardNetDescription_->font();
    bold.setBold(true);
    lblBoardNetDescription_->setFont(bold);
    lblBoardNetDescription_->setStyleSheet(QStringLiteral("color: white;"));
    // Ignored width keeps a long description from widening the fixed-size window. The event filter
    // makes the label the drag handle.
    lblBoardNetDescription_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    lblBoardNetDescription_->setCursor(Qt::SizeAllCursor);
    lblBoardNetDescription_->installEventFilter(this);
    cmdCloseOpen_ = pictureButton(Picture2_, "cmdCloseOpen", "nl_close", QString());
    auto* edit = pictureButton(Picture2_, "cmdEditBoardNetDescription", "nl_edit",
                               QStringLiteral(" Edit NET Description [CTRL+F2] "));
    auto* cancel = pictureButton(Picture2_, "cmdCancel", "nl_hide", QStringLiteral(" Close NET List [F3] "));
    row->addWidget(image1);
    row->addWidget(lblBoardNetDescription_, 1);
    row->addWidget(cmdCloseOpen_);
    row->addWidget(edit);
    row->addWidget(cancel);
    layout()->addWidget(Picture2_);
    connect(cmdCloseOpen_, &QToolButton::clicked, this, &frmBoardNETList::toggleRollUp);
    // Description editing, loading and the other actions go to the controller, which calls back
    // into the show and ask methods.
    connect(edit, &QToolButton::clicked, this, [this] { controller_.EditDescription(); });
    connect(cancel, &QToolButton::clicked, this, [this] { close(); });
}

void frmBoardNETList::buildFileBar() {
    auto* picture4 = bar(this, "Picture4");
    auto* row = new QHBoxLayout(picture4);
    row->setContentsMargins(2, 2, 4, 2);
    auto* open = pictureButton(picture4, "cmdFileOpen", "nl_load", QStringLiteral(" Load configuration [F5] "));
    auto* save = pictureButton(picture4, "cmdFileSave", "nl_save", QStringLiteral(" Save configuration [F6] "));
    auto* view = pictureButton(picture4, "cmdView", "nl_view", QStringLiteral(" Open selected board [SPACE] "));
    auto* rename = pictureButton(picture4, "cmdRename", "nl_rename", QStringLiteral(" Rename selected board [F2] "));
    auto* label2 = new QLabel(QStringLiteral("View:"), picture4);
    label2->setObjectName(QStringLiteral("Label2"));
    cboViewMode_ = new QComboBox(picture4);
    cboViewMode_->setObjectName(QStringLiteral("cboViewMode"));
    cboViewMode_->addItems({QStringLiteral("Details"), QStringLiteral("Large Icons")});
    for (QWidget* w : std::initializer_list<QWidget*>{open, save, view, rename}) row->addWidget(w);
    row->addStretch(1);
    row->addWidget(label2);
    row->addWidget(cboViewMode_);
    layout()->addWidget(picture4);
    connect(open, &QToolButton::clicked, this, [this] { controller_.Load(); });
    connect(save, &QToolButton::clicked, this, [this] { controller_.Save(); });
    connect(view, &QToolButton::clicked, this, [this] { controller_.View(); });
    connect(rename, &QToolButton::clicked, this, [this] { controller_.Rename(); });
    // Only index 1 means large icons. The controller decides and then calls showViewMode, which is
    // why that method blocks the combo box's signals.
    connect(cboViewMode_, &QComboBox::currentIndexChanged, this, [this](int index) {
        controller_.setViewMode(index == 1 ? NetViewMode::LargeIcons : NetViewMode::Details);
    });
}

void frmBoardNETList::buildList() {
    model_ = new QStandardItemModel(0, 3, this);
    model_->setHorizontalHeaderLabels(
        {QStringLiteral("Board Type / Board Name"), QStringLiteral("Board Address"), QStringLiteral("Board Category")});
    lvwNETList_ = new QStackedWidget(this);
    lvwNETList_->setObjectName(QStringLiteral("lvwNETList"));
    details_ = new QTreeView(lvwNETList_);
    details_->setObjectName(QStringLiteral("lvwNETList_Details"));
    details_->setModel(model_);
    details_->setRootIsDecorated(false);
    details_->setUniformRowHeights(true);
    details_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    details_->setSelectionBehavior(QAbstractItemView::SelectRows);
    details_->setIconSize(QSize(16, 16));
    details_->header()->resizeSection(0, 170);
    details_->header()->resizeSection(1, 90);
    icons_ = new QListView(lvwNETList_);
    icons_->setObjectName(QStringLiteral("lvwNETList_Icons"));
    icons_->setModel(model_);
    // Both views share one selection model, so selectedIndex and selectIndex, which read details_,
    // also serve the icon view.
    icons_->setSelectionModel(details_->selectionModel());
    icons_->setViewMode(QListView::IconMode);
    icons_->setIconSize(QSize(32, 32));
    icons_->setGridSize(QSize(84, 64));
    icons_->setFlow(QListView::LeftToRight);
    icons_->setWrapping(true);
    icons_->setResizeMode(QListView::Adjust);
    icons_->setMovement(QListView::Static);
    icons_->setWordWrap(true);
    icons_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (QAbstractItemView* v : std::initializer_list<QAbstractItemView*>{details_, icons_}) {
        lvwNETList_->addWidget(v);
        // A double click in either view reaches the controller, which reads the selection through
        // selectedIndex.
        connect(v, &QAbstractItemView::doubleClicked, this, [this] { controller_.DoubleClick(); });
    }
    layout()->addWidget(lvwNETList_);
}

void frmBoardNETList::buildBottomBar() {
    auto* picture1 = bar(this, "Picture1");
    auto* strip = new QHBoxLayout(picture1);
    strip->setContentsMargins(4, 1, 4, 1);
    lblBoardFound_ = new QLabel(picture1);
    lblBoardFound_->setObjectName(QStringLiteral("lblBoardFound"));
    strip->addWidget(lblBoardFound_);
    layout()->addWidget(picture1);

    auto* picture3 = bar(this, "Picture3");
    auto* row = new QHBoxLayout(picture3);
    row->setContentsMargins(4, 2, 2, 2);
    auto* label1 = new QLabel(QStringLiteral("File Name:"), picture3);
    label1->setObjectName(QStringLiteral("Label1"));
    lblMotSysFileName_ = new QLabel(picture3);
    lblMotSysFileName_->setObjectName(QStringLiteral("lblMotSysFileName"));
    lblMotSysFileName_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* folder = pictureButton(picture3, "cmdOpenFolder", "nl_folder", QStringLiteral(" Open Folder [F1]"));
    row->addWidget(label1);
    row->addWidget(lblMotSysFileName_, 1);
    row->addWidget(folder);
    layout()->addWidget(picture3);
    connect(folder, &QToolButton::clicked, this, [this] { controller_.OpenFolder(); });
}

// ---- view ----------------------------------------------------------------

void frmBoardNETList::showItems(const std::vector<NetListItem>& items) {
    // This clears all rows but keeps the three headers.
    model_->removeRows(0, model_->rowCount());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const NetListItem& item = items[i];
        auto* name = new QStandardItem(boardIcon(item.typeWord.toLower()), item.text);
        // The position in `items` is stored so that rowOfItem can map a controller index to a row
        // after sorting.
        name->setData(static_cast<int>(i), kItemIndexRole);
        name->setData(item.key, Qt::UserRole);
        model_->appendRow({name, new QStandardItem(item.key), new QStandardItem(item.category)});
    }
    // In large icons, rows sort ascending by the address text in column 1; in details they stay in
    // the order given.
    if (controller_.viewMode() == NetViewMode::LargeIcons) model_->sort(1);
}

// This is a linear search by stored index and gives -1 when no row holds it.
int frmBoardNETList::rowOfItem(int index) const {
    for (int row = 0; row < model_->rowCount(); ++row)
        if (model_->item(row, 0)->data(kItemIndexRole).toInt() == index) return row;
    return -1;
}

void frmBoardNETList::showItemText(int index, const QString& text) {
    const int row = rowOfItem(index);
    if (row >= 0) model_->item(row, 0)->setText(text);
}

int frmBoardNETList::selectedIndex() const {
    const QModelIndexList rows = details_->selectionModel()->selectedRows();
    if (rows.isEmpty()) return -1;
    // Only the first selected row counts; the value is the controller's index, not the row number.
    return model_->item(rows.first().row(), 0)->data(kItemIndexRole).toInt();
}

void frmBoardNETList::selectIndex(int index) {
    const int row = rowOfItem(index);
    if (row < 0) return;
    // It selects the whole row, replaces any earlier selection and moves the current index so
    // keyboard moves start there.
    details_->selectionModel()->setCurrentIndex(model_->index(row, 0), QItemSelectionModel::ClearAndSelect |
                                                                         QItemSelectionModel::Rows);
}

void frmBoardNETList::showBoardFound(const QString& text) { lblBoardFound_->setText(text); }
void frmBoardNETList::showDescription(const QString& text) { lblBoardNetDescription_->setText(text); }
void frmBoardNETList::showFileName(const QString& text) { lblMotSysFileName_->setText(text); }

void frmBoardNETList::showViewMode(NetViewMode mode) {
    const bool icons = mode == NetViewMode::LargeIcons;
    if (icons) model_->sort(1);  // large icons sort by address; details keep the order they find
    lvwNETList_->setCurrentWidget(icons ? static_cast<QWidget*>(icons_) : details_);
    // Without the blocker, setCurrentIndex would fire currentIndexChanged and call the
    // controller's setViewMode again.
    const QSignalBlocker quiet(cboViewMode_);
    cboViewMode_->setCurrentIndex(icons ? 1 : 0);
}

void frmBoardNETList::hideWindow() { hide(); }

void frmBoardNETList::showWindow() {
    show();
    raise();
    activateWindow();
}

std::optional<QString> frmBoardNETList::askText(const QString& prompt, const QString& title, const QString& text) {
    frmMyInputBox box(this);
    std::optional<QString> result;
    // result stays empty unless OK is pressed; the lambda writes the local while exec runs
    // modally.
    connect(&box, &frmMyInputBox::ExitWithOK, this, [&result](const QString& typed) { result = typed; });
    box.setPromptText(prompt);
    box.setTitleText(title);
    box.setDefaultText(text);
    box.exec();
    return result;
}

namespace {
std::optional<QString> askPath(QWidget* parent, const QString& title, const QString& initialPath, bool save) {
    QFileDialog dialog(parent, title, initialPath, kFilter);
    dialog.setObjectName(QStringLiteral("cdlgFileLoadSave"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setDefaultSuffix(QStringLiteral("motsys"));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Loading accepts only an existing file. Saving accepts any name, and the default suffix adds
    // .motsys to a name typed without one.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Cancel, or no file selected, gives nullopt.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().first();
}
}  // namespace

std::optional<QString> frmBoardNETList::askSavePath(const QString& initialPath) {
    return askPath(this, QStringLiteral("Save Motion System Configuration"), initialPath, true);
}

std::optional<QString> frmBoardNETList::askLoadPath(const QString& initialPath) {
    return askPath(this, QStringLiteral("Load Motion System Configuration"), initialPath, false);
}

void frmBoardNETList::warn(const QString& message) {
    QMessageBox box(QMessageBox::Warning, QString::fromLatin1(kProgramTitle), message, QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("msgNetListWarning"));
    box.exec();
}

void frmBoardNETList::openFolder(const QString& folder) { QDesktopServices::openUrl(QUrl::fromLocalFile(folder)); }

// ---- gestures ------------------------------------------------------------

void frmBoardNETList::toggleRollUp() {
    rolledUp_ = !rolledUp_;
    // Rolled up, only the 35 px top bar remains; unrolling restores 385 px.
    setFixedSize(kWidth, rolledUp_ ? kRolledHeight : kHeight);
    cmdCloseOpen_->setIcon(QIcon(rolledUp_ ? QStringLiteral(":/icons/nl_open.svg") : QStringLiteral(":/icons/nl_close.svg")));
    // The property records which icon the button shows now.
    cmdCloseOpen_->setProperty("imageKey", rolledUp_ ? QStringLiteral("open") : QStringLiteral("close"));
}

void frmBoardNETList::onKey(QKeyEvent* event, bool pressed) {
    const int key = event->key();
    // F11, F12 and typed characters act only while one of the two views has focus.
    const bool inList = details_->hasFocus() || icons_->hasFocus();
    if (!pressed) {
        // Space acts on release, and auto-repeat releases are skipped, so holding Space opens the
        // board once.
        if (key == Qt::Key_Space && !event->isAutoRepeat()) controller_.View();
        return;
    }
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    switch (key) {
        case Qt::Key_F1:
        // Escape and F1 both open the folder.
        case Qt::Key_Escape: controller_.OpenFolder(); return;
        case Qt::Key_F2:
            if (ctrl) controller_.EditDescription();
            else controller_.Rename();
            return;
        case Qt::Key_F3: close(); return;
        case Qt::Key_F4:
            // Ctrl+F4 brings the main window forward only while this window is visible.
            if (ctrl && isVisible() && mainWindow_) {
                mainWindow_->raise();
                mainWindow_->activateWindow();
            }
            return;
        case Qt::Key_F5: controller_.Load(); return;
        case Qt::Key_F6: controller_.Save(); return;
        case Qt::Key_F11:
            if (inList) controller_.setViewMode(NetViewMode::Details);
            return;
        case Qt::Key_F12:
            if (inList) controller_.setViewMode(NetViewMode::LargeIcons);
            return;
        default: break;
    }
    const QString text = event->text();
    // A single printable character other than space goes to TypedKey; space is handled on release
    // above.
    if (inList && text.size() == 1 && text.at(0).isPrint() && text != QLatin1String(" ")) controller_.TypedKey(text);
}

bool frmBoardNETList::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    // Only mouse press, move and release on the description label are handled here; everything
    // else gets the default handling.
    if (watched != lblBoardNetDescription_ ||
        (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease))
        return QWidget::eventFilter(watched, event);
    auto* mouse = static_cast<QMouseEvent*>(event);
    switch (type) {
        case QEvent::MouseButtonPress:
            // Other buttons fall through to the default handling.
            if (mouse->button() != Qt::LeftButton) break;
            dragging_ = true;
            // This is the cursor's offset from the window's top-left. With the window at (100,50)
            // and a press at (130,60), the offset is (30,10), and moving the cursor to (200,90)
            // puts the window at (170,80).
            dragOffset_ = mouse->globalPosition().toPoint() - pos();
            Picture2_->setStyleSheet(kBlueBar);
            return true;
        case QEvent::MouseMove:
            if (dragging_) move(mouse->globalPosition().toPoint() - dragOffset_);
            // A move with no drag going on is passed on.
            return dragging_;
        case QEvent::MouseButtonRelease:
            if (!dragging_) break;
            dragging_ = false;
            Picture2_->setStyleSheet(kGreyBar);
            return true;
        default: break;
    }
    return QWidget::eventFilter(watched, event);
}

void frmBoardNETList::focusList() {
    if (QWidget* list = lvwNETList_->currentWidget()) list->setFocus(Qt::OtherFocusReason);
}

void frmBoardNETList::showEvent(QShowEvent* event) {
    // Set on the first show and never cleared.
    everShown_ = true;
    QWidget::showEvent(event);
}

void frmBoardNETList::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps the widget; closing only hides it.
    event->ignore();
    // A list never shown has no position of its own: the stored one stays.
    const bool shown = isVisible();
    hide();
    if (shown) StorePosition(QStringLiteral("NetList"), this);
}
