/*
 * Encodes and decodes the gateway's length-prefixed messages. A Writer starts with the kind byte
 * and appends big-endian fields, and message() puts the body's length in front. On the receiving
 * side a Splitter gathers stream bytes and cuts off whole bodies, and a Reader walks one body
 * field by field. Once a Reader overruns, it stays failed. encode and decode write and read an
 * Outcome's fields in one fixed order, which both sides must keep.
 */
#include "GatewayWire.h"

#include <bit>
#include <limits>

namespace kinvora::link::wire {

Writer& Writer::u8(uint8_t v) {
    body_ += static_cast<char>(v);
    return *this;
}

Writer& Writer::u32(uint32_t v) {
    // Most significant byte first: 0x01020304 goes out as 01 02 03 04.
    for (int shift = 24; shift >= 0; shift -= 8) body_ += static_cast<char>((v >> shift) & 0xFF);
    return *this;
}

Writer& Writer::f32(float v) { return u32(std::bit_cast<uint32_t>(v)); }

Writer& Writer::text(const std::string& v) {
    u32(static_cast<uint32_t>(v.size()));
    body_ += v;
    return *this;
}

std::string Writer::message() const {
    std::string out;
    const auto n = static_cast<uint32_t>(body_.size());
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((n >> shift) & 0xFF);
    return out + body_;
}

bool Reader::take(std::size_t n) {
    // at_ never passes body_.size(), so the subtraction cannot wrap. The failure sticks, so every
    // later read also fails and returns zero.
    if (!ok_ || body_.size() - at_ < n) {
        ok_ = false;
        return false;
    }
    return true;
}

Kind Reader::kind() { return static_cast<Kind>(u8()); }

uint8_t Reader::u8() {
    if (!take(1)) return 0;
    return static_cast<uint8_t>(body_[at_++]);
}

uint32_t Reader::u32() {
    if (!take(4)) return 0;
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(body_[at_++]);
    return v;
}

float Reader::f32() { return std::bit_cast<float>(u32()); }

std::string Reader::text() {
    const uint32_t n = u32();
    // A length past the remaining bytes fails here and yields empty text without moving at_.
    if (!take(n)) return {};
    std::string v = body_.substr(at_, n);
    at_ += n;
    return v;
}

std::optional<std::string> Splitter::next() {
    if (bad_ || pending_.size() - head_ < 4) return std::nullopt;
    uint32_t n = 0;
    for (int i = 0; i < 4; ++i) n = (n << 8) | static_cast<unsigned char>(pending_[head_ + i]);
    // Every body holds at least its kind byte, so a zero length can only be a fault.
    if (n == 0 || n > kLongestBody) {
        bad_ = true;
        return std::nullopt;
    }
    // Partial body: head_ stays put, so the next call reads the same prefix again once more bytes
    // are fed.
    if (pending_.size() - head_ - 4 < n) return std::nullopt;
    std::string body = pending_.substr(head_ + 4, n);
    head_ += 4 + n;
    // Drop what was read once it is most of the buffer, so it does not grow.
    if (head_ > pending_.size() / 2) {
        pending_.erase(0, head_);
        head_ = 0;
    }
    return body;
}

std::string encode(const Outcome& o) {
    Writer w(Kind::Result);
    // The field order must match decode exactly.
    w.u32(o.seq).i32(o.code).text(o.answer).u32(static_cast<uint32_t>(o.traffic.size()));
    for (const auto& [request, answer] : o.traffic) w.text(request).text(answer);
    w.u32(static_cast<uint32_t>(o.netList.size()));
    for (const auto& value : o.netList) w.text(value);
    return w.f32(o.seconds).message();
}

bool decode(Reader& r, Outcome& o) {
    o.seq = r.u32();
    o.code = r.i32();
    o.answer = r.text();
    // Each pair takes at least 8 bytes, so a count beyond the body is caught
    // by the reads before it can grow the list far.
    for (uint32_t n = r.u32(); n > 0 && r.ok(); --n) {
        std::string request = r.text();
        std::string answer = r.text();
        o.traffic.emplace_back(std::move(request), std::move(answer));
    }
    for (uint32_t n = r.u32(); n > 0 && r.ok(); --n) o.netList.push_back(r.text());
    o.seconds = r.f32();
    // Trailing bytes make the body malformed even when every read succeeded.
    return r.complete();
}

}  // namespace kinvora::link::wire
