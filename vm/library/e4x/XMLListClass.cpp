#include "vm/library/e4x/XMLListClass.h"

#include "CoreLibraryConstants.h"
#include "vm/core/Toplevel.h"
#include "vm/library/NativeClassCreation.h"

namespace Nerith {

namespace {

ScriptInstance* createEmptyXMLList(ClassClosure* cls) {
    return createNativeInstance<XMLListObject>(cls);
}

}  // namespace

XMLListClass::XMLListClass(DispatchTable* classTable) : ClassClosure(classTable, createEmptyXMLList) {}

XMLListClass* XMLListClass::ofToplevel(Toplevel* toplevel) {
    return static_cast<XMLListClass*>(toplevel->builtinClass(CoreLibraryAbc::XMLList::kClassId));
}

ClassClosure* XMLListClass::createClassClosure(DispatchTable* classTable) {
    return createNativeClassObject<XMLListClass>(classTable);
}

}  // namespace Nerith
