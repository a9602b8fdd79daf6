#include "player/TimerRecord.h"

#include <cmath>

#include "content/ScriptPlayer.h"
#include "memory/GCBase.h"
#include "memory/GCWeakRef.h"
#include "net/SecurityContext.h"
#include "player/CorePlayer.h"
#include "player/IntervalMgr.h"

namespace {

// The player's clock counts 0 .. 2^31 - 1 ms, then starts again at 0.
constexpr double kClockRange = 2147483648.0;

}  // namespace

TimerRecord::TimerRecord(double intervalMs, bool repeat, CorePlayer* player, ScriptPlayer* owner,
                         SecurityContext* context)
    : m_interval(intervalMs), m_player(player), m_repeat(repeat) {
    TXgc::GCBase* gc = TXgc::GCBase::of(this);
    if (owner != nullptr)
        m_owner.set(gc, this, gc->getWeakRef(owner));
    m_securityContext.set(gc, this, context);
    buildCadence();
    schedule();
}

TimerRecord::~TimerRecord() = default;

bool TimerRecord::traceExact(TXgc::GCBase* gc, size_t) {
    gc->markReachable(m_owner.get());
    gc->markReachable(m_securityContext.get());
    return false;
}

void TimerRecord::clear() {
    m_cleared = true;
    if (m_manager != nullptr)
        m_manager->notePurgeNeeded();
}

ScriptPlayer* TimerRecord::owner() const {
    return m_owner ? m_owner->getAs<ScriptPlayer>() : nullptr;
}

double TimerRecord::effectiveInterval() const {
    return m_player->clampTimerIntervals() && m_interval < kTickMs ? kTickMs : m_interval;
}

void TimerRecord::buildCadence() {
    const double interval = effectiveInterval();
    double budget = interval;
    for (int n = 0; n < kCadenceLength; n++) {
        budget -= kTickMs;
        m_cadence[n] = budget <= 0 ? 1 : 0;
        if (budget <= 0)
            budget += interval;
    }
}

double TimerRecord::nextDue(double framePeriodMs) const {
    if (m_player->clampTimerIntervals() && isFast(framePeriodMs))
        return m_cadenceDue;
    return m_lastDue + effectiveInterval();
}

void TimerRecord::schedule() {
    const double now = m_player->getTimeMs();
    const double interval = effectiveInterval();
    const double framePeriod = m_player->framePeriodMs();
    if (!m_scheduled) {
        m_lastDue = now;
    } else {
        const double due = nextDue(framePeriod);
        m_lastDue = due;
        // A timer that fell far behind (or a clock that jumped) fires once
        // and continues in phase from now rather than catching up. An
        // interval of 0 is due at every pass anyway.
        if (interval > 0 && (now > due + 2 * interval || now < due - 2 * interval)) {
            double phase = std::fmod(due - now, interval);
            if (phase < 0)
                phase += interval;
            m_lastDue = now + phase;
        }
    }
    if (isFast(framePeriod))
        scheduleOnGrid();
    m_scheduled = true;
    if (m_manager != nullptr)
        m_manager->forgetQuietSpan(this);
}

bool TimerRecord::isDueAt(int32_t now, double framePeriodMs) {
    if (m_lastDue - now > kClockRange / 2) {
        m_lastDue -= kClockRange;
        m_cadenceDue -= kClockRange;
        if (m_manager != nullptr)
            m_manager->forgetQuietSpan(this);
    }
    return now >= std::floor(nextDue(framePeriodMs));
}

bool TimerRecord::isCadenceDue(double tick) const {
    double slot = std::fmod(tick, kCadenceLength);
    if (slot < 0)
        slot += kCadenceLength;
    return m_cadence[int(slot)] != 0;
}

void TimerRecord::scheduleOnGrid() {
    const double lastTick = std::floor((m_lastDue + 1) * 0.06);
    const double frameTick = std::floor(m_player->nextFrameDueMs() * 0.06);
    int step = 0;
    while (step < kCadenceLength && !isCadenceDue(lastTick + 1 + step))
        step++;
    const double tick = lastTick + 1 + step;
    m_dueAtNextFrame = tick == frameTick;
    m_cadenceDue = m_dueAtNextFrame ? m_player->nextFrameDueMs() : tick * kTickMs;
}

TimerRecord::QuietSpan TimerRecord::quietSpan(double framePeriodMs) const {
    // Beyond this the differences below would round by a millisecond or
    // more; such a schedule is checked every time.
    constexpr double kExactRange = 0x1p50;
    // A bound past this is as good as any: the clock never gets there.
    constexpr double kFarFuture = 0x1p60;
    if (m_checksTargetEveryPass || !(std::fabs(m_lastDue) < kExactRange))
        return kNeverQuiet;
    // Not due while now < floor(next due), exactly (now is a whole number).
    // The wrap test of isDueAt (last due - now > 2^30) stays false from one
    // millisecond past the rounded bound on: in this range either
    // subtraction rounds by an eighth of a millisecond at most.
    const double from = std::ceil(m_lastDue - kClockRange / 2) + 1;
    const double until = std::fmin(std::floor(nextDue(framePeriodMs)), kFarFuture);
    // Also false for a NaN due time (a NaN interval).
    if (!(until > from))
        return kNeverQuiet;
    return {int64_t(from), uint64_t(int64_t(until) - int64_t(from))};
}
