// StageVideoClass and StageVideoObject: the engine side of
// zarvo.media.StageVideo. The stage makes one per stage-video entry of its
// view (script's `new` is refused); the object keeps the settings script
// gives (viewport, pan, zoom, depth), hands the viewport and depth to its
// entry, links the attached source to the entry's hidden node and tells
// script through "renderState" how the video is drawn.
#pragma once

#include <cstdint>

#include "media/video/VideoRecord.h"
#include "memory/RCMember.h"
#include "player/script/events/EventDispatcherObject.h"
#include "player/view/StageVideoEntry.h"
#include "vm/objects/ClassClosure.h"

class CTStageVideoView;
class NetStreamEngine;

namespace coreplayer {
class View;
}

namespace PlayerScript {

class StageVideoObject;

class StageVideoClass final : public Nerith::ClassClosure {
public:
    explicit StageVideoClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);

    // A StageVideo for the view's entry, which then names it as its holder.
    StageVideoObject* makeFor(coreplayer::View* view, coreplayer::StageVideoEntry* entry);

private:
    static Nerith::ScriptInstance* createInstance(Nerith::ClassClosure* cls);

    bool m_making = false;
};

class StageVideoObject final : public EventDispatcherObject, public coreplayer::StageVideoHolder {
public:
    // renderState's status codes.
    static constexpr int32_t kStatusUnavailable = 0;
    static constexpr int32_t kStatusSoftware = 1;
    static constexpr int32_t kStatusAccelerated = 2;
    // The colour-space code of "Unknown".
    static constexpr int32_t kColorSpaceUnknown = 5;

    using EventDispatcherObject::EventDispatcherObject;
    ~StageVideoObject() override;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // The name of a colour-space code (bit 16: full range); "Unknown"
    // above 20.
    static const char* colorSpaceName(int32_t code);

    // ---- Natives ----
    // Null detaches; a stream without video output attaches nothing more.
    void attachNetStream(Nerith::ScriptInstance* stream);
    // Null detaches; an object the camera table does not know attaches
    // nothing.
    void attachCamera(Nerith::TaggedValue camera);
    Nerith::ScriptInstance* get_viewPort();
    // TypeError 2007 for null; 2004 for a value that is not finite, an
    // edge at 134217727 or a negative size; 2006 for an edge outside
    // -8192..8191 or a size above 8191. 2004 and 2006 are ArgumentError for
    // code below SWF 13, RangeError from 13.
    void set_viewPort(Nerith::ScriptInstance* rect);
    Nerith::ScriptInstance* get_pan();
    // Each coordinate in -1..1 (2006 outside).
    void set_pan(Nerith::ScriptInstance* point);
    Nerith::ScriptInstance* get_zoom();
    // Each coordinate in 1..16 (2006 outside).
    void set_zoom(Nerith::ScriptInstance* point);
    int32_t get_depth();
    void set_depth(int32_t depth);
    int32_t get_videoWidth() { return videoSize(true); }
    int32_t get_videoHeight() { return videoSize(false); }
    // The same Vector.<String> on every read, filled on the first from
    // the view's display context.
    Nerith::ScriptInstance* get_colorSpaces();

    // ---- What the engine asks ----
    // The plane of the view's context that shows this video (the entry's
    // plane index; StageVideoEntry::kNoPlane: none, which also hides it).
    void setPlane(int32_t plane);
    void setVisible(bool visible);
    bool visible() const { return m_visible; }
    // The view places its planes again before the next present.
    void invalidate();
    void detachSource();
    // "renderState" with the status ("software" 1, "accelerated" 2,
    // "unavailable" otherwise), the code's colour-space name and the
    // description (null: none).
    void dispatchRenderState(int32_t status, int32_t colorSpace, Nerith::String* description);
    // As dispatchRenderState; no engine gives a description.
    void dispatchStatus(int32_t status, int32_t colorSpace);
    void entryReleased(bool tellScript) override;
    void renderStateChanged(int32_t status, int32_t colorSpace, const std::string* description) override;
    // The engine's picture is rendered by a plane of its own (null: no
    // longer); the view places it from the next present.
    void attachEngineRenderer(NetStreamEngine* engine, CTStageVideoView* renderer);
    // That plane gets the entry's screen rectangle and the part of the
    // engine's picture the zoom and pan show, when either changed.
    void updateEngineCrop() override;
    const SRECT& sourceCrop() const { return m_sourceCrop; }

    // The NetStream or Camera attached, or null.
    Nerith::ScriptInstance* source() const { return m_source; }
    // The entry and its view (tests read them).
    coreplayer::StageVideoEntry* entry() const { return m_entry; }
    const VideoRecord& record() const { return m_record; }

private:
    friend class StageVideoClass;

    SObject* node() const { return m_entry != nullptr ? m_entry->node : nullptr; }
    // Raises `id` (2004 or 2006) through the class the calling code's
    // version gives.
    [[noreturn]] void throwRangeOrArgumentError(int32_t id);
    // 2004 unless both are finite.
    void checkFinite(double x, double y);
    int32_t videoSize(bool width);
    // Forgets the entry (it goes, or this object does).
    void leaveEntry();

    coreplayer::View* m_view = nullptr;
    coreplayer::StageVideoEntry* m_entry = nullptr;
    // What script set; the entry gets a copy while the view keeps it.
    coreplayer::StageVideoViewport m_viewport;
    int32_t m_depth = 0;
    double m_pan[2] = {0, 0};
    double m_zoom[2] = {1, 1};
    bool m_visible = false;
    TXgc::RCMember<Nerith::ScriptInstance> m_colorSpaces;
    TXgc::RCMember<Nerith::ScriptInstance> m_source;
    VideoRecord m_record;
    // The engine whose picture a plane of its own renders, the plane, the
    // part of the picture it was last given and where.
    NetStreamEngine* m_rendererEngine = nullptr;
    CTStageVideoView* m_renderer = nullptr;
    SRECT m_sourceCrop{0, 0, 0, 0};
    SRECT m_rendererDestination{0, 0, 0, 0};
};

}  // namespace PlayerScript
