#pragma once
// The model of one DOMA I/O controller: four inputs and outputs, two analog
// inputs, a keyboard and a 2-line display of 16 characters. It has no
// encoder, backlight or buzzer.
#include "models/IOBoardModel.h"

class CDOMA : public IOBoardModel {
public:
    explicit CDOMA(PanelContext& ctx);

    QString BoardType() const override { return QStringLiteral("DOMA"); }

    static constexpr int kChannels = 4;
};
