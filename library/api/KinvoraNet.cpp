// Net reset and scan members of the front object.
#include "kinvora/Kinvora.h"

#include "LibState.h"
#include "NetReset.h"
#include "kinvora/Variant.h"

namespace kinvora {

namespace {

// Start characters a chain accepts: letters, [ \ ] ^ _ and the apostrophe.
bool isStartAddress(const std::string& text) {
    if (text.size() != 1) return false;
    const char c = text[0];
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '[' || c == '\\' || c == ']' ||
           c == '^' || c == '_' || c == '\'';
}

}  // namespace

Result Kinvora::RS232_ResetBoards(std::string& strLastDevAddress, const std::string& strFirstDevAddress) {
    if (!isStartAddress(strFirstDevAddress))
        throw Error(kErrorBase + 2, std::string(link::kProductName) + ":[ResetBoards]",
                    "The parameter <strFirstDevAddress> is not valid, the name must be one of following "
                    "characters (A through Z) or (a through z) or ([]^-\\/)");
    return link::RS232_ResetBoards(strLastDevAddress, strFirstDevAddress);
}

void Kinvora::HookProgressBarForRS485(const std::any& object) {
    if (!object.has_value()) {
        progress_.reset();
        return;
    }
    const auto* progress = std::any_cast<std::shared_ptr<ProgressObject>>(&object);
    if (!progress)
        throw Error(kTypeMismatch, std::string(link::kProductName) + ":[HookProgressBarForRS485]",
                    kTypeMismatchText);
    progress_ = *progress;
}

Result Kinvora::RS485_ResetBoardsEx() { return link::RS485_ResetBoards(); }

void Kinvora::RS485_StopScanNetEx() { link::state().stopScan = true; }

Result Kinvora::RS485_ScanNetEx(NetList& dicNetList, float* sngTimeScan) {
    // The scan holds its own reference: a handler may re-hook or end this object meanwhile.
    // Nothing to report on a scan that ran: its answer is the net list. A
    // port that was closed or went away is no scan, and says so.
    if (link::RS485_ScanNet(dicNetList, sngTimeScan, progress_) == -1) return -1;
    return std::nullopt;
}

}  // namespace kinvora
