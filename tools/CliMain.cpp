// kinvora-cli: drive the boards from a shell, one command per run.
//
// Exit codes: 0 done; 1 the board conversation failed ("error n. <code>" on
// stderr); 2 usage or argument error; 3 the port could not be opened.
#include <charconv>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

#include "CliCommands.h"
#include "CliMethods.h"

namespace {

using namespace kinvora::cli;

const Command kCommands[] = {
    {"send", "send ADDR CMD [PARAMS...]", cmdSend},
    {"stepper", "stepper METHOD [ARGS...]", cmdStepper},
    {"io", "io METHOD [ARGS...]", cmdIO},
    {"reset232", "reset232 [FIRST]", cmdReset232},
    {"reset485", "reset485", cmdReset485},
    {"scan", "scan", cmdScan},
};

// Commands that need no port.
const char* const kHelpSynopsis = "help [METHOD]";
const char* const kPortsSynopsis = "ports";
const char* const kOptions[] = {"--device", "--port", "--settings", "--trace", "--version"};

void printUsage(std::ostream& out) {
    out << "usage: kinvora-cli [--device PATH | --port N] [--settings TEXT] [--trace] COMMAND ...\n"
           "       kinvora-cli --version\n"
           "commands:\n";
    for (const auto& c : kCommands) out << "  " << c.synopsis << '\n';
    out << "  " << kPortsSynopsis << '\n';
    out << "  " << kHelpSynopsis << '\n';
    out << "exit codes: 0 done, 1 board conversation failed, 2 usage or argument error,\n"
           "            3 port could not be opened\n";
}

int usage() {
    printUsage(std::cerr);
    return 2;
}

// kinvora-cli help: the commands and every method; help METHOD: one method.
int help(const Args& args) {
    if (args.empty()) {
        printUsage(std::cout);
        const char* group = "";
        for (const Method* m : allMethods()) {
            if (std::string(group) != m->group) {
                group = m->group;
                std::cout << group << " methods (kinvora-cli " << group << " METHOD [ARGS...]):\n";
            }
            std::cout << "  " << synopsis(*m) << '\n';
        }
        return 0;
    }
    if (args.size() == 1) {
        for (const Method* m : allMethods())
            if (args[0] == m->name) {
                describe(std::cout, *m);
                return 0;
            }
        for (const auto& c : kCommands)
            if (args[0] == c.name) {
                std::cout << "kinvora-cli " << c.synopsis << '\n';
                return 0;
            }
        if (args[0] == kPortsSynopsis) {
            std::cout << "kinvora-cli ports\n"
                         "  the serial devices found and the device each port number COM1..COM16 reaches\n";
            return 0;
        }
        std::cerr << "help: no command or method named '" << args[0] << "'\n";
    }
    std::cerr << "usage: kinvora-cli " << kHelpSynopsis << '\n';
    return 2;
}

// For the shell's completion: the words that may follow `words` (the command
// line typed so far, without the program and the word being completed), one
// a line. Prints nothing where a value of the user's own is due.
int complete(const Args& words) {
    std::size_t i = 0;
    while (i < words.size() && words[i].rfind("--", 0) == 0) {
        if (words[i] != "--trace" && words[i] != "--version") ++i;  // an option's value
        ++i;
    }
    if (i > words.size()) return 0;  // completing an option's value
    if (i == words.size()) {
        for (const char* o : kOptions) std::cout << o << '\n';
        for (const auto& c : kCommands) std::cout << c.name << '\n';
        std::cout << "ports\nhelp\n";
        return 0;
    }
    if (i + 1 != words.size()) return 0;  // past the method: its arguments are the user's
    const std::string& command = words[i];
    for (const Method* m : allMethods())
        if (command == m->group || command == "help") std::cout << m->name << '\n';
    if (command == "help") {
        for (const auto& c : kCommands) std::cout << c.name << '\n';
        std::cout << kPortsSynopsis << '\n';
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::optional<std::string> device;  // set, even to "": port 1 is that device
    std::string settings = "9600,n,8,1";
    int port = 1;
    bool trace = false;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--", 0) != 0) break;
        if (arg == "--trace") { trace = true; continue; }
        if (arg == "--version") {
            kinvora::Kinvora lib;
            std::cout << "kinvora-cli 1.1.0 (" << lib.Info_GetLibName() << ' ' << lib.Info_GetVersion() << ")\n";
            return 0;
        }
        if (i + 1 >= argc) return usage();
        const std::string value = argv[++i];
        if (arg == "--device") device = value;
        else if (arg == "--settings") settings = value;
        else if (arg == "--port") {
            // The whole word is the number: "1x" or " 1" is no port.
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), port);
            if (ec != std::errc() || end != value.data() + value.size() || port < 1 || port > 32767)
                return usage();
        } else return usage();
    }
    if (i >= argc) return usage();
    const std::string name = argv[i];
    if (name == "help") return help(Args(argv + i + 1, argv + argc));
    if (name == "__complete") return complete(Args(argv + i + 1, argv + argc));
    if (device) {
        // --device names the port directly: it becomes this run's port 1.
        port = 1;
        ::setenv("KINVORA_COM1", device->c_str(), 1);
    }
    if (name == kPortsSynopsis) return cmdPorts(Args(argv + i + 1, argv + argc));
    const Command* command = nullptr;
    for (const auto& c : kCommands)
        if (name == c.name) command = &c;
    if (!command) return usage();
    Args args(argv + i + 1, argv + argc);

    if (device) {
        // --device names the port directly: it becomes this run's port 1.
        port = 1;
        ::setenv("KINVORA_COM1", device->c_str(), 1);
    }
    kinvora::Kinvora lib;
    if (trace)
        lib.onDebugComm([](std::string& request, std::string& answer) {
            std::cerr << "> " << request << "\n< " << answer << '\n';
        });
    try {
        lib.setCOMPort(static_cast<int16_t>(port));
        lib.setCOMSettings(settings);
        lib.setCOMPortOpen(true);
    } catch (const kinvora::Error& e) {
        std::cerr << "cannot open the port: " << e.description() << " (" << e.source() << ", "
                  << e.number() << ")\n";
        return 3;
    }
    try {
        return command->run(lib, args);
    } catch (const kinvora::Error& e) {
        return reportError(e);
    }
}
