#pragma once
// The model of one KRO stepper controller (board type eBoard_KRO in every
// library call): motion parameters, the values of the motion commands, the
// hardware parameters and the five I/O ports. MaskIOPort: bit i set, port
// i+1 is an input, not settable from the page; 0..31, other values ignored.
#include "models/StepperModel.h"

class CKRO : public StepperModel {
public:
    explicit CKRO(PanelContext& ctx);

    QString BoardType() const override { return QStringLiteral("KRO"); }

    void Board_to_PropertiesAndGUIStatus() override;
    void Properties_to_GUI(bool bUpdateDataInput, bool bUpdateDataOutput) override;
    void GUI_to_Properties() override;

    static constexpr int kPorts = 5;

protected:
    int32_t libBoardType() const override;
    StepperView* view() const override;
    void sendSpeeds() override;
    int32_t resolutionToSend() const override { return p_.Resolution; }
    int16_t portMaskToSend() const override { return p_.MaskIOPort; }
    void pollPorts(StepperView& v) override;
    void pollLimitSwitches() override;
    bool acceptsRule(StepperRule rule, double value) const override;

private:
    void showPortSwitches(StepperView& v);
};
