#include "media/camera/CameraInstance.h"

#include <algorithm>

#include "PlayerLibraryConstants.h"
#include "content/SCharacter.h"
#include "display/SObject.h"
#include "legacy/CurrentSecurityContextScope.h"
#include "legacy/ScriptObject.h"
#include "media/camera/CameraBufferGuard.h"
#include "media/camera/CameraRawCodec.h"
#include "media/camera/CoreCamera.h"
#include "media/camera/PlatformCamera.h"
#include "media/video/SorensonVideoCodec.h"
#include "memory/GCBase.h"
#include "memory/GCWeakRef.h"
#include "media/video/SorensonVideoEncoder.h"
#include "net/stream/MediaMessage.h"
#include "net/stream/NetStreamEngine.h"
#include "platform/ios/system/PlatformClock.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerStrings.h"
#include "player/script/events/EngineEventDispatch.h"
#include "player/script/events/EventDispatcherObject.h"

namespace {

struct CameraMessageRelease {
    void operator()(MediaMessage* message) const { MediaMessage::release(message); }
};
using CameraOwnedMessage = std::unique_ptr<MediaMessage, CameraMessageRelease>;

bool cameraNodeShowsVideo(const SObject* node) {
    return node != nullptr && node->character() != nullptr && node->character()->kind() == SCharacter::kVideoStream;
}

}  // namespace

CameraInstance::CameraInstance(CorePlayer* player, CoreCamera* camera, SecurityContext* creator, bool isDefault)
    : GCRoot(player->gc(), ExactRoot{}),
      m_player(player),
      m_camera(camera),
      m_creator(creator),
      m_isDefault(isDefault) {
    replaceDisplayCodec(new CameraRawCodec(player->videoActivity()));
}

CameraInstance::~CameraInstance() {
    // No script runs from here: the player may be stopping.
    m_active = false;
    for (const std::unique_ptr<StreamLink>& link : m_streams)
        *link->backLink = nullptr;
    m_streams.clear();
    refreshLegacyVideos();
    while (!m_attached.empty())
        detachVideo(*m_attached.front());
    m_legacyVideos.clear();
    pumpFrame();
    replaceDisplayCodec(nullptr);
    m_loopbackEncoder.reset();
    m_history.clear();
    if (m_legacyObject != nullptr)
        m_legacyObject->setNativeData(nullptr);
}

bool CameraInstance::traceExact(TXgc::GCBase* gc, size_t cursor) {
    switch (cursor) {
        case 0:
            gc->markReachable(m_legacyObject.value());
            return true;
        case 1:
            gc->markReachable(m_creator);
            return true;
        case 2:
            gc->markReachable(m_scriptObject);
            return true;
        default:
            if (cursor - 3 >= m_legacyVideos.size())
                return false;
            gc->markReachable(m_legacyVideos[cursor - 3].node);
            return true;
    }
}

void CameraInstance::replaceDisplayCodec(VideoCodec* codec) {
    if (m_displayCodec != nullptr) {
        for (VideoRecord* record : m_attached)
            if (record->node != nullptr && record->node->videoCodec() == m_displayCodec)
                record->node->adoptVideoCodec(nullptr);
        m_displayCodec->release();
    }
    m_displayCodec = codec;
    if (m_displayCodec != nullptr)
        m_displayCodec->addRef();
}

void CameraInstance::attachVideo(VideoRecord& record) {
    record.source = this;
    record.streamEngine = nullptr;
    if (std::find(m_attached.begin(), m_attached.end(), &record) == m_attached.end())
        m_attached.insert(m_attached.begin(), &record);
}

void CameraInstance::detachVideo(VideoRecord& record) {
    m_attached.erase(std::remove(m_attached.begin(), m_attached.end(), &record), m_attached.end());
    record.source = nullptr;
    if (record.node != nullptr && m_displayCodec != nullptr && record.node->videoCodec() == m_displayCodec) {
        record.node->adoptVideoCodec(nullptr);
        record.node->setDirty(1);
    }
    pumpFrame();
}

void CameraInstance::addStream(NetStreamEngine* stream, PublishedMediaSource** backLink, int32_t snapshotTrailerMs) {
    auto found = std::find_if(m_streams.begin(), m_streams.end(),
                              [&](const std::unique_ptr<StreamLink>& link) { return link->stream == stream; });
    if (found == m_streams.end()) {
        auto link = std::make_unique<StreamLink>();
        link->stream = stream;
        found = m_streams.insert(m_streams.begin(), std::move(link));
    }
    StreamLink& link = **found;
    link.backLink = backLink;
    *backLink = this;
    link.snapshot = snapshotTrailerMs >= 0 ? kSnapshotAsked : kNoSnapshot;
    link.snapshotTrailerMs = std::max(snapshotTrailerMs, 0);
}

