#include "platform/ios/input/SensorTimerRecord.h"

#include "memory/GCBase.h"
#include "platform/ios/input/SensorObject.h"
#include "player/CorePlayer.h"

namespace PlayerScript {

SensorTimerRecord* SensorTimerRecord::create(CorePlayer* player, double intervalMs, SensorObject* owner) {
    auto* record = new (player->gc(), kAllocFlags) SensorTimerRecord(intervalMs, player);
    record->m_owner.set(record, owner);
    return record;
}

bool SensorTimerRecord::traceExact(TXgc::GCBase* gc, size_t cursor) {
    TimerRecord::traceExact(gc, cursor);
    gc->markReachable(m_owner.value());
    return false;
}

void SensorTimerRecord::fire() {
    // Held on the stack: delivering may stop the timer, which drops the link.
    if (SensorObject* owner = m_owner)
        owner->poll();
}

void SensorTimerRecord::unlinkOwner() {
    m_owner.set(this, nullptr);
}

}  // namespace PlayerScript
