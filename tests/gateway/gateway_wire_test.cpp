// The gateway's messages: what goes in comes out, and a malformed or
// oversized message is caught instead of read as something else.
#include <gtest/gtest.h>

#include "GatewayWire.h"

using namespace kinvora::link::wire;

namespace {

// Gives every Outcome field a value a lossy encoding would change. answer is built with an
// explicit length of 5, so its embedded zero byte is kept. traffic has an empty pair, and netList
// has 58 entries with one filled.
Outcome sample() {
    Outcome o;
    o.seq = 0xDEADBEEF;
    o.code = -4;
    o.answer = std::string("\x03\x11\xff\0z", 5);
    o.traffic = {{"A x <LF>", "1234"}, {"", ""}};
    o.netList.assign(58, "");
    o.netList[2] = "PRESENT";
    // The float is compared with EXPECT_EQ below, so the encoding must keep it exactly.
    o.seconds = 11.62f;
    return o;
}

// Drops the four-byte length prefix, leaving what Splitter hands out as a body.
std::string bodyOf(const std::string& message) { return message.substr(4); }

}  // namespace

TEST(GatewayWire, OutcomeComesBackAsSent) {
    const Outcome sent = sample();
    Splitter s;
    const std::string message = encode(sent);
    // Byte by byte: a message split anywhere still arrives whole.
    std::optional<std::string> body;
    // The EXPECT_FALSE before each feed checks that no body appears before the last byte.
    for (char c : message) {
        EXPECT_FALSE(body);
        s.feed(&c, 1);
        body = s.next();
    }
    ASSERT_TRUE(body);
    Reader r(*body);
    ASSERT_EQ(r.kind(), Kind::Result);
    Outcome got;
    ASSERT_TRUE(decode(r, got));
    EXPECT_EQ(got.seq, sent.seq);
    EXPECT_EQ(got.code, sent.code);
    EXPECT_EQ(got.answer, sent.answer);
    EXPECT_EQ(got.traffic, sent.traffic);
    EXPECT_EQ(got.netList, sent.netList);
    EXPECT_EQ(got.seconds, sent.seconds);
}

TEST(GatewayWire, TwoMessagesInOneReadAreTwo) {
    Splitter s;
    // Watch has no fields and Reset485 one u32. Both messages are fed in a single call.
    const std::string both = Writer(Kind::Watch).message() + Writer(Kind::Reset485).u32(7).message();
    s.feed(both.data(), both.size());
    auto first = s.next(), second = s.next();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(Reader(*first).kind(), Kind::Watch);
    Reader r(*second);
    EXPECT_EQ(r.kind(), Kind::Reset485);
    EXPECT_EQ(r.u32(), 7u);
    EXPECT_TRUE(r.complete());
    EXPECT_FALSE(s.next());
}

// A zero length or one above the longest allowed marks the stream bad from the prefix alone. A
// prefix of exactly the longest length is accepted and only waits for its body.
TEST(GatewayWire, LengthsOutsideTheLimitsMarkTheStreamBad) {
    struct Case {
        const char* name;
        std::string prefix;
        bool bad;
    } cases[] = {
        {"empty body", std::string("\0\0\0\0", 4), true},
        {"one past the longest", std::string("\0\x04\0\x01", 4), true},
        {"2^32 - 1", std::string("\xff\xff\xff\xff", 4), true},
        {"the longest, not yet arrived", std::string("\0\x04\0\0", 4), false},
    };
    for (const auto& c : cases) {
        Splitter s;
        s.feed(c.prefix.data(), c.prefix.size());
        EXPECT_FALSE(s.next()) << c.name;
        EXPECT_EQ(s.bad(), c.bad) << c.name;
    }
}

TEST(GatewayWire, ABodyCutShortOrWithBytesLeftIsNotComplete) {
    // full is an exact Send body. Every body below is read with the same calls in the same field
    // order, so complete() tells an exact fit from a shortfall or a surplus.
    const std::string full = bodyOf(Writer(Kind::Send).u32(1).text("A x \n").u8(1).f32(3).message());
    struct Case {
        const char* name;
        std::string body;
    } cases[] = {
        {"last byte missing", full.substr(0, full.size() - 1)},
        {"a byte too many", full + "!"},
        {"text longer than the body", bodyOf(Writer(Kind::Send).u32(1).u32(1000).message()) + "A x"},
    };
    // In the third case, the text length claims more bytes than remain, so the read runs out and
    // complete() must be false.
    for (const auto& c : cases) {
        Reader r(c.body);
        r.kind();
        r.u32();
        r.text();
        r.u8();
        r.f32();
        EXPECT_FALSE(r.complete()) << c.name;
    }
    Reader r(full);
    r.kind();
    r.u32();
    EXPECT_EQ(r.text(), "A x \n");
    r.u8();
    EXPECT_EQ(r.f32(), 3.0f);
    EXPECT_TRUE(r.complete());
}

TEST(GatewayWire, AHugeCountInAResultIsRejectedWithoutGrowing) {
    // Claims four thousand million exchanges in a body of a few bytes.
    const std::string body = bodyOf(Writer(Kind::Result).u32(1).i32(0).text("").u32(0xFFFFFFFF).message());
    Reader r(body);
    r.kind();
    Outcome o;
    // decode must refuse the count, and it may not grow traffic to match it.
    EXPECT_FALSE(decode(r, o));
    EXPECT_LE(o.traffic.size(), 1u);
}
