#pragma once
// The messages between a program and kinvora-gateway, which shares one serial
// line among programs one whole transaction at a time. Each message is a
// 4-byte big-endian body length, then the body: one kind byte and its fields.
// Texts are a 4-byte length and the bytes, so frames travel unchanged, Ctrl-C,
// DC1 and 0xFF included. docs/gateway-protocol.md describes every message.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kinvora::link::wire {

// Raised when either side changes what a message means.
inline constexpr uint32_t kVersion = 1;
// Said first by both sides, so that a stray program on the socket is told apart.
inline constexpr const char* kMagic = "kinvora-gateway";
// Far above any frame and its answer (answers are bounded at 64 KiB): a longer
// body is a fault, and the peer that sent it is dropped.
inline constexpr std::size_t kLongestBody = 256 * 1024;

enum class Kind : uint8_t {
    // program to gateway
    Hello = 'H',        // magic, version, program name
    Send = 'S',         // seq, frame (LF included), wait answer (0/1), time-out (float bits)
    Reset232 = 'C',     // seq, first address
    Reset485 = 'R',     // seq
    Scan = 'N',         // seq
    StopScan = 'X',     // seq of the running scan or reset; no reply
    Watch = 'W',        // every exchange on the line from now on, as Traffic
    // gateway to program
    Welcome = 'h',      // version, client number, device
    Result = 'r',       // seq, code, answer, traffic pairs, net list values, seconds
    Failure = 'e',      // seq, number, source, description (a run-time error, or why we hang up)
    Progress = 'p',     // seq, min, max, value
    Traffic = 't',      // client number, program name, request, answer (escaped)
};

// One exchange as the traffic echo reports it: both texts already escaped.
using Exchange = std::pair<std::string, std::string>;

// What a run came to, for Kind::Result.
struct Outcome {
    uint32_t seq = 0;
    int32_t code = 0;
    std::string answer;                // SendCMD's answer; the RS232 reset's last address
    std::vector<Exchange> traffic;     // the routine's traffic echo, in order
    std::vector<std::string> netList;  // the scan's 58 values, or none
    float seconds = 0;                 // the scan's duration
};

// Builds one message.
class Writer {
public:
    explicit Writer(Kind kind) { body_ += static_cast<char>(kind); }
    Writer& u8(uint8_t v);
    Writer& u32(uint32_t v);
    Writer& i32(int32_t v) { return u32(static_cast<uint32_t>(v)); }
    Writer& f32(float v);
    Writer& text(const std::string& v);
    // The length prefix and the body, ready for the socket.
    std::string message() const;

private:
    std::string body_;
};

// Reads the fields of one body in order; any read past its end, or a length
// that does not fit, marks the body bad and yields zeros.
class Reader {
public:
    explicit Reader(std::string body) : body_(std::move(body)) {}
    Kind kind();
    uint8_t u8();
    uint32_t u32();
    int32_t i32() { return static_cast<int32_t>(u32()); }
    float f32();
    std::string text();
    // True while every read was in bounds.
    bool ok() const { return ok_; }
    // True when every read was in bounds and nothing is left over.
    bool complete() const { return ok_ && at_ == body_.size(); }

private:
    bool take(std::size_t n);
    std::string body_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

// Cuts a byte stream into bodies.
class Splitter {
public:
    void feed(const char* bytes, std::size_t n) { pending_.append(bytes, n); }
    // The next whole body, if one has arrived. Sets `bad` (and yields nothing
    // more) on an empty or oversized body.
    std::optional<std::string> next();
    bool bad() const { return bad_; }

private:
    std::string pending_;
    std::size_t head_ = 0;
    bool bad_ = false;
};

std::string encode(const Outcome& outcome);
// Reads a Result body after its kind byte; false when it is malformed.
bool decode(Reader& body, Outcome& outcome);

}  // namespace kinvora::link::wire