void CameraInstance::detachStream(NetStreamEngine* stream) {
    auto found = std::find_if(m_streams.begin(), m_streams.end(),
                              [&](const std::unique_ptr<StreamLink>& link) { return link->stream == stream; });
    if (found == m_streams.end())
        return;
    *(*found)->backLink = nullptr;
    m_streams.erase(found);
}

bool CameraInstance::streamTakesFrames(NetStreamEngine& stream) {
    return stream.isPublishing() && (stream.connectionCanSend() || stream.deliversDirectly()) &&
           stream.streamId() != 0 && (!stream.deliversDirectly() || stream.subscriberCount() > 0);
}

int32_t CameraInstance::encodeForStreams() {
    int32_t statistic = -1;
    for (const std::unique_ptr<StreamLink>& owned : m_streams) {
        StreamLink& link = *owned;
        NetStreamEngine& stream = *link.stream;
        if (!stream.isPublishing())
            continue;
        if (!stream.connectionCanSend() && !stream.deliversDirectly()) {
            if (stream.streamId() != 0)
                stream.countDroppedVideoFrame();
            continue;
        }
        if (stream.streamId() == 0)
            continue;
        if (link.encoder == nullptr)
            link.encoder = std::make_unique<SorensonVideoEncoder>(m_player);
        // A publisher to peers encodes nothing while nobody listens.
        if (stream.deliversDirectly() && stream.subscriberCount() == 0)
            continue;
        do {
            if (MediaMessage* message = link.encoder->encode(*m_encoderInput, &statistic))
                sendEncoded(link, message);
        } while (link.encoder->hasMoreOutput());
    }
    return statistic;
}

void CameraInstance::sendEncoded(StreamLink& link, MediaMessage* message) {
    NetStreamEngine& stream = *link.stream;
    message->setTimestamp(stream.nextVideoTime());
    if (link.snapshot != kSnapshotAsked) {
        stream.sendStreamMessage(message, NetStreamEngine::kVideoChannel, true);
        return;
    }
    // A snapshot is this one frame; the trailer, when asked for, tells the
    // far end how long to show it.
    link.snapshot = kSnapshotSent;
    MediaMessage* trailer = nullptr;
    if (link.snapshotTrailerMs >= 1) {
        trailer = MediaMessage::create(1);
        if (trailer->setLength(1)) {
            trailer->setType(MediaMessage::kTypeVideo);
            trailer->setTimestamp(message->timestamp() + uint32_t(link.snapshotTrailerMs));
            trailer->data()[0] = uint8_t(m_camera->loopbackCodecId());
        } else {
            MediaMessage::release(trailer);
            trailer = nullptr;
        }
    }
    stream.sendStreamMessage(message, NetStreamEngine::kVideoChannel, true);
    if (trailer != nullptr)
        stream.sendStreamMessage(trailer, NetStreamEngine::kVideoChannel, true);
}

void CameraInstance::countDroppedFrames() {
    for (const std::unique_ptr<StreamLink>& link : m_streams) {
        NetStreamEngine& stream = *link->stream;
        if (stream.isPublishing() && !stream.connectionCanSend() && !stream.deliversDirectly() &&
            stream.streamId() != 0)
            stream.countDroppedVideoFrame();
    }
}

void CameraInstance::releaseSnapshotStreams() {
    for (auto it = m_streams.begin(); it != m_streams.end();) {
        if ((*it)->snapshot != kSnapshotSent) {
            ++it;
            continue;
        }
        *(*it)->backLink = nullptr;
        it = m_streams.erase(it);
    }
}

const void* CameraInstance::scriptObject() const {
    return m_scriptObject != nullptr ? m_scriptObject->get() : nullptr;
}

void CameraInstance::setScriptObject(const void* object) {
    m_scriptObject = object != nullptr ? TXgc::GCBase::of(object)->getWeakRef(object) : nullptr;
}

void CameraInstance::attachLegacyVideo(SObject* node) {
    for (const LegacyVideo& video : m_legacyVideos)
        if (video.node->get() == node)
            return;
    LegacyVideo video{TXgc::GCBase::of(node)->getWeakRef(node), std::make_unique<VideoRecord>()};
    video.record->attachSource(this, node, false);
    m_legacyVideos.push_back(std::move(video));
}

