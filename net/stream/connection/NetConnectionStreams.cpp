// The streams of a streaming connection: what their engines ask of it,
// the messages and events the server sends them by stream id, and their
// per-frame service.
#include <algorithm>

#include "net/p2p/connection/RtmfpConnection.h"
#include "net/stream/MediaMessage.h"
#include "net/stream/NetStreamEngine.h"
#include "net/stream/connection/NetConnectionCore.h"
#include "net/stream/connection/NetConnectionIO.h"
#include "player/CorePlayer.h"

namespace {

// User control stream events.
enum : uint16_t {
    kStreamBegin = 0,
    kStreamEof = 1,
    kStreamDry = 2,
    kStreamIsRecorded = 4,
    kStreamNotRecorded = 5,
};

// A stream the server's (or a peer's) messages for its id may reach.
bool answersToId(const NetStreamEngine* stream, uint32_t streamId) {
    return stream->streamId() != 0 && stream->streamId() == streamId && !stream->takesPeerFlows();
}

}  // namespace

bool NetConnectionCore::isNullConnection() {
    return m_uri.empty() || m_uri == "null";
}

void NetConnectionCore::addChunkStream(ChunkStream* stream, uint32_t weight, int32_t kind) {
    if (m_io != nullptr)
        m_io->writer().addStream(stream, weight, kind);
}

void NetConnectionCore::sendConnectionCommand(uint8_t type, const uint8_t* bytes, int32_t length) {
    sendMessage(kCommandChannel, type, bytes, length, uint32_t(currentTimeMs()));
}

void NetConnectionCore::queueUserControl(const uint8_t* bytes, int32_t length) {
    if (m_io == nullptr)
        return;
    m_io->writer().queueUserControl(bytes, length);
    wakeEngine();
}

void NetConnectionCore::closeStreamFlows(NetStreamEngine& stream) {
    if (m_io != nullptr && m_io->rtmfp() != nullptr && stream.streamId() != 0)
        m_io->rtmfp()->closeStreamFlows(stream.streamId());
}

bool NetConnectionCore::peerFlowFigures(NetStreamEngine& stream, int kind, PeerFlowFigures* figures) {
    if (m_io == nullptr || m_io->rtmfp() == nullptr || stream.streamId() == 0)
        return false;
    uint32_t smoothedRtt = 0;
    if (!m_io->rtmfp()->streamFlowFigures(stream.streamId(), kind, &smoothedRtt, &figures->deliveryRatio))
        return false;
    figures->smoothedRttMs = smoothedRtt;
    return true;
}

void NetConnectionCore::setStreamActive(bool active) {
    if (m_player != nullptr)
        m_player->setStreamActive(active);
}

void NetConnectionCore::notifyOtherStreams(NetStreamEngine& stream, bool flag) {
    if (m_player != nullptr)
        m_player->notifyOtherStreams(&stream, flag);
}

void NetConnectionCore::addStream(NetStreamEngine* stream) {
    CriticalSectionHolder hold(&m_streamListLock);
    // Newest first: a server that hands a closed stream's id to a new one
    // means the new one by it.
    m_streams.insert(m_streams.begin(), stream);
}

void NetConnectionCore::removeStream(NetStreamEngine* stream) {
    CriticalSectionHolder hold(&m_streamListLock);
    m_streams.erase(std::remove(m_streams.begin(), m_streams.end(), stream), m_streams.end());
}

std::vector<NetStreamEngine*> NetConnectionCore::listedStreams() {
    CriticalSectionHolder hold(&m_streamListLock);
    return m_streams;
}

bool NetConnectionCore::holdsPeerFlows() {
    CriticalSectionHolder hold(&m_streamListLock);
    return std::any_of(m_streams.begin(), m_streams.end(),
                       [](const NetStreamEngine* stream) { return stream->takesPeerFlows(); });
}

size_t NetConnectionCore::streamCount() {
    CriticalSectionHolder hold(&m_streamListLock);
    return m_streams.size();
}

bool NetConnectionCore::deliverStreamMessage(MediaMessage* message) {
    CriticalSectionHolder hold(&m_streamListLock);
    for (NetStreamEngine* stream : m_streams) {
        if (answersToId(stream, message->streamId())) {
            stream->receiveMessage(message);
            return true;
        }
    }
    return false;
}

void NetConnectionCore::streamReliability(uint32_t streamId, bool& audio, bool& video, bool& data) {
    CriticalSectionHolder hold(&m_streamListLock);
    for (NetStreamEngine* stream : m_streams) {
        if (answersToId(stream, streamId)) {
            audio = stream->isReliable(NetStreamEngine::kReliableAudio);
            video = stream->isReliable(NetStreamEngine::kReliableVideo);
            data = stream->isReliable(NetStreamEngine::kReliableData);
            return;
        }
    }
}

void NetConnectionCore::storeStreamLossRate(uint32_t streamId, uint8_t type, double rate) {
    CriticalSectionHolder hold(&m_streamListLock);
    for (NetStreamEngine* stream : m_streams) {
        if (answersToId(stream, streamId)) {
            stream->storeLossRate(type, rate);
            return;
        }
    }
}

void NetConnectionCore::deliverStreamEvent(uint16_t event, uint32_t streamId) {
    CriticalSectionHolder hold(&m_streamListLock);
    for (NetStreamEngine* stream : m_streams) {
        if (!answersToId(stream, streamId))
            continue;
        switch (event) {
            case kStreamBegin:
                stream->onStreamBegin(true);
                break;
            case kStreamEof:
            case kStreamDry:
                stream->markEndOfStream();
                break;
            case kStreamIsRecorded:
                stream->onStreamRecorded(true);
                break;
            case kStreamNotRecorded:
                stream->onStreamRecorded(false);
                break;
            default:
                break;
        }
        return;
    }
}

void NetConnectionCore::serviceStreams() {
    std::vector<NetStreamEngine*> streams;
    {
        CriticalSectionHolder hold(&m_streamListLock);
        streams = m_streams;
    }
    for (NetStreamEngine* stream : streams) {
        // A handler may close the connection or let a stream go (only this
        // thread changes the list).
        auto alive = [&] { return !m_closed && std::find(m_streams.begin(), m_streams.end(), stream) != m_streams.end(); };
        for (int32_t i = 0; i < kStreamCommandsPerFrame && alive(); i++) {
            MediaMessage* message = stream->channel(NetStreamEngine::kDataChannel).takeIncoming(20);
            if (message == nullptr)
                break;
            stream->receiveCommand(*message);
            MediaMessage::release(message);
        }
        for (int32_t i = 0; i < kStreamDataPerFrame && alive(); i++)
            if (!stream->dispatchNextData())
                break;
        // What the microphones captured for the stream since the last frame.
        if (alive())
            stream->sendCapturedAudio();
        if (alive())
            stream->process();
    }
}
