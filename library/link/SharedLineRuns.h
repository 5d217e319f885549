#pragma once
// The routines of the serial link, run by kinvora-gateway on the line it
// shares: each hands its whole request over and gives back what the gateway's
// run of the same routine gave, traffic echo included.
#include <cstdint>
#include <memory>
#include <string>

#include "GatewayLine.h"
#include "kinvora/NetList.h"
#include "kinvora/ProgressObject.h"

namespace kinvora::link::shared {

int32_t SendCMD(GatewayLine& gateway, const std::string& frame, std::string& CMDAnswer, bool boolWaitAnswer,
                float sngTimeoutAnswer);
int32_t RS232_ResetBoards(GatewayLine& gateway, std::string& strLastDevAddress, const std::string& strFirstDevAddress);
int32_t RS485_ResetBoards(GatewayLine& gateway);
int32_t RS485_ScanNet(GatewayLine& gateway, NetList& dicNetList, float* sngTimeScan,
                      const std::shared_ptr<ProgressObject>& progress);

}  // namespace kinvora::link::shared
