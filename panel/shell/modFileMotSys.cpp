/*
 * Reads and writes the motion-system INI file through the IniFile helpers, holding each operation
 * inside one IniBatch so the file is parsed or written once. A save builds a fresh file from the
 * context's board counts, net dictionary and list items, lets every board model add its own
 * settings, commits, and then warns about addresses the file cannot keep apart. A load first
 * checks that the file's counts and NETList section match the current net dictionary entry by
 * entry, and only then reads the description and names and reloads each model. WriteNetSections
 * rewrites only the two summary sections of an existing file after a scan.
 */
#include "shell/modFileMotSys.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSet>
#include <QStringList>

#include "config/IniFile.h"
#include "models/Boards.h"
#include "core/PanelContext.h"
#include "core/ShellView.h"
#include "shell/modNetBuild.h"
#include "shell/modNetList.h"

namespace {

const QString kMotionSystem = QStringLiteral("MotionSystem");
const QString kNetList = QStringLiteral("NETList");

QString sectionOf(const QString& address) { return QStringLiteral("ADDRESS ") + address; }

// The keys of "MotionSystem" after "Description" and "Connection", with the counters.
struct CountKey {
    const char* key;
    // Pointer to member, so one table drives both the write and the comparison of every count.
    int32_t BoardCounts::*counter;
};
// The order here is the order the count keys are written in, after Total_Boards.
const CountKey kCountKeys[] = {
    {"Boards_RUNA", &BoardCounts::lBoardsRUNA}, {"Boards_DOMA", &BoardCounts::lBoardsDOMA},
    {"Boards_KRO", &BoardCounts::lBoardsKRO},   {"Boards_VAKT", &BoardCounts::lBoardsVAKT},
    {"Boards_Unknow", &BoardCounts::lBoardsUnknow},
};

void writeMotionSystem(const QString& path, const BoardCounts& counts, const QString& description,
                       const QString& connection, int total) {
    WriteIniValue(path, kMotionSystem, QStringLiteral("Description"), description);
    WriteIniValue(path, kMotionSystem, QStringLiteral("Connection"), connection);
    WriteIniValue(path, kMotionSystem, QStringLiteral("Total_Boards"), QString::number(total));
    for (const CountKey& c : kCountKeys)
        WriteIniValue(path, kMotionSystem, QString::fromLatin1(c.key), QString::number(counts.*c.counter));
}

void writeNetList(const PanelContext& ctx, const QString& path) {
    for (const auto& [address, type] : ctx.dicNetList.entries())
        WriteIniValue(path, kNetList, QString::fromStdString(address), QString::fromStdString(type));
}

// Boards the file cannot keep apart: names compare without case, so "a"
// shares the section of "A"; "[" cannot be a key nor "]" part of a section name.
QStringList addressesTheFileCannotHold(const PanelContext& ctx) {
    QStringList shared;
    QSet<QString> seen;
    for (const auto& e : ctx.dicNetList.entries()) {
        const QString a = QString::fromStdString(e.first);
        // The first spelling of an address is kept and each later one differing only in case is
        // reported; for example, for "A" then "a", only "a" is listed. "[" and "]" are always
        // listed.
        if (seen.contains(a.toUpper()) || a == QLatin1String("[") || a == QLatin1String("]")) shared << a;
        seen.insert(a.toUpper());
    }
    return shared;
}

bool netMatchesFile(const PanelContext& ctx, const QString& path, int listCount) {
    // "$$$" is the default for a missing key and never equals a number string, so a file without
    // the key is refused.
    if (ReadIniValue(path, kMotionSystem, QStringLiteral("Total_Boards"), QStringLiteral("$$$")) !=
        QString::number(listCount))
        return false;
    for (const CountKey& c : kCountKeys)
        if (ReadIniValue(path, kMotionSystem, QString::fromLatin1(c.key), QStringLiteral("$$$")) !=
            QString::number(ctx.boardCounts.*c.counter))
            return false;
    // The section text comes back as "key=value" entries separated by NUL characters.
    const QStringList entries = ReadIniSection(path, kNetList).split(QChar(0), Qt::SkipEmptyParts);
    // An empty NETList is refused, and the entry count must equal the dictionary's.
    if (entries.isEmpty() || static_cast<std::size_t>(entries.size()) != ctx.dicNetList.Count()) return false;
    for (int i = 0; i < entries.size(); ++i) {
        const QStringList pieces = entries[i].split(QLatin1Char('='));
        if (pieces.size() < 2) continue;  // an entry without "=" is passed over
        // Entries are matched by position, so the file's order must be the dictionary's order.
        const auto& [address, type] = ctx.dicNetList.entries()[static_cast<std::size_t>(i)];
        if (pieces[0] != QString::fromStdString(address) || pieces[1] != QString::fromStdString(type)) return false;
    }
    return true;
}

}  // namespace

QString MachineTimeDescription() {
    // Day first, then month and year, with a 24-hour clock, all in parentheses.
    return QDateTime::currentDateTime().toString(QStringLiteral("(dd/MM/yyyy HH:mm:ss)"));
}

