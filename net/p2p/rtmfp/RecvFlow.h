// RecvFlow: the receiving end of one RTMFP flow. It keeps the received
// sequence numbers and the forward sequence number, reassembles fragments
// into messages and delivers them in order (or each as soon as it is
// whole), advertises its free buffer in acknowledgements, answers a
// refused flow with exception reports, and ends when the final fragment
// and everything before it are settled.
//
// Undelivered data is bounded: past twice the capacity (at least 1 MiB)
// further fragments are dropped unacknowledged, so a sender that ignores
// the advertised window cannot grow our memory without end.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "net/p2p/rtmfp/Flow.h"
#include "net/p2p/support/P2PRangeSet.h"

class P2PCallbackTimer;
class P2PFlowMetadata;
class SendFlow;

class RecvFlow : public Flow {
public:
    enum Flag : uint8_t {
        kOpen = 0x01,
        kClosedByUs = 0x02,
        kFinalSeen = 0x04,
        kComplete = 0x08,
        kNotAccepted = 0x10,
        kReportOwed = 0x20,
        kMetadataKnown = 0x40,
    };
    enum Mode : int { kOrdered = 0, kUnordered = 1, kPaused = 2 };
    static constexpr uint32_t kForgetTime = 120000;
    static constexpr uint64_t kLeastBound = 1 << 20;
    static constexpr uint32_t kLeastFragmentCost = 64;

    RecvFlow(RtmfpInstance* instance, RtmfpSession* session, uint64_t flowId, P2PFlowMetadata* metadata);
    ~RecvFlow() override;

    bool isOpen() const override { return m_flags & kOpen; }
    // Refuses the flow (exception code 0).
    void close() override;
    void notifyListener() override;

    bool accept(uint32_t capacity, void* context, int deliveryMode);
    void setDeliveryMode(int mode);
    int deliveryMode() const { return m_mode; }
    P2PFlowMetadata* metadataHandle() const { return m_metadata; }
    SendFlow* associatedSendFlow() const;
    void setAssociatedSendFlow(SendFlow* flow);
    uint64_t flowId() const { return m_flowId; }
    uint8_t flags() const { return m_flags; }
    uint64_t forwardSeq() const { return m_forwardSeq; }
    const P2PRangeSet& received() const { return m_received; }
    uint64_t bufferedBytes() const { return m_bufferedBytes; }
    uint32_t capacity() const { return m_capacity; }

    // Called by the session for each user-data chunk of the flow.
    void onFragment(const uint8_t* bytes, uint32_t length, uint8_t control, uint64_t seq, uint64_t forwardSeq,
                    uint32_t now);
    // The acknowledgement (after an exception report when refused);
    // nothing stays in the packet when it does not fit.
    bool writeAckChunk();
    // The buffer value of the next acknowledgement, in 1024-byte units.
    uint64_t bufferAvailable() const;
    // The session went away.
    void onSessionClosed();
    // A posted delivery: deliver and advertise a changed buffer.
    void onDeliveryEvent();

private:
    struct Fragment {
        std::string data;
        uint8_t flags;  // 0x02 first, 0x04 last
    };
    static void onForgetTimer(P2PCallbackTimer* timer, uint32_t now, void* context);
    static void onReportTimer(P2PCallbackTimer* timer, uint32_t now, void* context);
    void deliver(uint64_t justReceived);
    // The last number of the contiguous run from `first`, and whether it
    // ends a message. A run without a message's end is remembered, so a
    // long message is not walked again for each fragment that grows it.
    uint64_t contiguousEnd(std::map<uint64_t, Fragment>::iterator first, bool* whole);
    void settleForward(uint64_t forwardSeq, uint32_t now);
    void deliverMessage(std::map<uint64_t, Fragment>::iterator first, uint64_t last);
    void dropThrough(std::map<uint64_t, Fragment>::iterator first);
    void forgetHeld(size_t length);
    void finishIfDone();
    void sendReport();

    uint64_t m_flowId;
    P2PFlowMetadata* m_metadata;
    SendFlow* m_associated = nullptr;  // retained
    P2PRangeSet m_received;
    uint64_t m_forwardSeq = 0;
    uint64_t m_finalSeq = 0;
    std::map<uint64_t, Fragment> m_reassembly;
    // The fragments from m_runFrom up to before m_runTo are held, and none
    // ends a message.
    uint64_t m_runFrom = 0;
    uint64_t m_runTo = 0;
    uint64_t m_bufferedBytes = 0;
    uint64_t m_heldCost = 0;  // what the held fragments count against the bound
    uint32_t m_capacity = 0;
    uint64_t m_lastAdvertised = 0;
    uint64_t m_exceptionCode = 0;
    int m_mode = kOrdered;
    uint8_t m_flags = kNotAccepted;
    bool m_closeTold = false;
    P2PCallbackTimer* m_forgetTimer = nullptr;
    P2PCallbackTimer* m_reportTimer = nullptr;
    std::string m_assembly;
};
