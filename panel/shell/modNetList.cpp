/*
 * NetListController keeps the NET list items, the description, the view mode and the stored file
 * path, and mirrors each change to a NetListView and a ShellView that bind attaches and that may
 * be null; without them, state is still updated, and the interactive commands return early. After
 * an initialization it fills the list from the net dictionary; choosing an item hands the board
 * over through RequestedBoard and bBoardChange in the context. Rename and EditDescription write
 * straight into the current file, while Save and Load pass the whole file to SaveMotionSystem and
 * LoadMotionSystem.
 */
#include "shell/modNetList.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "config/IniFile.h"
#include "shell/modFileMotSys.h"
#include "kinvora/Error.h"
#include "models/Boards.h"
#include "core/PanelContext.h"
#include "kinvora/Kinvora.h"
#include "core/ShellView.h"
#include "shell/modNetBuild.h"
#include "shell/Settings.h"

void NetListController::bind(NetListView* view, ShellView* shell) {
    view_ = view;
    shell_ = shell;
}

// Replaces the items without touching the board counts, unlike addItem.
void NetListController::setItems(std::vector<NetListItem> items) {
    items_ = std::move(items);
    if (view_) view_->showItems(items_);
}

void NetListController::clear() { setItems({}); }

// Adds to the counts but does not refresh the view; showFound does that once per fill.
void NetListController::addItem(const QString& address, const QString& typeWord, const QString& text) {
    CountBoardType(ctx_.boardCounts, typeWord);
    items_.push_back({address, typeWord, BoardCategory(typeWord), text});
}

void NetListController::setBoardFoundCount(int count) {
    if (view_) view_->showBoardFound(QStringLiteral("Board found: ") + QString::number(count));
}

void NetListController::showFound() {
    if (view_) view_->showItems(items_);
    setBoardFoundCount(count());
}

// The same address range as IdentifyNetRS232; the text is the model's board name, or empty when no
// model was made for the address.
void NetListController::FillNetListRS232() {
    items_.clear();
    ctx_.boardCounts = BoardCounts{};
    const int first = ctx_.netRange.FirstAddress.isEmpty() ? 0 : ctx_.netRange.FirstAddress.at(0).unicode();
    const int end = ctx_.netRange.LastAddress.isEmpty() ? first : ctx_.netRange.LastAddress.at(0).unicode();
    for (int code = first; code < end; ++code) {
        const QString address(QChar(static_cast<char16_t>(code)));
        const QString type = QString::fromStdString(ctx_.dicNetList.Item(address.toStdString()));
        const BoardModel* model = Boards.Item(address);
        addItem(address, type, model ? model->BoardName() : QString());
    }
    showFound();
}

void NetListController::FillNetListRS485() {
    items_.clear();
    ctx_.boardCounts = BoardCounts{};
    for (const auto& [key, type] : ctx_.dicNetList.entries()) {
        const QString address = QString::fromStdString(key);
        addItem(address, QString::fromStdString(type), QStringLiteral("BOARD(") + address + QLatin1Char(')'));
    }
    showFound();
    // With a current file, its summary sections follow the new scan.
    if (!ctx_.sMotSysFile.isEmpty()) WriteNetSections(ctx_, ctx_.sMotSysFile, count());
}

void NetListController::setDescription(const QString& text) {
    description_ = text;
    if (view_) view_->showDescription(text);
}

// storedPath_ is kept apart from ctx.sMotSysFile and is used only for OpenFolder.
void NetListController::setFile(const QString& path) {
    storedPath_ = path;
    if (view_) view_->showFileName(QFileInfo(path).fileName());
}

void NetListController::clearFile(const QString& shownText) {
    storedPath_.clear();
    if (view_) view_->showFileName(shownText);
}

void NetListController::setViewMode(NetViewMode mode) {
    viewMode_ = mode;
    if (view_) view_->showViewMode(mode);
}

int NetListController::selected() const {
    const int index = view_ ? view_->selectedIndex() : -1;
    // A view index out of range, or no view, gives -1.
    return index >= 0 && index < count() ? index : -1;
}

// Selects the first item with this key; with no match the selection is left as it was.
void NetListController::SelectItem(const QString& key) {
    for (int i = 0; i < count(); ++i) {
        if (items_[static_cast<std::size_t>(i)].key == key) {
            if (view_) view_->selectIndex(i);
            return;
        }
    }
}

// Hides the list, disables the main window behind a centred progress message, sets the header,
// then records the current board as previous and requests the chosen one, leaving bBoardChange set
// for the handler of the change.
void NetListController::ShowSelectedItem() {
    const int index = selected();
    if (index < 0) return;  // an empty list, or no item chosen
    const NetListItem item = items_[static_cast<std::size_t>(index)];
    if (view_) view_->hideWindow();
    if (shell_) {
        shell_->setMainEnabled(false);
        ShellView::Progress p;
        p.message = QStringLiteral("\r\nPlease, wait...\r\n");
        p.centred = true;
        shell_->showProgress(p);
    }
    ctx_.LibObject().WaitEx(150);
    if (shell_) {
        shell_->setBoardHeader(QLatin1Char(' ') + item.key, QLatin1Char(' ') + item.category,
                               QLatin1Char(' ') + item.text);
        shell_->showNoBoardPage();
    }
    ctx_.bBoardReady = false;
    ctx_.PreviousBoard = ctx_.SelectedBoard;
    ctx_.RequestedBoard.Mode = BoardModeOfType(item.typeWord);
    ctx_.RequestedBoard.Address = item.key;
    ctx_.bBoardChange = true;
}

