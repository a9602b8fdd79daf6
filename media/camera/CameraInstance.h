// CameraInstance: what a script that asked for a camera holds: one use of
// a CoreCamera, the Videos and the publishing NetStreams attached to it,
// and its frame pump. While something is attached, the instance counts as
// a user of the camera (so the camera captures); once per idle pass the
// pump takes the newest frame into a frame buffer, encodes it (Sorenson
// H.263, one encoder per stream) for every stream that publishes and can
// send, computes the activity level from the encoder's statistic and
// reports changes, and shows the frame in every attached Video: as
// captured through a CameraRawCodec, or with loopback on the compressed
// picture decoded again by a Sorenson codec.
//
// The instance is a collector root (it keeps its legacy Camera object and
// the security context that asked for it). Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "media/camera/FrameRateHistory.h"
#include "media/video/VideoEncoder.h"
#include "media/video/VideoRecord.h"
#include "memory/GCRoot.h"
#include "memory/RCMember.h"
#include "net/stream/PublishedMediaSource.h"

class CoreCamera;
class CorePlayer;
class SObject;
namespace TXgc {
class GCWeakRef;
}
namespace PlayerScript {
class EventDispatcherObject;
}
class MediaMessage;
class NetStreamEngine;
class ScriptObject;
class SecurityContext;
class SorensonVideoEncoder;
class VideoCodec;

class CameraInstance final : public TXgc::GCRoot, public VideoSourceLink, public PublishedMediaSource {
public:
    CameraInstance(CorePlayer* player, CoreCamera* camera, SecurityContext* creator, bool isDefault);
    // Detaches every Video, stops the use of the camera and lets the
    // display codec go.
    ~CameraInstance() override;
    CameraInstance(const CameraInstance&) = delete;
    CameraInstance& operator=(const CameraInstance&) = delete;

    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // ---- VideoSourceLink ----
    // A Video shows the camera from the next pump on.
    void attachVideo(VideoRecord& record) override;
    // The Video's node lets the display codec go, and the pump runs (the
    // last detach stops the use at once).
    void detachVideo(VideoRecord& record) override;

    // ---- Publishing streams ----
    // The stream sends the camera's frames from the next pump on while it
    // publishes; `backLink` is its camera link word, set here and cleared
    // when the stream leaves. `snapshotTrailerMs` -1 sends every frame;
    // 0 or more sends one frame (and, from 1 on, a one-byte trailer that
    // many ms after it) and then lets the stream go. A stream already
    // attached keeps its encoder and takes the new snapshot setting.
    void addStream(NetStreamEngine* stream, PublishedMediaSource** backLink, int32_t snapshotTrailerMs);
    // The stream leaves (no pump runs: the stream may be going).
    void detachStream(NetStreamEngine* stream) override;
    size_t streamCount() const { return m_streams.size(); }

    // A legacy Video's node shows the camera / lets it go. The instance
    // holds the node weakly: a node that died is let go at the next pump.
    void attachLegacyVideo(SObject* node);
    void detachLegacyVideo(SObject* node);

    // One pass of the frame pump: true when a frame was shown (or had to
    // be skipped).
    bool pumpFrame();

    // The activity level (0..100) an encoder statistic stands for.
    static int32_t activityFromStatistic(int32_t statistic);
    // Activity is on at once, off only after the camera's time-out without
    // activity; a change reaches the legacy object's "onActivity".
    void reportActivity(bool activating);

    CoreCamera* camera() const { return m_camera; }
    bool isDefault() const { return m_isDefault; }
    SecurityContext* creatorContext() const { return m_creator; }
    // The script Camera object that stands for the instance (the key Video
    // and StageVideo natives find it by), held weakly; null once it died.
    const void* scriptObject() const;
    // `object` is a collected object (null: none).
    void setScriptObject(const void* object);
    // The legacy Camera object (its native data is the instance), or null
    // until one was made; the instance keeps it.
    ScriptObject* legacyObject() const { return m_legacyObject.value(); }
    void setLegacyObject(ScriptObject* object) { m_legacyObject = object; }

    bool inUse() const { return m_inUse; }
    bool active() const { return m_active; }
    int32_t activityLevel() const { return m_activityLevel; }
    // The rate of frames shown, truncated to one decimal.
    double currentFps() const;
    size_t attachedCount() const { return m_attached.size(); }
    VideoCodec* displayCodec() const { return m_displayCodec; }

private:
    struct LegacyVideo {
        TXgc::GCWeakRef* node;
        std::unique_ptr<VideoRecord> record;
    };
    enum SnapshotState : int32_t { kNoSnapshot = 0, kSnapshotAsked = 1, kSnapshotSent = 2 };
    struct StreamLink {
        NetStreamEngine* stream;
        PublishedMediaSource** backLink;
        // Made at the first frame the stream may send.
        std::unique_ptr<SorensonVideoEncoder> encoder;
        SnapshotState snapshot = kNoSnapshot;
        int32_t snapshotTrailerMs = 0;
    };
    // Whether the stream may take a frame now: it publishes, can send (or
    // delivers to peers) and has an id, and a publisher to peers has a
    // listener.
    static bool streamTakesFrames(NetStreamEngine& stream);
    // The frame to every stream that may take it; the first encoder's
    // statistic (or -1).
    int32_t encodeForStreams();
    void sendEncoded(StreamLink& link, MediaMessage* message);
    // Streams that could not carry the frame count it dropped.
    void countDroppedFrames();
    // Streams that took their one snapshot frame leave.
    void releaseSnapshotStreams();
    // Points the legacy Videos' records at their live nodes, letting the
    // dead ones go.
    void refreshLegacyVideos();
    void startUse();
    void stopUse();
    void applyLoopback();
    void replaceDisplayCodec(VideoCodec* codec);
    bool wantsActivity();
    // The script Camera object while it lives, as the events' target.
    PlayerScript::EventDispatcherObject* scriptDispatcher() const;
    bool drawToVideos(MediaMessage* picture, int32_t buffer);

    CorePlayer* m_player;
    CoreCamera* m_camera;
    SecurityContext* m_creator;
    bool m_isDefault;
    TXgc::GCWeakRef* m_scriptObject = nullptr;
    TXgc::RCMember<ScriptObject> m_legacyObject;
    bool m_inUse = false;
    bool m_active = false;
    int32_t m_lastMotionTime = 0;
    uint32_t m_lastFrameTime = 0;
    int32_t m_activityLevel = -1;
    FrameRateHistory m_history;
    int32_t m_seenChangeCounter = 0;
    std::optional<EncoderFrame> m_encoderInput;
    VideoCodec* m_displayCodec = nullptr;  // counted
    std::unique_ptr<SorensonVideoEncoder> m_loopbackEncoder;
    std::vector<VideoRecord*> m_attached;
    // Newest first; the links hold the encoders, so they stay put.
    std::vector<std::unique_ptr<StreamLink>> m_streams;
    std::vector<LegacyVideo> m_legacyVideos;
    bool m_loopbackApplied = false;
};
