#include "display/FrameLabelObject.h"

#include "content/ScriptThread.h"
#include "memory/GCBase.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/strings/VmString.h"

namespace PlayerScript {

FrameLabelClass::FrameLabelClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<FrameLabelObject>) {}

Nerith::ClassClosure* FrameLabelClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<FrameLabelClass>(classTable);
}

bool FrameLabelObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = EventDispatcherObject::traceExact(gc, cursor);
    if (cursor == 0) {
        gc->markReachable(m_name.value());
        gc->markReachable(m_timeline.get());
    }
    return more;
}

void FrameLabelObject::setTimeline(ScriptThread* timeline, int32_t sceneOffset) {
    m_timeline = timeline;
    m_sceneOffset = sceneOffset;
}

void FrameLabelObject::ctor(Nerith::String* name, int32_t frame) {
    m_name.set(this, name);
    m_frame = frame;
}

}  // namespace PlayerScript
