#pragma once
// The raw operations the serial link needs from whatever carries the line:
// a local serial device, a port served over the network, or a stand-in.
#include <string>

namespace kinvora::link {

class GatewayLine;

class RawLine {
public:
    virtual ~RawLine() = default;

    virtual bool isOpen() const = 0;
    // The descriptor to wait on for input; -1 when there is none.
    virtual int fd() const = 0;
    virtual void close() = 0;
    // Discards every received, unread byte.
    virtual void clearInput() = 0;
    // Sends the whole text; a line that is gone closes instead of raising.
    virtual void write(const std::string& text) = 0;
    // The next received byte, or -1 when nothing is waiting. Never blocks.
    virtual int readByte() = 0;
    // The gateway that runs whole transactions, when this line is shared
    // through one; such a line carries no bytes of its own.
    virtual GatewayLine* gateway() { return nullptr; }
};

}  // namespace kinvora::link
