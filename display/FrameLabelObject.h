// FrameLabelClass and FrameLabelObject: the class object of
// zarvo.display.FrameLabel and its instances, which hold a label's name and
// frame number. Only a FrameLabel takes "frameLabel" listeners.
#pragma once

#include <cstdint>

#include "memory/GCMember.h"
#include "memory/RCMember.h"
#include "player/script/events/EventDispatcherObject.h"
#include "vm/objects/ClassClosure.h"

class ScriptThread;

namespace PlayerScript {

class FrameLabelClass final : public Nerith::ClassClosure {
public:
    explicit FrameLabelClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class FrameLabelObject final : public EventDispatcherObject {
public:
    using EventDispatcherObject::EventDispatcherObject;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // ---- Natives ----
    void ctor(Nerith::String* name, int32_t frame);
    Nerith::String* get_name() { return m_name; }
    int32_t get_frame() { return m_frame; }

    // The timeline whose scene holds the label, and that scene's first
    // frame; a label script made has none and hears no "frameLabel".
    ScriptThread* timeline() const { return m_timeline; }
    int32_t sceneOffset() const { return m_sceneOffset; }
    void setTimeline(ScriptThread* timeline, int32_t sceneOffset);

private:
    TXgc::RCMember<Nerith::String> m_name;
    int32_t m_frame = 0;
    int32_t m_sceneOffset = 0;
    TXgc::GCMember<ScriptThread> m_timeline;
};

}  // namespace PlayerScript
