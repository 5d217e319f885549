#pragma once
// The model of one VAKT stepper controller, mounted on a GUL-A or a GUL-B
// drive: OnGULType 0 gives board type eBoard_VAKT_on_A in every library call,
// any other value eBoard_VAKT_on_B. Speeds go up to 51000 pps; the step
// resolution is an index into the drive type's resolution list.
#include "models/StepperModel.h"

class CVAKT : public StepperModel {
public:
    explicit CVAKT(PanelContext& ctx);

    QString BoardType() const override { return QStringLiteral("VAKT"); }

    // OnGULType: 0 GUL-A, 1 GUL-B; other values are ignored.

    // While true, a change of the page's drive-type list is written into
    // OnGULType. False at creation; InitProperties leaves it alone.
    bool OnGULTypeChangeEnabled() const { return gulChangeEnabled_; }
    void setOnGULTypeChangeEnabled(bool enabled) { gulChangeEnabled_ = enabled; }

    void Board_to_PropertiesAndGUIStatus() override;
    void Properties_to_GUI(bool bUpdateDataInput, bool bUpdateDataOutput) override;
    void GUI_to_Properties() override;

    // The board type of the library calls: eBoard_VAKT_on_A for GUL-A, else eBoard_VAKT_on_B.
    int32_t BoardTypeForLibrary() const { return libBoardType(); }

    // The highest speed sent to the board.
    static constexpr double kMaxSpeed = 51000;

protected:
    int32_t libBoardType() const override;
    StepperView* view() const override;
    void sendSpeeds() override;
    int32_t resolutionToSend() const override;
    // One port, no mask.
    int16_t portMaskToSend() const override { return 0; }
    void pollPorts(StepperView& v) override;
    void pollLimitSwitches() override;
    bool acceptsRule(StepperRule rule, double value) const override;
    bool polarityOnlyActiveHigh() const override { return true; }

private:

    bool gulChangeEnabled_ = false;
};
