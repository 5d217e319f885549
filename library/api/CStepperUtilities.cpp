// CStepper: local helpers on port values and step resolutions; they never
// talk to a board.
#include <string>

#include "CStepperSupport.h"
#include "kinvora/CStepper.h"

namespace kinvora {

using namespace stepper;

namespace {
constexpr int kLastPortBit = 4;
}  // namespace

std::string CStepper::GetBinaryString(const int16_t& intDecimalValue) {
    if (exportMode()) return {};
    std::string text;
    // Only bits 7 down to 0 are read, so 421 (0x1A5) gives the same text as 165 (0xA5).
    for (int bit = 7; bit >= 0; --bit) {
        text += ((intDecimalValue >> bit) & 1) ? '1' : '0';
        if (bit == 4 || bit == 0) text += ' ';
    }
    return text;
}

bool CStepper::GetBit(int16_t intPortStatus, int16_t intBit) {
    if (intBit < 0 || intBit > kLastPortBit) return false;
    // Masking with kKroPortMask first means only bits 0 to 4 are ever read.
    return ((intPortStatus & kKroPortMask) >> intBit) & 1;
}

int16_t CStepper::SetBit(const int16_t& intBitStatus, int16_t intBit, int16_t intMaskPort) {
    const int16_t port = static_cast<int16_t>(intBitStatus & kKroPortMask);
    if (intBit < 0 || intBit > kLastPortBit) return port;
    const int16_t mask = static_cast<int16_t>(1 << intBit);
    // A masked bit leaves the trimmed port as it was; for example, intBit 2 with intMaskPort 4
    // returns the port unchanged.
    if (intMaskPort & mask) return port;
    // A nonzero intBitStatus sets the bit and zero clears it; for example, 5 with intBit 1 gives 5
    // | 2 = 7.
    return static_cast<int16_t>(intBitStatus != 0 ? (port | mask) : (port & ~mask));
}

int16_t CStepper::GetDecValueByStepResolution(int32_t intResolution) {
    // Micro-steps per full step, in StepSizeEnum order.
    static constexpr int16_t kDivisors[] = {1, 2, 4, 8, 16, 32, 64, 128, 256, 5, 10, 25, 50, 125, 250};
    // The bounds test keeps the index inside kDivisors; for example, 4 gives 16.
    if (intResolution < eFull_Step || intResolution > e250_Step) return -1;
    return kDivisors[intResolution];
}

}  // namespace kinvora
