// The gateway's messages as either side reads them: any bytes on the socket
// are cut into bodies and read field by field without reading out of bounds
// or growing without limit.
#include <cstddef>
#include <cstdint>

#include "GatewayWire.h"

using namespace kinvora::link::wire;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Splitter splitter;
    // Fed in two pieces, as a socket may deliver them.
    const size_t half = size / 2;
    splitter.feed(reinterpret_cast<const char*>(data), half);
    for (int round = 0; round < 2; ++round) {
        while (auto body = splitter.next()) {
            Reader r(*body);
            switch (r.kind()) {
                case Kind::Result: {
                    Outcome o;
                    decode(r, o);
                    break;
                }
                case Kind::Hello: r.text(); r.u32(); r.text(); break;
                case Kind::Send: r.u32(); r.text(); r.u8(); r.f32(); break;
                case Kind::Traffic: r.u32(); r.text(); r.text(); r.text(); break;
                case Kind::Failure: r.u32(); r.i32(); r.text(); r.text(); break;
                case Kind::Progress: r.u32(); r.f32(); r.f32(); r.f32(); break;
                default: r.u32(); break;
            }
            r.complete();
        }
        if (splitter.bad()) break;
        splitter.feed(reinterpret_cast<const char*>(data) + half, size - half);
    }
    return 0;
}
