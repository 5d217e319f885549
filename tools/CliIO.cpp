#include <iostream>

#include "CliCommands.h"

namespace kinvora::cli {

int cmdIO(Kinvora&, const Args&) {
    std::cerr << "io: not available in this build\n";
    return 2;
}

}  // namespace kinvora::cli
