#pragma once
// What a stepper page (KRO or VAKT) does, apart from laying out its controls:
// every operator gesture, the action codes they queue for the main loop and
// the changes they make to the model of the board on screen. It works on the
// page through the models' view, so tests drive it through a fake page.
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "models/StepperView.h"

class PanelContext;
class StepperModel;

// What differs between the two pages: the name part, the rows they have and
// the action codes their gestures queue (0: the gesture queues nothing).
struct StepperPageKind {
    QString name;  // "KRO" or "VAKT"
    bool kro = true;
    int ports = 5;
    // Codes of the Set buttons cmdXX_MpSet(i); -1 marks the local homing-speed copy.
    std::vector<int16_t> setCodes;
    // Codes of cmdXX_McMove(0..6): Go to, Index (+), Index (-), constant speed, Find, Stop, Set origin.
    std::array<int16_t, 7> moveCodes{};
    int16_t portWrite = 0, invertTrip = 0, tripPoint = 0;
    int16_t enablePolarity = 0, autoPowerDown = 0, limitSwitchPolarity = 0;
    int16_t manualMinus = 0, manualPlus = 0, stop = 0;  // VAKT only
    // Help texts of cmdXX_McHelp(i) and cmdXX_MpHelp(i), line 1 and line 2.
    std::vector<std::pair<QString, QString>> mcHelp, mpHelp;
};

class StepperPageLogic {
public:
    StepperPageLogic(PanelContext& ctx, StepperPageKind kind);

    const StepperPageKind& kind() const { return kind_; }
    PanelContext& context() const { return ctx_; }
    // The address of the board on screen, blanks removed.
    QString shownAddress() const;
    // The page the gestures work on; nullptr: none (the gestures do nothing).
    void bindView(StepperView* view) { view_ = view; }
    StepperView* view() const { return view_; }
    // From the page's binding on: the motor-type list writes into the model.
    void setBound(bool bound) { bound_ = bound; }

    // Gestures.
    void Set(int index);                 // cmdXX_MpSet(index)
    void Move(int index);                // cmdXX_McMove(index), 0..6
    void Help(bool command, int index);  // cmdXX_McHelp / cmdXX_MpHelp
    void Enter(StepperView::Box box);    // Enter in a field
    void TripOffChanged(bool ticked);
    void AutoPowerDownChanged();
    void PolarityChosen(StepperView::Option option);
    void PortSwitchChanged(int index, bool ticked);
    void InvertChanged(bool ticked);
    void MotorTypeChosen(int index);
    void GULTypeChosen(int index);
    void ManualPress(bool plus);
    void ManualRelease();
    // The port mask of the KRO on screen, offered by the mask dialog; nullopt
    // when no KRO is on screen.
    std::optional<int16_t> maskOnOffer() const;
    // The mask the dialog confirmed: into the model, masked switches hidden.
    void MaskChosen(int mask);

    // VAKT: the resolution list of the drive type shown, first entry selected.
    void FillResolutionList();

private:
    void queue(int16_t code);
    void tripSetOrTickOff();
    void copyHomingSpeed();
    // The model of this page's kind on screen; nullptr otherwise.
    StepperModel* shownModel() const;

    PanelContext& ctx_;
    StepperPageKind kind_;
    StepperView* view_ = nullptr;
    bool bound_ = false;
};