void CameraInstance::detachLegacyVideo(SObject* node) {
    for (auto it = m_legacyVideos.begin(); it != m_legacyVideos.end(); ++it) {
        if (it->node->get() == node) {
            std::unique_ptr<VideoRecord> record = std::move(it->record);
            m_legacyVideos.erase(it);
            record->detachSource();
            return;
        }
    }
}

void CameraInstance::refreshLegacyVideos() {
    for (auto it = m_legacyVideos.begin(); it != m_legacyVideos.end();) {
        auto* node = it->node->getAs<SObject>();
        it->record->node = node;
        if (node != nullptr) {
            ++it;
            continue;
        }
        std::unique_ptr<VideoRecord> record = std::move(it->record);
        it = m_legacyVideos.erase(it);
        m_attached.erase(std::remove(m_attached.begin(), m_attached.end(), record.get()), m_attached.end());
    }
}

double CameraInstance::currentFps() const {
    return double(int64_t(m_history.rates().framesPerSecond * 10)) / 10;
}

int32_t CameraInstance::activityFromStatistic(int32_t statistic) {
    return std::clamp(int32_t((100 - int64_t(statistic)) * 100 / 60), 0, 100);
}

void CameraInstance::startUse() {
    if (m_inUse) {
        m_camera->addUsers(0);
        return;
    }
    m_inUse = true;
    m_camera->addUsers(1);
    m_history.clear();
    EncoderFrame frame;
    frame.settings = &m_camera->settings();
    frame.width = m_camera->width();
    frame.height = m_camera->height();
    frame.frameRate = float(m_camera->fps());
    m_encoderInput = frame;
}

void CameraInstance::stopUse() {
    if (!m_inUse)
        return;
    m_inUse = false;
    m_camera->addUsers(-1);
    m_encoderInput.reset();
    m_activityLevel = -1;
    m_lastMotionTime = 0;
    reportActivity(false);
}

void CameraInstance::applyLoopback() {
    const bool loopback = m_camera->loopback();
    if (loopback == m_loopbackApplied)
        return;
    if (loopback) {
        if (m_displayCodec == nullptr || m_displayCodec->codecId(0) != m_camera->loopbackCodecId())
            replaceDisplayCodec(new SorensonVideoCodec(m_player->videoActivity(), 0));
        // The next encode starts over with a key frame for the new codec.
        m_loopbackEncoder.reset();
    } else if (m_displayCodec != nullptr && m_displayCodec->codecId(0) != m_camera->rawCodecId()) {
        replaceDisplayCodec(new CameraRawCodec(m_player->videoActivity()));
        m_loopbackEncoder.reset();
    }
    m_loopbackApplied = loopback;
}

PlayerScript::EventDispatcherObject* CameraInstance::scriptDispatcher() const {
    return static_cast<PlayerScript::EventDispatcherObject*>(const_cast<void*>(scriptObject()));
}

bool CameraInstance::wantsActivity() {
    if (m_camera->settings().motionLevel == 100)
        return false;
    if (PlayerScript::EventDispatcherObject* object = scriptDispatcher();
        object != nullptr &&
        object->hasEventListener(object->playerCore()->playerString(PlayerScript::kPlayerStringActivity)))
        return true;
    ScriptObject* legacy = m_legacyObject.value();
    return legacy != nullptr && legacy->findMemberByName("onActivity") != nullptr;
}

