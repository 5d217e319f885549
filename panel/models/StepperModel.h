#pragma once
// What the KRO and VAKT models share: the settings they both hold, the
// read-backs of status, movement, position and parameters, and the filling
// and reading of the parts of their pages that look alike.
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

#include "models/BoardModel.h"
#include "models/SettingsTable.h"
#include "models/StepperView.h"

// The settings of a stepper board; each model uses those its table lists.
struct StepperProps {
    int16_t JogSpeed = 0;
    double StartSpeed = 0;
    double SlewSpeed = 0;
    int16_t DivisorFactor = 0;
    int16_t AccRampSlope = 0;
    int16_t DecRampSlope = 0;
    double TripPoint = 0;
    bool TripPointOFF = false;
    int16_t Resolution = 0;
    bool AutoPowerDown = false;
    bool EnablePolarity = false;
    bool LimitSwitchPolarity = false;
    double HomingSpeed = 0;
    double GotoPosition = 0;
    double IndexPlus = 0;
    double IndexMinus = 0;
    double ConstantSpeed = 0;
    double SetOrigin = 0;
    int16_t MaskIOPort = 0;
    int16_t IOPort = 0;
    double ManualSpeed = 0;
    bool FindHomeDirectionCW = false;
    bool ConstantSpeedDirectionCW = false;
    int16_t MotorType = 0;
    int16_t OnGULType = 0;
};

class StepperModel : public BoardModel {
public:
#define STEPPER_PROPERTY(Type, Name)                   \
    Type Name() const { return p_.Name; }              \
    void set##Name(Type value) { assignSetting(table_, &p_.Name, value); }
    STEPPER_PROPERTY(double, StartSpeed)
    STEPPER_PROPERTY(double, SlewSpeed)
    STEPPER_PROPERTY(int16_t, AccRampSlope)
    STEPPER_PROPERTY(int16_t, DecRampSlope)
    STEPPER_PROPERTY(double, TripPoint)
    STEPPER_PROPERTY(bool, TripPointOFF)
    STEPPER_PROPERTY(int16_t, Resolution)
    STEPPER_PROPERTY(bool, AutoPowerDown)
    STEPPER_PROPERTY(bool, EnablePolarity)
    STEPPER_PROPERTY(bool, LimitSwitchPolarity)
    STEPPER_PROPERTY(double, HomingSpeed)
    STEPPER_PROPERTY(double, GotoPosition)
    STEPPER_PROPERTY(double, IndexPlus)
    STEPPER_PROPERTY(double, IndexMinus)
    STEPPER_PROPERTY(double, ConstantSpeed)
    STEPPER_PROPERTY(double, SetOrigin)
    STEPPER_PROPERTY(int16_t, IOPort)
    STEPPER_PROPERTY(bool, FindHomeDirectionCW)
    STEPPER_PROPERTY(bool, ConstantSpeedDirectionCW)
    STEPPER_PROPERTY(int16_t, MotorType)

    void InitProperties() override;
    // InitProperties, then the settings to the board with the origin among them.
    void InitBoard() override;
    void Properties_to_Board() override;
    void FileINI_to_Properties() override;
    void Properties_to_FileINI() override;

    // The settings table, in the order of the file keys.
    const models::SettingsTable& settings() const { return table_; }

    // One refresh of the page from the board: ports (lamps and switches),
    // status, movement, position and switch lamps. A read that fails leaves
    // its lamps and labels as they were; the next read follows regardless.
    void PollBoard();

    // The page's RPM label from its values-in-force fields (slew speed, motor type).
    static void showRPM(StepperView& v);

protected:
    StepperModel() = default;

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

    // The motor types a MotorType write accepts (steps per revolution).
    static bool isMotorType(double steps);

    // Read-backs both models make alike; each applies only on result 0.
    void readParameters();
    void readStatus();
    void readMovementStates();
    void readPosition();
    // Lamps LEDLimitSwitch(0..3), green when the level is high.
    void showLimitSwitchLamps(bool enable, bool home, bool limitA, bool limitB);

    // A numeric field shown from, or read into, a setting.
    struct BoxField {
        StepperView::Box box;
        models::SettingField field;
    };
    static void showBoxes(StepperView& v, const std::vector<BoxField>& rows);
    static void readBoxes(const StepperView& v, const std::vector<BoxField>& rows);
    // Entry side of the lists and boxes both pages have (after any list refill),
    // up to the origin field.
    void showCommonInputs(StepperView& v);
    // The power-down box, which the pages fill between the two polarity groups.
    void showAutoPowerDown(StepperView& v);
    void readCommonInputs(const StepperView& v);
    // Selects list entry `index`, or no entry when the list has none such.
    static void selectListEntry(StepperView& v, StepperView::List list, int index);

    StepperProps p_;
    models::SettingsTable table_;

private:
    // Every call is made whatever the previous one answered.
    void sendAll(bool withOrigin);
};
