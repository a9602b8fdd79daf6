// BoundNetStreamEngine: the engine of a script NetStream. Its statuses are
// NetStatus events of the stream object; the commands the server sends the
// stream are read into script values: "onStatus" becomes a status event
// (after the engine's own bookkeeping), "_result" and "_error" answer the
// stream's numbered calls, any other name calls the client's method. Data
// messages call the client's handlers when their time comes.
//
// On a peer-to-peer connection a stream made with "directConnections"
// publishes to peers: each peer that plays it is served by a subscriber
// stream made for the peer's flow, which the publisher admits (its
// "onPeerConnect") and copies its messages to. Subscribers wait in the
// connection's unconnectedPeerStreams until a publisher of the name they
// asked for takes them into its peerStreams. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "net/p2p/group/P2PGroupHandle.h"
#include "net/stream/NetStreamEngine.h"
#include "vm/values/TaggedValue.h"

class MediaMessage;
class RtmfpConnection;
class ScriptNetConnection;

namespace Nerith {
class ArrayObject;
class ScriptInstance;
class String;
}  // namespace Nerith

namespace PlayerScript {

class NetStreamObject;

class BoundNetStreamEngine final : public NetStreamEngine {
public:
    // A peer subscriber serves a far peer that plays one of our
    // publishers; a far peer's stream plays what that peer publishes.
    enum PeerRole : int { kNoPeerRole = 0, kDirectPublisher = 1, kPeerSubscriber = 2, kGroupMember = 3, kFarPeer = 4 };
    // The reliability bits a publisher hands its subscribers.
    enum SubscriberSetting : int { kAudioSetting = 1, kVideoSetting = 2, kDataSetting = 4, kAllSettings = 7 };

    BoundNetStreamEngine(ScriptNetConnection* connection, NetStreamObject* object);

    void dispatchStatus(const char* code, const char* level, const char* description) override;
    void dispatchRender() override;
    void receiveCommand(const MediaMessage& message) override;
    void receiveDataMessage(const MediaMessage& message) override;

    NetStreamObject* object() const { return m_object; }
    // The connection while the stream has one.
    ScriptNetConnection* scriptConnection() const;

    // ---- Peers (PeerStreamPublishing.cpp) ----
    // Before the stream is listed with its connection.
    void setPeerRole(PeerRole role) { m_peerRole = role; }
    PeerRole peerRole() const { return m_peerRole; }
    bool takesPeerFlows() const override { return m_peerRole == kDirectPublisher; }
    bool isPeerStream() const override { return m_peerRole == kPeerSubscriber || m_peerRole == kFarPeer; }
    bool isGroupStream() const override { return m_peerRole == kGroupMember; }
    const std::string& publishedName() const { return m_publishedName; }
    const std::string& requestedName() const { return m_requestedName; }
    // "publish" on a direct publisher: the name (value 3 of the call) or,
    // for false or null, an unpublish. Fewer than four values do nothing.
    void publishToPeers(const std::vector<Nerith::TaggedValue>& values);
    // A close: subscribers hear the name is unpublished and wait again.
    void closeToPeers();
    // Main thread: a data message (its AMF body) to every subscriber of a
    // publisher, or to the peer of a subscriber stream; false on any other
    // stream.
    bool sendDataToPeers(const uint8_t* body, int32_t length);
    // An "onStatus" command to the far peer of a subscriber stream (a
    // publisher's reaches every subscriber).
    void sendPeerStatus(const char* level, const char* code, const std::string& description);
    // Takes the message over: kind 0 audio, 1 video, 2 data. A publisher
    // to peers hands each subscriber a copy of what it asked to receive
    // (nothing while it paused; once its video flow was full, video again
    // from a key frame that finds room); any other stream queues it, in
    // its outgoing media queue when `viaMediaQueue` and the queue is on.
    void sendStreamMessage(MediaMessage* message, int kind, bool viaMediaQueue) override;
    // A publisher to peers.
    bool deliversDirectly() const override { return m_peerRole == kDirectPublisher; }
    // A publisher to peers: the subscribers in its peerStreams.
    int32_t subscriberCount() const override;
    // A subscriber's: what its peer asked for.
    bool receivesAudio() const { return m_receiveAudio; }
    bool receivesVideo() const { return m_receiveVideo; }
    bool peerPaused() const { return m_peerPaused; }
    // A script setter of a reliability flag: an explicit choice of the
    // stream's own, handed on to subscribers that made none.
    void setReliableByScript(int kind, bool on);
    // Each subscriber that did not set a flag of the mask takes the
    // publisher's.
    void propagateSubscriberSettings(int mask);

