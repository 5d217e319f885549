// kinvora-mqtt: the boards of one line on an MQTT broker.
//
// Exit codes: 0 stopped by SIGTERM or SIGINT; 2 usage or setting error;
// 3 the MQTT client could not be set up (TLS files).
#include <signal.h>
#include <stdlib.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <iostream>

#include "Bridge.h"
#include "Options.h"

int main(int argc, char** argv) {
    using namespace kinvora::mqtt;
    Options options;
    try {
        options = parseOptions(argc, argv);
    } catch (const OptionError& e) {
        std::cerr << "kinvora-mqtt: " << e.what() << "\n(kinvora-mqtt --help shows every option)\n";
        return 2;
    }
    if (options.help) {
        printHelp(std::cout);
        return 0;
    }
    if (options.version) {
        kinvora::Kinvora lib;
        std::cout << "kinvora-mqtt 1.1.0 (" << lib.Info_GetLibName() << ' ' << lib.Info_GetVersion() << ")\n";
        return 0;
    }
    // The device becomes port 1 of this process, as with kinvora-cli --device.
    if (!options.device.empty()) {
        ::setenv("KINVORA_COM1", options.device.c_str(), 1);
        options.comPort = 1;
    }

    // SIGTERM and SIGINT arrive as a readable descriptor the loop waits on.
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGTERM);
    sigaddset(&stops, SIGINT);
    sigprocmask(SIG_BLOCK, &stops, nullptr);
    const int stopFd = signalfd(-1, &stops, SFD_CLOEXEC | SFD_NONBLOCK);
    signal(SIGPIPE, SIG_IGN);

    try {
        MqttClient mqtt(options.broker, lineTopic(options) + "/status", "offline");
        kinvora::Kinvora lib;
        Bridge bridge(options, lib, mqtt);
        return bridge.run(stopFd);
    } catch (const std::runtime_error& e) {
        std::cerr << "kinvora-mqtt: " << e.what() << '\n';
        return 3;
    }
}
