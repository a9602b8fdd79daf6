#include "net/p2p/support/P2PTimer.h"

namespace {

// Earlier due time first; equal due times by address.
int timerLess(const void* a, const void* b) {
    const auto* x = static_cast<const P2PTimer*>(a);
    const auto* y = static_cast<const P2PTimer*>(b);
    if (x->dueTime() != y->dueTime())
        return timeBefore(x->dueTime(), y->dueTime());
    // Timers due together fire in the order they were made, not by where
    // they live: a seeded run repeats.
    return x->creationOrder() < y->creationOrder();
}

}  // namespace

int P2PTimer::setDueTime(uint32_t t) {
    if (m_flags & kCancelled)
        return 0;
    if (m_owner == nullptr) {
        m_dueTime = t;
        return 1;
    }
    retain(this);
    P2PTimerList* owner = m_owner;
    owner->remove(this);
    m_dueTime = t;
    const int added = owner->add(this);
    m_flags |= kRescheduled;
    release(this);
    return added;
}

int P2PTimer::reschedule(uint32_t delay) {
    return m_owner != nullptr ? m_owner->schedule(this, delay) : 0;
}

void P2PTimer::cancel() {
    m_flags |= kCancelled;
    if (m_owner != nullptr)
        m_owner->remove(this);
}

int P2PTimer::fireTimer(P2PTimer* timer, uint32_t now) {
    if ((timer->m_flags & kCancelled) || timeBefore(now, timer->m_dueTime))
        return 0;
    timer->m_flags &= uint8_t(~kRescheduled);
    timer->fire(now);
    if (timer->m_period <= 0 || (timer->m_flags & (kCancelled | kRescheduled)))
        return 1;
    // The first period boundary after now, by arithmetic: a short period
    // after a long stall does not loop once per missed period.
    const uint32_t period = uint32_t(timer->m_period);
    const uint32_t late = now - timer->m_dueTime;
    timer->m_dueTime += (late / period + 1) * period;
    P2PTimerList* owner = timer->m_owner;
    if (owner != nullptr) {
        timer->m_owner = nullptr;
        if (owner->add(timer))
            timer->m_owner = owner;
    }
    return 1;
}

P2PCallbackTimer::P2PCallbackTimer(Callback callback, void* context, bool holdContext)
    : m_callback(callback), m_context(context) {
    if (holdContext && context != nullptr) {
        retain(static_cast<P2PObject*>(context));
        m_holdsContext = true;
    }
}

P2PCallbackTimer::~P2PCallbackTimer() {
    if (m_holdsContext)
        release(static_cast<P2PObject*>(m_context));
}

void P2PCallbackTimer::fire(uint32_t now) {
    if (m_callback != nullptr)
        m_callback(this, now, m_context);
}

P2PTimerList::P2PTimerList() : m_timers(timerLess, identical, retainIfNotNull, release, false) {}

P2PTimerList::~P2PTimerList() {
    // Timers that outlive the list must not point at it.
    m_timers.forEach(
        [](P2PObject* timer, void*) {
            static_cast<P2PTimer*>(timer)->m_owner = nullptr;
            return 1;
        },
        nullptr);
    m_timers.removeAll();
}

int P2PTimerList::add(P2PTimer* timer) {
    if (timer == nullptr || !m_timers.add(timer))
        return 0;
    changed();
    return 1;
}

int P2PTimerList::remove(P2PTimer* timer) {
    if (timer == nullptr || !m_timers.removeElement(timer))
        return 0;
    changed();
    return 1;
}

P2PTimer* P2PTimerList::first() const {
    return static_cast<P2PTimer*>(m_timers.first());
}

void P2PTimerList::removeFirst() {
    m_timers.removeFirst();
    changed();
}

int P2PTimerList::runDue() {
    const uint32_t time = now();
    int fired = 0;
    for (P2PTimer* timer = first(); timer != nullptr && !timeBefore(time, timer->dueTime());
         timer = first()) {
        retain(timer);
        removeFirst();
        fired += P2PTimer::fireTimer(timer, time);
        release(timer);
    }
    return fired;
}

uint32_t P2PTimerList::timeUntilNext(uint32_t limit) {
    const P2PTimer* timer = first();
    if (timer == nullptr)
        return limit;
    const uint32_t time = now();
    if (!timeBefore(time, timer->dueTime()))
        return 0;
    const uint32_t wait = timer->dueTime() - time;
    return wait < limit ? wait : limit;
}

int P2PTimerList::nextDueTime(uint32_t* out) const {
    const P2PTimer* timer = first();
    if (timer == nullptr)
        return 0;
    *out = timer->dueTime();
    return 1;
}

int P2PTimerList::schedule(P2PTimer* timer, uint32_t delay) {
    if (timer == nullptr || (timer->m_owner != nullptr && timer->m_owner != this))
        return 0;
    const bool belonged = timer->m_owner == this;
    const int moved = timer->setDueTime(now() + delay);
    if (belonged || !moved)
        return moved;
    timer->m_owner = this;
    return add(timer);
}

int P2PTimerList::schedulePeriodic(P2PTimer* timer, uint32_t delay, int32_t period) {
    if (timer == nullptr || period < 0 || timer->isCancelled())
        return 0;
    timer->m_period = period;
    return schedule(timer, delay);
}
