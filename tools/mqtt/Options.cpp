/*
 * Builds Options from two sources of key and text pairs: getopt_long over a table made from
 * optionRows(), and readConfig() over the file named by --config, which uses the same keys.
 * apply() turns each pair into a field. File pairs are applied first and command-line pairs
 * second, so the command line overwrites. parseOptions then checks what is required and fills in
 * the broker port and client id defaults. The one row table drives getopt, config key checks,
 * switch detection and printHelp, so a new option needs a row there and a branch in apply().
 */
#include "Options.h"

#include <getopt.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <iomanip>
#include <map>
#include <set>

namespace kinvora::mqtt {

namespace {

// Each option once: its name (also the config file's key), whether it takes a value, and its help line.
struct OptionRow {
    const char* name;
    // A null here makes a switch: getopt takes no value for it, a config line may give just its
    // name, and apply() receives "true".
    const char* value;  // what its value is, as --help names it; null for a switch
    const char* help;
};

// The order of the rows is the order --help prints them.
const std::vector<OptionRow>& optionRows() {
    static const std::vector<OptionRow> rows = {
        {"device", "PATH", "serial device, tcp://HOST:PORT or rfc2217://HOST:PORT"},
        {"port", "N", "port number COM N instead of --device (see kinvora-cli ports)"},
        {"settings", "TEXT", "line settings, default 9600,n,8,1"},
        {"broker", "HOST[:PORT]", "MQTT broker, default localhost:1883 (8883 with TLS)"},
        {"line", "NAME", "this line's name in the topics kinvora/NAME/..."},
        {"watch", "WATCH", "ADDRESS[:MODEL][@HZ]=QUANTITY[,QUANTITY...]; repeatable"},
        {"rate", "HZ", "polls per second of each board, default 2 (at most 1000)"},
        {"refresh", "SECONDS", "publish every value again this often, default 60 (0: never)"},
        {"allow-commands", nullptr, "run the board methods sent to kinvora/NAME/ADDRESS/cmd/METHOD"},
        {"qos", "0|1|2", "quality of service of the values, default 0"},
        {"retain", nullptr, "publish the values retained"},
        {"client-id", "ID", "MQTT client id, default kinvora-mqtt-NAME"},
        {"username", "NAME", "broker user"},
        {"password", "TEXT", "broker password (better in the config file: others can read the command line)"},
        {"cafile", "FILE", "TLS: CA certificate(s) of the broker"},
        {"capath", "DIR", "TLS: folder of CA certificates"},
        {"certfile", "FILE", "TLS: this client's certificate"},
        {"keyfile", "FILE", "TLS: this client's key"},
        {"tls-insecure", nullptr, "TLS: do not check the broker's host name"},
        {"keepalive", "SECONDS", "MQTT keep-alive, default 60"},
        {"config", "FILE", "read settings from FILE first (key = value lines)"},
        {"help", nullptr, "this text"},
        {"version", nullptr, "the version"},
    };
    return rows;
}

// Only readConfig calls this, after the key is known, to decide whether a bare key is allowed.
bool isFlag(const std::string& name) {
    for (const auto& r : optionRows())
        if (name == r.name) return r.value == nullptr;
    return false;
}

// Accepts texts like "2.5" or "1e2". It rejects trailing text ("2hz"), a leading '+' or space,
// negatives, and nan or inf. zeroAllowed is for --refresh, where 0 means never.
double positiveNumber(const std::string& key, const std::string& text, bool zeroAllowed) {
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v) || v < 0 || (!zeroAllowed && v == 0))
        throw OptionError("--" + key + ": '" + text + "' is not a number " + (zeroAllowed ? "of 0 or more" : "above 0"));
    return v;
}

// The whole text must be the number and lie within [low, high]: a keepalive of "4" fails its range
// of 5 to 65535.
int wholeNumber(const std::string& key, const std::string& text, int low, int high) {
    int v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < low || v > high)
        throw OptionError("--" + key + ": '" + text + "' is not a whole number from " + std::to_string(low) + " to " +
                          std::to_string(high));
    return v;
}

// The spellings are case-sensitive, so "True" is refused. A command-line switch always arrives as
// "true".
bool flagValue(const std::string& key, const std::string& text) {
    if (text == "true" || text == "yes" || text == "1" || text == "on") return true;
    if (text == "false" || text == "no" || text == "0" || text == "off") return false;
    throw OptionError(key + ": '" + text + "' is not true or false");
}

// Carriage returns are stripped too, so files with CRLF line endings read the same. A line of only
// blanks gives an empty string.
std::string trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

using Settings = std::vector<std::pair<std::string, std::string>>;

