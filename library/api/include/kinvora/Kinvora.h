#pragma once
// The library's front object. All front objects of a process share one port,
// one line-free flag, one library mode and one pair of command objects.
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "kinvora/Enums.h"
#include "kinvora/Error.h"
#include "kinvora/EventPump.h"
#include "kinvora/NetList.h"
#include "kinvora/ProgressObject.h"

namespace kinvora {

class CStepper;
class CIOController;

// A result that holds a board's result code, or nothing when no frame was sent.
using Result = std::optional<int32_t>;

// Traffic echo: the request as written and the answer, both escaped.
using DebugCommHandler = std::function<void(std::string& strRequest, std::string& strAnswer)>;

class Kinvora {
public:
    Kinvora();
    ~Kinvora();
    Kinvora(const Kinvora&) = delete;
    Kinvora& operator=(const Kinvora&) = delete;

    void About();
    std::string Info_GetVersion() const;
    std::string Info_GetLibName() const;
    std::string Info_GetUpdateDate() const;

    void setLibMode(int32_t mode);
    LibModeEnum LibMode() const;

    void setCOMSettings(const std::string& settings);
    std::string COMSettings() const;
    void setCOMPort(int16_t port);
    int16_t COMPort() const;
    void setCOMPortOpen(bool open);
    bool COMPortOpen() const;

    // Resets the RS232 chain and hands out addresses from the first one; the
    // last board's successor comes back in strLastDevAddress. A stop request
    // (RS485_StopScanNetEx) ends the long wait for it with -3.
    Result RS232_ResetBoards(std::string& strLastDevAddress, const std::string& strFirstDevAddress = "A");

    void setStopWaitEx(bool stop);
    bool StopWaitEx() const;
    void WaitEx(float sngMilliseconds);

    int32_t SendCMDEx(const std::string& CMDDevAdd, const std::string& CMDId,
                      const std::string& CMDParams, std::string& CMDAnswer,
                      bool boolSpaceBeforeCMDId = true, bool boolWaitAnswer = true,
                      float sngTimeoutAnswer = 3.0f);

    // Accepts a std::shared_ptr<ProgressObject> (exactly that type), or an empty
    // std::any to forget the hooked one; anything else raises the type-mismatch
    // error and keeps the hooked object.
    void HookProgressBarForRS485(const std::any& object);
    // Any progress class of the client's, passed as its own shared pointer.
    template <class T>
        requires std::is_base_of_v<ProgressObject, T>
    void HookProgressBarForRS485(const std::shared_ptr<T>& object) {
        HookProgressBarForRS485(std::any(std::shared_ptr<ProgressObject>(object)));
    }
    Result RS485_ResetBoardsEx();
    // Asks a running scan, or the address wait of an RS232 reset, to stop.
    void RS485_StopScanNetEx();
    // Empty after a scan; -1 when the port was closed or went away during it
    // (the addresses after the loss are left empty).
    Result RS485_ScanNetEx(NetList& dicNetList, float* sngTimeScan = nullptr);
    // Bytes discarded since start because they arrived after their transaction
    // had given up (late replies, the rest of an overlong reply).
    unsigned long long LateBytesDiscarded() const;

    std::shared_ptr<CStepper> Stepper();
    std::shared_ptr<CIOController> IOController();

    // The DebugComm event; raised only on the most recently created front object.
    void onDebugComm(DebugCommHandler handler) { debugComm_ = std::move(handler); }

private:
    DebugCommHandler debugComm_;
    std::shared_ptr<ProgressObject> progress_;
};

// The About window is the client's: register what `Kinvora::About` shows.
// Without a handler the About text goes to stderr.
void setAboutHandler(std::function<void()> handler);
// The About text of the library (name, version, date).
std::string aboutText();

}  // namespace kinvora
