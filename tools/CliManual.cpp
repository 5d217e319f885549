// kinvora-cli(1), written by the program itself from its commands and method
// rows, so that the page and the program cannot tell different stories.
#include <iostream>
#include <sstream>

#include "CliCommands.h"
#include "CliMethods.h"
#include "kinvora/Version.h"

namespace kinvora::cli {

namespace {

// Text safe in roff: backslashes doubled, and a line never starts with a dot or quote.
std::string roff(const std::string& text) {
    // Each backslash becomes the roff escape \e and each hyphen becomes \-, so man prints a
    // literal backslash and a minus sign; other characters pass through unchanged.
    std::string out;
    for (const char c : text) {
        if (c == '\\') out += "\\e";
        else if (c == '-') out += "\\-";
        else out += c;
    }
    // A leading dot or apostrophe would make the line a roff request; the zero-width \& in front
    // keeps it as text. Only the start of the whole string is checked.
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
    return out;
}

}  // namespace

// Writes the whole page to out in one pass. Options come from the usage text and commands and
// methods from their tables, so a change there shows up here with no edit; always returns 0.
int printManual(std::ostream& out) {
    out << ".TH KINVORA-CLI 1 \"\" \"Kinvora " KINVORA_VERSION_STRING "\" \"User Commands\"\n"
           ".SH NAME\nkinvora-cli \\- drive KRO, VAKT, RUNA and DOMA boards from the shell\n"
           ".SH SYNOPSIS\n.B kinvora-cli\n[\\fIOPTIONS\\fR] \\fICOMMAND\\fR [\\fIARGS\\fR...]\n"
           ".SH DESCRIPTION\n"
           "One command per run: a raw command to a board, a method of the VukKinvora11 library's "
           "stepper or I/O command set, a reset or scan of the net, or the port mapping. "
           "A board method prints its result code (0 done, \\-1 port not open, \\-2 line busy, "
           "\\-3 no answer in time, \\-4 the answer could not be read; \"empty\" when nothing was sent), "
           "then, when it is 0, its outputs as name=value.\n"
           ".SH OPTIONS\n";
    // The usage text is rendered into a string so its option lines can be picked out and turned
    // into roff tagged paragraphs.
    std::ostringstream usage;
    printUsage(usage);
    // The option lines of the usage text: "  -d, --device PATH    what it does".
    std::istringstream lines(usage.str());
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("  -", 0) != 0) continue;
        // The first double space after the indent ends the option's name. For "  -d, --device PATH
        // what it does" the tag is "-d, --device PATH", and the body starts at the first non-space
        // after that gap, "what it does".
        const auto gap = line.find("  ", 2);
        out << ".TP\n.B " << roff(line.substr(2, gap - 2)) << '\n'
            << roff(line.substr(line.find_first_not_of(' ', gap))) << '\n';
    }
    out << ".SH COMMANDS\n";
    for (const Command* c : commands()) out << ".TP\n.B " << roff(c->synopsis) << '\n' << roff(c->summary) << ".\n";
    for (const LocalCommand* c : localCommands())
        out << ".TP\n.B " << roff(c->synopsis) << '\n' << roff(c->summary) << ".\n";
    out << ".TP\n.B help [METHOD]\nThe commands and methods, or one method's arguments, defaults and outputs.\n";
    // Starting from an empty group makes the first method open a section. Later sections open only
    // when the group changes, which gives one heading per group because allMethods keeps each
    // group's methods together.
    const char* group = "";
    for (const Method* m : allMethods()) {
        if (std::string(group) != m->group) {
            group = m->group;
            // Any group other than "io" is headed STEPPER.
            out << ".SH " << (std::string(group) == "io" ? "I/O" : "STEPPER") << " METHODS\n"
                << "kinvora-cli " << group << " METHOD [ARGS...]; arguments in the method's order, "
                << "missing trailing ones take their defaults.\n";
        }
        std::ostringstream text;
        describe(text, *m);
        std::istringstream described(text.str());
        std::string first;
        // The first line of describe's text is the plain command line; it is read off and dropped,
        // and synopsis(*m) serves as the tag instead.
        std::getline(described, first);
        // .nf keeps describe's aligned columns as they are, until .fi turns filling back on.
        out << ".TP\n.B " << roff(synopsis(*m)) << "\n.nf\n";
        for (std::string line; std::getline(described, line);) out << roff(line) << '\n';
        out << ".fi\n";
    }
    out << ".SH PORTS\n"
           "Port number N (\\-\\-port N) reaches the device in $KINVORA_COM\\fIN\\fR when that is set, else "
           "the device mapped to it, else /dev/ttyS\\fIN\\-1\\fR. The mapping is shared by every program "
           "(the panel's connection dialog, this command, the Python module): "
           "\"COM\\fIN\\fR = \\fIDEVICE\\fR\" lines in the user's file over the system's.\n"
           ".SH FILES\n.TP\n.I $XDG_CONFIG_HOME/kinvora/ports.conf\nThe user's port mapping "
           "(~/.config/kinvora/ports.conf when XDG_CONFIG_HOME is not set); written by map and unmap.\n"
           ".TP\n.I /etc/kinvora/ports.conf\nThe system-wide port mapping, below the user's.\n"
           ".SH ENVIRONMENT\n.TP\n.B KINVORA_COM\\fIN\\fR\nThe device of port number N, over any mapping.\n"
           ".SH EXIT STATUS\n0 done; 1 the board conversation failed (\"error n. CODE: cause\" on stderr); "
           "2 usage or argument error; 3 the port could not be opened.\n"
           ".SH EXAMPLES\n.nf\n"
           "kinvora\\-cli map 1 /dev/serial/by\\-id/usb\\-FTDI_FT232R_USB_UART_A50285BI\\-if00\\-port0\n"
           "kinvora\\-cli \\-\\-port 1 reset232 A\n"
           "kinvora\\-cli \\-\\-port 1 \\-\\-json stepper ReadPosition A\n"
           ".fi\n"
           ".SH SEE ALSO\n.BR kinvora-sim (1),\n.BR Kinvora (1)\n";
    return 0;
}

}  // namespace kinvora::cli
