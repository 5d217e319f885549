// kinvora-cli: drive the boards from a shell, one command per run.
//
// Exit codes: 0 done; 1 the board conversation failed ("error n. <code>" on
// stderr); 2 usage or argument error; 3 the port could not be opened.
#include <getopt.h>

#include <charconv>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

#include "CliCommands.h"
#include "CliMethods.h"
#include "CliOutput.h"
#include "kinvora/Version.h"

namespace {

using namespace kinvora::cli;

// Commands that need an opened port. Their order here is the order of the usage text and of the
// help lookup. Each run function gets the library with its port already open.
const Command kCommands[] = {
    {"send", "send ADDR CMD [PARAMS...]", "sends one raw command to the board at ADDR and prints its answer", cmdSend},
    {"stepper", "stepper METHOD [ARGS...]", "calls a method of the stepper command set (below)", cmdStepper},
    {"io", "io METHOD [ARGS...]", "calls a method of the I/O command set (below)", cmdIO},
    {"reset232", "reset232 [FIRST]",
     "resets the RS232 chain, gives the boards addresses from FIRST (default A) and prints the address after "
     "the last board",
     cmdReset232},
    {"reset485", "reset485", "resets the RS485 net", cmdReset485},
    {"scan", "scan [--probe-timeout SECONDS]",
     "scans the RS485 net and prints each address that answers, then the seconds it took (progress on stderr "
     "when that is a terminal)",
     cmdScan},
};

// Commands that need no port.
const LocalCommand kLocalCommands[] = {
    {"ports", "ports", "the serial devices found and the device each port number COM1..COM16 reaches", cmdPorts},
    {"map", "map N DEVICE", "port number N reaches DEVICE from now on, for every program of this user", cmdMap},
    {"unmap", "unmap N", "removes the user's mapping of port number N", cmdUnmap},
};
// "help" is answered in main before any port is touched and is in neither table, so printUsage and
// the help lookup add it separately.
const char* const kHelpSynopsis = "help [METHOD]";

// Each long option carries the same letter as kShortOptions, so one switch in main handles both
// spellings. The all-null entry ends the table for getopt_long. complete() also walks this table
// to list the --names and to learn which ones take a value.
const option kOptions[] = {
    {"device", required_argument, nullptr, 'd'}, {"port", required_argument, nullptr, 'p'},
    {"settings", required_argument, nullptr, 's'}, {"trace", no_argument, nullptr, 't'},
    {"json", no_argument, nullptr, 'j'},         {"version", no_argument, nullptr, 'V'},
    {"help", no_argument, nullptr, 'h'},         {nullptr, 0, nullptr, 0},
};
// "+": options end at the command, so that a method's "-5" stays an argument.
const char* const kShortOptions = "+:d:p:s:tjVh";

}  // namespace

namespace kinvora::cli {

// The option text is fixed. The command lines come from the tables: port commands first, then
// local ones, then help.
void printUsage(std::ostream& out) {
    out << "usage: kinvora-cli [OPTIONS] COMMAND [ARGS...]\n"
           "options:\n"
           "  -d, --device PATH    the serial device (or tcp://HOST:PORT, rfc2217://HOST:PORT) to use\n"
           "  -p, --port N         port number N (1 to 16), as mapped (see 'ports'); default 1\n"
           "  -s, --settings TEXT  line settings, default 9600,n,8,1\n"
           "  -t, --trace          each frame and reply on stderr\n"
           "  -j, --json           print one JSON object: the result, the outputs by name\n"
           "  -V, --version        the program's and the library's version\n"
           "  -h, --help           this text\n"
           "commands:\n";
    for (const auto& c : kCommands) out << "  " << c.synopsis << '\n';
    for (const auto& c : kLocalCommands) out << "  " << c.synopsis << '\n';
    out << "  " << kHelpSynopsis << '\n';
    out << "exit codes: 0 done, 1 board conversation failed, 2 usage or argument error,\n"
           "            3 port could not be opened\n";
}

const std::vector<const Command*>& commands() {
    // Pointers into the static array kCommands, which lives for the whole program, so they never
    // dangle.
    static const std::vector<const Command*> all = [] {
        std::vector<const Command*> v;
        for (const auto& c : kCommands) v.push_back(&c);
        return v;
    }();
    return all;
}

const std::vector<const LocalCommand*>& localCommands() {
    static const std::vector<const LocalCommand*> all = [] {
        std::vector<const LocalCommand*> v;
        for (const auto& c : kLocalCommands) v.push_back(&c);
        return v;
    }();
    return all;
}

}  // namespace kinvora::cli

