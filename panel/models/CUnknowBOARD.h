#pragma once
// A board of no known type. It only carries the common properties, so that
// the file operations can address every board of the net alike; its
// operations do nothing. The net builder never initializes it and the board
// switch never selects it.
#include "models/BoardModel.h"

class CUnknowBOARD : public BoardModel {
public:
    explicit CUnknowBOARD(PanelContext& ctx) : BoardModel(ctx) {}

    QString BoardType() const override { return QStringLiteral("(unknow)"); }

    void InitProperties() override {}
    void InitBoard() override {}
    void Properties_to_Board() override {}
    void Board_to_PropertiesAndGUIStatus() override {}
    void Properties_to_GUI(bool, bool) override {}
    void GUI_to_Properties() override {}
    void FileINI_to_Properties() override {}
    void Properties_to_FileINI() override {}
};
