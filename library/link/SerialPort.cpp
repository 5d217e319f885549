/*
 * Opens and drives one serial line. The line is either a local terminal device set up with
 * termios, or a line object (gateway or network) that handles every call itself. parsePortSettings
 * checks the "baud,parity,bits,stop" text before open uses it. open chooses the carrier from the
 * device name. Local reads go through buffer_, with head_ marking the first unread byte. Write or
 * read errors that mean the device is gone call vanish, which closes the port and then notifies
 * the lost-port handler.
 */
#include "SerialPort.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "DeviceErrors.h"
#include "GatewayLine.h"
#include "SocketLine.h"
#include "Wait.h"
#include "kinvora/Error.h"

namespace kinvora::link {

namespace {

Error serviceError(int32_t number, const std::string& text) { return Error(number, "", text); }

// B0 marks an unsupported rate, such as 14400; the parser rejects settings on that mark.
speed_t baudConstant(int baud) {
    switch (baud) {
        case 300: return B300;
        case 600: return B600;
        case 1200: return B1200;
        case 2400: return B2400;
        case 4800: return B4800;
        case 9600: return B9600;
        case 19200: return B19200;
        case 38400: return B38400;
        case 57600: return B57600;
        case 115200: return B115200;
        case 230400: return B230400;
        default: return B0;
    }
}

bool parseInt(const std::string& s, int& out) {
    // At most nine digits keeps the value below 10^9, so the int cannot overflow.
    if (s.empty() || s.size() > 9) return false;
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    out = v;
    return true;
}

// Only spaces are trimmed, not tabs.
std::string trim(const std::string& s) {
    auto b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

}  // namespace

// "9600,N,8,1" gives baud 9600, parity 'n', 8 data bits and 1 stop bit. "9600,n,8" stops at three
// fields, and a fifth comma throws before the field is stored. Empty text is one empty field and
// is rejected too.
PortSettings parsePortSettings(const std::string& text) {
    const Error bad = serviceError(serial_error::kInvalidSettings, "Invalid property value");
    std::string fields[4];
    std::size_t n = 0, start = 0;
    while (true) {
        auto comma = text.find(',', start);
        if (n == 4) throw bad;
        fields[n++] = trim(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    if (n != 4) throw bad;
    PortSettings s;
    if (!parseInt(fields[0], s.baud) || baudConstant(s.baud) == B0) throw bad;
    if (fields[1].size() != 1) throw bad;
    s.parity = static_cast<char>(std::tolower(static_cast<unsigned char>(fields[1][0])));
    if (std::string("neoms").find(s.parity) == std::string::npos) throw bad;
    // Five to eight bits keeps the index into sizes in open between 0 and 3.
    if (!parseInt(fields[2], s.dataBits) || s.dataBits < 5 || s.dataBits > 8) throw bad;
    if (fields[3] == "1") s.stopBits = 1;
    else if (fields[3] == "2") s.stopBits = 2;
    else throw bad;
    return s;
}

// alive_ is cleared before closing, so an open still connecting a network line in another thread
// finds the port ended when its connect returns.
SerialPort::~SerialPort() {
    *alive_ = false;
    close();
}

void SerialPort::open(const std::string& device, const PortSettings& settings) {
    if (isOpen()) throw serviceError(serial_error::kPortAlreadyOpen, "Port already open");
    if (device.empty())
        throw serviceError(serial_error::kInvalidPortNumber,
                           "No device: the device path is empty; name the serial device to use, such as /dev/ttyUSB0.");
    if (isGatewayDevice(device)) {  // kinvora://: the line another program shares
        line_ = std::make_unique<GatewayLine>(device);
        return;
    }
    if (isRemoteDevice(device)) {  // tcp:// or rfc2217://
        // The flag is copied before the connect, which may take long, and is read only after it.
        const auto alive = alive_;
        auto line = openRemoteLine(device, settings);
        // Another thread may have ended or opened this port meanwhile.
        if (!*alive)
            throw serviceError(serial_error::kPortNotOpen, "Port closed: the port ended while " + device + " opened");
        if (isOpen()) throw serviceError(serial_error::kPortAlreadyOpen, "Port already open");
        line_ = std::move(line);
        return;
    }
    // O_NONBLOCK keeps open from waiting on modem lines and keeps reads from blocking; O_NOCTTY
    // keeps the device from becoming the controlling terminal.
    int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        // EBUSY is what the TIOCEXCL set by another holder gives.
        if (err == EBUSY) throw serviceError(serial_error::kPortInUse, inUseText(device));
        if (err == EACCES || err == EPERM)
            throw serviceError(serial_error::kInvalidPortNumber, permissionDeniedText(device));
        throw serviceError(serial_error::kInvalidPortNumber, cannotOpenText(device, err));
    }
    // Exclusive, as a serial port is on other systems: flock also holds
    // against root, which ignores TIOCEXCL.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        throw serviceError(serial_error::kPortInUse, inUseText(device));
    }
    termios tio{};
    // A device that has no terminal attributes is no serial port.
    if (::tcgetattr(fd, &tio) != 0) {
        ::close(fd);
        throw serviceError(serial_error::kInvalidPortNumber, notSerialText(device));
    }
    ::cfmakeraw(&tio);
    // CLOCAL ignores the modem status lines, and CREAD turns the receiver on.
    tio.c_cflag |= CLOCAL | CREAD;
    // The old size, parity, stop and flow bits are cleared first, so nothing from the device's
    // earlier settings remains.
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    static const tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
    tio.c_cflag |= sizes[settings.dataBits - 5];
    switch (settings.parity) {
        case 'e': tio.c_cflag |= PARENB; break;
        case 'o': tio.c_cflag |= PARENB | PARODD; break;
        // CMSPAR fixes the parity bit: always 1 for mark, always 0 for space.
        case 'm': tio.c_cflag |= PARENB | PARODD | CMSPAR; break;
        case 's': tio.c_cflag |= PARENB | CMSPAR; break;
        default: break;
    }
    if (settings.stopBits == 2) tio.c_cflag |= CSTOPB;
    // Software flow control is off, so XON and XOFF bytes in binary replies arrive as data.
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    // With O_NONBLOCK, VMIN 1 makes "no data" EAGAIN and a 0-byte read a hang-up.
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    ::cfsetispeed(&tio, baudConstant(settings.baud));
    ::cfsetospeed(&tio, baudConstant(settings.baud));
    if (::tcsetattr(fd, TCSANOW, &tio) != 0) {
        ::close(fd);
        throw serviceError(serial_error::kInvalidSettings, "Settings not accepted by " + device);
    }
    ::ioctl(fd, TIOCEXCL);
    ::tcflush(fd, TCIOFLUSH);
    // fd_ is set only after every step has succeeded; each failing step closes its descriptor, so
    // a failed open leaves the port closed.
    fd_ = fd;
    device_ = device;
    buffer_.clear();
    head_ = 0;
}

void SerialPort::close() {
    // Releasing line_ first means close ends whichever carrier is in use.
    line_.reset();
    if (fd_ < 0) return;
    ::ioctl(fd_, TIOCNXCL);
    closeWatched(fd_);  // releases the flock too
    fd_ = -1;
    buffer_.clear();
    head_ = 0;
}

void SerialPort::vanish() {
    close();
    portLost(device_);  // after closing: the handler may open a port again
}

void SerialPort::clearInput() {
    if (line_) return line_->clearInput();
    // Bytes already buffered here are dropped as well as the driver's queue.
    buffer_.clear();
    head_ = 0;
    if (fd_ < 0) return;
    ::tcflush(fd_, TCIFLUSH);
}

void SerialPort::write(const std::string& text) {
    if (line_) return line_->write(text);
    std::size_t done = 0;
    // A lost device makes vanish set fd_ to -1, which ends the loop without raising; partial
    // writes resume at `done`.
    while (fd_ >= 0 && done < text.size()) {
        ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            // Waits up to a second for room in the output queue, then tries again.
            pollfd p{fd_, POLLOUT, 0};
            ::poll(&p, 1, 1000);
            if (p.revents & (POLLHUP | POLLERR)) vanish();
        } else if (n < 0 && (errno == EIO || errno == ENXIO || errno == ENODEV)) {
            vanish();
        } else {
            throw serviceError(serial_error::kWriteFailed, std::string("Write failed: ") + std::strerror(errno));
        }
    }
}

void SerialPort::fill() {
    char chunk[4096];
    ssize_t n = ::read(fd_, chunk, sizeof chunk);
    if (n > 0) {
        // The buffer is reset only once every byte has been consumed, so unread input is never
        // lost.
        if (head_ == buffer_.size()) { buffer_.clear(); head_ = 0; }
        buffer_.append(chunk, static_cast<std::size_t>(n));
    } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
        vanish();  // readable with no data, EIO, ENXIO: the device is gone
    }
}

