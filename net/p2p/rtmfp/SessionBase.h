// SessionBase: what the instance asks of every session it sends and
// receives for: the open sessions and the startup session that carries
// handshake chunks under session ID 0.
#pragma once

#include <cstdint>

#include "net/p2p/support/P2PObject.h"

class RtmfpAddress;
class P2PSessionCrypto;
class RtmfpInstance;

class SessionBase : public P2PObject {
public:
    explicit SessionBase(RtmfpInstance* instance) : m_instance(instance) {}

    // 0 nothing written; 1 sent and nothing more; 2 sent, more to send.
    virtual int fillPacket(int interfaceIndex, uint32_t interfaceKind, int priority) = 0;
    // The key a received packet is deciphered with; null for the default
    // (handshake) key.
    virtual P2PSessionCrypto* keyForPacket(uint32_t sessionId) = 0;
    virtual bool preparePacketHeader(bool markSent) {
        (void)markSent;
        return true;
    }
    // The instance's received packet sits at its first chunk.
    virtual void onPacket(const RtmfpAddress& from, uint32_t sessionId, int interfaceIndex) = 0;
    virtual void onUndecryptablePacket(const RtmfpAddress& from, int interfaceIndex, const uint8_t* bytes,
                                       uint32_t length) {
        (void)from, (void)interfaceIndex, (void)bytes, (void)length;
    }

    RtmfpInstance* instance() const { return m_instance; }

protected:
    RtmfpInstance* m_instance;
};
