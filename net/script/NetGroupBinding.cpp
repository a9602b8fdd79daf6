#include "net/script/NetGroupBinding.h"

#include <cstdio>
#include <utility>

#include "net/p2p/connection/RtmfpConnection.h"
#include "net/p2p/group/Group.h"
#include "net/p2p/group/P2PGroup.h"
#include "net/p2p/group/P2PGroupHandle.h"
#include "net/p2p/group/P2PGroupManager.h"
#include "net/p2p/support/P2PObject.h"
#include "net/p2p/support/P2PSha256.h"
#include "net/script/NetConnectionObject.h"
#include "net/script/NetGroupObject.h"
#include "net/script/ScriptNetConnection.h"
#include "net/stream/connection/NetConnectionIO.h"
#include "player/script/system/ScriptBridge.h"

namespace PlayerScript {

namespace {

std::string groupHexText(const uint8_t* bytes, size_t count) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(count * 2);
    for (size_t i = 0; i < count; i++) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 15];
    }
    return text;
}

const char* optionalText(const std::string* text) { return text != nullptr ? text->c_str() : nullptr; }

std::string sendResultText(int answer) {
    if (answer == 0 || answer == 1)
        return "sent";
    return answer == -1 ? "no route" : "error";
}

}  // namespace

NetGroupBinding::NetGroupBinding(ScriptNetConnection* connection, NetGroupObject* netGroup,
                                 const std::string& groupspec)
    : m_connection(connection), m_netGroup(netGroup), m_groupspec(groupspec) {
    m_connection->addGroup(this);
}

NetGroupBinding::~NetGroupBinding() {
    detach(false);
}

RtmfpConnection* NetGroupBinding::engine() const {
    const NetConnectionIO* io = m_connection != nullptr ? m_connection->io() : nullptr;
    return io != nullptr ? io->rtmfp() : nullptr;
}

template <class Call>
bool NetGroupBinding::withHandle(Call&& call) {
    RtmfpConnection* peers = engine();
    if (m_handle == nullptr || peers == nullptr)
        return false;
    bool ran = false;
    peers->runOnNetworkThread([&] {
        if (m_handle->isOpen() && !m_handle->group()->isClosed()) {
            call(m_handle);
            ran = true;
        }
    });
    return ran;
}

void NetGroupBinding::join(bool textGiven) {
    const bool isGroupspec = textGiven && (m_groupspec.rfind("G:", 0) == 0 || m_groupspec.rfind("g:", 0) == 0);
    RtmfpConnection* peers = engine();
    m_joinedEngine = peers;
    if (peers != nullptr && isGroupspec)
        peers->runOnNetworkThread([&] {
            if (P2PGroupManager* manager = peers->groupManager())
                m_handle = manager->joinGroup(m_groupspec, this, this);
        });
    queue(Event{m_handle != nullptr ? EventKind::kConnectSuccess : EventKind::kConnectFailed});
}

void NetGroupBinding::requestClose() {
    if (m_dispatching) {
        m_closePending = true;
        return;
    }
    detach(true);
}

void NetGroupBinding::detach(bool report) {
    ScriptNetConnection* connection = m_connection;
    if (connection == nullptr)
        return;
    leave();
    connection->removeGroup(this);
    m_connection = nullptr;
    // A handler that closes the group again finds it closed.
    NetConnectionObject* script = connection->vmObject();
    if (report && script != nullptr)
        ScriptBridge::dispatchNetStatus(script, "NetGroup.Connect.Closed", "status", nullptr, nullptr, nullptr,
                                        {{"group", m_netGroup->toValue()}}, false);
}

void NetGroupBinding::leave() {
    if (m_handle != nullptr) {
        P2PGroupHandle* handle = m_handle;
        m_handle = nullptr;
        // The connection gives it back wherever its loop stands, closing
        // included; without one nothing else touches the handle.
        if (RtmfpConnection* peers = engine()) {
            peers->releaseGroupHandle(handle);
        } else {
            handle->close();
            release(handle);
        }
    }
    std::lock_guard<std::mutex> hold(m_eventsLock);
    m_events.clear();
}