// At most one read call, so the result may be 0 when nothing is waiting. With buffer "AB\rCD",
// head_ 0, stop '\r' and max 10: n is 5, the stop sits at 2, so n becomes 3, "AB\r" is appended,
// and head_ becomes 3.
std::size_t SerialPort::readUpTo(std::string& out, char stop, std::size_t max) {
    std::size_t n = 0;
    if (line_) {
        for (int c; n < max && (c = line_->readByte()) >= 0;) {
            out += static_cast<char>(c);
            ++n;
            if (static_cast<char>(c) == stop) break;
        }
        return n;
    }
    if (max == 0) return 0;
    if (head_ >= buffer_.size() && fd_ >= 0) fill();
    n = std::min(buffer_.size() - head_, max);
    const auto at = buffer_.find(stop, head_);
    if (at != std::string::npos && at < head_ + n) n = at - head_ + 1;
    out.append(buffer_, head_, n);
    head_ += n;
    return n;
}

int SerialPort::readByte() {
    if (line_) return line_->readByte();
    if (head_ >= buffer_.size() && fd_ >= 0) fill();
    if (head_ >= buffer_.size()) return -1;
    // The cast to unsigned char returns byte 0xFF as 255, kept apart from the -1 that means
    // nothing is waiting.
    return static_cast<unsigned char>(buffer_[head_++]);
}

}  // namespace kinvora::link
