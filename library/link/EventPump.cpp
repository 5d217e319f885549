/*
 * Holds the process-wide event pump pointer, which is null until one is installed.
 */
#include "kinvora/EventPump.h"

namespace kinvora {

namespace {
EventPump* gPump = nullptr;
}

void setEventPump(EventPump* pump) { gPump = pump; }
EventPump* eventPump() { return gPump; }

}  // namespace kinvora
