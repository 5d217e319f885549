/*
 * Builds the source text and the argument errors that CStepper methods raise: the frame-text check
 * on an address, the range error numbered kErrorBase plus the argument's position, and the
 * board-type bounds test.
 */
#include "CStepperSupport.h"

#include <cmath>

namespace kinvora::stepper {

std::string source(const char* method) { return std::string("vukKROLib.") + method; }

void checkAddress(const char* method, int position, const std::string& strDevAddress) {
    commands::checkFrameText(source(method), position, "strDevAddress", strDevAddress);
}

void raiseRange(const char* method, int position, const char* name, const std::string& low,
                const std::string& high) {
    throw Error(kErrorBase + position, source(method), commands::rangeText(name, low, high));
}

void raiseBoardType(const char* method, int position) { raiseRange(method, position, "intBoardType", "0", "2"); }

void checkBoardType(const char* method, int32_t boardType, int position) {
    // Values below eBoard_KRO or above eBoard_VAKT_on_B raise before anything is sent, and the
    // error text gives the range as 0 to 2.
    if (boardType < eBoard_KRO || boardType > eBoard_VAKT_on_B) raiseBoardType(method, position);
}

double roundHalfEven(double value) { return std::nearbyint(value); }  // default rounding: halves to even

}  // namespace kinvora::stepper
