// RtmptTunnelEngine: what the HTTP tunnel needs of the connection engine
// whose RTMP bytes it carries: its HTTP requests, its clock and pauses, and
// the two signals the tunnel gives it (poll the server; wake the send loop).
#pragma once

#include <cstdint>
#include <memory>

#include "net/stream/rtmp/HttpPostRequest.h"

class RtmptTunnelEngine {
public:
    virtual ~RtmptTunnelEngine() = default;

    // A fresh request bound to the engine's connector thread (null when none
    // can be made: the post then fails).
    virtual std::unique_ptr<HttpPostRequest> newPostRequest() = 0;
    // The player's clock, in milliseconds.
    virtual int64_t playerTimeMs() = 0;
    // Every wait of the tunnel goes through here (20 ms steps).
    virtual void pause(int32_t milliseconds) = 0;
    // Nothing is outstanding and the server's poll interval has passed: the
    // send loop should post an idle request (the engine sets its idle flag
    // under its lock and wakes the loop).
    virtual void requestIdlePoll() = 0;
    // The tunnel closed under the send loop: wake it.
    virtual void wake() = 0;
    // The connection was closed: an open in progress gives up.
    virtual bool isClosing() = 0;
};
