// FrameLabelClass and FrameLabelObject: the class object of
// zarvo.display.FrameLabel and its instances, which hold a label's name and
// frame number. Only a FrameLabel takes "frameLabel" listeners.
#pragma once

#include <cstdint>

#include "memory/RCMember.h"
#include "player/script/events/EventDispatcherObject.h"
#include "vm/objects/ClassClosure.h"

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

private:
    TXgc::RCMember<Nerith::String> m_name;
    int32_t m_frame = 0;
};

}  // namespace PlayerScript
