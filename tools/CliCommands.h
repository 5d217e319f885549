#pragma once
// The commands of kinvora-cli. Each takes the words after its name and
// returns the process exit code: 0 done, 1 the board conversation failed
// (a result code other than 0), 2 a usage or argument error.
#include <ostream>
#include <string>
#include <vector>

#include "kinvora/Kinvora.h"

namespace kinvora::cli {

using Args = std::vector<std::string>;

struct Command {
    const char* name;
    const char* synopsis;
    int (*run)(Kinvora& lib, const Args& args);
};

int cmdSend(Kinvora& lib, const Args& args);
int cmdStepper(Kinvora& lib, const Args& args);
int cmdIO(Kinvora& lib, const Args& args);
int cmdReset232(Kinvora& lib, const Args& args);
int cmdReset485(Kinvora& lib, const Args& args);
int cmdScan(Kinvora& lib, const Args& args);
// Needs no port: lists the serial devices and what each port number reaches.
int cmdPorts(const Args& args);

// Prints "error n. <code>" on stderr and returns 1.
int reportResult(int32_t code);
// Prints an argument error (number, source, description) on stderr and returns 2.
int reportError(const Error& e);

}  // namespace kinvora::cli
