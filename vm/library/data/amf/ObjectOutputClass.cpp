#include "vm/library/data/amf/ObjectOutputClass.h"

#include "vm/core/Toplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/library/data/amf/Amf3Writer.h"

namespace Nerith {

ObjectOutputClass::ObjectOutputClass(DispatchTable* classTable)
    : ClassClosure(classTable, createNativeInstance<ObjectOutputObject>) {}

ClassClosure* ObjectOutputClass::createClassClosure(DispatchTable* classTable) {
    return createNativeClassObject<ObjectOutputClass>(classTable);
}

ObjectOutputObject::ObjectOutputObject(DispatchTable* vtable, ScriptInstance* delegate)
    : ScriptInstance(vtable, delegate) {}

Amf3Writer& ObjectOutputObject::attached() {
    if (m_writer == nullptr)
        ScriptInstance::toplevel()->throwIllegalOperationError(kErrorInvalidParameter);
    return *m_writer;
}

void ObjectOutputObject::write(const void* source, uint32_t count) {
    attached().write(source, count);
}

// Through the attached writer, sharing its references.
void ObjectOutputObject::writeObject(TaggedValue object) {
    attached().writeAtom(object);
}

}  // namespace Nerith
