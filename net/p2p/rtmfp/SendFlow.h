// SendFlow: the sending end of one RTMFP flow. Messages are cut into
// numbered fragments that the session pulls into packets as the
// congestion window and the receiver's advertised buffer allow;
// acknowledgements remove them, losses put them back in line, time limits
// abandon whole messages, a full receiver is probed, and close sends a
// final fragment. Before it has a session the flow finds or opens one
// toward an endpoint discriminator or a list of addresses.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "net/p2p/rtmfp/Flow.h"
#include "net/p2p/rtmfp/RtmfpAddress.h"

class P2PCallbackTimer;
class SendFlow;
class RecvFlow;

// Time limits of one message, shared by its fragments; -2 is no limit.
struct MessageLimits {
    int32_t sinceQueued = -2;
    int32_t sinceFirstSent = -2;
    bool abandoned = false;
};

// One written message, held once for all its fragments.
struct SendMessage {
    MessageLimits limits;
    std::string bytes;
};

struct SendFragment {
    // Fragment control bits of the user-data chunk.
    enum : uint8_t { kWhole = 0x00, kFirst = 0x10, kMiddle = 0x30, kLast = 0x20, kAbandon = 0x02, kFinal = 0x01 };

    const uint8_t* data() const { return reinterpret_cast<const uint8_t*>(message->bytes.data()) + offset; }

    std::shared_ptr<SendMessage> message;
    uint32_t offset = 0;
    uint32_t size = 0;
    uint64_t seq = 0;
    SendFlow* flow = nullptr;
    uint64_t transmitCounter = 0;
    uint32_t transmissions = 0;
    uint32_t chunkSize = 0;
    // What the fragment counts in the flow's and the session's flight.
    uint32_t flightSize = 0;
    uint32_t accounting = 0;
    bool inFlight = false;
    bool countedAbandoned = false;
    // Neighbours in the session's flight, in transmission order.
    SendFragment* flightPrevious = nullptr;
    SendFragment* flightNext = nullptr;
    uint32_t queuedAt = 0;
    uint32_t firstSentAt = 0;
    uint8_t control = kWhole;
    uint8_t misses = 0;
};

// A session's fragments in flight, in transmission order, linked through
// the fragments themselves: a packet's fragments join and leave it without
// an allocation.
class FragmentFlight {
public:
    bool empty() const { return m_first == nullptr; }
    SendFragment* first() const { return m_first; }
    void append(SendFragment* fragment) {
        fragment->flightPrevious = m_last;
        fragment->flightNext = nullptr;
        (m_last ? m_last->flightNext : m_first) = fragment;
        m_last = fragment;
    }
    void remove(SendFragment* fragment) {
        (fragment->flightPrevious ? fragment->flightPrevious->flightNext : m_first) = fragment->flightNext;
        (fragment->flightNext ? fragment->flightNext->flightPrevious : m_last) = fragment->flightPrevious;
        fragment->flightPrevious = nullptr;
        fragment->flightNext = nullptr;
    }
    // Forgets every fragment at once (they are no longer in flight).
    void clear() {
        for (SendFragment* fragment = m_first; fragment;) {
            SendFragment* next = fragment->flightNext;
            fragment->inFlight = false;
            fragment->flightPrevious = nullptr;
            fragment->flightNext = nullptr;
            fragment = next;
        }
        m_first = nullptr;
        m_last = nullptr;
    }

private:
    SendFragment* m_first = nullptr;
    SendFragment* m_last = nullptr;
};

class SendFlow : public Flow {
public:
    enum Flag : uint8_t {
        kOpen = 0x01,
        kListenerAttached = 0x02,
        kLingering = 0x04,
        kRejected = 0x08,
        kWantsWritable = 0x10,
        kWritablePosted = 0x20,
    };
    static constexpr uint32_t kFragmentBudget = 1164;
    static constexpr uint32_t kLingerTime = 130000;

