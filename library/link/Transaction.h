#pragma once
// One command/answer transaction on the line, and the yielding delay.
#include <cstdint>
#include <string>

#include "Line.h"

namespace kinvora::link {

int32_t SendCMD(const std::string& CMDDevAdd, const std::string& CMDId, const std::string& CMDParams,
                std::string& CMDAnswer, bool boolSpaceBeforeCMDId, bool boolWaitAnswer,
                float sngTimeoutAnswer);

// Waits `milliseconds`, yielding when allowed; ends early on the stop-wait flag.
void Delay(float milliseconds, bool allowYield);

}  // namespace kinvora::link
