#include "player/script/system/TimerEventObject.h"

#include "PlayerLibraryConstants.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/events/EngineEventDispatch.h"
#include "player/script/events/EventDispatcherObject.h"
#include "vm/library/NativeClassCreation.h"

namespace PlayerScript {

TimerEventClass::TimerEventClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<TimerEventObject>) {}

Nerith::ClassClosure* TimerEventClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<TimerEventClass>(classTable);
}

void TimerEventObject::updateAfterEvent() {
    if (CorePlayer* player = PlayerAvmCore::getCorePlayerOfObject(this))
        player->setUpdateAfterEvent(true);
}

void dispatchTimerEvent(EventDispatcherObject* dispatcher, Nerith::String* type, bool bubbles,
                        bool cancelable) {
    dispatchEventOfClass(dispatcher, PlayerLibraryAbc::TimerEvent::kClassId, type, bubbles, cancelable);
    if (CorePlayer* player = dispatcher->playerCore()->player())
        player->setUpdateAfterEvent(false);
}

}  // namespace PlayerScript
