// The simulated line: what comes back for what the host sends.
#include <gtest/gtest.h>

#include "Boards.h"
#include "Net.h"

using namespace kinvora::sim;

namespace {

// Sends the bytes at time 0 and joins every outgoing piece in order.
std::string feed(Net& net, const std::string& bytes) {
    std::vector<Outgoing> out;
    net.receive(bytes, 0.0, out);
    std::string all;
    for (auto& o : out) all += o.bytes;
    return all;
}

// Adds one PlainBoard for each character of addresses, with that character as its address.
std::unique_ptr<Net> plainNet(Wiring wiring, const std::string& addresses) {
    auto net = std::make_unique<Net>(wiring);
    for (char a : addresses) net->addBoard(std::make_unique<PlainBoard>("PLAIN"), a);
    return net;
}

}  // namespace

// On the chain, frames pass through and come back even though no board has the address A.
TEST(SimNet, ChainEchoesEveryFrameEvenWithoutABoard) {
    auto net = plainNet(Wiring::RS232, "xx");
    EXPECT_EQ(feed(*net, "AV 1000\n"), "AV 1000\n");
    EXPECT_EQ(feed(*net, "Q@ \n"), "Q@ \n");
}

// On multi-drop, only a board that holds the frame's address answers. B has no board, so nothing
// comes back.
TEST(SimNet, MultidropAnswersOnlyForAPresentAddress) {
    auto net = plainNet(Wiring::RS485, "Ac");
    EXPECT_EQ(feed(*net, "cx \n"), "cx \n");
    EXPECT_EQ(feed(*net, "Bx \n"), "");
}

// After the reset byte, 'a' passes through three boards and comes back as 'd', and the third board
// holds 'c'.
TEST(SimNet, ChainResetHandsOutAddresses) {
    auto net = plainNet(Wiring::RS232, "xxx");
    EXPECT_EQ(feed(*net, "\x03"), "");
    EXPECT_EQ(feed(*net, "\na"), "\nd");
    EXPECT_EQ(net->boards()[2]->address(), 'c');
}

// The resync sequence drops the unfinished "Ax" without a reply, and the next whole frame is
// answered.
TEST(SimNet, ResyncDropsAHalfReceivedFrame) {
    auto net = plainNet(Wiring::RS485, "A");
    EXPECT_EQ(feed(*net, "Ax"), "");
    EXPECT_EQ(feed(*net, "\x11\r \n"), "");
    EXPECT_EQ(feed(*net, "Ax \n"), "Ax \n");
}

// junk puts "#?" before the reply, no-lf drops the final newline, and no-echo sends only "?\n".
TEST(SimNet, FaultsShapeTheReply) {
    struct Case { const char* fault; const char* reply; } cases[] = {
        {"fault junk on", "#?AV 1\n"},
        {"fault no-lf on", "AV 1"},
        {"fault no-echo on", "?\n"},
    };
    for (const auto& c : cases) {
        auto net = plainNet(Wiring::RS232, "x");
        EXPECT_EQ(net->control(c.fault, 0), "");
        EXPECT_EQ(feed(*net, "AV 1\n"), c.reply) << c.fault;
    }
}

// The 3 MiB flood with no newline gets no answer on multi-drop, even once it ends, yet the next
// frame is answered normally.
TEST(SimNet, AFrameThatNeverEndsIsDropped) {
    // A multi-drop board keeps no more than a bounded part of it.
    auto net = plainNet(Wiring::RS485, "A");
    EXPECT_EQ(feed(*net, std::string(3u << 20, 'Q')), "");
    EXPECT_EQ(feed(*net, "\n"), "");
    EXPECT_EQ(feed(*net, "AV 1\n"), "AV 1\n");
    // A chain passes the flood on as it comes, and takes the next frame.
    auto chain = plainNet(Wiring::RS232, "x");
    EXPECT_EQ(feed(*chain, std::string(3u << 20, 'Q')).size(), 3u << 20);
    EXPECT_EQ(feed(*chain, "\n"), "\n");
    EXPECT_EQ(feed(*chain, "AV 1\n"), "AV 1\n");
}
