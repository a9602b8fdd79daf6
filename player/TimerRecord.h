// TimerRecord: one running timer of the player's interval-timer manager
// (IntervalMgr). The record keeps its schedule; a subclass supplies what
// happens when it fires (a script Timer's tick, a sensor's update...).
//
// Times are player milliseconds (CorePlayer::getTimeMs) held as doubles.
// When the player clamps timer intervals, a timer shorter than a frame is
// aligned to a 60 Hz grid: its cadence says on which of 32 consecutive
// ticks it is due, so a 20 ms timer fires on ticks 0, 1, 2, 4, 5, 6... and
// keeps its long-run rate.
//
// A record is collected; the manager keeps it alive from addTimer until the
// purge after its cleared flag is set. A client stops its own timer with
// clear().
#pragma once

#include <cstddef>
#include <cstdint>

#include "memory/GCMember.h"
#include "memory/GCObject.h"

class CorePlayer;
class IntervalMgr;
class ScriptPlayer;
class SecurityContext;

namespace TXgc {
class GCWeakRef;
}

class TimerRecord : public TXgc::GCObject {
public:
    static constexpr int kAllocFlags =
        TXgc::gcFlagZero | TXgc::gcFlagHasPointers | TXgc::gcFlagFinalize | TXgc::gcFlagExactTrace;
    // One tick of the 60 Hz grid, in milliseconds.
    static constexpr double kTickMs = 1000.0 / 60.0;
    static constexpr int kCadenceLength = 32;

    // Builds the cadence and makes the first schedule. `owner`: the content
    // whose code made the timer (held weakly), or null.
    TimerRecord(double intervalMs, bool repeat, CorePlayer* player, ScriptPlayer* owner,
                SecurityContext* context);
    ~TimerRecord() override;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // ---- What subclasses supply ----
    // The timer's action.
    virtual void fire() = 0;
    // Before each check: a record whose target has gone clears itself.
    virtual void checkTarget() {}
    // The owner content is being unloaded; the manager clears the record.
    virtual void onOwnerUnloaded() {}

    // ---- State ----
    double interval() const { return m_interval; }
    // The interval, raised to one 60 Hz tick when the player clamps.
    double effectiveInterval() const;
    bool repeats() const { return m_repeat; }
    bool isCleared() const { return m_cleared; }
    // The timer is dead; the manager drops it at its next purge.
    void clear();
    CorePlayer* player() const { return m_player; }
    // The owner content while it lives.
    ScriptPlayer* owner() const;
    SecurityContext* securityContext() const { return m_securityContext; }
    // Shorter than a frame of `framePeriodMs`: the fast pass serves it.
    bool isFast(double framePeriodMs) const { return effectiveInterval() < framePeriodMs; }

    // ---- Scheduling ----
    // The time the timer is next due, for frames of `framePeriodMs`.
    double nextDue(double framePeriodMs) const;
    // Moves the schedule on from the last due time; a schedule more than
    // two intervals away from now is re-phased onto now.
    void schedule();
    double lastDue() const { return m_lastDue; }
    // Whether the timer is due on 60 Hz tick number `tick`.
    bool isCadenceDue(double tick) const;
    // Whether the timer is due at `now`. The player's clock wraps to 0 at
    // 2^31 ms: a clock that went back by more than half its range since the
    // last due time has wrapped, and the schedule moves back with it.
    bool isDueAt(int32_t now, double framePeriodMs);

    // The times of the player's clock at which a check of this record,
    // for frames of `framePeriodMs`, surely finds it not due and changes
    // nothing: from <= now < from + width. The manager passes over such
    // records without looking at them. Empty for a record whose target
    // must be checked on every pass.
    struct QuietSpan {
        int64_t from;
        uint64_t width;
        // One subtraction and one comparison: a pass tests every record.
        bool contains(int32_t now) const { return uint64_t(int64_t(now)) - uint64_t(from) < width; }
    };
    static constexpr QuietSpan kNeverQuiet{0, 0};
    // Every clock time (the span of a cleared or dropped record).
    static constexpr QuietSpan kAlwaysQuiet{INT64_MIN, UINT64_MAX};
    QuietSpan quietSpan(double framePeriodMs) const;

protected:
    // A subclass whose checkTarget can clear it asks for the check on
    // every pass, due or not.
    void checkTargetOnEveryPass() { m_checksTargetEveryPass = true; }

private:
    friend class IntervalMgr;

    // The 60 Hz cadence of the effective interval.
    void buildCadence();
    // The next grid time after the last due time (or the next frame's own
    // time when that tick is the frame's).
    void scheduleOnGrid();

    double m_interval;
    CorePlayer* m_player;
    TXgc::GCMember<TXgc::GCWeakRef> m_owner;
    double m_lastDue = 0;
    bool m_cleared = false;
    bool m_repeat;
    TXgc::GCMember<SecurityContext> m_securityContext;
    // The manager's generation when the record was added.
    int32_t m_generation = 0;
    uint8_t m_cadence[kCadenceLength] = {};
    double m_cadenceDue = 0;
    bool m_dueAtNextFrame = false;
    bool m_scheduled = false;
    bool m_checksTargetEveryPass = false;
    // The manager's id of the record, and its place in the manager's list
    // that keeps it alive.
    double m_id = 0;
    uint32_t m_keepIndex = 0;
    // The manager that keeps the record (null before it is added and once
    // it is dropped), and the record's place in the manager's pass order.
    IntervalMgr* m_manager = nullptr;
    uint32_t m_orderIndex = 0;
};
