#pragma once
// A board that answers each command with the text the test gave it (else the
// bare echo), alone on a chain at address A: for the reading rules of answers.
#include <map>
#include <string>

#include "SimFixture.h"

namespace kinvora::test {

class ScriptedBoard : public sim::Board {
public:
    ScriptedBoard() : Board("SCRIPT") {}
    std::string handle(char command, const std::string&, sim::SimTime) override {
        auto it = answers.find(command);
        return it == answers.end() ? std::string() : it->second;
    }
    std::map<char, std::string> answers;
};

class ScriptedBoardTest : public SimTest {
protected:
    void SetUp() override {
        auto net = std::make_unique<sim::Net>(sim::Wiring::RS232);
        net->addBoard(std::make_unique<ScriptedBoard>());
        startNet(std::move(net));
    }
    // From now on the board answers `command` with `text`.
    void answer(char command, const std::string& text) {
        sim->withNet([=](sim::Net& n) {
            static_cast<ScriptedBoard*>(n.boards()[0].get())->answers[command] = text;
            return std::string();
        });
    }
};

}  // namespace kinvora::test
