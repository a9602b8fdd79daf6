#include "storage/files/FileReferenceObject.h"

#include "memory/GCBase.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/strings/VmString.h"

namespace PlayerScript {

FileReferenceClass::FileReferenceClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<FileReferenceObject>) {}

Nerith::ClassClosure* FileReferenceClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<FileReferenceClass>(classTable);
}

bool FileReferenceObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = EventDispatcherObject::traceExact(gc, cursor);
    if (cursor == 0)
        gc->markReachable(m_path.value());
    return more;
}

}  // namespace PlayerScript
