#pragma once
// A simulated net on a pseudo-terminal, served by a thread of the test and
// reached by the library as port 1.
#include <stdlib.h>

#include <memory>
#include <string>

#include "Server.h"

namespace kinvora::test {

// Starts `server` on its own thread and makes it port 1 of the library.
inline std::unique_ptr<sim::Server> startOnCom1(std::unique_ptr<sim::Server> server) {
    ::setenv("KINVORA_COM1", server->slavePath().c_str(), 1);
    server->start();
    return server;
}

inline std::unique_ptr<sim::Server> startSim(const sim::ServerOptions& options) {
    return startOnCom1(std::make_unique<sim::Server>(options));
}

// Starts a server around a net the test built itself.
inline std::unique_ptr<sim::Server> startSim(std::unique_ptr<sim::Net> net) {
    return startOnCom1(std::make_unique<sim::Server>(std::move(net)));
}

inline sim::ServerOptions chain(const std::string& boards) {
    sim::ServerOptions o;
    o.wiring = sim::Wiring::RS232;
    o.boards = boards;
    return o;
}

inline sim::ServerOptions multidrop(const std::string& boards) {
    sim::ServerOptions o;
    o.wiring = sim::Wiring::RS485;
    o.boards = boards;
    return o;
}

}  // namespace kinvora::test
