#include "CommandSupport.h"

#include "LibState.h"
#include "Transaction.h"

namespace kinvora::commands {

bool exportMode() { return link::state().mode == eLibExport; }

std::string rangeText(const std::string& name, const std::string& low, const std::string& high) {
    return "The parameter <" + name + "> is out of range, the value must be between " + low + " and " + high +
           ".";
}

int32_t send(const std::string& address, const std::string& id, const std::string& params,
             std::string& answer) {
    return link::SendCMD(address, id, params, answer, true, true, 3.0f);
}

}  // namespace kinvora::commands
