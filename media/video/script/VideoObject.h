// VideoClass and VideoObject: the engine side of zarvo.media.Video. The
// node's character (kind 10) holds the options in its flag byte: smoothing
// in bit 0, deblocking in bits 1 to 3. A Video made by script shows a
// character the content shares (up to SWF 9) or one of its own; a Video
// placed by a timeline shows its DefineVideoStream. The object keeps the
// last source given to it alive and holds the record its node is attached
// to a source by.
#pragma once

#include <cstdint>

#include "display/DisplayObject.h"
#include "media/video/VideoRecord.h"
#include "memory/RCMember.h"

class CameraInstance;

namespace PlayerScript {

class PlayerAvmCore;

class VideoClass final : public Nerith::ClassClosure {
public:
    explicit VideoClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class VideoObject final : public DisplayObject {
public:
    // The character every Video made by script in content up to SWF 9
    // shows; from SWF 10 each gets its own, renumbered to the retired id so
    // that no later lookup finds it.
    static constexpr uint16_t kScriptVideoId = 0xFFF7;

    using DisplayObject::DisplayObject;
    // Detaches the source without touching the node (it may die in the same
    // sweep).
    ~VideoObject() override;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // ---- Natives ----
    // RangeError 2006 for a size no bitmap of the content's version may
    // have; InvalidSWFError 2136 (and the player's content error) when a
    // timeline placed a node of another kind under a Video class.
    void ctor(int32_t width, int32_t height);
    int32_t get_videoWidth();
    int32_t get_videoHeight();
    // Both read 0 and write nothing without a node.
    int32_t get_deblocking();
    void set_deblocking(int32_t value);
    bool get_smoothing();
    void set_smoothing(bool value);
    void clear();
    // Null detaches; a stream without video output attaches nothing.
    void attachNetStream(Nerith::ScriptInstance* stream);
    // Null detaches; an object the camera table does not know attaches
    // nothing.
    void attachCamera(Nerith::TaggedValue camera);

    // What the node is attached to (tests read it).
    const VideoRecord& record() const { return m_record; }
    int32_t storedWidth() const { return m_width; }
    int32_t storedHeight() const { return m_height; }

private:
    // The node of a Video made by script, of the shared or a new video
    // character; null without player or content.
    SObject* createOwnNode();
    uint8_t* optionByte();

    int32_t m_width = 0;
    int32_t m_height = 0;
    TXgc::RCMember<Nerith::ScriptInstance> m_attachedSource;
    VideoRecord m_record;
};

// What a Video or a StageVideo attaches to: a NetStream's video output
// (null while the stream has no engine or output), and the player's device
// for a Camera (null when none is known).
VideoSourceLink* netStreamVideoSource(Nerith::ScriptInstance* stream);
CameraInstance* cameraDeviceOf(PlayerAvmCore* core, Nerith::ScriptInstance* camera);

}  // namespace PlayerScript
