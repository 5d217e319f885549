#include <iostream>

#include "CliCommands.h"

namespace kinvora::cli {

int cmdReset232(Kinvora&, const Args&) {
    std::cerr << "reset232: not available in this build\n";
    return 2;
}
int cmdReset485(Kinvora&, const Args&) {
    std::cerr << "reset485: not available in this build\n";
    return 2;
}
int cmdScan(Kinvora&, const Args&) {
    std::cerr << "scan: not available in this build\n";
    return 2;
}

}  // namespace kinvora::cli
