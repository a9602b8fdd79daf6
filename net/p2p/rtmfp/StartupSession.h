// StartupSession: session ID 0 of an instance. It reads the handshake
// chunks of startup-mode packets (hellos, redirects, keyings) and owns the
// queue of chunks sent outside an open session's own packets: hellos and
// keyings, and the few session chunks (pings, close requests) that go in a
// packet of their own.
#pragma once

#include <deque>
#include <string>

#include "net/p2p/rtmfp/SessionBase.h"
#include "net/p2p/rtmfp/RtmfpAddress.h"

class RtmfpSession;

class StartupSession : public SessionBase {
public:
    // Flags of a queued chunk.
    enum : uint8_t { kStartupMode = 0x1, kHasHeader = 0x2, kWithEcho = 0x4, kKeepSendTime = 0x8 };
    // Chunk types of the handshake.
    enum : uint8_t {
        kInitiatorHello = 0x30,
        kInitiatorKeying = 0x38,
        kResponderHello = 0x70,
        kRedirect = 0x71,
        kResponderKeying = 0x78,
        kCookieChange = 0x79,
    };

    explicit StartupSession(RtmfpInstance* instance) : SessionBase(instance) {}
    ~StartupSession() override;

    // interfaceIndex -1: one chunk for every interface.
    void queueChunk(uint8_t type, const void* payload, uint32_t length, RtmfpSession* session,
                    uint32_t farSessionId, int interfaceIndex, const RtmfpAddress& address, uint8_t flags,
                    uint16_t echo = 0);
    bool hasPendingWork() const { return !m_queue.empty(); }
    size_t queuedCount() const { return m_queue.size(); }

    int fillPacket(int interfaceIndex, uint32_t interfaceKind, int priority) override;
    P2PSessionCrypto* keyForPacket(uint32_t) override { return nullptr; }
    void onPacket(const RtmfpAddress& from, uint32_t sessionId, int interfaceIndex) override;

private:
    struct Chunk {
        RtmfpSession* session;  // retained
        uint32_t farSessionId;
        int interfaceIndex;
        uint8_t type;
        uint16_t echo;
        uint8_t flags;
        RtmfpAddress address;
        std::string payload;
    };
    std::deque<Chunk> m_queue;
};
