// Simulated RUNA and DOMA I/O controllers.
#include "Boards.h"

namespace kinvora::sim {

namespace {
class IOBoard : public Board {
public:
    using Board::Board;
    std::string handle(char command, const std::string&, SimTime) override {
        if (command == 'M') return "Vuk " + model() + " FW1.0";
        return {};
    }
};
}  // namespace

std::unique_ptr<Board> makeIOBoard(const std::string& model) {
    if (model == "RUNA" || model == "DOMA") return std::make_unique<IOBoard>(model);
    return nullptr;
}

}  // namespace kinvora::sim
