#include "platform/ios/input/GeolocationObjects.h"

#include "PlayerLibraryConstants.h"
#include "platform/ios/input/CTGeolocationEventSource.h"
#include "platform/ios/input/VirtualGlobals.h"
#include "platform/ios/player/CTGlobals.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/events/EngineEventDispatch.h"
#include "vm/core/AvmCore.h"
#include "vm/library/NativeClassCreation.h"

namespace PlayerScript {

GeolocationClass::GeolocationClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<GeolocationObject>) {}

Nerith::ClassClosure* GeolocationClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<GeolocationClass>(classTable);
}

bool GeolocationClass::get_isSupported() {
    return static_cast<PlayerAvmCore*>(core())->player()->globals()->deviceServices().geolocationSupported();
}

SensorEventSource* GeolocationObject::getSource() {
    return player()->globals()->deviceServices().geolocationSource();
}

void GeolocationObject::deliverSample(const SensorEventInfo& sample) {
    using Source = CTGeolocationEventSource;
    Nerith::AvmCore* core = this->core();
    dispatchEventOfClass(this, PlayerLibraryAbc::GeolocationEvent::kClassId, core->internCString("update"), false,
                         false,
                         {core->doubleToValue(sample.values[Source::kLatitude]),
                          core->doubleToValue(sample.values[Source::kLongitude]),
                          core->doubleToValue(sample.values[Source::kAltitude]),
                          core->doubleToValue(sample.values[Source::kHorizontalAccuracy]),
                          core->doubleToValue(sample.values[Source::kVerticalAccuracy]),
                          core->doubleToValue(sample.values[Source::kSpeed]),
                          core->doubleToValue(sample.values[Source::kHeading]), core->doubleToValue(sample.timestamp)});
}

void GeolocationObject::dispatchMuteStatus(bool muted) {
    Nerith::AvmCore* core = this->core();
    dispatchStatusEvent(this, core->internCString("status"), false, false,
                        core->internCString(muted ? "Geolocation.Muted" : "Geolocation.Unmuted"),
                        core->internCString("status"));
}

}  // namespace PlayerScript
