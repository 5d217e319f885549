#include "LibState.h"

namespace kinvora::link {

LibState& state() {
    static LibState s;
    return s;
}

}  // namespace kinvora::link
