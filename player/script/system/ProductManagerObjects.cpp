#include "player/script/system/ProductManagerObjects.h"

#include "vm/library/NativeClassCreation.h"

namespace PlayerScript {

ProductManagerClass::ProductManagerClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<ProductManagerObject>) {}

Nerith::ClassClosure* ProductManagerClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<ProductManagerClass>(classTable);
}

// A debugger's reports name where the object was made.
ProductManagerObject::ProductManagerObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate)
    : BoundEventDispatcherObject(vtable, delegate) {
    recordCreationStack();
}

void ProductManagerObject::ctor(Nerith::String*, bool shared) {
    m_shared = shared;
}

}  // namespace PlayerScript
