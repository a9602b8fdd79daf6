// SensorTimerRecord: the interval record that polls a sensor object. It
// holds a counted link to the object while it runs; a stop unlinks both
// ways. The object traces its record, so a record is only collected
// together with its object.
#pragma once

#include <cstddef>

#include "memory/RCMember.h"
#include "player/TimerRecord.h"

namespace PlayerScript {

class SensorObject;

class SensorTimerRecord final : public TimerRecord {
public:
    // A repeating record of `intervalMs` for `owner`, in the player's
    // collector.
    static SensorTimerRecord* create(CorePlayer* player, double intervalMs, SensorObject* owner);
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    void fire() override;
    void unlinkOwner();

private:
    SensorTimerRecord(double intervalMs, CorePlayer* player)
        : TimerRecord(intervalMs, true, player, nullptr, nullptr) {}

    TXgc::RCMember<SensorObject> m_owner;
};

}  // namespace PlayerScript
