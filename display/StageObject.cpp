#include "display/StageObject.h"

#include "display/DisplayList.h"
#include "memory/GCBase.h"
#include "player/script/PlayerToplevel.h"
#include "vm/library/NativeClassCreation.h"

namespace PlayerScript {

StageClass::StageClass(Nerith::DispatchTable* classTable)
    : EngineOnlyClass(classTable, Nerith::createNativeInstance<StageObject>) {}

Nerith::ClassClosure* StageClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<StageClass>(classTable);
}

bool StageObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = ContainerObject::traceExact(gc, cursor);
    if (cursor == 0) {
        gc->markReachable(m_displayList.get());
        gc->markReachable(m_softKeyboardRect.value());
        gc->markReachable(m_stage3Ds.value());
    }
    return more;
}

void StageObject::attachToDisplayList(StageObject* stage, DisplayList* list) {
    bindSObject(stage, list->root());
    stage->m_displayList.set(TXgc::GCBase::of(stage), stage, list);
    list->setStageObject(stage);
}

void StageObject::invalidate() {
    SecurityContext* context = PlayerToplevel::of(this)->getCurrentSecurityContext();
    if (m_displayList)
        m_displayList->addRenderInvalidation(context);
}

}  // namespace PlayerScript
