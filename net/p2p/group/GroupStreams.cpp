// A group's multicast streams by their 32-byte key: the one this member
// publishes and the ones other members' descriptions announce.
#include "net/p2p/group/Group.h"
#include "net/p2p/group/GroupManager.h"
#include "net/p2p/group/MulticastStreamEnds.h"
#include "net/p2p/rtmfp/RtmfpInstance.h"
#include "net/p2p/session/P2PCryptoAdapter.h"

void GroupDelegate::onStreamAdded(Group* group, void* context, MulticastStream* stream) {
    (void)group, (void)context;
    stream->stop();
    stream->closeLater();
}

LocalMulticastStream* Group::publishStream(const std::string& name, const MulticastStreamSettings* settings,
                                           uint32_t idleTimeout) {
    if (m_closed)
        return nullptr;
    std::string key(32, '\0');
    // Drawn again while the key is in use (bounded: a clash of 32 random
    // bytes does not happen twice).
    for (int attempt = 0; attempt < 4; ++attempt) {
        if (!m_instance->getCrypto()->randomBytes(reinterpret_cast<uint8_t*>(&key[0]), 32))
            return nullptr;
        if (!m_streams.count(key))
            break;
    }
    if (m_streams.count(key))
        return nullptr;
    auto* stream = new LocalMulticastStream(this, key, name);
    if (settings)
        stream->applySettings(*settings);
    if (idleTimeout)
        stream->setIdleTimeout(idleTimeout);
    stream->finishDescription();
    m_streams[key] = stream;
    stream->start();
    stream->startPushMaskTimer();
    return stream;
}

MulticastStream* Group::streamFromMetadata(const uint8_t* bytes, uint32_t length) {
    if (m_closed)
        return nullptr;
    RemoteMulticastStream* stream = RemoteMulticastStream::fromDescription(this, bytes, length);
    if (!stream)
        return nullptr;
    if (MulticastStream* known = findStream(stream->key())) {
        release(stream);
        return known;
    }
    m_streams[stream->key()] = stream;
    retain(stream);
    m_delegate->onStreamAdded(this, m_context, stream);
    MulticastStream* result = stream->isClosed() ? nullptr : stream;
    if (result && !stream->isStopped()) {
        stream->startIdleTimer();
        stream->startPushMaskTimer();
    }
    release(stream);
    return result;
}

MulticastStream* Group::findStream(const std::string& key) const {
    auto found = m_streams.find(key);
    return found == m_streams.end() ? nullptr : found->second;
}

void Group::removeStream(MulticastStream* stream, const std::string& key) {
    auto found = m_streams.find(key);
    if (found == m_streams.end() || found->second != stream)
        return;
    m_streams.erase(found);
    release(stream);
}

void Group::closeStreams() {
    std::vector<MulticastStream*> streams;
    for (auto& entry : m_streams) {
        retain(entry.second);
        streams.push_back(entry.second);
    }
    for (MulticastStream* stream : streams) {
        stream->MulticastStream::close();
        release(stream);
    }
}
