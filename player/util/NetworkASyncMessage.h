// NetworkASyncMessageImpl: a result that a worker thread hands to the main
// thread. It names its endpoint by id only, so the endpoint may be closed and
// destroyed while the message is in flight; the main thread delivers it only
// to an endpoint that is still registered and open. Subclasses carry the
// payload, which must not hold collected pointers (messages live in plain
// memory).
#pragma once

#include <cstdint>

class NetworkASync;

class NetworkASyncMessageImpl {
public:
    virtual ~NetworkASyncMessageImpl() = default;
    // On the main thread, inside the player's entry scope.
    virtual void deliver(NetworkASync* endpoint) = 0;

    int32_t id = 0;  // the endpoint's
};
