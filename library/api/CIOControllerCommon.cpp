/*
 * Thin helpers that turn a failed argument check into an Error whose source is "vukIOCLib." plus
 * the method name. rangeText and checkText hand their work to the commands namespace, and
 * checkRange raises only when the value falls outside the inclusive bounds lo to hi.
 */
#include "CIOControllerCommon.h"

namespace kinvora::ioc {

std::string rangeText(const std::string& name, int64_t lo, int64_t hi) {
    return commands::rangeText(name, std::to_string(lo), std::to_string(hi));
}

void raiseArgument(const char* method, int32_t offset, const std::string& description) {
    throw Error(kErrorBase + offset, std::string("vukIOCLib.") + method, description);
}

void checkText(const char* method, int32_t position, const char* name, const std::string& text) {
    commands::checkFrameText(std::string("vukIOCLib.") + method, position, name, text);
}

void checkRange(const char* method, int32_t offset, const char* name, int64_t value, int64_t lo, int64_t hi) {
    if (value < lo || value > hi) raiseArgument(method, offset, rangeText(name, lo, hi));
}

}  // namespace kinvora::ioc
