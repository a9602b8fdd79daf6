// P2PGroupManager: the groups of one connection, by group ID text, joined
// through group specifier texts. Each join gives a new P2PGroupHandle; the
// joins of one specifier's group (texts that differ only after the
// marker) share one P2PGroup and one group core. The cores report to the
// manager's P2PGroupCoreListener, which hands each event to the P2PGroup
// that owns the core.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "net/p2p/group/GroupDelegate.h"
#include "net/p2p/support/P2PObject.h"
#include "net/p2p/support/P2PTimer.h"

class P2PAddress;
class P2PGroup;
class P2PGroupHandle;
class P2PGroupListener;
class P2PGroupManager;
class P2PMulticastAddress;
class RecvFlow;
class RtmfpAddress;
class RtmfpInstance;

// The sockets of group IP multicast, which the glue owns.
class P2PMulticastSocketProvider {
public:
    virtual ~P2PMulticastSocketProvider() = default;
    // A socket joined to the group address (source-specific when a source
    // is given) whose datagrams come back through receiveMulticast with
    // the registration id; the handle, or -1.
    virtual int32_t openMulticastSocket(P2PGroupManager* manager, void* argument, const P2PAddress& group,
                                        const P2PAddress* source, int32_t registrationId) = 0;
    virtual void closeMulticastSocket(P2PGroupManager* manager, void* argument, int32_t handle) = 0;
    // Failures are not reported: announcements are sent again anyway.
    virtual void sendMulticast(P2PGroupManager* manager, void* argument, const uint8_t* bytes, uint32_t length,
                               const P2PAddress& address) = 0;
};

// The group core's delegate, slot for slot; the context is the P2PGroup.
class P2PGroupCoreListener : public GroupDelegate {
public:
    void onClosed(Group* group, void* context) override;
    void onNeighborConnected(Group* group, void* context, const P2PRingId& groupAddress,
                             const std::string& peerId) override;
    void onNeighborDisconnected(Group* group, void* context, const P2PRingId& groupAddress,
                                const std::string& peerId) override;
    void onCoverageChanged(Group* group, void* context) override;
    void onRoutedMessage(Group* group, void* context, const P2PRingId& fromAddress, bool fromLocal,
                         const uint8_t* data, uint32_t length) override;
    bool onFetchSend(Group* group, void* context, uint64_t index) override;
    void onFetchFailed(Group* group, void* context, uint64_t index) override;
    void onObjectRequest(Group* group, void* context, uint64_t index, uint32_t requestId) override;
    bool onObjectReceived(Group* group, void* context, uint64_t index, const uint8_t* data,
                          uint32_t length) override;
    bool onPostReceived(Group* group, void* context, const uint8_t* data, uint32_t length) override;
    // The streams: added (another member publishes one), a whole message
    // (the stream status), ended (removed), a new fragment (the stream
    // event) and one lost to the partners (the stream feedback). The
    // played streams name themselves as listener and context.
    void onStreamAdded(Group* group, void* context, MulticastStream* stream) override;
    void onStreamMessage(Group* group, void* listener, uint64_t firstSeq, uint32_t fragments, const uint8_t* data,
                         uint32_t length) override;
    void onStreamUnpublished(Group* group, void* listener) override;
    void onStreamFragment(Group* group, void* streamContext, uint64_t seq) override;
    void onStreamFragmentLost(Group* group, void* streamContext, uint64_t seq) override;
};

class P2PGroupManager : public P2PObject {
public:
    // The group core forgets a peer not heard of for this long.
    static constexpr uint32_t kPeerExpiry = 360000;

    // A missing instance is a programming error (it aborts). Without a
    // socket provider no IP multicast socket opens.
    P2PGroupManager(RtmfpInstance* instance, P2PMulticastSocketProvider* sockets, void* socketArgument);
    ~P2PGroupManager() override;

    // A new handle (the caller's reference), or null: no listener, a
    // specifier that does not read, or a group that cannot start. Wrong
    // passwords still join; the handle may then not publish or post. With
    // a server flow, the specifier's bootstrap peers are added through the
    // server, and a new group whose specifier asks for the server channel
    // opens it.
    P2PGroupHandle* joinGroup(const std::string& specifier, void* owner, P2PGroupListener* listener);
    // Only when the text still names that very group.
    void removeGroup(const std::string& groupIdText, P2PGroup* group);
    // Closes every group and drops the server flow.
    void closeAllGroups();
    P2PGroup* findGroup(const std::string& groupIdText) const;
    RtmfpInstance* instance() const { return m_instance; }
    // The own peer ID's 32 fingerprint bytes.
    const std::string& ownFingerprint() const { return m_ownFingerprint; }

    // The rendezvous server's flow (the one it answers the connection on),
    // retained; null drops it. Groups joined while it is set reach peers
    // through the server (the introducer) and may open a server channel.
    void setServerFlow(RecvFlow* flow);
    RecvFlow* serverFlow() const { return m_serverFlow; }
    // The server's address (origin 3: a peer is reached through it), or
    // false without a server session.
    bool introducerAddress(RtmfpAddress* out) const;

    // IP multicast: an address gets a registration id and a socket; a
    // datagram on that socket goes to the address's group.
    void registerMulticastAddress(P2PMulticastAddress* address);
    void unregisterMulticastAddress(P2PMulticastAddress* address);
    void receiveMulticast(const uint8_t* datagram, uint32_t length, const RtmfpAddress& from, int32_t registrationId);
    void sendMulticast(const uint8_t* bytes, uint32_t length, const P2PAddress& address);

private:
    static void onFirstNotification(P2PCallbackTimer* timer, uint32_t now, void* context);

    RtmfpInstance* m_instance;
    P2PGroupCoreListener m_coreListener;
    std::map<std::string, P2PGroup*> m_groups;  // retained
    P2PMulticastSocketProvider* m_sockets;
    void* m_socketArgument;
    std::vector<P2PMulticastAddress*> m_registered;  // by registration id, retained; null when free
    std::string m_ownFingerprint;
    RecvFlow* m_serverFlow = nullptr;
};
