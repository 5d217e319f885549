#include "LibState.h"

namespace kinvora::link {

// Never destroyed, for the same reason as the port host's slot: front
// objects may terminate during the client's static destruction.
LibState& state() {
    static auto* s = new LibState;
    return *s;
}

}  // namespace kinvora::link
