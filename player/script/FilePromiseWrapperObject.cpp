#include "player/script/FilePromiseWrapperObject.h"

#include "net/SecurityContext.h"
#include "player/script/PlayerCodeContext.h"
#include "player/script/PlayerToplevel.h"
#include "vm/library/NativeClassCreation.h"

namespace PlayerScript {

FilePromiseWrapperClass::FilePromiseWrapperClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<FilePromiseWrapperObject>) {}

Nerith::ClassClosure* FilePromiseWrapperClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<FilePromiseWrapperClass>(classTable);
}

FilePromiseWrapperObject::FilePromiseWrapperObject(Nerith::DispatchTable* vtable,
                                                   Nerith::ScriptInstance* delegate)
    : ScriptInstance(vtable, delegate) {
    PlayerCodeContext* running = PlayerToplevel::of(this)->currentPlayerContext();
    m_creatorContext = running != nullptr ? running->securityContext() : nullptr;
}

bool FilePromiseWrapperObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = ScriptInstance::traceExact(gc, cursor);
    if (cursor == 0) {
        gc->markReachable(m_creatorContext.get());
        gc->markReachable(m_dataSource.value());
        gc->markReachable(m_dataStream.value());
    }
    return more;
}

}  // namespace PlayerScript
