#include "models/Boards.h"

#include "models/CDOMA.h"
#include "models/CKRO.h"
#include "models/CRUNA.h"
#include "models/CUnknowBOARD.h"
#include "models/CVAKT.h"

BoardCollection Boards;

bool BoardCollection::Add(const QString& address, std::unique_ptr<BoardModel> model) {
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

std::unique_ptr<BoardModel> CreateBoardModel(const QString& typeWord) {
    if (typeWord == QLatin1String("KRO")) return std::make_unique<CKRO>();
    if (typeWord == QLatin1String("VAKT")) return std::make_unique<CVAKT>();
    if (typeWord == QLatin1String("RUNA")) return std::make_unique<CRUNA>();
    if (typeWord == QLatin1String("DOMA")) return std::make_unique<CDOMA>();
    if (typeWord.isEmpty() || typeWord == QLatin1String("(unknow)")) return std::make_unique<CUnknowBOARD>();
    return nullptr;
}
