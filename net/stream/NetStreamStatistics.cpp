// What a stream measures of itself: byte meters by message kind, the frame
// rate of its presented frames, what its decoder took and showed, what its
// buffers and its decoder hold, what its peer-to-peer flows deliver; and
// the line of codec statistics its close writes to the external-video log.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "net/stream/MediaMessage.h"
#include "net/stream/NetStreamEngine.h"
#include "settings/PlayerLog.h"

namespace {

constexpr int kDataKind = 2;
// Decoder kinds of hardware decoding.
constexpr int32_t kHardwareDecoder = 2;
constexpr int32_t kHardwareSurfaceDecoder = 3;

bool externalVideoLogEnabled() {
    return (playerLogMask() & (1u << kExternalVideoLog)) != 0;
}

// Rates in the statistics line: down to hundredths, half a hundredth added.
double hundredths(double value) {
    return std::floor((value + 0.005) * 100) / 100;
}

// Kibibits per second.
int32_t kibibits(double bytesPerSecond) {
    return int32_t(int64_t(bytesPerSecond) >> 7);
}

const char* videoCodecName(int32_t codecId) {
    switch (codecId) {
        case 2:
            return "sorenson";
        case 3:
            return "homebrew";
        case 4:
            return "vp6";
        case 7:
            return "h264";
        default:
            return "???";
    }
}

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

double NetStreamEngine::bufferByteLength(int kind, bool withPending) {
    double bytes = 0;
    if (m_streamMode == kPublishingMode && m_outgoing.isActive())
        bytes = m_outgoing.bytesQueued(kind);
    else if (m_streamMode == kPlayingMode)
        bytes = directFeed() ? m_arrival.bytesQueued(kind) : m_buffer.bytesQueued(kind);
    if (!withPending)
        return bytes;
    if (kind == kDataKind && m_endDataMessage != nullptr)
        bytes += m_endDataMessage->length();
    else if (kind == MediaMessage::kKindAudio)
        bytes += m_decoderQueuedAudio.load();
    else if (kind == MediaMessage::kKindVideo)
        bytes += m_decoderQueuedVideo.load();
    return bytes;
}

double NetStreamEngine::bufferLengthMs(int kind, bool withPending) {
    double ms = 0;
    if (m_streamMode == kPublishingMode && m_outgoing.isActive())
        ms = m_outgoing.durationQueued(kind);
    else if (m_streamMode == kPlayingMode)
        ms = directFeed() ? m_arrival.durationQueued(kind) : m_buffer.durationQueued(kind);
    if (!withPending || (kind != MediaMessage::kKindAudio && kind != MediaMessage::kKindVideo))
        return ms;
    // What the decoder took runs as far as the last time stamp fed.
    const int32_t fed = kind == MediaMessage::kKindAudio ? m_lastAudioFedTime.load() : m_lastVideoFedTime.load();
    if (fed != 0)
        ms += std::max(0.0, double(fed) - m_time * 1000);
    return ms;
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

std::array<NetStreamEngine::InfoFigure, NetStreamEngine::kInfoFigureCount> NetStreamEngine::infoFigures() {
    return {{
        {"currentBytesPerSecond", rateOf(0)},
        {"byteCount", bytesOf(0)},
        {"maxBytesPerSecond", peakRate()},
        {"audioBytesPerSecond", rateOf(8)},
        {"audioByteCount", bytesOf(8)},
        {"videoBytesPerSecond", rateOf(9)},
        {"videoByteCount", bytesOf(9)},
        {"dataBytesPerSecond", rateOf(18)},
        {"dataByteCount", bytesOf(18)},
        {"playbackBytesPerSecond", playbackBytesPerSecond()},
        {"droppedFrames", droppedFrames()},
        {"audioBufferByteLength", bufferByteLength(0, true)},
        {"videoBufferByteLength", bufferByteLength(1, true)},
        {"dataBufferByteLength", bufferByteLength(2, true)},
        {"audioBufferLength", bufferLengthMs(0, true) / 1000},
        {"videoBufferLength", bufferLengthMs(1, true) / 1000},
        {"dataBufferLength", bufferLengthMs(2, true) / 1000},
        {"SRTT", smoothedRtt()},
        {"audioLossRate", lossRate(8)},
        {"videoLossRate", lossRate(9)},
    }};
}

double NetStreamEngine::playbackBytesPerSecond() {
    CriticalSectionHolder hold(&m_meterLock);
    return m_playedVideo.rateOfFirst() + m_playedAudio.rateOfFirst();
}

double NetStreamEngine::smoothedRtt() {
    if (m_connection == nullptr)
        return 0;
    NetStreamConnectionLink::PeerFlowFigures figures;
    for (int kind = 0; kind < kChannelCount; kind++)
        if (m_connection->peerFlowFigures(*this, kind, &figures))
            return figures.smoothedRttMs;
    return 0;
}

double NetStreamEngine::lossRate(int type) {
    const int kind = type == 8 ? kAudioChannel : type == 9 ? kVideoChannel : -1;
    if (kind < 0)
        return 0;
    NetStreamConnectionLink::PeerFlowFigures figures;
    if (m_connection != nullptr && m_connection->peerFlowFigures(*this, kind, &figures))
        return 1 - figures.deliveryRatio;
    return m_storedLossRates[kind].load();
}

void NetStreamEngine::storeLossRate(uint8_t type, double rate) {
    if (type == 8 || type == 9)
        m_storedLossRates[type == 8 ? kAudioChannel : kVideoChannel].store(rate);
}

void NetStreamEngine::notePlayed(const MediaMessage& message) {
    const int kind = message.mediaKind();
    if (kind != MediaMessage::kKindAudio && kind != MediaMessage::kKindVideo)
        return;
    CriticalSectionHolder hold(&m_meterLock);
    (kind == MediaMessage::kKindAudio ? m_playedAudio : m_playedVideo).add(message.timestamp(), message.length());
}

void NetStreamEngine::updateFrameRate(bool newFrame) {
    const int32_t now = connectionTime();
    {
        CriticalSectionHolder hold(&m_frameRateLock);
        m_frameRate.update(newFrame, now, externalVideoLogEnabled());
    }
    if (!newFrame)
        return;
    // A shown frame weighs what the message it came from did.
    const uint32_t shown = uint32_t(m_lastFrameTime.load());
    CriticalSectionHolder hold(&m_meterLock);
    m_presentedVideo.add(shown, m_playedVideo.lengthAt(shown));
}

void NetStreamEngine::pollDecoderStatistics() {
    DecoderStatistics statistics;
    m_component->getStatistics(statistics);
    m_decoderQueuedAudio.store(statistics.queuedAudio);
    m_decoderQueuedVideo.store(statistics.queuedVideo);
    m_decoderDroppedFrames.store(statistics.droppedFrames);
    if (m_decoderEvents.playerNoticeRequested.exchange(false) && m_connection != nullptr)
        m_connection->notifyOtherStreams(*this, false);
}

void NetStreamEngine::updateStreamActive() {
    const bool active =
        m_streamMode == kPlayingMode && (m_decoderBuilt || m_componentGiven) && !m_paused.load();
    if (active == m_streamActive)
        return;
    m_streamActive = active;
    if (m_connection != nullptr)
        m_connection->setStreamActive(active);
}

void NetStreamEngine::writeCodecStatistics() {
    if (!externalVideoLogEnabled())
        return;
    double renderingFps = 0;
    {
        CriticalSectionHolder hold(&m_frameRateLock);
        if (m_frameRate.sampledFpsCount() == 0)
            return;
        renderingFps = m_frameRate.meanSampledFps();
    }
    const long long dropped = (long long)m_decoderDroppedFrames.load();
    std::string line;
    char part[160];
    auto rate = [&](const char* name, double bytesPerSecond) {
        if (const int32_t kbits = kibibits(bytesPerSecond); kbits != 0) {
            std::snprintf(part, sizeof part, ",%s=%dk", name, kbits);
            line += part;
        }
    };
    {
        CriticalSectionHolder hold(&m_meterLock);
        if (m_decoderBuilt || m_componentGiven) {
            std::snprintf(part, sizeof part, "encodedFPS=%f,renderingFPS=%f,droppedFrames=%lld,codec=%s",
                          hundredths(m_playedVideo.entriesPerSecond()), hundredths(renderingFps), dropped,
                          videoCodecName(m_videoCodecId.load()));
            line += part;
            rate("encodedVideoBitrate", m_playedVideo.bytesPerSecond());
            rate("renderingVideoBitrate", m_presentedVideo.bytesPerSecond());
        } else {
            std::snprintf(part, sizeof part, "encodedFPS=%f,droppedFrames=%lld",
                          hundredths(m_playedAudio.entriesPerSecond()), dropped);
            line += part;
        }
        rate("encodedAudioBitrate", m_playedAudio.bytesPerSecond());
    }
    const int32_t decoderKind = outputFormat().decoderKind;
    line += decoderKind == kHardwareDecoder || decoderKind == kHardwareSurfaceDecoder ? ",hardwareAccel=yes"
                                                                                       : ",hardwareAccel=no";
    // A downloaded stream names what it plays, else the connection's URI.
    std::string url;
    if (m_progressiveLoader.load())
        url = m_currentStreamName;
    else if (m_connection != nullptr && !m_connection->isNullConnection())
        url = m_connection->connectionUri();
    line += url.empty() ? "\r\n" : ",url=" + url + "\r\n";
    playerLog(kExternalVideoLog, "%s", line.c_str());
}

void NetStreamEngine::resetStatistics() {
    {
        CriticalSectionHolder hold(&m_meterLock);
        for (ByteRateMeter& meter : m_meters)
            meter.reset();
        m_playedAudio.reset();
        m_playedVideo.reset();
        m_presentedVideo.reset();
    }
    m_decoderQueuedAudio.store(0);
    m_decoderQueuedVideo.store(0);
    m_decoderDroppedFrames.store(0);
    for (std::atomic<double>& rate : m_storedLossRates)
        rate.store(0);
    CriticalSectionHolder hold(&m_frameRateLock);
    m_frameRate.reset();
}
