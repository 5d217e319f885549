/*
 * Builds a simulated board by model name: stepper models first, then I/O models, then PLAIN, else
 * nullptr.
 */
#include "Boards.h"

namespace kinvora::sim {

std::unique_ptr<Board> makeBoard(const std::string& model) {
    if (auto b = makeStepperBoard(model)) return b;
    if (auto b = makeIOBoard(model)) return b;
    if (model == "PLAIN") return std::make_unique<PlainBoard>(model);
    return nullptr;
}

}  // namespace kinvora::sim
