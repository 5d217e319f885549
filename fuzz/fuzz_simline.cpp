// The simulator's line parser fed arbitrary bytes from the host: an RS232
// chain or an RS485 net of all four models, optionally with reply faults.
// Input: one byte picks the wiring and faults, one byte the chunk size in
// which the rest reaches the net (frames split across reads) and whether
// the line has a byte time, the rest is
// what the host sends. Nothing may crash, and what comes back stays bounded.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Server.h"

using namespace kinvora::sim;

namespace {
[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "simline fuzz: %s\n", what.c_str());
    std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    ServerOptions o;
    if (data[0] & 1) {
        o.wiring = Wiring::RS485;
        o.boards = "A=KRO,B=VAKT,c=RUNA,z=DOMA";
    } else {
        o.wiring = Wiring::RS232;
        o.boards = "KRO,VAKT,RUNA,DOMA";
    }
    o.faults.junk = data[0] & 2;
    o.faults.noLf = data[0] & 4;
    o.faults.noEcho = data[0] & 8;
    if (data[0] & 16) o.faults.hangupAfter = (data[0] >> 5);
    auto net = makeNet(o);
    // A chain paced like a 9600 baud line passes bytes on one board time apart.
    if (data[1] & 64) net->setByteTime(10.0 / 9600);
    const std::size_t chunk = 1 + data[1] % 64;
    const std::string host(reinterpret_cast<const char*>(data + 2), size - 2);
    std::vector<Outgoing> out;
    SimTime now = 1000.0;
    std::size_t back = 0;
    for (std::size_t at = 0; at < host.size(); at += chunk) {
        out.clear();
        net->receive(host.substr(at, chunk), now, out);
        for (const auto& o2 : out) {
            if (!std::isfinite(o2.at)) fail("reply time is not finite");
            back += o2.bytes.size();
        }
        now += 0.013;  // time moves on between reads, as motions and timers need
    }
    if (back > 4096 + 256 * host.size()) fail("replies out of all proportion: " + std::to_string(back) + " bytes");
    return 0;
}
