// What a publisher to peers sends its subscribers: a copy of each audio,
// video and data message for every subscriber whose peer asked for that
// kind and did not pause, and, for a subscriber whose video flow filled
// up, video again only from a key frame on, so the far end never decodes
// inter frames whose reference it lost.
#include <string>

#include "net/p2p/connection/RtmfpConnection.h"
#include "net/script/BoundNetStreamEngine.h"
#include "net/script/ScriptNetConnection.h"
#include "net/stream/MediaMessage.h"
#include "net/stream/connection/NetConnectionIO.h"
#include "vm/library/collections/ArrayObject.h"

namespace PlayerScript {

namespace {

// The high nibble of a video message's first byte is its frame type.
bool isKeyFrameMessage(const MediaMessage& message) {
    return message.length() > 0 && (message.data()[0] >> 4) == 1;
}

Nerith::TaggedValue firstArgumentOf(Nerith::ArrayObject* values) {
    return values->getLength() > 3 ? values->getIndexedProperty(3) : Nerith::kUndefinedValue;
}

}  // namespace

void BoundNetStreamEngine::sendStreamMessage(MediaMessage* message, int kind, bool viaMediaQueue) {
    if (m_peerRole == kDirectPublisher) {
        for (BoundNetStreamEngine* subscriber : directSubscribers())
            if (subscriber->admitsCopy(*message, kind))
                subscriber->sendStreamMessage(message->clone(nullptr), kind, true);
        MediaMessage::release(message);
        return;
    }
    NetStreamEngine::sendStreamMessage(message, kind, viaMediaQueue);
}

int32_t BoundNetStreamEngine::subscriberCount() const {
    return m_peerRole == kDirectPublisher ? int32_t(directSubscribers().size()) : 0;
}

bool BoundNetStreamEngine::admitsCopy(const MediaMessage& message, int kind) {
    if (m_peerPaused)
        return false;
    if (kind == kAudioChannel)
        return m_receiveAudio;
    if (kind != kVideoChannel)
        return true;
    if (!m_receiveVideo)
        return false;
    ScriptNetConnection* connection = scriptConnection();
    NetConnectionIO* io = connection != nullptr ? connection->io() : nullptr;
    if (io == nullptr || io->rtmfp() == nullptr)
        return true;
    switch (io->rtmfp()->streamFlowRoom(streamId(), kVideoChannel)) {
        case RtmfpConnection::kNoFlow:
            return true;
        case RtmfpConnection::kFlowFull:
            m_waitingForKeyFrame = true;
            return false;
        case RtmfpConnection::kFlowHasRoom:
            break;
    }
    if (m_waitingForKeyFrame && !isKeyFrameMessage(message))
        return false;
    m_waitingForKeyFrame = false;
    return true;
}

void BoundNetStreamEngine::peerReceive(bool audio, Nerith::ArrayObject* values) {
    const Nerith::TaggedValue flag = firstArgumentOf(values);
    if (!Nerith::isBooleanValue(flag))
        return;
    const bool on = flag == Nerith::kTrueValue;
    if (!audio) {
        m_receiveVideo = on;
        return;
    }
    const bool was = m_receiveAudio;
    m_receiveAudio = on;
    // An empty audio message tells the far end's decoder the sound ends.
    if (!was || on || connection() == nullptr || connection()->isNullConnection())
        return;
    MediaMessage* end = MediaMessage::create(0);
    end->setType(MediaMessage::kTypeAudio);
    end->setTimestamp(uint32_t(connectionTime()));
    sendStreamMessage(end, kAudioChannel, true);
}

void BoundNetStreamEngine::peerPause(Nerith::ArrayObject* values) {
    const Nerith::TaggedValue flag = firstArgumentOf(values);
    if (Nerith::isBooleanValue(flag))
        m_peerPaused = flag == Nerith::kTrueValue;
    else if (flag == Nerith::kUndefinedValue)
        m_peerPaused = !m_peerPaused;
    std::string name = m_requestedName.empty() ? "NULL" : m_requestedName;
    if (name[0] == '/')
        name.erase(0, 1);
    if (m_peerPaused) {
        sendPeerStatus("status", "NetStream.Pause.Notify", "Pausing " + name);
        return;
    }
    sendPeerStatus("status", "NetStream.Unpause.Notify", "Unpausing " + name);
    sendPeerStatus("status", "NetStream.Play.Start", "Started playing " + name);
}

}  // namespace PlayerScript
