// NetGroupBinding: what ties one script NetGroup to its connection's
// peer-to-peer engine and to the group handle its join gave. Operations run
// on the engine's network thread and wait for it; the group's events arrive
// there too and are queued here, to be delivered on the main thread by the
// connection's per-frame service, in order.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "net/p2p/group/P2PGroupListener.h"

class RtmfpConnection;
class ScriptNetConnection;

namespace PlayerScript {

class NetGroupObject;

class NetGroupBinding final : public P2PGroupListener {
public:
    // The eight rates of the group's info, in bytes a second.
    struct Rates {
        double postingSendData = 0, postingSendControl = 0, postingReceiveData = 0, postingReceiveControl = 0;
        double routingSend = 0, routingReceive = 0, replicationSend = 0, replicationReceive = 0;
    };

    // Registers itself with the connection, which services it each frame.
    NetGroupBinding(ScriptNetConnection* connection, NetGroupObject* netGroup, const std::string& groupspec);
    // Leaves the group, without a status: the NetGroup is going.
    ~NetGroupBinding() override;
    NetGroupBinding(const NetGroupBinding&) = delete;
    NetGroupBinding& operator=(const NetGroupBinding&) = delete;

    // Joins when a groupspec text ("G:" or "g:") was given:
    // "NetGroup.Connect.Success" or "NetGroup.Connect.Failed" on the
    // connection at the next frame.
    void join(bool textGiven);
    bool joined() const { return m_handle != nullptr; }
    // Null once the group is closed or the connection went.
    ScriptNetConnection* connection() const { return m_connection; }
    const std::string& groupspec() const { return m_groupspec; }

    // Close from script: deferred to the next frame while its own status
    // is being delivered.
    void requestClose();
    // The connection goes: the group is left, "NetGroup.Connect.Closed"
    // reported on the connection when `report`.
    void detach(bool report);

    // Main thread, once a frame: a close deferred earlier, then the queued
    // events.
    void service();

    // ---- Operations (main thread; answers for no handle as noted) ----
    bool post(const std::vector<uint8_t>& bytes);
    // "sent", "no route", "error"; "" without a handle.
    std::string sendToNearest(const std::vector<uint8_t>& bytes, const std::string* address,
                              const std::string* rangeFrom, const std::string* rangeTo);
    std::string sendToNeighbor(const std::vector<uint8_t>& bytes, const std::string* mode);
    std::string receiveMode();
    void setReceiveMode(const std::string& mode);
    double estimatedMemberCount();
    double neighborCount();
    std::string localCoverageFrom();
    std::string localCoverageTo();
    std::string convertPeerIdToGroupAddress(const std::string& peerId);
    std::string replicationStrategy();
    void setReplicationStrategy(const std::string& strategy);
    void updateHaveRange(uint64_t start, uint64_t end, bool add);
    void updateWantRange(uint64_t start, uint64_t end, bool add);
    void writeRequested(uint32_t requestId, const std::vector<uint8_t>& bytes);
    void denyRequested(uint32_t requestId);
    bool addPeer(const std::string& peerId, bool pinned);
    Rates rates();

    // ---- P2PGroupListener (network thread) ----
    void onNeighborConnect(P2PGroupHandle* handle, void* owner, const char* groupAddress,
                           const char* peerId) override;
    void onNeighborDisconnect(P2PGroupHandle* handle, void* owner, const char* groupAddress,
                              const char* peerId) override;
    void onLocalCoverage(P2PGroupHandle* handle, void* owner) override;
    // Heard only while the connection is open and its connect was taken.
    void onStreamPublished(P2PGroupHandle* handle, void* owner, const char* name) override;
    void onStreamUnpublished(P2PGroupHandle* handle, void* owner, const char* name) override;
    void onPosting(P2PGroupHandle* handle, void* owner, const uint8_t* data, uint32_t length) override;
    void onSendTo(P2PGroupHandle* handle, void* owner, const char* fromAddress, bool fromLocal,
                  const uint8_t* data, uint32_t length) override;
    void onFetchSendNotify(P2PGroupHandle* handle, void* owner, uint64_t index) override;
    void onFetchFailed(P2PGroupHandle* handle, void* owner, uint64_t index) override;
    void onReplicationRequest(P2PGroupHandle* handle, void* owner, uint64_t index, uint32_t requestId) override;
    void onFetchResult(P2PGroupHandle* handle, void* owner, uint64_t index, const uint8_t* data,
                       uint32_t length) override;

private:
    enum class EventKind : uint8_t {
        kConnectSuccess, kConnectFailed, kNeighborConnect, kNeighborDisconnect, kLocalCoverage,
        kPublishNotify, kUnpublishNotify, kPosting, kSendTo, kFetchSendNotify, kFetchFailed, kReplicationRequest, kFetchResult,
    };
    struct Event {
        explicit Event(EventKind eventKind, std::string eventAddress = {}, std::string eventPeerId = {})
            : kind(eventKind), address(std::move(eventAddress)), peerId(std::move(eventPeerId)) {}
        EventKind kind;
        // A neighbour's or sender's group address, or a stream's name.
        std::string address;
        std::string peerId;
        bool fromLocal = false;
        uint64_t index = 0;
        uint32_t requestId = 0;
        std::vector<uint8_t> bytes;
    };

    void queue(Event event);
    // Whether the engine the group was joined on is open and its connect
    // was taken (network thread).
    bool engineAcknowledged() const;
    void deliver(const Event& event);
    // The group is left on the network thread; queued events go with it.
    void leave();
    // Runs `call` on the network thread with the open handle; false
    // without one, or when the engine is not open.
    template <class Call>
    bool withHandle(Call&& call);
    RtmfpConnection* engine() const;

    ScriptNetConnection* m_connection;
    NetGroupObject* m_netGroup;
    std::string m_groupspec;
    P2PGroupHandle* m_handle = nullptr;  // retained; touched on the network thread
    // Set before the join, so the group's events may read it.
    RtmfpConnection* m_joinedEngine = nullptr;
    bool m_dispatching = false;
    bool m_closePending = false;
    std::mutex m_eventsLock;
    std::vector<Event> m_events;
};

}  // namespace PlayerScript
