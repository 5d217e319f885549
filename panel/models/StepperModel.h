#pragma once
// What the KRO and VAKT models share: one list of the stepper settings
// (STEPPER_SETTINGS) from which the values, the properties, each model's
// settings table and the filling and reading of the pages all come; the
// read-backs of status, movement, position and parameters; the poll.
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

#include "models/BoardModel.h"
#include "models/SettingsTable.h"
#include "models/StepperView.h"

// Where a setting shows on its page: the control the operator enters it in.
struct StepperControl {
    enum Kind : uint8_t {
        None,           // not shown by the common rows (the model handles it, or nothing does)
        Box,            // numeric field `id`
        ListIndex,      // list `id`: the entry at the value's index
        ListText,       // list `id`: the entry that begins with the value, without its change reaction
        Check,          // tick box `id`: ticked when true
        CheckInverted,  // tick box `id`: ticked when false
        Option,         // option pair `id`: option `index` selected when true, its partner when false
    };
    Kind kind = None;
    int id = 0;
    int index = 0;
};

// The setter rules of the table; each model reads them for itself.
enum class StepperRule : uint8_t {
    Any,
    MotorType,   // 400, 200, 100, 24 or 12
    OneBit,      // 0 or 1
    Ports,       // the model's port bits (KRO 0..31, VAKT 0..1)
    Resolution,  // an entry of the model's resolution list
};

// Every setting of the stepper boards, described once, in the order of the
// file keys: type, property name, file key ("" when not kept in the file),
// default on a KRO and on a VAKT (kNotOnModel when the model lacks it), the
// entry control on the page, the box that shows the value in force
// (kNoBox when none; the entry control is then also where it is read back),
// the setter's rule.
#define STEPPER_SETTINGS(X)                                                                                        \
    X(int16_t, OnGULType, "OnGULType", kNotOnModel, 0, ctlNone(), kNoBox, OneBit)                                   \
    X(int16_t, JogSpeed, "JOGSpeed", 0, kNotOnModel, ctlBox(V::MpJOGSpeed0), V::MpJOGSpeed1, Any)                   \
    X(double, StartSpeed, "StartSpeed", 400, 801, ctlBox(V::MpStartSpeed0), V::MpStartSpeed1, Any)                  \
    X(double, SlewSpeed, "SlewSpeed", 4819, 10114, ctlBox(V::MpSlewSpeed0), V::MpSlewSpeed1, Any)                   \
    X(int16_t, AccRampSlope, "AccRampSlope", 5, 5, ctlBox(V::MpAcc0), V::MpAcc1, Any)                               \
    X(int16_t, DecRampSlope, "DecRampSlope", 5, 5, ctlBox(V::MpDec0), V::MpDec1, Any)                               \
    X(int16_t, Resolution, "Resolution", 0, 0, ctlList(V::MpResolution), V::MpResolution1, Resolution)              \
    X(int16_t, MotorType, "MotorType", 400, 400, ctlListText(V::MpMotorType), V::MpMotorType1, MotorType)           \
    X(int16_t, DivisorFactor, "DivisorFactor", 1, kNotOnModel, ctlBox(V::MpDivisorFactor0), V::MpDivisorFactor1,    \
      Any)                                                                                                           \
    X(double, HomingSpeed, "HomingSpeed", 800, 800, ctlBox(V::MpHomingSpeed0), V::MpHomingSpeed1, Any)              \
    X(double, TripPoint, "TripPoint", 0, 0, ctlBox(V::MpTripPoint0), V::MpTripPoint1, Any)                          \
    X(bool, TripPointOFF, "TripPointOFF", 1, 1, ctlCheck(V::MpTripPointDisabled), kNoBox, Any)                      \
    X(double, GotoPosition, "Goto", 0, 0, ctlBox(V::McGoto), kNoBox, Any)                                           \
    X(double, IndexPlus, "IndexPlus", 400, 400, ctlBox(V::McIndexPlus), kNoBox, Any)                                \
    X(double, IndexMinus, "IndexMinus", 400, 400, ctlBox(V::McIndexMinus), kNoBox, Any)                             \
    X(double, ConstantSpeed, "ConstantSpeed", 800, 800, ctlBox(V::McMoveConstSpeed), kNoBox, Any)                   \
    X(bool, ConstantSpeedDirectionCW, "ConstantSpeedDirectionCW", 0, 0, ctlOption(V::MpMoveConstSpeedDirection, 0), \
      kNoBox, Any)                                                                                                   \
    X(bool, FindHomeDirectionCW, "FindHomeDirectionCW", 0, 0, ctlOption(V::MpHomingDirection, 0), kNoBox, Any)      \
    X(double, SetOrigin, "SetOrigin", 0, 0, ctlBox(V::McSetOrigin), kNoBox, Any)                                    \
    X(double, ManualSpeed, "ManualSpeed", kNotOnModel, 800, ctlBox(V::McManualSpeed), kNoBox, Any)                  \
    X(bool, EnablePolarity, "EnablePolarity", 0, 0, ctlOption(V::EnablePolarity, 1), kNoBox, Any)                   \
    X(bool, AutoPowerDown, "AutoPowerDown", 0, 0, ctlCheckInverted(V::AutoPowerDown), kNoBox, Any)                  \
    X(bool, LimitSwitchPolarity, "LimitSwitchPolarity", 0, 0, ctlOption(V::LimitSwitchPolarity, 1), kNoBox, Any)    \
    X(int16_t, MaskIOPort, "MaskIOPort", 0, kNotOnModel, ctlNone(), kNoBox, Ports)                                  \
    X(int16_t, IOPort, "", 0, 0, ctlNone(), kNoBox, Ports)

