#pragma once
// Reset and address assignment of an RS232 daisy chain, reset of an RS485
// multi-drop net, and the presence scan of the RS485 net.
#include <cstdint>
#include <memory>
#include <string>

#include "kinvora/NetList.h"
#include "kinvora/ProgressObject.h"

namespace kinvora::link {

// Resets the chain and hands out addresses from `strFirstDevAddress` (checked
// by the caller). `strLastDevAddress` receives the character the last board
// passed back. Returns 0, -1 (port closed), -2 (line busy) or -3 (no echo of
// the LF, no address within 1000 s, or a stop-scan request during that wait).
int32_t RS232_ResetBoards(std::string& strLastDevAddress, const std::string& strFirstDevAddress);

// Broadcasts Ctrl-C to the net. Returns 0, -1 or -2.
int32_t RS485_ResetBoards();

// Probes every address "A" to "z"; `dicNetList` becomes the net list ("PRESENT"
// or the empty text per address). `sngTimeScan`, when given, receives the
// duration in seconds (0 for a stopped scan). `progress` may be null.
// Returns 0, or -1 when the port was closed or lost: the scan then ends at
// once, the addresses not probed left empty.
int32_t RS485_ScanNet(NetList& dicNetList, float* sngTimeScan, std::shared_ptr<ProgressObject> progress);

// The 58 candidate addresses with empty values; ends early on a stop request.
void BuildAddressList(NetList& dicNetList);
// The presence probe: address, x, space, LF, answered within 0.2 s.
int32_t ProbeAddress(const std::string& address);
// DC1, CR, space, LF: every board drops what it has half received.
int32_t SendResync();

}  // namespace kinvora::link
