#include "player/script/system/WorkerObjects.h"

#include "vm/core/AvmCore.h"
#include "vm/library/NativeClassCreation.h"

namespace PlayerScript {

WorkerClass::WorkerClass(Nerith::DispatchTable* classTable)
    : EngineOnlyClass(classTable, Nerith::createNativeInstance<WorkerObject>) {}

Nerith::ClassClosure* WorkerClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<WorkerClass>(classTable);
}

WorkerDomainClass::WorkerDomainClass(Nerith::DispatchTable* classTable)
    : EngineOnlyClass(classTable, Nerith::createNativeInstance<WorkerDomainObject>) {}

Nerith::ClassClosure* WorkerDomainClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<WorkerDomainClass>(classTable);
}

MessageChannelClass::MessageChannelClass(Nerith::DispatchTable* classTable)
    : EngineOnlyClass(classTable, Nerith::createNativeInstance<MessageChannelObject>) {}

Nerith::ClassClosure* MessageChannelClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<MessageChannelClass>(classTable);
}

Nerith::String* MessageChannelObject::get_state() {
    static constexpr const char* kNames[] = {"open", "closing", "closed"};
    if (m_state < kOpen || m_state > kClosed)
        return nullptr;
    return core()->internCString(kNames[m_state]);
}

}  // namespace PlayerScript
