// TimerClass and TimerObject: the class object of zarvo.utils.Timer and the
// engine side of a timer. The count, the repeat limit and the events are
// the class's script code; the engine side holds the running interval
// record (none while the timer is stopped) and the closure the record
// calls at each expiry, the script's `tick`.
#pragma once

#include <cstddef>
#include <cstdint>

#include "memory/GCMember.h"
#include "memory/RCMember.h"
#include "player/script/events/EventDispatcherObject.h"

namespace PlayerScript {

class TimerIntervalRecord;

class TimerClass final : public Nerith::ClassClosure {
public:
    explicit TimerClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class TimerObject final : public EventDispatcherObject {
public:
    using EventDispatcherObject::EventDispatcherObject;
    // Where the script slots of Timer and its subclasses begin.
    static const uint32_t kScriptSlotOffset;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // The record fires: the tick closure runs; what it throws is reported
    // and the timer keeps running.
    void tick();

    // ---- Natives ----
    bool get_running() { return m_record != nullptr; }
    // Registers a repeating record of `delay` ms that calls `closure`;
    // nothing while one runs.
    void _start(double delay, Nerith::ScriptInstance* closure);
    // "timer" to the listeners, then the player's update-after-event
    // request is dropped.
    void _timerDispatch();
    // Retires the record; nothing while stopped.
    void stop();

private:
    TXgc::GCMember<TimerIntervalRecord> m_record;
    TXgc::RCMember<Nerith::ScriptInstance> m_tickClosure;
};
inline const uint32_t TimerObject::kScriptSlotOffset = sizeof(TimerObject);

}  // namespace PlayerScript
