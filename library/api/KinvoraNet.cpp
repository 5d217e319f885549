// Net reset and scan members of the front object.
#include "kinvora/Kinvora.h"

#include "LibState.h"

namespace kinvora {

Result Kinvora::RS232_ResetBoards(std::string& strLastDevAddress, const std::string&) {
    strLastDevAddress.clear();
    return std::nullopt;  // not built yet
}

void Kinvora::HookProgressBarForRS485(const std::any&) {}
Result Kinvora::RS485_ResetBoardsEx() { return std::nullopt; }
void Kinvora::RS485_StopScanNetEx() { link::state().stopScan = true; }
Result Kinvora::RS485_ScanNetEx(NetList& dicNetList, float* sngTimeScan) {
    dicNetList.RemoveAll();
    if (sngTimeScan) *sngTimeScan = 0;
    return std::nullopt;
}

}  // namespace kinvora
