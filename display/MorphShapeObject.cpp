#include "display/MorphShapeObject.h"

#include "player/script/PlayerAvmCore.h"
#include "vm/library/NativeClassCreation.h"

namespace PlayerScript {

MorphShapeClass::MorphShapeClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<MorphShapeObject>) {}

Nerith::ClassClosure* MorphShapeClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<MorphShapeClass>(classTable);
}

Nerith::TaggedValue MorphShapeClass::construct(uint32_t argc, Nerith::TaggedValue* argv) {
    if (static_cast<PlayerAvmCore*>(core())->nodeBeingBound() == nullptr)
        raiseNotInstantiable();
    return ClassClosure::construct(argc, argv);
}

}  // namespace PlayerScript
