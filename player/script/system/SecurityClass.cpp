#include "player/script/system/SecurityClass.h"

#include "net/SecurityContext.h"
#include "player/script/PlayerToplevel.h"
#include "vm/core/AvmCore.h"
#include "vm/library/NativeClassCreation.h"

namespace PlayerScript {

SecurityClass::SecurityClass(Nerith::DispatchTable* classTable) : ClassClosure(classTable) {}

Nerith::ClassClosure* SecurityClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::allocateNativeClassObject<SecurityClass>(classTable);
}

Nerith::String* SecurityClass::get_sandboxType() {
    SecurityContext* caller = static_cast<PlayerToplevel*>(toplevel())->getCurrentSecurityContext();
    return core()->internCString(caller->getSandboxTypeName());
}

}  // namespace PlayerScript
