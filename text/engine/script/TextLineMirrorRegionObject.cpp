#include "text/engine/script/TextLineMirrorRegionObject.h"

#include "vm/library/NativeClassCreation.h"

namespace PlayerScript {

TextLineMirrorRegionClass::TextLineMirrorRegionClass(Nerith::DispatchTable* classTable)
    : EngineOnlyClass(classTable, Nerith::createNativeInstance<TextLineMirrorRegionObject>) {}

Nerith::ClassClosure* TextLineMirrorRegionClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<TextLineMirrorRegionClass>(classTable);
}

bool TextLineMirrorRegionObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = ScriptInstance::traceExact(gc, cursor);
    if (cursor == 0) {
        gc->markReachable(m_textLine.value());
        gc->markReachable(m_nextRegion.value());
        gc->markReachable(m_previousRegion.value());
        gc->markReachable(m_mirror.value());
        gc->markReachable(m_element.value());
        gc->markReachable(m_bounds.value());
    }
    return more;
}

}  // namespace PlayerScript
