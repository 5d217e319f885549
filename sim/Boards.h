#pragma once
#include <memory>
#include <string>

#include "Board.h"

namespace kinvora::sim {

// A board of the named model (KRO, VAKT, RUNA, DOMA); nullptr when unknown.
std::unique_ptr<Board> makeBoard(const std::string& model);

std::unique_ptr<Board> makeStepperBoard(const std::string& model);  // KRO, VAKT
std::unique_ptr<Board> makeIOBoard(const std::string& model);       // RUNA, DOMA

// A board that knows no command: every frame gets the bare echo.
class PlainBoard : public Board {
public:
    using Board::Board;
    std::string handle(char, const std::string&, SimTime) override { return {}; }
};

}  // namespace kinvora::sim
