// What a stream measures of itself: byte meters by message kind, the frame
// rate of its presented frames, and what its buffers hold.
#include "net/stream/MediaMessage.h"
#include "net/stream/NetStreamEngine.h"

namespace {

// The meter of a message type: 0 all, 1 audio, 2 video, 3 data; -1 none.
int meterOf(int type) {
    switch (type) {
        case 0:
            return 0;
        case 8:
            return 1;
        case 9:
            return 2;
        case 18:
            return 3;
        default:
            return -1;
    }
}

}  // namespace

void NetStreamEngine::ChannelLink::countMessage(const MediaMessage& message) {
    m_engine->countMessage(message.length(), message.type());
}

void NetStreamEngine::countMessage(uint32_t bytes, uint8_t type) {
    if (m_connection == nullptr)
        return;
    const int32_t now = connectionTime();
    CriticalSectionHolder hold(&m_meterLock);
    if (type == 8 || type == 40)
        m_meters[1].add(now, bytes);
    else if (type == 9 || type == 41)
        m_meters[2].add(now, bytes);
    else if (type == 15 || type == 17 || type == 18 || type == 20)
        m_meters[3].add(now, bytes);
    m_meters[0].add(now, bytes);
}

double NetStreamEngine::rateOf(int type) {
    const int meter = meterOf(type);
    if (meter < 0)
        return 0;
    const int32_t now = connectionTime();
    CriticalSectionHolder hold(&m_meterLock);
    return m_meters[meter].currentRate(now);
}

double NetStreamEngine::bytesOf(int type) {
    const int meter = meterOf(type);
    if (meter < 0)
        return 0;
    CriticalSectionHolder hold(&m_meterLock);
    return m_meters[meter].byteCount();
}

double NetStreamEngine::peakRate() {
    const int32_t now = connectionTime();
    CriticalSectionHolder hold(&m_meterLock);
    return m_meters[0].peakRate(now);
}

double NetStreamEngine::bufferByteLength(int kind) {
    if (m_streamMode == kPublishingMode && m_outgoing.isActive())
        return m_outgoing.bytesQueued(kind);
    if (m_streamMode != kPlayingMode)
        return 0;
    return directFeed() ? m_arrival.bytesQueued(kind) : m_buffer.bytesQueued(kind);
}

double NetStreamEngine::bufferLengthMs(int kind) {
    if (m_streamMode == kPublishingMode && m_outgoing.isActive())
        return m_outgoing.durationQueued(kind);
    if (m_streamMode != kPlayingMode)
        return 0;
    return directFeed() ? m_arrival.durationQueued(kind) : m_buffer.durationQueued(kind);
}

uint32_t NetStreamEngine::bufferedLength() {
    if (m_streamMode == kPublishingMode)
        return m_outgoing.span();
    if (m_streamMode != kPlayingMode)
        return 0;
    return directFeed() ? m_arrival.span() : m_buffer.bufferedLength(true);
}

double NetStreamEngine::currentFps() {
    CriticalSectionHolder hold(&m_frameRateLock);
    return m_frameRate.currentFps();
}

uint32_t NetStreamEngine::decodedFrames() {
    CriticalSectionHolder hold(&m_frameRateLock);
    return m_frameRate.frameCount();
}

bool NetStreamEngine::isLive() {
    return directFeed() || !m_buffer.recorded();
}

void NetStreamEngine::resetStatistics() {
    {
        CriticalSectionHolder hold(&m_meterLock);
        for (ByteRateMeter& meter : m_meters)
            meter.reset();
    }
    CriticalSectionHolder hold(&m_frameRateLock);
    m_frameRate.reset();
}
