#pragma once
// The raw operations the serial link needs from whatever carries the line:
// a local serial device, a port served over the network, or a stand-in.
#include <string>

namespace kinvora::link {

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
};

}  // namespace kinvora::link
