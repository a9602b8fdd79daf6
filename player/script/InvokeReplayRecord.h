// InvokeReplayRecord: the one-shot timer through which a listener that
// came late to the application's invoke events hears the ones dispatched
// before it. On the next timer pass it dispatches a copy of the
// application's queue, in order, through a temporary dispatcher that
// names the application as target and holds only the new listener, so no
// other listener hears them twice.
#pragma once

#include <cstddef>
#include <cstdint>

#include "memory/RCMember.h"
#include "player/TimerRecord.h"

namespace Nerith {
class ArrayObject;
class ScriptInstance;
class String;
}  // namespace Nerith

namespace PlayerScript {

class NativeApplicationObject;

class InvokeReplayRecord final : public TimerRecord {
public:
    struct Listener {
        Nerith::String* type;
        Nerith::ScriptInstance* function;
        bool useCapture;
        int32_t priority;
        bool useWeakReference;
    };

    // Schedules the replay of `events` (a copy the record keeps) to the
    // listener on the player's next timer pass.
    static void schedule(NativeApplicationObject* application, const Listener& listener,
                         Nerith::ArrayObject* events);
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    void fire() override;

private:
    InvokeReplayRecord(CorePlayer* player, ScriptPlayer* content, SecurityContext* context)
        : TimerRecord(0, false, player, content, context) {}

    TXgc::RCMember<NativeApplicationObject> m_application;
    TXgc::RCMember<Nerith::String> m_type;
    TXgc::RCMember<Nerith::ScriptInstance> m_function;
    TXgc::RCMember<Nerith::ArrayObject> m_events;
    bool m_useCapture = false;
    int32_t m_priority = 0;
    bool m_useWeakReference = false;
};

}  // namespace PlayerScript
