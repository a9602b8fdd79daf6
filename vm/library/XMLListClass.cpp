#include "vm/library/XMLListClass.h"

#include "vm/library/NativeClassCreation.h"
#include "vm/library/NativeNotImplemented.h"

namespace Nerith {

namespace {

ScriptInstance* createEmptyXMLList(ClassClosure* cls) {
    return createNativeInstance<XMLListObject>(cls);
}

}  // namespace

XMLListClass::XMLListClass(DispatchTable* classTable) : ClassClosure(classTable, createEmptyXMLList) {}

ClassClosure* XMLListClass::createClassClosure(DispatchTable* classTable) {
    return createNativeClassObject<XMLListClass>(classTable);
}

String* XMLListObject::AS3_toString() {
    nativeNotImplemented(toplevel(), "XMLList/toString");
}

ScriptInstance* XMLListObject::AS3_copy() {
    nativeNotImplemented(toplevel(), "XMLList/copy");
}

ScriptInstance* XMLListObject::AS3_normalize() {
    nativeNotImplemented(toplevel(), "XMLList/normalize");
}

String* XMLListObject::AS3_toXMLString() {
    nativeNotImplemented(toplevel(), "XMLList/toXMLString");
}

}  // namespace Nerith