Settings readConfig(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw OptionError("--config: cannot read " + path);
    Settings out;
    std::string text;
    // n counts every line from 1, skipped ones included, so error messages point at the right
    // line.
    for (int n = 1; std::getline(in, text); ++n) {
        text = trim(text);
        // A '#' starts a comment only as the first character after trimming.
        if (text.empty() || text[0] == '#') continue;
        const auto eq = text.find('=');
        // Without '=' the whole line is the key.
        const std::string key = trim(text.substr(0, eq));
        const std::string value = eq == std::string::npos ? "" : trim(text.substr(eq + 1));
        bool known = false;
        for (const auto& r : optionRows()) known = known || key == r.name;
        // A file cannot name another config file, ask for help or ask for the version.
        if (!known || key == "config" || key == "help" || key == "version")
            throw OptionError(path + ":" + std::to_string(n) + ": unknown setting '" + key + "'");
        // A bare switch name means true ("retain" alone); a bare name that takes a value ("rate")
        // is refused.
        if (eq == std::string::npos && !isFlag(key))
            throw OptionError(path + ":" + std::to_string(n) + ": write " + key + " = VALUE");
        out.emplace_back(key, eq == std::string::npos ? "true" : value);
    }
    return out;
}

// Only names from optionRows() reach here; "config" is taken out earlier and never arrives.
void apply(Options& o, const std::string& key, const std::string& value) {
    if (key == "device") o.device = value;
    else if (key == "port") o.comPort = wholeNumber(key, value, 1, 32767);
    else if (key == "settings") o.settings = value;
    else if (key == "broker") {
        // The last colon separates the port unless a ']' follows it. "broker.lan:1884" gives host
        // broker.lan and port 1884. "[::1]" has its colons inside the brackets, so all of it is
        // the host with port 0. "[::1]:1884" gives host "[::1]" and port 1884.
        const auto colon = value.rfind(':');
        if (colon != std::string::npos && value.find(']', colon) == std::string::npos) {
            o.broker.host = value.substr(0, colon);
            o.broker.port = wholeNumber(key, value.substr(colon + 1), 1, 65535);
        } else {
            o.broker.host = value;
            // Port 0 is replaced at the end of parseOptions, once it is known whether TLS is set.
            o.broker.port = 0;  // the default of plain or TLS, settled at the end
        }
        // Catches values such as ":1883".
        if (o.broker.host.empty()) throw OptionError("--broker: no host in '" + value + "'");
    } else if (key == "line") o.line = value;
    else if (key == "watch") {
        try {
            // parseWatch throws invalid_argument; it is rethrown so that callers need to catch
            // only OptionError.
            o.watches.push_back(parseWatch(value));
        } catch (const std::invalid_argument& e) {
            throw OptionError(e.what());
        }
    } else if (key == "rate") {
        o.rateHz = positiveNumber(key, value, false);
        if (o.rateHz > 1000) throw OptionError("--rate: at most 1000 polls per second, not " + value);
    } else if (key == "refresh") o.refreshSeconds = positiveNumber(key, value, true);
    else if (key == "allow-commands") o.allowCommands = flagValue(key, value);
    else if (key == "qos") o.qos = wholeNumber(key, value, 0, 2);
    else if (key == "retain") o.retain = flagValue(key, value);
    else if (key == "client-id") o.broker.clientId = value;
    else if (key == "username") o.broker.username = value;
    else if (key == "password") o.broker.password = value;
    else if (key == "cafile") o.broker.cafile = value;
    else if (key == "capath") o.broker.capath = value;
    else if (key == "certfile") o.broker.certfile = value;
    else if (key == "keyfile") o.broker.keyfile = value;
    else if (key == "tls-insecure") o.broker.tlsInsecure = flagValue(key, value);
    else if (key == "keepalive") o.broker.keepalive = wholeNumber(key, value, 5, 65535);
    else if (key == "help") o.help = true;
    else if (key == "version") o.version = true;
}

}  // namespace

std::string lineTopic(const Options& o) { return "kinvora/" + o.line; }