    // ---- Within a group (GroupStreamMember.cpp) ----
    // A stream made with a group specifier publishes and plays a multicast
    // stream of that group by name; it sends the server nothing.
    // "publish" (value 3 the name, false or null unpublishes) and "play"
    // (value 3 the name, false stops); other commands are dropped.
    void publishToGroup(const std::vector<Nerith::TaggedValue>& values);
    void playFromGroup(const std::vector<Nerith::TaggedValue>& values);
    // A data message (its AMF body) to the published stream; false when
    // nothing is published.
    bool sendDataToGroup(const uint8_t* body, int32_t length);
    // A close leaves the group.
    void leaveGroup();
    // The connection's RTMFP engine, or null.
    ::RtmfpConnection* rtmfp() const;
    // The figures of the group stream for multicastInfo; false (the record
    // untouched) without a group stream or an active multicast stream.
    bool fillMulticastInfo(P2PGroupHandle::MulticastInfo* out) const;

private:
    // A peer's command on a subscriber stream; false leaves it to the
    // client.
    bool receivePeerCommand(const std::string& name, Nerith::ArrayObject* values);
    void peerPlay(Nerith::ArrayObject* values);
    // ---- What a subscriber's peer asks of its copies (PeerStreamMedia.cpp) ----
    void peerReceive(bool audio, Nerith::ArrayObject* values);
    void peerPause(Nerith::ArrayObject* values);
    // Whether a copy of the publisher's message of that kind goes to this
    // subscriber now.
    bool admitsCopy(const MediaMessage& message, int kind);
    // The subscriber goes back to the connection's unconnected list.
    void leavePublisher();
    void stopPeerPlay();
    bool askPeerConnect(BoundNetStreamEngine* subscriber);
    // A subscriber the publisher admits: the publisher's sample-access
    // grants, then the stream's begin.
    void sendStreamBegin(const BoundNetStreamEngine& publisher);
    void sendDataToPeer(uint8_t type, const uint8_t* body, int32_t length, uint32_t timestamp);
    // A publisher's subscribers: its peerStreams.
    std::vector<BoundNetStreamEngine*> directSubscribers() const;
    // The connection's other direct publishers.
    std::vector<BoundNetStreamEngine*> directPublishers() const;
    double publishSeconds() { return publishClock() / 1000.0; }
    Nerith::ArrayObject* subscriberList() const;
    Nerith::ArrayObject* unconnectedList() const;

    // The body's values, or null (an AMF3 form without its leading 0).
    Nerith::ArrayObject* valuesOf(const MediaMessage& message);
    void receiveStatus(Nerith::ScriptInstance* info);
    // Calls the client's method of that name with values 3 on (commands)
    // or 1 on (data); false when there was none or it threw.
    bool callClient(Nerith::String* name, Nerith::ArrayObject* values, uint32_t first, Nerith::TaggedValue* answer);

    NetStreamObject* m_object;
    PeerRole m_peerRole = kNoPeerRole;
    // With a leading "/"; empty when none.
    std::string m_publishedName;
    std::string m_requestedName;
    // The flags script set on this stream itself (a subscriber keeps them
    // over its publisher's).
    bool m_reliableSetByScript[3] = {false, false, false};
    // A subscriber's: what its peer asked for.
    bool m_receiveAudio = true;
    bool m_receiveVideo = true;
    bool m_peerPaused = false;
    // Its video flow was full: video waits for a key frame.
    bool m_waitingForKeyFrame = false;
    // A subscriber's: its publisher's clock (s) when it last stopped
    // counting its time there, so a rejoin skips the time away.
    double m_savedClock = 0;
};

}  // namespace PlayerScript
