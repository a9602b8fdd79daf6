// Timers and timer lists: retransmission, keep-alives, time-outs and
// periodic group work are P2PTimers registered with a P2PTimerList, which
// keeps them in due order and fires the due ones when its owner polls it.
// The list has no clock or thread of its own: a subclass supplies `now` and
// is told (`changed`) whenever the earliest due time may have moved.
//
// Times are 32-bit and wrap; two times are compared by their signed
// difference.
#pragma once

#include <cstdint>

#include "net/p2p/support/P2PSkipSet.h"

class P2PTimerList;

// a before b: a − b, as a signed 32-bit value, is negative.
inline bool timeBefore(uint32_t a, uint32_t b) {
    return int32_t(a - b) < 0;
}

class P2PTimer : public P2PObject {
public:
    // Called with the list's time when due; nothing in the base.
    virtual void fire(uint32_t now) { (void)now; }

    uint32_t dueTime() const { return m_dueTime; }
    int32_t period() const { return m_period; }
    P2PTimerList* owner() const { return m_owner; }
    bool isCancelled() const { return m_flags & kCancelled; }

    // 0 for a cancelled timer; in a list the timer is moved.
    int setDueTime(uint32_t t);
    // 0 without an owner.
    int reschedule(uint32_t delay);
    // For good: a cancelled timer never fires or moves again.
    void cancel();
    // Fires a due timer (0 when cancelled or not due). A periodic timer that
    // neither cancelled nor rescheduled itself meanwhile returns to its list,
    // due at the first period boundary after now: missed periods are
    // skipped, not caught up.
    static int fireTimer(P2PTimer* timer, uint32_t now);

private:
    friend class P2PTimerList;
    enum Flag : uint8_t { kCancelled = 1, kRescheduled = 2 };

    uint32_t m_dueTime = 0;
    int32_t m_period = 0;
    P2PTimerList* m_owner = nullptr;  // not a counted reference
    uint8_t m_flags = 0;
};

class P2PCallbackTimer : public P2PTimer {
public:
    using Callback = void (*)(P2PCallbackTimer* timer, uint32_t now, void* context);
    // With holdContext, the timer holds a reference to the context object.
    P2PCallbackTimer(Callback callback, void* context, bool holdContext);
    ~P2PCallbackTimer() override;
    void fire(uint32_t now) override;

private:
    Callback m_callback;
    void* m_context;
    bool m_holdsContext = false;
};

class P2PTimerList : public P2PObject {
public:
    P2PTimerList();
    ~P2PTimerList() override;

    // The subclass's clock.
    virtual uint32_t now() = 0;
    // The earliest due time may have moved.
    virtual void changed() {}

    // Takes a reference; 0 for null or a timer already in the list.
    virtual int add(P2PTimer* timer);
    // Exactly this timer; 0 when it is not in the list.
    virtual int remove(P2PTimer* timer);
    virtual P2PTimer* first() const;
    virtual void removeFirst();

    // Fires every timer due at one reading of now; the number fired.
    int runDue();
    // The limit when empty, 0 when the earliest is due, else the time to it
    // capped at the limit.
    uint32_t timeUntilNext(uint32_t limit);
    int nextDueTime(uint32_t* out) const;
    // Due at now + delay; 0 for null or a timer of another list.
    int schedule(P2PTimer* timer, uint32_t delay);
    // 0 for null, a negative period or a cancelled timer.
    int schedulePeriodic(P2PTimer* timer, uint32_t delay, int32_t period);

private:
    P2PSkipSet m_timers;
};
