// RtmfpPlatform: what a protocol instance asks of the connection engine
// that runs it: the clock, datagrams out, queued events, and notice of
// interfaces that have output waiting. Everything is called on the
// engine's network thread.
#pragma once

#include <cstdint>

class RtmfpAddress;
class P2PObject;

class RtmfpPlatform {
public:
    virtual ~RtmfpPlatform() = default;
    // Milliseconds, unsigned 32-bit and wrapping.
    virtual uint32_t currentTimeMs() = 0;
    // The earliest timer moved: the engine's wait should end sooner.
    virtual void timersChanged() {}
    // Queue the event and later hand it to RtmfpInstance::dispatchEvent;
    // false when it cannot be queued.
    virtual bool postEvent(int type, P2PObject* object) {
        (void)type, (void)object;
        return false;
    }
    // The interface has queued output: call retryInterface while its
    // socket is writable.
    virtual void setInterfaceBlocked(uint32_t interfaceKind) { (void)interfaceKind; }
    virtual void sendDatagram(const uint8_t* bytes, uint32_t length, const RtmfpAddress& address,
                              uint32_t interfaceKind) {
        (void)bytes, (void)length, (void)address, (void)interfaceKind;
    }
    // Every session is gone after close.
    virtual void instanceClosed() {}
};