bool WriteNetSections(const PanelContext& ctx, const QString& path, int totalBoards) {
    // Starting from the existing file keeps every other section, including the per-board sections;
    // only the two summary sections are deleted and rewritten.
    IniBatch batch(path, IniBatch::Start::Existing);
    DeleteIniSection(path, kMotionSystem);
    // A scan always writes an empty description and RS485 here.
    writeMotionSystem(path, ctx.boardCounts, QString(), QStringLiteral("RS485"), totalBoards);
    DeleteIniSection(path, kNetList);
    writeNetList(ctx, path);
    return batch.commit();
}

bool SaveMotionSystem(const QString& path, NetListController& list) {
    PanelContext& ctx = list.context();
    // The placeholder is replaced with the current time, both in the context and in the list's
    // shown description.
    if (ctx.sNetDescription == QLatin1String("NOMACHINE")) {
        ctx.sNetDescription = MachineTimeDescription();
        list.setDescription(ctx.sNetDescription);
    }
    // The whole file is built in memory and replaces the old one at once.
    IniBatch batch(path, IniBatch::Start::Fresh);
    // Connection mode 0 is written as RS232 and any other mode as RS485; Total_Boards is the list
    // count, which a load later compares with its own list count.
    writeMotionSystem(path, ctx.boardCounts, ctx.sNetDescription,
                      ctx.iConnectionMode == 0 ? QStringLiteral("RS232") : QStringLiteral("RS485"), list.count());
    writeNetList(ctx, path);
    const auto& items = list.items();
    // NAME is taken from the list item at the same index, so the list and the dictionary are
    // assumed to share their order; a dictionary entry past the end of the list gets an empty
    // name.
    for (std::size_t i = 0; i < ctx.dicNetList.Count(); ++i) {
        const QString address = QString::fromStdString(ctx.dicNetList.KeyAt(i));
        const QString type = QString::fromStdString(ctx.dicNetList.ValueAt(i));
        WriteIniValue(path, sectionOf(address), QStringLiteral("TYPE"), type);
        WriteIniValue(path, sectionOf(address), QStringLiteral("CATEGORY"), BoardCategory(type));
        WriteIniValue(path, sectionOf(address), QStringLiteral("NAME"), i < items.size() ? items[i].text : QString());
    }
    // The selected board's GUI_to_Properties runs before any model's Properties_to_FileINI, so
    // whatever it changes is in what they write into the batch.
    if (BoardModel* shown = Boards.Item(ctx.SelectedBoard.Address.trimmed())) shown->GUI_to_Properties();
    Boards.forEach([](BoardModel& m) { m.Properties_to_FileINI(); });
    // A failed commit returns false without any notice here; the caller reports it.
    if (!batch.commit()) return false;

    // The collision notice follows a save that succeeded and does not make it fail.
    const QStringList apart = addressesTheFileCannotHold(ctx);
    if (!apart.isEmpty())
        ctx.msgBar.Notice(QStringLiteral("Boards ") + apart.join(QStringLiteral(", ")) +
                         QStringLiteral(": an address that differs from another only in case, or \"[\" or \"]\","),
                     QStringLiteral("their settings cannot be told apart in this file."));
    return true;
}

bool LoadMotionSystem(const QString& path, NetListController& list, ShellView* shell) {
    PanelContext& ctx = list.context();
    ctx.msgBar.Hide();
    // With no net found, the file is not even opened.
    if (ctx.dicNetList.Count() == 0) {
        ctx.msgBar.Notice(QStringLiteral("Initialize the system."));
        return false;
    }
    if (!QFileInfo::exists(path)) {
        ctx.msgBar.Notice(QStringLiteral("File <") + path + QStringLiteral("> not found"));
        return false;
    }
    // One parse of the file serves every read of the load.
    IniBatch held(path, IniBatch::Start::Existing);
    // Total_Boards is compared with the list count, while the per-type counts and entries are
    // compared with the context.
    if (!netMatchesFile(ctx, path, list.count())) {
        ctx.msgBar.Notice(QStringLiteral("The file <") + QFileInfo(path).fileName() + QStringLiteral(">,"),
                     QStringLiteral("it contains a structure of incompatible net with the motion system found."));
        return false;
    }
    // Read after the match check; a file without Description yields "$$$".
    ctx.sNetDescription = ReadIniValue(path, kMotionSystem, QStringLiteral("Description"), QStringLiteral("$$$"));

    std::vector<NetListItem> items;
    // The counts are rebuilt from the dictionary's types, so they end up equal to the ones the
    // file was just checked against.
    ctx.boardCounts = BoardCounts{};
    for (const auto& [key, typeWord] : ctx.dicNetList.entries()) {
        const QString address = QString::fromStdString(key);
        const QString type = QString::fromStdString(typeWord);
        CountBoardType(ctx.boardCounts, type);
        // The save writes this key as "NAME"; the file's names compare without case. A board
        // without a name gets an empty one.
        const QString name = ReadIniValue(path, sectionOf(address), QStringLiteral("Name"), QString());
        if (BoardModel* model = Boards.Item(address)) {
            model->setBoardName(name);
            model->FileINI_to_Properties();
        }
        items.push_back({address, type, BoardCategory(type), name});
    }
    list.setItems(std::move(items));
    list.setBoardFoundCount(list.count());
    list.setDescription(ctx.sNetDescription);
    // The selection is cleared while the header is left as it was, which
    // NetListController::PrepareShow relies on.
    if (shell) shell->showNoBoardPage();
    ctx.SelectedBoard = BoardSel{};
    return true;
}
