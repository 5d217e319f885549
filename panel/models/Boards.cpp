/*
 * Holds the shared collection of board models and the type-word vocabulary used around it. Entries
 * stay in the order they were added and are found by a linear scan. Add refuses a duplicate, so
 * each address appears at most once. The free functions map a net-list type word to a model, a
 * board mode, a page, a category or a count. Only BoardModeOfType ignores case, so "kro" gives
 * mode 1 but no model from CreateBoardModel.
 */
#include "models/Boards.h"

#include "models/CDOMA.h"
#include "models/CKRO.h"
#include "models/CRUNA.h"
#include "models/CUnknowBOARD.h"
#include "models/CVAKT.h"

// A single global; the models it owns live until RemoveAll or the end of the program.
BoardCollection Boards;

bool BoardCollection::Add(const QString& address, std::unique_ptr<BoardModel> model) {
    // A null model is refused before the duplicate check, so neither case changes the collection.
    if (!model || Exists(address)) return false;
    entries_.emplace_back(address, std::move(model));
    return true;
}

bool BoardCollection::Exists(const QString& address) const { return Item(address) != nullptr; }

BoardModel* BoardCollection::Item(const QString& address) const {
    for (const auto& e : entries_)
        if (e.first == address) return e.second.get();
    return nullptr;
}

BoardModel* BoardCollection::At(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return entries_[static_cast<std::size_t>(index)].second.get();
}

QString BoardCollection::KeyAt(int index) const {
    if (index < 0 || index >= Count()) return {};
    return entries_[static_cast<std::size_t>(index)].first;
}

void BoardCollection::RemoveAll() {
    while (!entries_.empty()) entries_.pop_back();
}

std::unique_ptr<BoardModel> CreateBoardModel(const QString& typeWord, PanelContext& ctx) {
    if (typeWord == QLatin1String("KRO")) return std::make_unique<CKRO>(ctx);
    if (typeWord == QLatin1String("VAKT")) return std::make_unique<CVAKT>(ctx);
    if (typeWord == QLatin1String("RUNA")) return std::make_unique<CRUNA>(ctx);
    if (typeWord == QLatin1String("DOMA")) return std::make_unique<CDOMA>(ctx);
    // An empty word gets the placeholder model, as "(unknow)" does; any other unrecognised word
    // gives nullptr, which Add then refuses.
    if (typeWord.isEmpty() || typeWord == QLatin1String("(unknow)")) return std::make_unique<CUnknowBOARD>(ctx);
    return nullptr;
}

int BoardModeOfType(const QString& typeWord) {
    // Case is ignored only here: "Vakt" gives 2, while BoardCategory and CountBoardType treat it
    // as unknown.
    const QString t = typeWord.toUpper();
    if (t == QLatin1String("KRO")) return 1;
    if (t == QLatin1String("VAKT")) return 2;
    if (t == QLatin1String("RUNA")) return 3;
    if (t == QLatin1String("DOMA")) return 4;
    return 0;
}

int PageOfBoardMode(int mode) {
    switch (mode) {
        case 1: return 6;
        case 2: return 5;
        case 3: return 3;
        case 4: return 4;
        default: return 0;
    }
}

BoardModel* SelectedModelOfType(const PanelContext& ctx, const QString& typeWord) {
    // Blanks around the selected address are removed before the lookup; an empty selection gives
    // nullptr.
    const QString address = ctx.SelectedBoard.Address.trimmed();
    if (address.isEmpty()) return nullptr;
    BoardModel* model = Boards.Item(address);
    // A model of another type at that address also gives nullptr.
    return model && model->BoardType() == typeWord ? model : nullptr;
}

QString BoardCategory(const QString& typeWord) {
    if (typeWord == QLatin1String("KRO") || typeWord == QLatin1String("VAKT")) return QStringLiteral("Stepper");
    if (typeWord == QLatin1String("RUNA") || typeWord == QLatin1String("DOMA"))
        return QStringLiteral("I/O Controller");
    return QStringLiteral("(unknow)");
}

void CountBoardType(BoardCounts& counts, const QString& typeWord) {
    if (typeWord == QLatin1String("RUNA")) ++counts.lBoardsRUNA;
    else if (typeWord == QLatin1String("DOMA")) ++counts.lBoardsDOMA;
    else if (typeWord == QLatin1String("KRO")) ++counts.lBoardsKRO;
    else if (typeWord == QLatin1String("VAKT")) ++counts.lBoardsVAKT;
    else ++counts.lBoardsUnknow;
}
