// A handle's multicast streams: publishing one under a name, playing the
// stream of a name once the group knows one, the six settings, and the
// statistics behind multicastInfo.
#include <cstring>

#include "net/p2p/group/Group.h"
#include "net/p2p/group/MulticastStreamEnds.h"
#include "net/p2p/group/P2PGroup.h"
#include "net/p2p/group/P2PGroupHandle.h"
#include "net/p2p/group/P2PGroupListener.h"

MulticastStream* P2PGroupHandle::publishedStream() const { return m_published; }

MulticastStream* P2PGroupHandle::currentStream() const {
    return m_published ? static_cast<MulticastStream*>(m_published) : m_played;
}

bool P2PGroupHandle::publishStream(const char* name) {
    stopPublishing();
    stopPlaying();
    if (!mayPublish() || !isOpen() || name == nullptr || m_group->isClosed())
        return false;
    LocalMulticastStream* stream =
        m_group->core()->publishStream(std::string(name), &m_settings, kPublishedIdleTimeout);
    if (stream == nullptr)
        return false;
    m_published = static_cast<LocalMulticastStream*>(retain(stream));
    stream->setKeepalive(kPublishedKeepalive, true);
    return true;
}

bool P2PGroupHandle::appendToStream(const uint8_t* data, uint32_t length) {
    return m_published && m_published->publish(data, length);
}

void P2PGroupHandle::stopPublishing() {
    LocalMulticastStream* stream = m_published;
    if (stream == nullptr)
        return;
    m_published = nullptr;
    // The end mark goes out; the group forgets the stream later.
    stream->close();
    release(stream);
}

void P2PGroupHandle::stopPlaying() {
    m_playTimeout.cancel();
    if (MulticastStream* stream = m_played) {
        m_played = nullptr;
        m_group->detachPlayer(stream, this);
        release(stream);
    }
    m_group->stopWaiting(this);
    m_flags |= kStreamStartPending;
    m_wantedName.clear();
}

bool P2PGroupHandle::playStream(const char* name) {
    stopPublishing();
    stopPlaying();
    if (!m_group->has(P2PGroup::kMulticastEnabled) || !isOpen())
        return false;
    if (name) {
        m_wantedName = name;
        if (!m_group->isClosed())
            m_group->waitForStream(this);
    }
    return true;
}

void P2PGroupHandle::setStreamSettings(const MulticastStreamSettings& settings) {
    m_settings = settings;
    if (MulticastStream* stream = currentStream())
        stream->applySettings(settings);
}

bool P2PGroupHandle::multicastInfo(MulticastInfo* out) const {
    MulticastStream* stream = currentStream();
    if (stream == nullptr)
        return false;
    *out = MulticastInfo();
    const MulticastStream::PartnerRates rates = stream->partnerRates();
    const MulticastStream::Counters& counters = stream->counters();
    out->sendDataBytesPerSecond = rates.dataSend;
    out->sendControlBytesPerSecond = rates.controlSend;
    out->receiveDataBytesPerSecond = rates.dataReceive;
    out->receiveControlBytesPerSecond = rates.controlReceive;
    out->bytesPushedToPeers = counters.pushedBytes;
    out->fragmentsPushedToPeers = counters.pushedFragments;
    out->bytesRequestedByPeers = counters.servedBytes;
    out->fragmentsRequestedByPeers = counters.servedFragments;
    out->bytesPushedFromPeers = counters.pushedInBytes;
    out->fragmentsPushedFromPeers = counters.pushedInFragments;
    out->bytesRequestedFromPeers = counters.requestedInBytes;
    out->fragmentsRequestedFromPeers = counters.requestedInFragments;
    m_group->addPushedStreamInfo(stream, out);
    m_group->addMulticastReceiveInfo(stream, out);
    return true;
}

void P2PGroupHandle::streamPublished(const char* name) {
    if (!isOpen())
        return;
    // The replay names every stream the group knows, this one too.
    if (!(m_flags & kInitialStateDelivered)) {
        deliverInitialState();
        return;
    }
    m_listener->onStreamPublished(this, m_owner, name);
}

void P2PGroupHandle::streamUnpublished(const char* name) {
    if (isOpen())
        m_listener->onStreamUnpublished(this, m_owner, name);
}

void P2PGroupHandle::attachPlayed(MulticastStream* stream) {
    if (!isOpen() || m_played == stream || m_wantedName != stream->name())
        return;
    // A handle that timed out waits again while it keeps its stream: a new
    // stream of the name takes the old one's place.
    if (MulticastStream* previous = m_played) {
        m_group->detachPlayer(previous, this);
        release(previous);
    }
    m_flags |= kStreamStartPending;
    m_played = static_cast<MulticastStream*>(retain(stream));
    m_settings = stream->settings();
}

void P2PGroupHandle::streamData(MulticastStream* stream, const uint8_t* data, uint32_t length,
                                uint64_t firstFragment, uint32_t fragments) {
    if (!isOpen() || stream != m_played)
        return;
    retain(this);
    if (m_flags & kStreamStartPending) {
        m_flags &= uint8_t(~kStreamStartPending);
        m_listener->onStreamStart(this, m_owner);
    }
    if (isOpen() && stream == m_played)
        m_listener->onStreamData(this, m_owner, data, length, firstFragment, fragments);
    if (isOpen() && stream == m_played)
        m_playTimeout.start(m_group->core()->getInstance(), stream->windowDuration() + kPlayTimeoutSlack,
                            onPlayTimeout, this);
    release(this);
}

void P2PGroupHandle::onPlayTimeout(P2PCallbackTimer*, uint32_t, void* context) {
    auto* handle = static_cast<P2PGroupHandle*>(context);
    handle->m_playTimeout.fired();
    if (handle->isOpen() && !handle->m_group->isClosed())
        handle->m_group->waitForStream(handle);
}

void P2PGroupHandle::streamEvent(MulticastStream* stream, uint64_t fragment) {
    if (isOpen() && stream == m_played)
        m_listener->onStreamEvent(this, m_owner, fragment);
}

void P2PGroupHandle::playedStreamDropped(MulticastStream* stream) {
    if (stream != m_played)
        return;
    m_flags |= kStreamStartPending;
    m_played = nullptr;
    release(stream);
    m_playTimeout.cancel();
    if (isOpen() && !m_group->isClosed())
        m_group->waitForStream(this);
}
