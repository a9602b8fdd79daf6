#include "extensions/stagetext/StageTextInitOptionsObject.h"

#include "vm/library/NativeClassCreation.h"

namespace PlayerScript {

StageTextInitOptionsClass::StageTextInitOptionsClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<StageTextInitOptionsObject>) {}

Nerith::ClassClosure* StageTextInitOptionsClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<StageTextInitOptionsClass>(classTable);
}

}  // namespace PlayerScript