void NetGroupBinding::service() {
    if (m_closePending) {
        m_closePending = false;
        detach(true);
        return;
    }
    std::vector<Event> events;
    {
        std::lock_guard<std::mutex> hold(m_eventsLock);
        events.swap(m_events);
    }
    for (const Event& event : events) {
        // A handler may have closed the group: what followed is not heard.
        if (m_connection == nullptr || m_closePending)
            break;
        deliver(event);
    }
}

void NetGroupBinding::queue(Event event) {
    std::lock_guard<std::mutex> hold(m_eventsLock);
    m_events.push_back(std::move(event));
}

void NetGroupBinding::deliver(const Event& event) {
    PlayerAvmCore* vm = m_netGroup->playerCore();
    const Nerith::TaggedValue group = m_netGroup->toValue();
    const auto text = [&](const std::string& value) { return Nerith::stringValue(vm->internStringUTF8(value.c_str())); };
    const auto toGroup = [&](const char* code, std::initializer_list<ScriptBridge::NetStatusMember> members) {
        m_dispatching = true;
        ScriptBridge::dispatchNetStatus(m_netGroup, code, "status", nullptr, nullptr, nullptr, members, false);
        m_dispatching = false;
    };
    switch (event.kind) {
        case EventKind::kConnectSuccess:
        case EventKind::kConnectFailed: {
            NetConnectionObject* connection = m_connection->vmObject();
            if (connection == nullptr)
                return;
            const bool success = event.kind == EventKind::kConnectSuccess;
            ScriptBridge::dispatchNetStatus(connection, success ? "NetGroup.Connect.Success" : "NetGroup.Connect.Failed",
                                            success ? "status" : "error", nullptr, nullptr, nullptr,
                                            {{"group", group}}, false);
            return;
        }
        case EventKind::kNeighborConnect:
        case EventKind::kNeighborDisconnect:
            toGroup(event.kind == EventKind::kNeighborConnect ? "NetGroup.Neighbor.Connect"
                                                              : "NetGroup.Neighbor.Disconnect",
                    {{"neighbor", text(event.address)}, {"peerID", text(event.peerId)}});
            return;
        case EventKind::kLocalCoverage:
            toGroup("NetGroup.LocalCoverage.Notify", {});
            return;
        case EventKind::kPublishNotify:
        case EventKind::kUnpublishNotify:
            toGroup(event.kind == EventKind::kPublishNotify ? "NetGroup.MulticastStream.PublishNotify"
                                                            : "NetGroup.MulticastStream.UnpublishNotify",
                    {{"name", text(event.address)}});
            return;
        case EventKind::kPosting: {
            uint8_t digest[32];
            P2PSha256::digest(event.bytes.data(), event.bytes.size(), digest);
            toGroup("NetGroup.Posting.Notify", {{"message", m_netGroup->readMessage(event.bytes)},
                                                {"messageID", text(groupHexText(digest, sizeof digest))}});
            return;
        }
        case EventKind::kSendTo:
            toGroup("NetGroup.SendTo.Notify",
                    {{"message", m_netGroup->readMessage(event.bytes)},
                     {"from", text(event.address)},
                     {"fromLocal", Nerith::booleanValue(event.fromLocal)}});
            return;
        case EventKind::kFetchSendNotify:
        case EventKind::kFetchFailed:
            toGroup(event.kind == EventKind::kFetchSendNotify ? "NetGroup.Replication.Fetch.SendNotify"
                                                              : "NetGroup.Replication.Fetch.Failed",
                    {{"index", vm->doubleToValue(double(event.index))}});
            return;
        case EventKind::kReplicationRequest:
            toGroup("NetGroup.Replication.Request", {{"index", vm->doubleToValue(double(event.index))},
                                                     {"requestID", vm->intToValue(int32_t(event.requestId))}});
            return;
        case EventKind::kFetchResult:
            toGroup("NetGroup.Replication.Fetch.Result", {{"index", vm->doubleToValue(double(event.index))},
                                                          {"object", m_netGroup->readMessage(event.bytes)}});
            return;
    }
}

// ---- Operations ----