void NetListController::View() {
    // The edited description reaches the context before the board is requested.
    ctx_.sNetDescription = description_;
    ShowSelectedItem();
    if (view_) view_->hideWindow();
}

void NetListController::DoubleClick() {
    ShowSelectedItem();
    if (view_) view_->showWindow();
}

// Keys are one character, so typing an address jumps to its board and opens it.
void NetListController::TypedKey(const QString& character) {
    for (int i = 0; i < count(); ++i) {
        if (items_[static_cast<std::size_t>(i)].key == character) {
            if (view_) view_->selectIndex(i);
            ShowSelectedItem();
            if (view_) view_->showWindow();
            return;
        }
    }
}

void NetListController::PrepareShow() {
    setDescription(ctx_.sNetDescription);
    // The board in the header, which a loaded file leaves there while the
    // selection of the run is cleared.
    SelectItem(shell_ ? shell_->boardHeaderAddress() : ctx_.SelectedBoard.Address.trimmed());
}

// For example, "ab\r\ncd" gives "ab cd": a carriage return becomes a blank and a line feed is
// dropped.
QString NetListController::BoardNameFromInput(const QString& text) {
    QString t = text;
    t.replace(QLatin1Char('\r'), QLatin1Char(' '));
    t.remove(QLatin1Char('\n'));
    return t;
}

// Both characters become blanks, so "ab\r\ncd" gives "ab  cd" with two blanks.
QString NetListController::DescriptionFromInput(const QString& text) {
    QString t = text;
    t.replace(QLatin1Char('\r'), QLatin1Char(' '));
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return t;
}

void NetListController::Rename() {
    const int index = selected();
    if (index < 0 || !view_) return;
    NetListItem& item = items_[static_cast<std::size_t>(index)];
    const auto typed = view_->askText(QStringLiteral("Insert board name."), QStringLiteral("Rename board"), item.text);
    if (!typed) return;
    item.text = BoardNameFromInput(*typed);
    view_->showItemText(index, item.text);
    // Without a current file the new name lives only in the list until a save.
    if (!ctx_.sMotSysFile.isEmpty())
        WriteIniValue(ctx_.sMotSysFile, QStringLiteral("ADDRESS ") + item.key, QStringLiteral("NAME"), item.text);
}

void NetListController::EditDescription() {
    if (!view_) return;
    const auto typed = view_->askText(QStringLiteral("Insert a NET list description."),
                                      QStringLiteral("Rename NET list description"), description_);
    if (!typed) return;
    setDescription(DescriptionFromInput(*typed));
    ctx_.sNetDescription = description_;
    if (!ctx_.sMotSysFile.isEmpty())
        WriteIniValue(ctx_.sMotSysFile, QStringLiteral("MotionSystem"), QStringLiteral("Description"), description_);
}

QString NetListController::initialFolder() const {
    // With a current file, the dialog starts from that file's own path.
    return ctx_.sMotSysFile.isEmpty() ? FirstFileFolder() : ctx_.sMotSysFile;
}

void NetListController::Save() {
    if (!view_) return;
    const auto path = view_->askSavePath(initialFolder());
    if (!path) return;
    // The chosen path becomes the current file before the save, and it stays so whether the save
    // succeeds or not.
    ctx_.sMotSysFile = *path;
    setViewMode(NetViewMode::Details);
    try {
        if (!SaveMotionSystem(ctx_.sMotSysFile, *this)) {
            view_->warn(QStringLiteral("The file <") + ctx_.sMotSysFile +
                        QStringLiteral("> could not be written; the previous file is unchanged."));
            return;
        }
    } catch (const kinvora::Error& e) {
        view_->warn(QString::fromStdString(e.description()));
        return;
    }
    setFile(ctx_.sMotSysFile);
    setViewMode(NetViewMode::LargeIcons);
}

void NetListController::Load() {
    if (!view_) return;
    const QString previous = ctx_.sMotSysFile;
    const auto path = view_->askLoadPath(initialFolder());
    if (!path) return;
    // A refused load restores the previous current file; a load that succeeds makes the chosen one
    // current.
    ctx_.sMotSysFile = *path;
    setViewMode(NetViewMode::Details);
    try {
        if (LoadMotionSystem(ctx_.sMotSysFile, *this, shell_)) setFile(ctx_.sMotSysFile);
        else ctx_.sMotSysFile = previous;
    } catch (const kinvora::Error& e) {
        view_->warn(QString::fromStdString(e.description()));
        return;
    }
    setViewMode(NetViewMode::LargeIcons);
    if (shell_) shell_->setNetCaption(ctx_.sNetDescription);
}

void NetListController::OpenFolder() {
    if (!view_) return;
    // Follows the stored path, not ctx.sMotSysFile.
    const QString folder =
        storedPath_.isEmpty() ? FirstFileFolder() : QFileInfo(storedPath_).absolutePath();
    view_->openFolder(folder);
}
