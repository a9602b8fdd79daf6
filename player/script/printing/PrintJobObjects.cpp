#include "player/script/printing/PrintJobObjects.h"

#include "vm/library/NativeClassCreation.h"

namespace PlayerScript {

PrintJobClass::PrintJobClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<PrintJobObject>) {}

Nerith::ClassClosure* PrintJobClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<PrintJobClass>(classTable);
}

}  // namespace PlayerScript
