#pragma once
// The bridge's settings: from an optional config file (`key = value` lines,
// keys named as the long options), then the command line, which wins. A
// --watch on the command line replaces the file's watch list.
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "MqttClient.h"
#include "Quantities.h"

namespace kinvora::mqtt {

struct Options {
    std::string device;        // a device path, tcp://HOST:PORT or rfc2217://HOST:PORT
    int comPort = 0;           // or a port number COM n (when no device is named)
    std::string settings = "9600,n,8,1";
    std::string line;          // the topic level of this line
    std::vector<Watch> watches;
    double rateHz = 2;         // polls per second of each board without its own rate
    double refreshSeconds = 60;  // every value is published again this often; 0 never
    bool allowCommands = false;
    int qos = 0;               // of the values
    bool retain = false;       // values retained
    BrokerOptions broker;
    bool help = false, version = false;
};

// A setting that cannot be used; the text says which and what to write.
struct OptionError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads the command line (and the config file it names). Throws OptionError.
Options parseOptions(int argc, char** argv);

void printHelp(std::ostream& out);

// The topic of the bridge's own status, and the root of its line.
std::string lineTopic(const Options& o);

}  // namespace kinvora::mqtt
