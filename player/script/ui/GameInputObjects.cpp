#include "player/script/ui/GameInputObjects.h"

#include "vm/library/NativeClassCreation.h"

namespace PlayerScript {

GameInputClass::GameInputClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<GameInputObject>) {}

Nerith::ClassClosure* GameInputClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<GameInputClass>(classTable);
}

GameInputDeviceClass::GameInputDeviceClass(Nerith::DispatchTable* classTable)
    : EngineOnlyClass(classTable, Nerith::createNativeInstance<GameInputDeviceObject>) {}

Nerith::ClassClosure* GameInputDeviceClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<GameInputDeviceClass>(classTable);
}

GameInputControlClass::GameInputControlClass(Nerith::DispatchTable* classTable)
    : EngineOnlyClass(classTable, Nerith::createNativeInstance<GameInputControlObject>) {}

Nerith::ClassClosure* GameInputControlClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<GameInputControlClass>(classTable);
}

}  // namespace PlayerScript
