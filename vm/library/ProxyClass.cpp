#include "vm/library/ProxyClass.h"

#include "vm/library/NativeClassCreation.h"
#include "vm/library/NativeNotImplemented.h"

namespace Nerith {

ProxyClass::ProxyClass(DispatchTable* classTable) : ClassClosure(classTable, constructNotImplemented) {}

ClassClosure* ProxyClass::createClassClosure(DispatchTable* classTable) {
    return createNativeClassObject<ProxyClass>(classTable);
}

bool ProxyObject::zarvo_proxy_isAttribute(TaggedValue) {
    nativeNotImplemented(toplevel(), "zarvo.utils.Proxy/zarvo_proxy_isAttribute");
}

}  // namespace Nerith