namespace {

// kinvora-cli help: the commands and every method; help METHOD: one method.
int help(const Args& args) {
    // With no words, the usage text is printed, then every method's synopsis. A group header is
    // printed each time the group differs from the one before, so allMethods must keep each
    // group's methods together or a header repeats.
    if (args.empty()) {
        printUsage(std::cout);
        // The empty start makes the first method print its header, as long as no group name is
        // empty.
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
    if (args.size() > 1) return usageError("help takes one command or method name, not " + std::to_string(args.size()));
    // Methods are searched before commands, so a method named like a command would win.
    for (const Method* m : allMethods())
        if (args[0] == m->name) {
            describe(std::cout, *m);
            return 0;
        }
    for (const auto& c : kCommands)
        if (args[0] == c.name) {
            std::cout << "kinvora-cli " << c.synopsis << "\n  " << c.summary << '\n';
            return 0;
        }
    for (const auto& c : kLocalCommands)
        if (args[0] == c.name) {
            std::cout << "kinvora-cli " << c.synopsis << "\n  " << c.summary << '\n';
            return 0;
        }
    return usageError("help: no command or method named '" + args[0] + "'");
}

// For the shell's completion: the words that may follow `words` (the command
// line typed so far, without the program and the word being completed), one
// a line. Prints nothing where a value of the user's own is due.
int complete(const Args& words) {
    // Leading words that start with "-" are options; one that takes a value also skips the next
    // word. A "--device=PATH" word matches no name in takesValue and counts as a single word.
    std::size_t i = 0;
    auto takesValue = [](const std::string& w) {
        for (const auto& o : kOptions)
            if (o.name && w == std::string("--") + o.name) return o.has_arg == required_argument;
        return w == "-d" || w == "-p" || w == "-s";
    };
    // Example: {"-d", "/dev/ttyS0", "io"} moves i from 0 to 2, and "io" ends the loop. {"-d"}
    // moves i to 2, past the single word, because the device path is being completed.
    while (i < words.size() && words[i].rfind("-", 0) == 0) {
        if (takesValue(words[i])) ++i;  // an option's value
        ++i;
    }
    if (i > words.size()) return 0;  // completing an option's value
    // Only options were typed so far: offer every option, every command and help.
    if (i == words.size()) {
        for (const auto& o : kOptions)
            if (o.name) std::cout << "--" << o.name << '\n';
        for (const auto& c : kCommands) std::cout << c.name << '\n';
        for (const auto& c : kLocalCommands) std::cout << c.name << '\n';
        std::cout << "help\n";
        return 0;
    }
    // Only the word right after the command is completed: a method name, or any name for help.
    if (i + 1 != words.size()) return 0;  // past the method: its arguments are the user's
    const std::string& command = words[i];
    for (const Method* m : allMethods())
        if (command == m->group || command == "help") std::cout << m->name << '\n';
    if (command == "help") {
        for (const auto& c : kCommands) std::cout << c.name << '\n';
        for (const auto& c : kLocalCommands) std::cout << c.name << '\n';
    }
    return 0;
}

// A Kinvora is built only to ask for its name and version; no port is set or opened.
int version() {
    kinvora::Kinvora lib;
    const std::string library = lib.Info_GetLibName() + ' ' + lib.Info_GetVersion();
    if (jsonOutput())
        std::cout << JsonObject().text("program", "kinvora-cli").text("version", KINVORA_VERSION_STRING)
                         .text("library", library).str()
                  << '\n';
    else std::cout << "kinvora-cli " KINVORA_VERSION_STRING " (" << library << ")\n";
    return 0;
}

// The option named in getopt's complaint: "--bogus", "-x".
std::string offendingOption(char** argv, int optopt) {
    // After getopt's complaint, optind has moved past the offending word. A long option is cut at
    // '=' so "--bogus=1" shows as "--bogus". An optopt of 0 marks an unknown long option. For a
    // short one the letter is rebuilt from optopt, since the word may be a cluster such as "-tx".
    const std::string word = argv[optind - 1];
    if (word.rfind("--", 0) == 0 || !optopt) return word.substr(0, word.find('='));
    return std::string("-") + static_cast<char>(optopt);
}

}  // namespace

int main(int argc, char** argv) {
    std::string device, settings = "9600,n,8,1";
    bool deviceGiven = false, portGiven = false;
    int port = 1;
    bool trace = false, showVersion = false;
    // getopt's own messages are silenced so each complaint goes through usageError. The ':' that
    // leads kShortOptions makes a missing value return ':' rather than '?'.
    opterr = 0;
    for (int c; (c = getopt_long(argc, argv, kShortOptions, kOptions, nullptr)) != -1;) {
        switch (c) {
            case 'd': device = optarg; deviceGiven = true; break;
            case 's': settings = optarg; break;
            case 't': trace = true; break;
            case 'j': jsonOutput() = true; break;
            case 'V': showVersion = true; break;
            case 'h': printUsage(std::cout); return 0;
            case 'p': {
                // The whole word is the number: "1x" or " 1" is no port.
                const std::string value = optarg;
                // from_chars skips no blanks and accepts no '+'. So "1x" stops at 'x' and is
                // rejected by the end check, " 1" fails to parse, and "17" parses but is out of
                // range.
                const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), port);
                if (ec != std::errc() || end != value.data() + value.size() || port < 1 || port > 16)
                    return usageError("--port must be 1 to 16, not '" + value + "'");
                portGiven = true;
                break;
            }
            case ':': return usageError("option " + offendingOption(argv, optopt) + " needs a value");
            default: return usageError("unknown option '" + offendingOption(argv, optopt) + "'");
        }
    }
    // --help returns as soon as it is parsed, but --version only sets a flag. So a bad option
    // anywhere still gives exit 2, and "-V -h" prints the usage.
    if (showVersion) return version();
    if (deviceGiven && portGiven) return usageError("--device and --port name the port twice: give one of them");
    if (optind >= argc) return usageError("no command given");
    const std::string name = argv[optind];
    const Args args(argv + optind + 1, argv + argc);
    // help, completion and the manual page run before --device is applied and need no port.
    if (name == "help") return help(args);
    if (name == "__complete") return complete(args);
    if (name == "__man") return printManual(std::cout);
    if (deviceGiven) {
        // --device names the port directly: it becomes this run's port 1 (an
        // empty path too, which then opens nothing rather than the default).
        port = 1;
        ::setenv("KINVORA_COM1", device.c_str(), 1);
    }
    // setenv has already run here, so local commands run with KINVORA_COM1 set by --device. They
    // get no library object.
    for (const auto& c : kLocalCommands)
        if (name == c.name) return c.run(args);
    const Command* command = nullptr;
    // No break here: command names are unique, so the last match is the only one.
    for (const auto& c : kCommands)
        if (name == c.name) command = &c;
    if (!command) return usageError("unknown command '" + name + "'");

    kinvora::Kinvora lib;
    // The trace goes to stderr, which leaves stdout holding only the result or the JSON object.
    if (trace)
        lib.onDebugComm([](std::string& request, std::string& answer) {
            std::cerr << "> " << request << "\n< " << answer << '\n';
        });
    // Setting the port, the settings or opening may throw kinvora::Error. Any of these ends the
    // run with exit code 3, and with a JSON object whose result is null when --json is given.
    try {
        lib.setCOMPort(static_cast<int16_t>(port));
        lib.setCOMSettings(settings);
        lib.setCOMPortOpen(true);
    } catch (const kinvora::Error& e) {
        std::cerr << "cannot open the port: " << e.description() << " (" << e.source() << ", " << e.number()
                  << ")\n";
        if (jsonOutput())
            std::cout << JsonObject().null("result").text("error", "cannot open the port: " + e.description()).str()
                      << '\n';
        return 3;
    }
    // A kinvora::Error thrown by the command itself is printed by reportError, which returns 2.
    try {
        return command->run(lib, args);
    } catch (const kinvora::Error& e) {
        return reportError(e);
    }
}