// The settings' values.
struct StepperProps {
#define STEPPER_FIELD(Type, Name, ...) Type Name = 0;
    STEPPER_SETTINGS(STEPPER_FIELD)
#undef STEPPER_FIELD
};

class StepperModel : public BoardModel {
public:
    // One property per setting; on a model that lacks a setting it stores the
    // value and nothing uses it.
#define STEPPER_PROPERTY(Type, Name, ...)     \
    Type Name() const { return p_.Name; } \
    void set##Name(Type value) { assignSetting(table_, &p_.Name, value); }
    STEPPER_SETTINGS(STEPPER_PROPERTY)
#undef STEPPER_PROPERTY

    void InitProperties() override;
    // InitProperties, then the settings to the board with the origin among them.
    void InitBoard() override;
    void Properties_to_Board() override;

    // One refresh of the page from the board: ports (lamps and switches),
    // status, movement, position and switch lamps. A read that fails leaves
    // its lamps and labels as they were; the next read follows regardless.
    void PollBoard();

    // The page's RPM label from its values-in-force fields (slew speed, motor type).
    static void showRPM(StepperView& v);

protected:
    explicit StepperModel(PanelContext& ctx) : BoardModel(ctx) {}

    // The board type of every library call.
    virtual int32_t libBoardType() const = 0;
    // The model's page, or nullptr while none is bound.
    virtual StepperView* view() const = 0;

    std::string address() const { return BoardAddress().toStdString(); }
    // The read-backs pass the address without surrounding blanks.
    std::string trimmedAddress() const { return BoardAddress().trimmed().toStdString(); }

    // The calls that open the sequence sent to the board: the speeds.
    virtual void sendSpeeds() = 0;
    // The step resolution as the library takes it.
    virtual int32_t resolutionToSend() const = 0;
    // The port mask sent with the port states.
    virtual int16_t portMaskToSend() const = 0;

    // The poll's port and switch-lamp reads.
    virtual void pollPorts(StepperView& v) = 0;
    virtual void pollLimitSwitches() = 0;

    // Read-backs both models make alike; each applies only on result 0.
    void readParameters();
    void readStatus();
    void readMovementStates();
    void readPosition();
    // Lamps LEDLimitSwitch(0..3), green when the level is high.
    void showLimitSwitchLamps(bool enable, bool home, bool limitA, bool limitB);

    // The model's rows of the settings list: kro selects the KRO defaults and
    // rows, else the VAKT ones. Builds the settings table.
    void buildSettings(bool kro);
    // Whether a value passes a setter rule on this model.
    virtual bool acceptsRule(StepperRule rule, double value) const;
    // The VAKT page writes only the "Active H" option of the polarity pairs.
    virtual bool polarityOnlyActiveHigh() const { return false; }

    // Entry controls of every setting the rows place on the page, in row order.
    void showInputs(StepperView& v);
    // The values-in-force boxes, then the RPM label.
    void showValuesInForce(StepperView& v);
    // Every setting the rows place on the page, from its values-in-force box,
    // else from its entry control.
    void readPage(const StepperView& v);
    // Selects list entry `index`, or no entry when the list has none such.
    static void selectListEntry(StepperView& v, StepperView::List list, int index);

    StepperProps p_;

private:
    // The rows this model has, in row order.
    std::vector<const struct StepperSettingRow*> rows_;

    // Every call is made whatever the previous one answered.
    void sendAll(bool withOrigin);
};
