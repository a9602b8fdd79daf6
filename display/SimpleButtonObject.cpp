#include "display/SimpleButtonObject.h"

#include "content/SCharacter.h"
#include "display/SObject.h"
#include "memory/GCBase.h"
#include "vm/library/NativeClassCreation.h"

namespace PlayerScript {

SimpleButtonClass::SimpleButtonClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<SimpleButtonObject>) {}

Nerith::ClassClosure* SimpleButtonClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<SimpleButtonClass>(classTable);
}

bool SimpleButtonObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = InteractiveObject::traceExact(gc, cursor);
    if (cursor == 0) {
        for (const auto& state : m_states)
            gc->markReachable(state.value());
    }
    return more;
}

SimpleButtonObject* SimpleButtonObject::of(SObject* node) {
    // Button nodes are bound to SimpleButtons only (anything else is
    // refused when it is constructed).
    if (node == nullptr || node->characterKind() != SCharacter::kButton)
        return nullptr;
    return static_cast<SimpleButtonObject*>(node->scriptObject());
}

SObject* SimpleButtonObject::hitStateNode() const {
    auto* object = static_cast<DisplayObject*>(m_states[kHitTestState].value());
    return object != nullptr ? object->node() : nullptr;
}

}  // namespace PlayerScript
