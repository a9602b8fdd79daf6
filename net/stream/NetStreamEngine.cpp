#include "net/stream/NetStreamEngine.h"

#include "net/stream/MediaMessage.h"

NetStreamEngine::~NetStreamEngine() {
    for (MediaMessage* packet : m_published)
        MediaMessage::release(packet);
    if (NetStreamInfoCache* cache = infoCache())
        cache->resetInfoCache();
}

void NetStreamEngine::storeDataMessage(DataMessage which, const uint8_t* bytes, size_t length) {
    {
        std::lock_guard<std::mutex> hold(m_lock);
        (which == kMetaData ? m_metaData : m_xmpData).assign(bytes, bytes + length);
    }
    if (NetStreamInfoCache* cache = infoCache())
        cache->resetInfoCache();
}

std::vector<uint8_t> NetStreamEngine::dataMessage(DataMessage which) const {
    std::lock_guard<std::mutex> hold(m_lock);
    return which == kMetaData ? m_metaData : m_xmpData;
}

void NetStreamEngine::sendPublishedAudio(MediaMessage* packet) {
    packet->setStreamId(m_streamId.load());
    m_lastAudioTime.store(packet->length() == 0 ? -1 : int32_t(packet->timestamp()));
    std::lock_guard<std::mutex> hold(m_lock);
    m_published.push_back(packet);
}

MediaMessage* NetStreamEngine::takePublishedAudio() {
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_published.empty())
        return nullptr;
    MediaMessage* packet = m_published.front();
    m_published.pop_front();
    return packet;
}
