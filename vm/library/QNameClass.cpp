#include "vm/library/QNameClass.h"

#include "vm/library/NativeClassCreation.h"
#include "vm/library/NativeNotImplemented.h"

namespace Nerith {

QNameClass::QNameClass(DispatchTable* classTable) : ClassClosure(classTable, constructNotImplemented) {}

ClassClosure* QNameClass::createClassClosure(DispatchTable* classTable) {
    return createNativeClassObject<QNameClass>(classTable);
}

String* QNameObject::get_localName() {
    nativeNotImplemented(toplevel(), "QName/get localName");
}

TaggedValue QNameObject::get_uri() {
    nativeNotImplemented(toplevel(), "QName/get uri");
}

}  // namespace Nerith
