// Reachability: the stand-in for the platform's reachability service. An
// observer hears every change of the device's network; this machine has no
// service to watch, so changes come from tests (signalReachabilityChange),
// on the thread that signals them.
#pragma once

#include <cstdint>
#include <functional>

namespace ioskit {

// An id for removeReachabilityObserver.
int32_t addReachabilityObserver(std::function<void()> observer);
void removeReachabilityObserver(int32_t id);
// Tells every observer that the network changed.
void signalReachabilityChange();

}  // namespace ioskit
