#pragma once
// What every board model offers: the rest of the panel calls these members on
// the model at an address without knowing its class. A model holds one
// board's settings and moves them between the board, its page, its section
// of the current motion-system file and its own properties.
//
// Errors are not caught here: a value the library rejects, a text that is no
// number and a failed file access all reach the caller.
#include <QString>

#include "core/PanelContext.h"
#include "models/SettingsTable.h"

class BoardModel {
public:
    virtual ~BoardModel() = default;
    BoardModel(const BoardModel&) = delete;
    BoardModel& operator=(const BoardModel&) = delete;

    // False after creation and after InitProperties; the board switch sets it
    // the first time the board is shown.
    bool AlreadyUsed() const { return alreadyUsed_; }
    void setAlreadyUsed(bool used) { alreadyUsed_ = used; }

    // "KRO", "VAKT", "RUNA", "DOMA" or "(unknow)".
    virtual QString BoardType() const = 0;

    // An empty address changes nothing; otherwise only its first character is kept.
    QString BoardAddress() const { return address_; }
    void setBoardAddress(const QString& address) {
        if (!address.isEmpty()) address_ = address.left(1);
    }

    // The operator's name; an empty name changes nothing, so it cannot be cleared.
    QString BoardName() const { return name_; }
    void setBoardName(const QString& name) {
        if (!name.isEmpty()) name_ = name;
    }

    // Every setting to its default; address and name stay.
    virtual void InitProperties() = 0;
    // InitProperties, then the defaults to the board.
    virtual void InitBoard() = 0;
    virtual void Properties_to_Board() = 0;
    virtual void Board_to_PropertiesAndGUIStatus() = 0;
    // bUpdateDataInput fills the operator-entry controls, bUpdateDataOutput
    // the controls that show the values in force.
    virtual void Properties_to_GUI(bool bUpdateDataInput, bool bUpdateDataOutput) = 0;
    virtual void GUI_to_Properties() = 0;
    // The board's section ("ADDRESS " + address) of the current motion-system
    // file, through the model's settings table; writing needs a current file.
    virtual void FileINI_to_Properties();
    virtual void Properties_to_FileINI();

    // Every setting of the model, as the file and the page see them.
    const models::SettingsTable& settings() const { return table_; }

protected:
    // The run the model belongs to: its library objects, its page and the current file.
    explicit BoardModel(PanelContext& ctx) : ctx_(ctx) {}
    PanelContext& ctx_;
    // Filled by each model; empty for a board of no known type.
    models::SettingsTable table_;

    // The board's section in the motion-system file.
    QString fileSection() const { return QStringLiteral("ADDRESS ") + address_; }

private:
    bool alreadyUsed_ = false;
    QString address_;
    QString name_;
};