    SendFlow(RtmfpInstance* instance, const uint8_t* discriminator, uint32_t discriminatorLength,
             const uint8_t* metadata, uint32_t metadataLength);
    ~SendFlow() override;

    bool isOpen() const override { return m_flags & kOpen; }
    void close() override;
    double defaultDeliveryRatio() const override;
    void notifyListener() override;

    bool write(const void* bytes, uint32_t length, const MessageLimits* limits = nullptr);
    bool addOption(uint64_t type, const void* bytes, uint32_t length);
    bool setReturnAssociation(RecvFlow* flow);
    void requestWritable();
    bool isWritable() const;
    void addCandidateAddresses(const std::vector<RtmfpAddress>& addresses, uint32_t firstDelay, uint32_t step);
    void setPriority(int priority) { m_priority = priority & 7; }
    int priority() const { return m_priority; }
    void setBufferCapacity(uint32_t bytes) { m_bufferCapacity = bytes; }
    uint64_t flowId() const { return m_flowId; }
    uint8_t flags() const { return m_flags; }
    int64_t peerWindow() const { return m_peerWindow; }
    uint32_t flightBytes() const { return m_bytesInFlight; }
    uint32_t queuedBytes() const { return m_queuedBytes; }
    size_t queuedFragments() const { return m_queue.size(); }
    uint64_t nextSeq() const { return m_nextSeq; }
    uint64_t forwardSeq() const { return m_forwardSeq; }
    uint32_t probeInterval() const { return m_probeInterval; }
    const std::string& discriminator() const { return m_discriminator; }
    // The fragments in sequence order (tests and statistics).
    const std::map<uint64_t, SendFragment*>& queue() const { return m_queue; }

    // Called by the session.
    // 0 nothing written, 1 full before anything was written, 2 written.
    int fillPacket(uint32_t now);
    void onAck(uint8_t type, int64_t window, uint64_t cumulativeAck, const uint8_t* body, const uint8_t* end);
    void onException(uint64_t code);
    void onFragmentLost(SendFragment* fragment);
    // The session opened or failed; a pending flow binds to it or drops it.
    void onSessionOpened(RtmfpSession* session);
    void onSessionFailed(RtmfpSession* session);
    bool isPendingOn(RtmfpSession* session) const;
    void onSessionClosed();
    void dispatchWritable();
    bool hasQueuedData() const;

private:
    static void onProbeTimer(P2PCallbackTimer* timer, uint32_t now, void* context);
    static void onLingerTimer(P2PCallbackTimer* timer, uint32_t now, void* context);
    bool isAbandoned(SendFragment* fragment, uint32_t now);
    void removeFragment(SendFragment* fragment);
    void reschedule();
    void startProbe();
    void stopProbe();
    void postWritable();
    void bindTo(RtmfpSession* session);
    void checkLinger();
    void releasePending();
    void abandonAll();
    uint32_t budget() const;

    uint64_t m_flowId = 0;
    std::string m_discriminator;
    std::vector<std::string> m_triedAddresses;
    std::string m_options;
    std::vector<RtmfpSession*> m_pendingSessions;  // retained, one user each
    uint32_t m_bufferCapacity = 65536;
    int64_t m_peerWindow = 65536;
    uint32_t m_bytesInFlight = 0;
    int m_priority = 0;
    uint64_t m_nextSeq = 1;
    uint64_t m_forwardSeq = 0;
    std::map<uint64_t, SendFragment*> m_queue;
    // Every fragment numbered below this is in flight: a packet's search
    // for fragments to send starts here rather than at the oldest.
    uint64_t m_firstUnsent = 1;
    uint32_t m_queuedBytes = 0;
    P2PCallbackTimer* m_probeTimer = nullptr;
    uint32_t m_probeInterval = 1000;
    P2PCallbackTimer* m_lingerTimer = nullptr;
    uint8_t m_flags = kOpen;
    uint64_t m_exceptionCode = 0;
    bool m_closeNotified = false;
};
