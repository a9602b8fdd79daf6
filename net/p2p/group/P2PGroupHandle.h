// P2PGroupHandle: one user's hold on a joined group (a NetGroup, or a
// NetStream within a group). The glue calls its operations; the group's
// events come back through the handle's P2PGroupListener, only while the
// handle is open. A new handle first hears the group's current neighbours,
// each once, before any later neighbour event.
#pragma once

#include <cstdint>
#include <string>

#include "net/p2p/group/MulticastStream.h"
#include "net/p2p/rtmfp/OneShotTimer.h"
#include "net/p2p/support/P2PObject.h"

class LocalMulticastStream;
class P2PGroup;
class P2PGroupListener;
class P2PRingId;

class P2PGroupHandle : public P2PObject {
public:
    enum Flag : uint8_t {
        kOpen = 1,
        kInitialStateDelivered = 2,
        kStreamStartPending = 4,
        kMayPublish = 8,
        kMayPost = 16,
        kRoutingEnabled = 32,
        kReplicationEnabled = 64,
    };

    // flags: kMayPublish, kMayPost, kRoutingEnabled and kReplicationEnabled
    // as the join allowed them; the handle starts open.
    P2PGroupHandle(P2PGroup* group, void* owner, P2PGroupListener* listener, uint8_t flags);
    ~P2PGroupHandle() override;

    bool isOpen() const { return (m_flags & kOpen) != 0; }
    bool mayPublish() const { return (m_flags & kMayPublish) != 0; }
    bool mayPost() const { return (m_flags & kMayPost) != 0; }
    P2PGroup* group() const { return m_group; }
    // Leaves the group; the group closes with its last handle.
    void close();

    bool post(const uint8_t* data, uint32_t length);
    // 0 or 1 sent, −1 no route, −2 refused here (routing off, closed, an
    // address text that does not read, one end of the range without the
    // other).
    int sendToNearest(const uint8_t* data, uint32_t length, const char* destination, const char* rangeFrom,
                      const char* rangeTo);
    int sendToNeighbor(const uint8_t* data, uint32_t length, int direction);
    // Object replication, only with replication enabled and while open.
    bool changeHaveObjects(uint64_t first, uint64_t last, bool add);
    bool changeWantObjects(uint64_t first, uint64_t last, bool add);
    bool writeRequestedObject(uint32_t requestId, const uint8_t* data, uint32_t length);
    bool denyRequestedObject(uint32_t requestId);
    // The peer becomes a neighbour, reached through the rendezvous server;
    // pinned keeps it among the neighbours. False when the text does not
    // decode, there is no server, or the handle is closed.
    bool addNeighbor(const char* peerIdText, bool pinned);

    // Multicast streams. Publishing stops what the handle published or
    // played; a published stream lives 300 s without data and sends a
    // keepalive each minute. Playing waits for a stream of that name.
    static constexpr uint32_t kPublishedIdleTimeout = 300000;
    static constexpr uint32_t kPublishedKeepalive = 60000;
    static constexpr uint32_t kPlayTimeoutSlack = 5000;
    bool publishStream(const char* name);
    bool appendToStream(const uint8_t* data, uint32_t length);
    void stopPublishing();
    // Null only stops. False when the group has no multicast or the handle
    // is closed.
    bool playStream(const char* name);
    const std::string& wantedStreamName() const { return m_wantedName; }
    MulticastStream* publishedStream() const;
    MulticastStream* playedStream() const { return m_played; }
    // The six settings; a setting reaches the current stream (the
    // published one, else the played one) at once.
    const MulticastStreamSettings& streamSettings() const { return m_settings; }
    void setStreamSettings(const MulticastStreamSettings& settings);
    // The nineteen values behind a stream's multicastInfo, in order: the
    // four rates (send data, send control, receive data, receive control),
    // the eight counters, then what came from a far end pushing the stream
    // (its control send rate, data receive rate, bytes and fragments) and
    // from IP multicast (rate, bytes, fragments). False without a current
    // stream.
    struct MulticastInfo {
        double sendDataBytesPerSecond = 0, sendControlBytesPerSecond = 0;
        double receiveDataBytesPerSecond = 0, receiveControlBytesPerSecond = 0;
        uint64_t bytesPushedToPeers = 0, fragmentsPushedToPeers = 0;
        uint64_t bytesRequestedByPeers = 0, fragmentsRequestedByPeers = 0;
        uint64_t bytesPushedFromPeers = 0, fragmentsPushedFromPeers = 0;
        uint64_t bytesRequestedFromPeers = 0, fragmentsRequestedFromPeers = 0;
        double sendControlBytesPerSecondToServer = 0, receiveDataBytesPerSecondFromServer = 0;
        uint64_t bytesReceivedFromServer = 0, fragmentsReceivedFromServer = 0;
        double receiveDataBytesPerSecondFromIPMulticast = 0;
        uint64_t bytesReceivedFromIPMulticast = 0, fragmentsReceivedFromIPMulticast = 0;
    };
    bool multicastInfo(MulticastInfo* out) const;

    // Events from the group, dropped while the handle is not open.
    void deliverInitialState();
    void neighborConnect(const char* groupAddress, const char* peerId);
    void neighborDisconnect(const char* groupAddress, const char* peerId);
    void localCoverage();
    void posting(const uint8_t* data, uint32_t length);
    void sendTo(const char* fromAddress, bool fromLocal, const uint8_t* data, uint32_t length);
    void fetchSendNotify(uint64_t index);
    void fetchFailed(uint64_t index);
    void replicationRequest(uint64_t index, uint32_t requestId);
    void fetchResult(uint64_t index, const uint8_t* data, uint32_t length);
    void streamPublished(const char* name);
    void streamUnpublished(const char* name);
    // The group found a stream of the wanted name: the handle plays it.
    void attachPlayed(MulticastStream* stream);
    void streamData(MulticastStream* stream, const uint8_t* data, uint32_t length, uint64_t firstFragment,
                    uint32_t fragments);
    void streamEvent(MulticastStream* stream, uint64_t fragment);
    // The group dropped the played stream: the handle waits again.
    void playedStreamDropped(MulticastStream* stream);

    // Reads a ring address text: hexadecimal (either case), two digits a
    // byte, most significant first, at most 32 bytes (a shorter text
    // leaves the rest 0, a lone last digit fills its byte's high half).
    // False for no text or a character that is not a hexadecimal digit.
    static bool readRingAddress(const char* text, P2PRingId* out);

private:
    bool replicationAllowed() const;
    MulticastStream* currentStream() const;
    void stopPlaying();
    static void onPlayTimeout(P2PCallbackTimer* timer, uint32_t now, void* context);

    P2PGroup* m_group;  // retained
    void* m_owner;
    P2PGroupListener* m_listener;
    LocalMulticastStream* m_published = nullptr;  // retained
    MulticastStream* m_played = nullptr;          // retained
    std::string m_wantedName;
    OneShotTimer m_playTimeout;
    MulticastStreamSettings m_settings;
    uint8_t m_flags;
};
