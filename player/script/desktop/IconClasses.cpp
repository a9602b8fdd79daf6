#include "player/script/desktop/IconClasses.h"

#include "player/script/events/EventDispatcherObject.h"
#include "vm/library/NativeClassCreation.h"

namespace PlayerScript {

DockIconClass::DockIconClass(Nerith::DispatchTable* classTable)
    : EngineOnlyClass(classTable, Nerith::createNativeInstance<EventDispatcherObject>) {}

Nerith::ClassClosure* DockIconClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<DockIconClass>(classTable);
}

SystemTrayIconClass::SystemTrayIconClass(Nerith::DispatchTable* classTable)
    : EngineOnlyClass(classTable, Nerith::createNativeInstance<EventDispatcherObject>) {}

Nerith::ClassClosure* SystemTrayIconClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<SystemTrayIconClass>(classTable);
}

}  // namespace PlayerScript
