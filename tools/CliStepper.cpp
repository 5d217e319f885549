#include <iostream>

#include "CliCommands.h"

namespace kinvora::cli {

int cmdStepper(Kinvora&, const Args&) {
    std::cerr << "stepper: not available in this build\n";
    return 2;
}

}  // namespace kinvora::cli
