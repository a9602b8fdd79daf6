#include "player/script/system/TimerIntervalRecord.h"

#include "memory/GCBase.h"
#include "player/CorePlayer.h"
#include "player/script/system/TimerObject.h"

namespace PlayerScript {

TimerIntervalRecord* TimerIntervalRecord::create(CorePlayer* player, double delayMs, TimerObject* owner,
                                                 ScriptPlayer* content, SecurityContext* context) {
    auto* record = new (player->gc(), kAllocFlags) TimerIntervalRecord(delayMs, player, content, context);
    record->m_owner.set(record, owner);
    return record;
}

bool TimerIntervalRecord::traceExact(TXgc::GCBase* gc, size_t cursor) {
    TimerRecord::traceExact(gc, cursor);
    gc->markReachable(m_owner.value());
    return false;
}

void TimerIntervalRecord::fire() {
    // Held on the stack: the tick may stop the timer, which drops the link.
    if (TimerObject* owner = m_owner)
        owner->tick();
}

void TimerIntervalRecord::unlinkOwner() {
    m_owner.set(this, nullptr);
}

}  // namespace PlayerScript
