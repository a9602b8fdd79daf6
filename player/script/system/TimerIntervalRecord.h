// TimerIntervalRecord: the interval record of a running script Timer. It
// holds a counted link to its timer, so a running timer lives while it
// runs even when no script refers to it; Timer.stop unlinks both ways.
#pragma once

#include <cstddef>

#include "memory/RCMember.h"
#include "player/TimerRecord.h"

namespace PlayerScript {

class TimerObject;

class TimerIntervalRecord final : public TimerRecord {
public:
    // A repeating record of `delayMs` for `owner`, made in the player's
    // collector for code of `content`.
    static TimerIntervalRecord* create(CorePlayer* player, double delayMs, TimerObject* owner,
                                       ScriptPlayer* content, SecurityContext* context);
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // The owner's tick, while it has one.
    void fire() override;

    TimerObject* owner() const { return m_owner; }
    void unlinkOwner();

private:
    TimerIntervalRecord(double delayMs, CorePlayer* player, ScriptPlayer* content, SecurityContext* context)
        : TimerRecord(delayMs, true, player, content, context) {}

    TXgc::RCMember<TimerObject> m_owner;
};

}  // namespace PlayerScript
