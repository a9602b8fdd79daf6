#include "vm/library/data/amf/ObjectEncodingClass.h"

#include "memory/GCBase.h"
#include "vm/library/NativeClassCreation.h"

namespace Nerith {

ObjectEncodingClass::ObjectEncodingClass(DispatchTable* classTable) : ClassClosure(classTable) {}

ClassClosure* ObjectEncodingClass::createClassClosure(DispatchTable* classTable) {
    return createNativeClassObject<ObjectEncodingClass>(classTable);
}

bool ObjectEncodingClass::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = ClassClosure::traceExact(gc, cursor);
    if (cursor == 0)
        gc->markReachable(m_dynamicPropertyWriter.value());
    return more;
}

ScriptInstance* ObjectEncodingClass::get_dynamicPropertyWriter() {
    return m_dynamicPropertyWriter.value();
}

void ObjectEncodingClass::set_dynamicPropertyWriter(ScriptInstance* value) {
    m_dynamicPropertyWriter.set(this, value);
}

}  // namespace Nerith
