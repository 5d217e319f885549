#pragma once
// The board models of the net, keyed by the board's one-character address in
// the order of the net found. Keys compare exactly ("A" and "a" are two boards).
#include <QString>

#include <memory>
#include <utility>
#include <vector>

#include "models/BoardModel.h"

class BoardCollection {
public:
    // False, and nothing added, when the address is already present or the model is null.
    bool Add(const QString& address, std::unique_ptr<BoardModel> model);
    bool Exists(const QString& address) const;
    // The model at the address; nullptr when there is none.
    BoardModel* Item(const QString& address) const;
    int Count() const { return static_cast<int>(entries_.size()); }
    // By position 0..Count()-1 in net order; nullptr outside.
    BoardModel* At(int index) const;
    QString KeyAt(int index) const;
    // Drops every model, last to first.
    void RemoveAll();

    template <class Fn>
    void forEach(Fn&& fn) const {
        for (const auto& e : entries_) fn(*e.second);
    }

private:
    std::vector<std::pair<QString, std::unique_ptr<BoardModel>>> entries_;
};

// The models of the net found at the last initialization.
extern BoardCollection Boards;

// The model for a type word of the net list: CKRO, CVAKT, CRUNA, CDOMA, or
// CUnknowBOARD for "(unknow)" and the empty word; nullptr for any other word.
std::unique_ptr<BoardModel> CreateBoardModel(const QString& typeWord);
