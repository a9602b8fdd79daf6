// NetStreams within a group: a stream whose peer is a group specifier
// joins that group through the connection's group layer where another
// stream would open its first flow, and publishes or plays a multicast
// stream by name instead of using flows. Its messages go to the published
// stream framed as on a flow; the played stream's messages come back as
// the stream's own. Setters and publishing are posted jobs, getters and
// playing synchronous calls, so a getter after a setter in one frame reads
// the new value.
#include <algorithm>
#include <cmath>

#include "net/p2p/connection/RtmfpConnection.h"
#include "net/p2p/connection/RtmfpConnectionOwner.h"
#include "net/p2p/connection/RtmfpFlowMessage.h"

namespace {

// Names longer than this are published and played cut.
constexpr size_t kLongestStreamName = 64;

uint32_t clampedUnsigned(double value) {
    if (!(value > 0))
        return 0;
    if (value >= 4294967295.0)
        return 4294967295u;
    return uint32_t(value);
}

}  // namespace

void RtmfpConnection::applyMulticastSetting(MulticastStreamSettings* settings, int index, double value) {
    switch (index) {
    case 0:
        settings->pushNeighborLimit = clampedUnsigned(value);
        break;
    case 1:
        settings->windowDuration = clampedUnsigned(value * 1000);
        break;
    case 2:
        settings->relayMargin = clampedUnsigned(value * 1000);
        break;
    case 3:
        settings->availabilityUpdatePeriod = clampedUnsigned(value * 1000);
        break;
    case 4:
        settings->fetchPeriod = clampedUnsigned(value * 1000);
        break;
    case 5:
        settings->availabilityToAll = value != 0;
        break;
    default:
        break;
    }
}

double RtmfpConnection::multicastSettingValue(const MulticastStreamSettings& settings, int index) {
    switch (index) {
    case 0:
        return double(settings.pushNeighborLimit);
    case 1:
        return double(settings.windowDuration) / 1000;
    case 2:
        return double(settings.relayMargin) / 1000;
    case 3:
        return double(settings.availabilityUpdatePeriod) / 1000;
    case 4:
        return double(settings.fetchPeriod) / 1000;
    case 5:
        return settings.availabilityToAll ? 1 : 0;
    default:
        return 0;
    }
}

P2PGroupHandle* RtmfpConnection::groupStreamOf(uint32_t streamId) {
    const auto found = m_streams.find(streamId);
    return found == m_streams.end() ? nullptr : found->second->groupStream;
}

bool RtmfpConnection::setStreamGroup(uint32_t streamId, const std::string& specifier) {
    bool joined = false;
    const bool ran = runOnNetworkThread([&] {
        StreamFlows& stream = streamFlows(streamId);
        if (!stream.closed && stream.groupStream == nullptr) {
            stream.namesGroup = true;
            stream.peerText = specifier;
        }
        // Its data flow, which for a stream within a group is the join.
        joined = openFlow(streamId, rtmfpchannel::kData, &stream).groupStream != nullptr;
    });
    return ran && joined;
}

P2PGroupHandle* RtmfpConnection::joinGroupStream(StreamFlows& stream) {
    P2PGroupManager* manager = groupManager();
    P2PGroupHandle* handle =
        manager != nullptr ? manager->joinGroup(stream.peerText, &stream, &m_streamGroupListener) : nullptr;
    if (handle != nullptr)
        queueGroupStreamEvent(stream.streamId, kGroupStreamBound);
    return handle;
}

int RtmfpConnection::publishToGroup(uint32_t streamId, const std::string& name) {
    bool joined = false;
    runOnNetworkThread([&] { joined = groupStreamOf(streamId) != nullptr; });
    if (!joined)
        return 1;
    const std::string cut = name.substr(0, kLongestStreamName);
    postJob([this, streamId, cut] {
        if (P2PGroupHandle* handle = groupStreamOf(streamId))
            handle->publishStream(cut.c_str());
    });
    return 0;
}

void RtmfpConnection::unpublishFromGroup(uint32_t streamId) {
    postJob([this, streamId] {
        if (P2PGroupHandle* handle = groupStreamOf(streamId))
            handle->playStream(nullptr);
    });
}