bool NetGroupBinding::post(const std::vector<uint8_t>& bytes) {
    bool posted = false;
    withHandle([&](P2PGroupHandle* handle) { posted = handle->post(bytes.data(), uint32_t(bytes.size())); });
    return posted;
}

std::string NetGroupBinding::sendToNearest(const std::vector<uint8_t>& bytes, const std::string* address,
                                           const std::string* rangeFrom, const std::string* rangeTo) {
    std::string answer;
    withHandle([&](P2PGroupHandle* handle) {
        answer = sendResultText(handle->sendToNearest(bytes.data(), uint32_t(bytes.size()), optionalText(address),
                                                  optionalText(rangeFrom), optionalText(rangeTo)));
    });
    return answer;
}

std::string NetGroupBinding::sendToNeighbor(const std::vector<uint8_t>& bytes, const std::string* mode) {
    int direction = -1;
    if (mode != nullptr && *mode == "nextIncreasing")
        direction = 0;
    else if (mode != nullptr && *mode == "nextDecreasing")
        direction = 1;
    else if (mode != nullptr && *mode == "allNeighbors")
        direction = 2;
    if (direction < 0)
        return "error";
    std::string answer;
    withHandle([&](P2PGroupHandle* handle) {
        answer = sendResultText(handle->sendToNeighbor(bytes.data(), uint32_t(bytes.size()), direction));
    });
    return answer;
}

std::string NetGroupBinding::receiveMode() {
    std::string mode;
    withHandle([&](P2PGroupHandle* handle) {
        mode = handle->group()->core()->getReceiveMode() == Group::kNearest ? "nearest" : "exact";
    });
    return mode;
}

void NetGroupBinding::setReceiveMode(const std::string& mode) {
    if (mode != "exact" && mode != "nearest")
        return;
    withHandle([&](P2PGroupHandle* handle) {
        handle->group()->core()->setReceiveMode(mode == "nearest" ? Group::kNearest : Group::kExact);
    });
}

double NetGroupBinding::estimatedMemberCount() {
    double count = 0;
    withHandle([&](P2PGroupHandle* handle) { count = handle->group()->core()->estimatedMemberCount(); });
    return count;
}

double NetGroupBinding::neighborCount() {
    double count = 0;
    withHandle([&](P2PGroupHandle* handle) { count = double(handle->group()->core()->getNeighborCount()); });
    return count;
}

std::string NetGroupBinding::localCoverageFrom() {
    std::string text;
    withHandle([&](P2PGroupHandle* handle) { text = handle->group()->coverageFrom(); });
    return text;
}

std::string NetGroupBinding::localCoverageTo() {
    std::string text;
    withHandle([&](P2PGroupHandle* handle) { text = handle->group()->coverageTo(); });
    return text;
}

std::string NetGroupBinding::convertPeerIdToGroupAddress(const std::string& peerId) {
    std::string text;
    withHandle([&](P2PGroupHandle* handle) {
        uint8_t address[32];
        if (handle->group()->convertPeerIDToGroupAddress(peerId.c_str(), address))
            text = groupHexText(address, sizeof address);
    });
    return text;
}

std::string NetGroupBinding::replicationStrategy() {
    if (m_handle == nullptr)
        return "error";
    int strategy = Group::kLowestFirst;
    withHandle([&](P2PGroupHandle* handle) { strategy = handle->group()->core()->getReplicationStrategy(); });
    if (strategy == Group::kLowestFirst)
        return "lowestFirst";
    return strategy == Group::kRarestFirst ? "rarestFirst" : "error";
}

void NetGroupBinding::setReplicationStrategy(const std::string& strategy) {
    if (strategy != "rarestFirst" && strategy != "lowestFirst")
        return;
    withHandle([&](P2PGroupHandle* handle) {
        handle->group()->core()->setReplicationStrategy(strategy == "rarestFirst" ? Group::kRarestFirst
                                                                                  : Group::kLowestFirst);
    });
}

void NetGroupBinding::updateHaveRange(uint64_t start, uint64_t end, bool add) {
    withHandle([&](P2PGroupHandle* handle) { handle->changeHaveObjects(start, end, add); });
}

