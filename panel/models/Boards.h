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
// The model belongs to the run of `ctx`.
std::unique_ptr<BoardModel> CreateBoardModel(const QString& typeWord, PanelContext& ctx);

// The boards' vocabulary. Board modes of the selection records: 0 none or
// unknown type, 1 KRO, 2 VAKT, 3 RUNA, 4 DOMA.
int BoardModeOfType(const QString& typeWord);

// The main window's page of a board mode: 6 KRO, 5 VAKT, 3 RUNA, 4 DOMA, 0 otherwise.
int PageOfBoardMode(int mode);

// The model of the board on screen when it is of the given type word; nullptr otherwise.
BoardModel* SelectedModelOfType(const PanelContext& ctx, const QString& typeWord);

// "Stepper" for KRO and VAKT, "I/O Controller" for RUNA and DOMA, "(unknow)" otherwise.
QString BoardCategory(const QString& typeWord);

// One more board of a type word counted (any word but the four models counts as unknown).
void CountBoardType(BoardCounts& counts, const QString& typeWord);
