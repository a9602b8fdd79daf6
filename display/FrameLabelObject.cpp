#include "display/FrameLabelObject.h"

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
    if (cursor == 0)
        gc->markReachable(m_name.value());
    return more;
}

void FrameLabelObject::ctor(Nerith::String* name, int32_t frame) {
    m_name.set(this, name);
    m_frame = frame;
}

}  // namespace PlayerScript
