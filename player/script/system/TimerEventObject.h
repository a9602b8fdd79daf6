// TimerEventClass and TimerEventObject: the class object of
// zarvo.events.TimerEvent (with its TIMER and TIMER_COMPLETE constants) and
// its instances, plain events with one native, updateAfterEvent. Also the
// engine's helper that sends a timer event.
#pragma once

#include <cstdint>

#include "player/script/events/EventObject.h"
#include "vm/objects/ClassClosure.h"

namespace PlayerScript {

class EventDispatcherObject;

class TimerEventClass final : public Nerith::ClassClosure {
public:
    explicit TimerEventClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
    // The class's constants follow this structure.
    static const uint32_t kScriptSlotOffset;
};
inline const uint32_t TimerEventClass::kScriptSlotOffset = sizeof(TimerEventClass);

class TimerEventObject final : public EventObject {
public:
    using EventObject::EventObject;

    // ---- Natives ----
    // Asks the player to render as soon as the event has been handled.
    void updateAfterEvent();
};

// A TimerEvent of `type` on the dispatcher when something on its path
// listens; afterwards the player's update-after-event request is dropped
// (the frame step renders anyway). What a listener throws is reported.
void dispatchTimerEvent(EventDispatcherObject* dispatcher, Nerith::String* type, bool bubbles,
                        bool cancelable);

}  // namespace PlayerScript