int RtmfpConnection::playFromGroup(uint32_t streamId, const std::string* name) {
    bool played = false;
    runOnNetworkThread([&] {
        P2PGroupHandle* handle = groupStreamOf(streamId);
        if (handle == nullptr)
            return;
        const std::string cut = name ? name->substr(0, kLongestStreamName) : std::string();
        played = handle->playStream(name ? cut.c_str() : nullptr);
    });
    return played ? 0 : 1;
}

bool RtmfpConnection::setMulticastSetting(uint32_t streamId, int index, double value) {
    if (state() != kOpen)
        return false;
    postJob([this, streamId, index, value] {
        P2PGroupHandle* handle = groupStreamOf(streamId);
        if (handle == nullptr || index < 0 || index >= kMulticastSettings)
            return;
        MulticastStreamSettings settings = handle->streamSettings();
        applyMulticastSetting(&settings, index, value);
        handle->setStreamSettings(settings);
    });
    return true;
}

double RtmfpConnection::getMulticastSetting(uint32_t streamId, int index) {
    double value = 0;
    runOnNetworkThread([&] {
        if (P2PGroupHandle* handle = groupStreamOf(streamId))
            value = multicastSettingValue(handle->streamSettings(), index);
    });
    return value;
}

bool RtmfpConnection::getMulticastStatistics(uint32_t streamId, P2PGroupHandle::MulticastInfo* out) {
    bool active = false;
    runOnNetworkThread([&] {
        P2PGroupHandle* handle = groupStreamOf(streamId);
        P2PGroupHandle::MulticastInfo info;
        if (handle && handle->multicastInfo(&info)) {
            *out = info;
            active = true;
        }
    });
    return active;
}

void RtmfpConnection::sendGroupMessage(P2PGroupHandle* groupStream, uint8_t type, uint32_t timestamp,
                                       const std::vector<uint8_t>& payload) {
    // Only what a published stream takes goes out; the rest is dropped so
    // that it holds up no other stream.
    const std::vector<uint8_t> framed =
        RtmfpFlowMessage::frame(type, timestamp, payload.data(), uint32_t(payload.size()));
    groupStream->appendToStream(framed.data(), uint32_t(framed.size()));
}

void RtmfpConnection::closeGroupStream(StreamFlows& stream) {
    if (P2PGroupHandle* handle = stream.groupStream) {
        stream.groupStream = nullptr;
        handle->close();
        release(handle);
        queueGroupStreamEvent(stream.streamId, kGroupStreamLost);
    }
}

void RtmfpConnection::queueGroupStreamEvent(uint32_t streamId, GroupStreamEventKind kind) {
    std::lock_guard<std::mutex> hold(m_groupStreamEventsLock);
    m_groupStreamEvents.push_back(GroupStreamEvent{streamId, kind});
}

std::vector<RtmfpConnection::GroupStreamEvent> RtmfpConnection::takeGroupStreamEvents() {
    std::lock_guard<std::mutex> hold(m_groupStreamEventsLock);
    std::vector<GroupStreamEvent> events;
    events.swap(m_groupStreamEvents);
    return events;
}

void RtmfpConnection::StreamGroupListener::onStreamStart(P2PGroupHandle*, void* owner) {
    auto* stream = static_cast<StreamFlows*>(owner);
    if (stream == nullptr || m_connection->state() != kOpen || !m_connection->connectAcknowledged())
        return;
    m_connection->queueGroupStreamEvent(stream->streamId, kGroupStreamReset);
}

void RtmfpConnection::StreamGroupListener::onStreamData(P2PGroupHandle*, void* owner, const uint8_t* data,
                                                        uint32_t length, uint64_t, uint32_t) {
    auto* stream = static_cast<StreamFlows*>(owner);
    RtmfpFlowMessage message;
    if (stream == nullptr || m_connection->m_owner == nullptr || !message.parse(data, length))
        return;
    m_connection->m_owner->deliverIncomingMessage(stream->streamId, message.type, message.timestamp,
                                                  message.payload, message.length);
}
