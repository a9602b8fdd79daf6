#include "vm/library/data/amf/ObjectInputClass.h"

#include "vm/core/Toplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/library/data/amf/Amf3Reader.h"

namespace Nerith {

ObjectInputClass::ObjectInputClass(DispatchTable* classTable)
    : ClassClosure(classTable, createNativeInstance<ObjectInputObject>) {}

ClassClosure* ObjectInputClass::createClassClosure(DispatchTable* classTable) {
    return createNativeClassObject<ObjectInputClass>(classTable);
}

ObjectInputObject::ObjectInputObject(DispatchTable* vtable, ScriptInstance* delegate)
    : ScriptInstance(vtable, delegate) {}

Amf3Reader& ObjectInputObject::attached() {
    if (m_reader == nullptr)
        ScriptInstance::toplevel()->throwEOFError(kErrorEndOfFileEncountered);
    return *m_reader;
}

uint32_t ObjectInputObject::available() {
    return m_reader != nullptr ? m_reader->available() : 0;
}

void ObjectInputObject::read(void* destination, uint32_t count) {
    attached().read(destination, count);
}

// Through the attached reader, sharing its references.
TaggedValue ObjectInputObject::readObject() {
    return attached().readAtom();
}

}  // namespace Nerith
