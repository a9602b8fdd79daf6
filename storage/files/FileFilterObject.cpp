#include "storage/files/FileFilterObject.h"

#include "memory/GCBase.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/strings/VmString.h"

namespace PlayerScript {

FileFilterClass::FileFilterClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<FileFilterObject>) {}

Nerith::ClassClosure* FileFilterClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<FileFilterClass>(classTable);
}

bool FileFilterObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = ScriptInstance::traceExact(gc, cursor);
    if (cursor == 0) {
        gc->markReachable(m_description.value());
        gc->markReachable(m_extension.value());
        gc->markReachable(m_macType.value());
    }
    return more;
}

}  // namespace PlayerScript
