#include "vm/library/data/amf/DynamicPropertyOutputClass.h"

#include "vm/core/Toplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/library/data/amf/Amf3Writer.h"

namespace Nerith {

DynamicPropertyOutputClass::DynamicPropertyOutputClass(DispatchTable* classTable)
    : ClassClosure(classTable, createNativeInstance<DynamicPropertyOutputObject>) {}

ClassClosure* DynamicPropertyOutputClass::createClassClosure(DispatchTable* classTable) {
    return createNativeClassObject<DynamicPropertyOutputClass>(classTable);
}

DynamicPropertyOutputObject::DynamicPropertyOutputObject(DispatchTable* vtable, ScriptInstance* delegate)
    : ScriptInstance(vtable, delegate) {}

void DynamicPropertyOutputObject::writeDynamicProperty(String* name, TaggedValue value) {
    if (m_writer == nullptr)
        toplevel()->throwIllegalOperationError(kErrorInvalidParameter);
    m_writer->writeDynamicProperty(name, value);
}

}  // namespace Nerith
