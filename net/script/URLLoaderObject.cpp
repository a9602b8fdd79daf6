#include "net/script/URLLoaderObject.h"

#include "vm/library/NativeClassCreation.h"

namespace PlayerScript {

URLLoaderClass::URLLoaderClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<URLLoaderObject>) {}

Nerith::ClassClosure* URLLoaderClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<URLLoaderClass>(classTable);
}

}  // namespace PlayerScript