Options parseOptions(int argc, char** argv) {
    std::vector<option> longOptions;
    for (const auto& r : optionRows())
        longOptions.push_back({r.name, r.value ? required_argument : no_argument, nullptr, 0});
    // getopt_long needs an all-null row to end the table.
    longOptions.push_back({nullptr, 0, nullptr, 0});

    Settings given;
    std::string config;
    // 0 makes glibc's getopt start over completely, not just rewind.
    optind = 0;  // a fresh scan, also when called again (tests)
    // Keeps getopt from printing its own messages; the errors are thrown below instead.
    opterr = 0;
    for (;;) {
        int index = -1;
        // "+": stop at the first word that is no option; ":": a missing value is told apart.
        const int c = ::getopt_long(argc, argv, "+:", longOptions.data(), &index);
        if (c == -1) break;
        // The argv word just consumed, used only to name it in an error message.
        const std::string word = optind > 0 && optind <= argc ? argv[optind - 1] : "";
        if (c == ':') throw OptionError("option needs a value: " + word);
        // The table has null flags and val 0, so a known long option returns 0 and sets index;
        // there are no short options, so any other return is an unknown option.
        if (c != 0 || index < 0) throw OptionError("unknown option " + word);
        const std::string name = longOptions[index].name;
        // A switch gets the same "true" as a bare switch in the file, so apply() treats both
        // alike.
        const std::string value = optarg ? optarg : "true";
        // Kept aside and read before any other pair, so the command line wins wherever --config
        // stands on it.
        if (name == "config") config = value;
        else given.emplace_back(name, value);
    }
    // "+" stopped the scan at the first word that is not an option, and nothing may follow the
    // options.
    if (optind < argc) throw OptionError(std::string("unexpected argument '") + argv[optind] + "'");

    Options o;
    bool fileWatches = false;
    if (!config.empty())
        for (const auto& [key, value] : readConfig(config)) {
            apply(o, key, value);
            fileWatches = fileWatches || key == "watch";
        }
    bool lineWatches = false;
    for (const auto& [key, value] : given) {
        // The first command-line --watch drops the file's watches, and later ones append. If the
        // file watches A and B and the command line gives --watch C=... --watch D=..., only C and
        // D remain.
        if (key == "watch" && !lineWatches && fileWatches) o.watches.clear();
        lineWatches = lineWatches || key == "watch";
        apply(o, key, value);
    }
    // --help and --version skip the checks below, so they work without a device or line.
    if (o.help || o.version) return o;

    if (o.device.empty() && o.comPort == 0) throw OptionError("name the line's device: --device PATH (or --port N)");
    if (o.line.empty()) throw OptionError("name the line: --line NAME (it becomes the topic level kinvora/NAME)");
    // The line is a single topic level; a separator or wildcard would change which topics it
    // names.
    if (o.line.find_first_of("/+#") != std::string::npos)
        throw OptionError("--line '" + o.line + "': a topic level has no '/', '+' or '#'");
    if (o.watches.empty())
        throw OptionError("nothing to watch: add --watch ADDRESS=QUANTITY[,QUANTITY...], e.g. --watch A=position,moving");
    // insert's second is false for an address already seen.
    std::set<std::string> addresses;
    for (const auto& w : o.watches)
        if (!addresses.insert(w.address).second)
            throw OptionError("board " + w.address + " is watched twice: name all its quantities in one --watch");
    const bool tls = !o.broker.cafile.empty() || !o.broker.capath.empty();
    // Only now is it known whether TLS is set: with a CA file the default port is 8883, otherwise
    // 1883.
    if (o.broker.port == 0) o.broker.port = tls ? 8883 : 1883;
    if (o.broker.clientId.empty()) o.broker.clientId = "kinvora-mqtt-" + o.line;
    return o;
}

void printHelp(std::ostream& out) {
    out << "usage: kinvora-mqtt --device PATH --broker HOST[:PORT] --line NAME\n"
           "                    --watch ADDRESS[:MODEL][@HZ]=QUANTITY[,QUANTITY...] [--watch ...]\n"
           "                    [--rate HZ] [--allow-commands] [OPTIONS...]\n"
           "Publishes the watched quantities of the boards on one line to an MQTT broker,\n"
           "each on kinvora/NAME/ADDRESS/QUANTITY when it changes, as {\"value\": ..., \"time\": ...};\n"
           "runs in the foreground until SIGTERM or SIGINT.\n\noptions:\n";
    for (const auto& r : optionRows()) {
        const std::string option = std::string("--") + r.name + (r.value ? std::string(" ") + r.value : "");
        // The option text is padded to 24 columns so the help texts line up.
        out << "  " << std::left << std::setw(24) << option << ' ' << r.help << '\n';
    }
    out << "\nMODEL (KRO, VAKT, RUNA, DOMA) picks the reads that differ between models;\n"
           "without one a stepper is read as a KRO. @HZ: this board's own poll rate.\n"
           "\nquantities:\n";
    std::set<std::string> shown;
    for (const auto& q : quantities()) {
        // Only the first row of each name is printed, so its description is the one shown; later
        // rows of the same name are never printed.
        if (!shown.insert(q.name).second) continue;
        std::string kinds;
        // Asks findQuantity for each named model: "enable" gives "KRO,VAKT", "input" gives
        // "RUNA,DOMA".
        for (Model m : {Model::KRO, Model::VAKT, Model::RUNA, Model::DOMA})
            if (findQuantity(q.name, m)) kinds += std::string(kinds.empty() ? "" : ",") + modelName(m);
        out << "  " << std::left << std::setw(16) << q.name << ' ' << q.what << " [" << kinds << "]\n";
    }
    out << "\ntopics (retained): kinvora/NAME/status online|offline (the will),\n"
           "  kinvora/NAME/device open|closed: WHY, kinvora/NAME/ADDRESS/status ok|no answer\n"
           "commands (with --allow-commands): kinvora/NAME/ADDRESS/cmd/METHOD with a JSON object of\n"
           "  the method's arguments by name (kinvora-cli help METHOD); the answer comes on\n"
           "  .../cmd/METHOD/result, and on the MQTT 5 response topic when one is given\n"
           "exit codes: 0 stopped by a signal, 2 usage or setting error\n";
}

}  // namespace kinvora::mqtt
