// Simulated KRO and VAKT stepper controllers.
#include "Boards.h"

namespace kinvora::sim {

namespace {
class StepperBoard : public Board {
public:
    using Board::Board;
    std::string handle(char command, const std::string&, SimTime) override {
        if (command == 'Z') return "0";
        return {};
    }
};
}  // namespace

std::unique_ptr<Board> makeStepperBoard(const std::string& model) {
    if (model == "KRO" || model == "VAKT") return std::make_unique<StepperBoard>(model);
    return nullptr;
}

}  // namespace kinvora::sim
