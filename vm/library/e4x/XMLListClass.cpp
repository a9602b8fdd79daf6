#include "vm/library/e4x/XMLListClass.h"

#include "vm/library/NativeClassCreation.h"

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

}  // namespace Nerith
