// The frame broadcasts of the script core: the events that go to listener
// lists of a stage or of the player rather than along the display list.
#include "PlayerLibraryConstants.h"
#include "display/DisplayList.h"
#include "memory/GCBase.h"
#include "memory/RCList.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/UncaughtErrors.h"
#include "player/script/events/EngineEventDispatch.h"
#include "player/script/events/EventDispatcherObject.h"
#include "player/script/events/EventObject.h"
#include "vm/errors/Exception.h"
#include "vm/exec/TryFrame.h"
#include "vm/strings/VmString.h"

namespace PlayerScript {

namespace {

using DispatcherSnapshot = TXgc::RCList<EventDispatcherObject>;

// The live members of a broadcast list, held by counts while the broadcast
// runs.
void snapshot(TXgc::WeakRefList<EventDispatcherObject>& list, DispatcherSnapshot& out) {
    for (uint32_t i = 0; i < list.length(); i++) {
        if (EventDispatcherObject* dispatcher = list.get(i))
            out.add(dispatcher);
    }
}

void broadcast(TXgc::GC* gc, TXgc::WeakRefList<EventDispatcherObject>& list, Nerith::String* type) {
    DispatcherSnapshot listeners(gc, list.length());
    snapshot(list, listeners);
    for (uint32_t i = 0; i < listeners.length(); i++)
        dispatchBroadcastEvent(listeners.get(i), type, nullptr);
}

// A ThrottleEvent for the dispatcher's own listeners, as a broadcast.
void dispatchThrottleEvent(EventDispatcherObject* dispatcher, Nerith::String* type, Nerith::String* state,
                           double targetFrameRate) {
    if (!dispatcher->canDispatch() || !dispatcher->willTriggerType(type, false))
        return;
    PlayerAvmCore* core = dispatcher->playerCore();
    Nerith::tryCatch(
        core, Nerith::TryFrame::kReportUncaught,
        [&] {
            auto* toplevel = PlayerToplevel::of(dispatcher);
            Nerith::ClassClosure* cls = toplevel->playerClass(PlayerLibraryAbc::ThrottleEvent::kClassId);
            Nerith::TaggedValue argv[] = {
                cls->toValue(),
                Nerith::stringValue(type),
                Nerith::kFalseValue,
                Nerith::kFalseValue,
                state != nullptr ? Nerith::stringValue(state) : Nerith::kNullObjectValue,
                core->doubleToValue(targetFrameRate)};
            auto* event = static_cast<EventObject*>(Nerith::scriptObjectOf(cls->construct(5, argv)));
            Nerith::ScriptInstance* target = dispatcher->effectiveTarget();
            event->setTarget(target);
            event->setCurrentTarget(target);
            event->setPhase(EventObject::kAtTarget);
            dispatcher->invokeListeners(event, false);
        },
        [&](Nerith::Exception* exception) {
            reportDispatchException(core, exception, PlayerToplevel::of(dispatcher),
                                    dispatcher->getCreatorSecurityContext());
        });
}

}  // namespace

void PlayerAvmCore::dispatchEnterFrame(DisplayList* displayList) {
    broadcast(gc(), displayList->frameListeners(DisplayList::kEnterFrameListeners),
              playerString(kPlayerStringEnterFrame));
}

void PlayerAvmCore::dispatchActivate(bool activate) {
    broadcast(gc(),
              m_player->broadcastListeners(activate ? CorePlayer::kActivateListeners
                                                    : CorePlayer::kDeactivateListeners),
              playerString(activate ? kPlayerStringActivate : kPlayerStringDeactivate));
}

void PlayerAvmCore::dispatchActivateTo(Nerith::ScriptInstance* object, bool activate) {
    dispatchSimpleEvent(static_cast<EventDispatcherObject*>(object),
                        playerString(activate ? kPlayerStringActivate : kPlayerStringDeactivate), false,
                        false);
}

void PlayerAvmCore::dispatchThrottle(Nerith::String* state, double targetFrameRate) {
    DispatcherSnapshot listeners(gc(), 0);
    snapshot(m_player->broadcastListeners(CorePlayer::kThrottleListeners), listeners);
    const bool resume = state != nullptr && state->equals(playerString(kPlayerStringResume));
    if (!resume)
        m_throttled = true;
    if (!resume || m_throttled) {
        Nerith::String* type = playerString(kPlayerStringThrottle);
        for (uint32_t i = 0; i < listeners.length(); i++)
            dispatchThrottleEvent(listeners.get(i), type, state, targetFrameRate);
    }
    if (resume)
        m_throttled = false;
}

void PlayerAvmCore::dispatchStageEvent(Nerith::ScriptInstance* stage, Nerith::String* type) {
    if (stage != nullptr)
        dispatchSimpleEvent(static_cast<EventDispatcherObject*>(stage), type, false, false);
}

void PlayerAvmCore::onStageResize(Nerith::ScriptInstance* stage) {
    dispatchStageEvent(stage, playerString(kPlayerStringResize));
}

}  // namespace PlayerScript