void NetGroupBinding::updateWantRange(uint64_t start, uint64_t end, bool add) {
    withHandle([&](P2PGroupHandle* handle) { handle->changeWantObjects(start, end, add); });
}

void NetGroupBinding::writeRequested(uint32_t requestId, const std::vector<uint8_t>& bytes) {
    withHandle([&](P2PGroupHandle* handle) {
        handle->writeRequestedObject(requestId, bytes.data(), uint32_t(bytes.size()));
    });
}

void NetGroupBinding::denyRequested(uint32_t requestId) {
    withHandle([&](P2PGroupHandle* handle) { handle->denyRequestedObject(requestId); });
}

bool NetGroupBinding::addPeer(const std::string& peerId, bool pinned) {
    bool added = false;
    withHandle([&](P2PGroupHandle* handle) { added = handle->addNeighbor(peerId.c_str(), pinned); });
    return added;
}

NetGroupBinding::Rates NetGroupBinding::rates() {
    Rates rates;
    withHandle([&](P2PGroupHandle* handle) {
        const Group::Rates read = handle->group()->core()->statistics();
        rates = Rates{read.postDataSend,    read.postControlSend, read.postDataReceive,  read.postControlReceive,
                      read.routingSend,     read.routingReceive,  read.replicationSend, read.replicationReceive};
    });
    return rates;
}

// ---- Events (network thread) ----

void NetGroupBinding::onNeighborConnect(P2PGroupHandle*, void*, const char* groupAddress, const char* peerId) {
    queue(Event{EventKind::kNeighborConnect, groupAddress, peerId});
}

void NetGroupBinding::onNeighborDisconnect(P2PGroupHandle*, void*, const char* groupAddress, const char* peerId) {
    queue(Event{EventKind::kNeighborDisconnect, groupAddress, peerId});
}

void NetGroupBinding::onLocalCoverage(P2PGroupHandle*, void*) {
    queue(Event{EventKind::kLocalCoverage});
}

bool NetGroupBinding::engineAcknowledged() const {
    return m_joinedEngine != nullptr && m_joinedEngine->state() == RtmfpConnection::kOpen &&
           m_joinedEngine->connectAcknowledged();
}

void NetGroupBinding::onStreamPublished(P2PGroupHandle*, void*, const char* name) {
    if (engineAcknowledged())
        queue(Event{EventKind::kPublishNotify, name});
}

void NetGroupBinding::onStreamUnpublished(P2PGroupHandle*, void*, const char* name) {
    if (engineAcknowledged())
        queue(Event{EventKind::kUnpublishNotify, name});
}

void NetGroupBinding::onPosting(P2PGroupHandle*, void*, const uint8_t* data, uint32_t length) {
    Event event{EventKind::kPosting};
    event.bytes.assign(data, data + length);
    queue(std::move(event));
}

void NetGroupBinding::onSendTo(P2PGroupHandle*, void*, const char* fromAddress, bool fromLocal, const uint8_t* data,
                               uint32_t length) {
    Event event{EventKind::kSendTo, fromAddress, {}};
    event.fromLocal = fromLocal;
    event.bytes.assign(data, data + length);
    queue(std::move(event));
}

void NetGroupBinding::onFetchSendNotify(P2PGroupHandle*, void*, uint64_t index) {
    Event event{EventKind::kFetchSendNotify};
    event.index = index;
    queue(std::move(event));
}

void NetGroupBinding::onFetchFailed(P2PGroupHandle*, void*, uint64_t index) {
    Event event{EventKind::kFetchFailed};
    event.index = index;
    queue(std::move(event));
}

void NetGroupBinding::onReplicationRequest(P2PGroupHandle*, void*, uint64_t index, uint32_t requestId) {
    Event event{EventKind::kReplicationRequest};
    event.index = index;
    event.requestId = requestId;
    queue(std::move(event));
}

void NetGroupBinding::onFetchResult(P2PGroupHandle*, void*, uint64_t index, const uint8_t* data, uint32_t length) {
    Event event{EventKind::kFetchResult};
    event.index = index;
    event.bytes.assign(data, data + length);
    queue(std::move(event));
}

}  // namespace PlayerScript
