#include "platform/ios/input/AccelerometerObjects.h"

#include "PlayerLibraryConstants.h"
#include "platform/ios/input/SensorEventInfo.h"
#include "platform/ios/input/VirtualGlobals.h"
#include "platform/ios/player/CTGlobals.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/events/EngineEventDispatch.h"
#include "vm/core/AvmCore.h"
#include "vm/library/NativeClassCreation.h"

namespace PlayerScript {

AccelerometerClass::AccelerometerClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<AccelerometerObject>) {}

Nerith::ClassClosure* AccelerometerClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<AccelerometerClass>(classTable);
}

bool AccelerometerClass::get_isSupported() {
    return static_cast<PlayerAvmCore*>(core())->player()->globals()->deviceServices().accelerometerSupported();
}

SensorEventSource* AccelerometerObject::getSource() {
    return player()->globals()->deviceServices().accelerometerSource();
}

void AccelerometerObject::deliverSample(const SensorEventInfo& sample) {
    Nerith::AvmCore* core = this->core();
    dispatchEventOfClass(this, PlayerLibraryAbc::AccelerometerEvent::kClassId, core->internCString("update"), false,
                         false,
                         {core->doubleToValue(sample.timestamp), core->doubleToValue(sample.values[0]),
                          core->doubleToValue(sample.values[1]), core->doubleToValue(sample.values[2])});
}

}  // namespace PlayerScript