bool CameraInstance::pumpFrame() {
    refreshLegacyVideos();
    const bool wanted = !m_attached.empty() || !m_streams.empty();
    PlatformCamera* platform = m_camera->platformCamera();
    platform->yield();
    bool activityTested = false;
    bool activeNow = false;
    bool shown = false;
    {
        CriticalSectionHolder hold(&m_camera->settingsLock());
        if (m_seenChangeCounter != m_camera->changeCounter()) {
            stopUse();
            m_seenChangeCounter = m_camera->changeCounter();
        }
        if (!wanted) {
            stopUse();
            return false;
        }
        startUse();
        const int32_t back = 1 - m_camera->currentBuffer();
        CameraBufferGuard guard;
        const uint32_t latest = m_camera->latestFrameTime();
        if (!guard.acquire(m_camera, true, back) || int32_t(latest - m_lastFrameTime) <= 0 ||
            m_camera->buffer(back) == nullptr)
            return false;
        m_lastFrameTime = latest;
        platform->copyLatestFrame(back);
        m_camera->setCurrentBuffer(back);
        guard.release();
        if (!guard.acquire(m_camera, false, back))
            return false;

        // With loopback on the Videos need the compressed picture; else
        // a stream that may send one does.
        bool needEncode = !m_attached.empty() && m_camera->loopback();
        for (size_t i = 0; !needEncode && i < m_streams.size(); i++)
            needEncode = streamTakesFrames(*m_streams[i]->stream);
        const bool needActivity = wantsActivity();
        applyLoopback();
        CameraOwnedMessage picture;
        bool skip = false;
        if (needEncode || needActivity) {
            m_encoderInput->pixels = m_camera->buffer(back);
            m_encoderInput->pixelFormat = m_camera->bytesPerPixel();
            int32_t statistic = encodeForStreams();
            if (m_loopbackEncoder == nullptr)
                m_loopbackEncoder = std::make_unique<SorensonVideoEncoder>(m_player);
            int32_t loopbackStatistic = -1;
            CameraOwnedMessage encoded(m_loopbackEncoder->encode(*m_encoderInput, &loopbackStatistic));
            if (statistic == -1)
                statistic = loopbackStatistic;
            if (m_loopbackApplied) {
                picture = std::move(encoded);
                skip = picture == nullptr;
            }
            m_activityLevel = activityFromStatistic(statistic);
            if (m_camera->settings().motionLevel != 100) {
                activityTested = true;
                activeNow = m_activityLevel >= m_camera->settings().motionLevel;
            }
        } else {
            countDroppedFrames();
        }
        releaseSnapshotStreams();
        if (skip) {
            shown = true;
        } else {
            m_history.add(picture != nullptr ? picture->length() : 1, m_camera->fps());
            shown = drawToVideos(picture.get(), back);
        }
    }
    if (shown) {
        if (PlayerScript::EventDispatcherObject* object = scriptDispatcher())
            PlayerScript::dispatchSimpleEvent(
                object, object->playerCore()->playerString(PlayerScript::kPlayerStringVideoFrame), false, false);
    }
    if (activityTested)
        reportActivity(activeNow);
    return shown;
}

bool CameraInstance::drawToVideos(MediaMessage* picture, int32_t buffer) {
    bool drawnAny = false;
    bool first = true;
    for (VideoRecord* record : m_attached) {
        SObject* node = record->node;
        if (!cameraNodeShowsVideo(node))
            continue;
        if (node->videoCodec() != m_displayCodec)
            node->adoptVideoCodec(m_displayCodec);
        // The nodes share the codec's bitmap: the first one's frame shows
        // in all of them.
        if (first) {
            first = false;
            bool drawn = false;
            if (picture != nullptr)
                drawn = m_displayCodec->decodeTag(node, picture->data(), picture->length(), false, false);
            else if (m_displayCodec->codecId(0) == m_camera->rawCodecId())
                drawn = static_cast<CameraRawCodec*>(m_displayCodec)->showFrame(node, *m_camera->platformCamera(), buffer, m_camera->width(),
                                       m_camera->height());
            if (!drawn)
                return false;
        }
        node->setDirty(1);
        drawnAny = true;
    }
    return drawnAny;
}

void CameraInstance::reportActivity(bool activating) {
    const int32_t now = getMillisecondsSinceStart();
    if (activating) {
        const bool was = m_active;
        m_active = true;
        m_lastMotionTime = now;
        if (was)
            return;
    } else {
        if (!m_active || elapsedMillisecondsSince(m_lastMotionTime, now) < m_camera->settings().motionTimeout)
            return;
        m_active = false;
    }
    if (PlayerScript::EventDispatcherObject* object = scriptDispatcher()) {
        PlayerScript::PlayerAvmCore* core = object->playerCore();
        PlayerScript::dispatchEventOfClass(object, PlayerScript::PlayerLibraryAbc::ActivityEvent::kClassId,
                                           core->playerString(PlayerScript::kPlayerStringActivity), false, false,
                                           {Nerith::booleanValue(m_active)});
        return;
    }
    ScriptObject* legacy = m_legacyObject.value();
    if (legacy == nullptr)
        return;
    CurrentSecurityContextScope scope(m_player, legacy->securityContext());
    ActionScriptStack& stack = m_player->legacyStack(0);
    const uint32_t top = stack.top();
    ScriptAtom argument;
    argument.setBool(m_active);
    stack.push(argument);
    if (m_player->callMethodByName(legacy, nullptr, "onActivity", 1) == 1)
        m_player->processActionQueues(1);
    stack.popTo(top);
}
