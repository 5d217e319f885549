#pragma once
// A simulated net on a pseudo-terminal, served by a thread of the test, with
// a front object whose port 1 is that net.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "SimOnCom1.h"
#include "kinvora/Kinvora.h"

namespace kinvora::test {

// A front object connected to a fresh simulated net.
class SimTest : public ::testing::Test {
protected:
    void startNet(const sim::ServerOptions& options) {
        lib.reset();
        sim.reset();
        sim = startSim(options);
        lib = std::make_unique<Kinvora>();
        lib->setCOMPort(1);
        lib->setCOMPortOpen(true);
    }
    void startNet(std::unique_ptr<sim::Net> net) {
        lib.reset();
        sim.reset();
        sim = startSim(std::move(net));
        lib = std::make_unique<Kinvora>();
        lib->setCOMPort(1);
        lib->setCOMPortOpen(true);
    }
    void SetUp() override { startNet(chain("KRO,VAKT,RUNA,DOMA")); }
    void TearDown() override {
        lib.reset();
        sim.reset();
        setEventPump(nullptr);
    }

    // The bytes the host wrote since the last call, waiting up to 2 s for at
    // least `atLeast` of them to reach the simulator.
    std::string wire(std::size_t atLeast = 0) {
        std::string got;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        do {
            got += sim->withNet([](sim::Net& n) { return n.takeWire(); });
            if (got.size() >= atLeast) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        } while (std::chrono::steady_clock::now() < deadline);
        return got;
    }

    std::unique_ptr<sim::Server> sim;
    std::unique_ptr<Kinvora> lib;
};

}  // namespace kinvora::test
