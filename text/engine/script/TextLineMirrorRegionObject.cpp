#include "text/engine/script/TextLineMirrorRegionObject.h"

#include "PlayerLibraryConstants.h"
#include "player/script/PlayerToplevel.h"
#include "text/engine/script/TextLineObject.h"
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

TextLineMirrorRegionObject* TextLineMirrorRegionObject::create(Nerith::ScriptInstance* line,
                                                               Nerith::ScriptInstance* mirror,
                                                               Nerith::ScriptInstance* element,
                                                               Nerith::ScriptInstance* bounds) {
    Nerith::ClassClosure* cls =
        PlayerToplevel::of(line)->playerClass(PlayerLibraryAbc::TextLineMirrorRegion::kClassId);
    Nerith::TaggedValue argv[] = {cls->toValue()};
    auto* region = static_cast<TextLineMirrorRegionObject*>(
        Nerith::scriptObjectOf(cls->constructWithCreator(cls->instanceCreator(), 0, argv)));
    region->m_textLine.set(region, line);
    region->m_mirror.set(region, mirror);
    region->m_element.set(region, element);
    region->m_bounds.set(region, bounds);
    return region;
}

Nerith::ScriptInstance* TextLineMirrorRegionObject::get_element() {
    auto* line = static_cast<TextLineObject*>(m_textLine.value());
    if (line == nullptr || line->validity() != TextLineObject::kValid)
        toplevel()->throwIllegalOperationError(2160);
    return m_element.value();
}

}  // namespace PlayerScript
