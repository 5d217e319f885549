#pragma once
// A net as the panel holds it after an initialization, built without a
// line: the net dictionary, one model per board, the board counters and the
// NET list's items (named "board " and the address). For the configuration
// file's benchmark, kill test and fuzz target.
#include <QString>

#include <utility>
#include <vector>

#include "models/Boards.h"
#include "PanelRun.h"
#include "shell/modNetList.h"

namespace kinvora::test {

// The NET list of a program without a main window, on the run of ctx().
inline NetListController& NetListOfRun() {
    static NetListController list(ctx());
    return list;
}

// Boards as (address, type word), in net order.
inline void ListNet(const std::vector<std::pair<QString, QString>>& boards) {
    ctx().dicNetList.RemoveAll();
    Boards.RemoveAll();
    ctx().boardCounts = BoardCounts{};
    std::vector<NetListItem> items;
    for (const auto& [address, type] : boards) {
        ctx().dicNetList.Add(address.toStdString(), type.toStdString());
        auto model = CreateBoardModel(type, ctx());
        model->setBoardAddress(address);
        Boards.Add(address, std::move(model));
        CountBoardType(ctx().boardCounts, type);
        items.push_back({address, type, BoardCategory(type), QStringLiteral("board ") + address});
    }
    NetListOfRun().setItems(std::move(items));
}

// One board at each address from "A" to `last`, the four models in turn;
// "[" and "]" left out when asked (the file cannot hold them).
inline std::vector<std::pair<QString, QString>> EveryAddress(char16_t last, bool withoutBrackets) {
    const char* const kinds[] = {"KRO", "VAKT", "RUNA", "DOMA"};
    std::vector<std::pair<QString, QString>> boards;
    for (char16_t c = u'A'; c <= last; ++c) {
        if (withoutBrackets && (c == u'[' || c == u']')) continue;
        boards.emplace_back(QString(QChar(c)), QString::fromLatin1(kinds[(c - u'A') % 4]));
    }
    return boards;
}

}  // namespace kinvora::test
