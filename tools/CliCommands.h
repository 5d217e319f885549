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
    const char* summary;
    int (*run)(Kinvora& lib, const Args& args);
};

// A command that needs no port.
struct LocalCommand {
    const char* name;
    const char* synopsis;
    const char* summary;
    int (*run)(const Args& args);
};

int cmdSend(Kinvora& lib, const Args& args);
int cmdStepper(Kinvora& lib, const Args& args);
int cmdIO(Kinvora& lib, const Args& args);
int cmdReset232(Kinvora& lib, const Args& args);
int cmdReset485(Kinvora& lib, const Args& args);
int cmdScan(Kinvora& lib, const Args& args);
// Lists the serial devices and what each port number reaches.
int cmdPorts(const Args& args);
// Store and remove the user's mapping of a port number.
int cmdMap(const Args& args);
int cmdUnmap(const Args& args);

// Every command, for the usage text and the manual page.
const std::vector<const Command*>& commands();
const std::vector<const LocalCommand*>& localCommands();
void printUsage(std::ostream& out);
// The manual page kinvora-cli(1), in roff, from the commands and method rows.
int printManual(std::ostream& out);

// Prints "kinvora-cli: <reason>" and a pointer to --help on stderr; returns 2.
int usageError(const std::string& reason);
// Prints "error n. <code>: <what it means>" on stderr and returns 1. For a
// read-back's -4, the line's own result (`lib`'s last transaction) names the cause.
int reportResult(int32_t code, const Kinvora* lib = nullptr);
// The cause of a failed `code`: "no answer in time", ...
std::string failureText(int32_t code, const Kinvora* lib);
// Prints an argument error (number, source, description) on stderr and returns 2.
int reportError(const Error& e);

}  // namespace kinvora::cli
