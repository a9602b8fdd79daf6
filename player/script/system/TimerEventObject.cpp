#include "player/script/system/TimerEventObject.h"

#include "PlayerLibraryConstants.h"
#include "memory/GCBase.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/UncaughtErrors.h"
#include "player/script/events/EventDispatcherObject.h"
#include "vm/errors/Exception.h"
#include "vm/exec/TryFrame.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/strings/VmString.h"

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
    PropagationPath path(TXgc::GCBase::gcOf(dispatcher), 0);
    if (!dispatcher->canDispatch() || !dispatcher->hasListenersOnPath(type, false, path))
        return;
    PlayerAvmCore* core = dispatcher->playerCore();
    Nerith::tryCatch(
        core, Nerith::TryFrame::kReportUncaught,
        [&] {
            auto* toplevel = PlayerToplevel::of(dispatcher);
            Nerith::ClassClosure* cls = toplevel->playerClass(PlayerLibraryAbc::TimerEvent::kClassId);
            Nerith::TaggedValue argv[] = {cls->toValue(), Nerith::stringValue(type),
                                          Nerith::booleanValue(bubbles), Nerith::booleanValue(cancelable)};
            auto* event = static_cast<EventObject*>(Nerith::scriptObjectOf(cls->construct(3, argv)));
            dispatcher->dispatchOnPath(event, path);
        },
        [&](Nerith::Exception* exception) {
            reportDispatchException(core, exception, PlayerToplevel::of(dispatcher),
                                    dispatcher->getCreatorSecurityContext());
        });
    if (CorePlayer* player = core->player())
        player->setUpdateAfterEvent(false);
}

}  // namespace PlayerScript
