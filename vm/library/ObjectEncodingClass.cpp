#include "vm/library/ObjectEncodingClass.h"

#include "vm/library/NativeClassCreation.h"
#include "vm/library/NativeNotImplemented.h"

namespace Nerith {

ObjectEncodingClass::ObjectEncodingClass(DispatchTable* classTable)
    : ClassClosure(classTable, constructNotImplemented) {}

ClassClosure* ObjectEncodingClass::createClassClosure(DispatchTable* classTable) {
    return createNativeClassObject<ObjectEncodingClass>(classTable);
}

ScriptInstance* ObjectEncodingClass::get_dynamicPropertyWriter() {
    nativeNotImplemented(toplevel(), "zarvo.net.ObjectEncoding.get_dynamicPropertyWriter");
}

void ObjectEncodingClass::set_dynamicPropertyWriter(ScriptInstance*) {
    nativeNotImplemented(toplevel(), "zarvo.net.ObjectEncoding.set_dynamicPropertyWriter");
}

}  // namespace Nerith
