#include "player/IntervalMgr.h"

#include <cmath>

#include "player/CorePlayer.h"
#include "player/TimerRecord.h"

namespace {

// The ids are whole numbers from 1 up; the table keys them as words.
uintptr_t keyOf(double id) {
    return uintptr_t(id);
}

// Restores a flag when a pass ends, also by an exception or abort.
class FlagScope {
public:
    FlagScope(bool& flag, bool value) : m_flag(flag), m_saved(flag) { m_flag = value; }
    ~FlagScope() { m_flag = m_saved; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& m_flag;
    bool m_saved;
};

// The player's in-timer-dispatch state for the length of a pass.
class TimerDispatchScope {
public:
    explicit TimerDispatchScope(CorePlayer* player) : m_player(player) { player->setInTimerDispatch(true); }
    ~TimerDispatchScope() { m_player->setInTimerDispatch(false); }
    TimerDispatchScope(const TimerDispatchScope&) = delete;
    TimerDispatchScope& operator=(const TimerDispatchScope&) = delete;

private:
    CorePlayer* m_player;
};

}  // namespace

IntervalMgr::TimerTable::~TimerTable() {
    destroy();
}

IntervalMgr::IntervalMgr(CorePlayer* player)
    : TXgc::GCRoot(player->gc()), m_player(player), m_kept(player->gc(), 0), m_order(player->gc(), 0) {}

IntervalMgr::~IntervalMgr() {
    // The records may outlive the manager.
    for (uint32_t i = 0; i < m_kept.length(); i++)
        m_kept.get(i)->m_manager = nullptr;
}

int IntervalMgr::addTimer(TimerRecord* record, double* id) {
    record->m_generation = m_generation;
    uintptr_t present = 0;
    if (m_table.lookup(keyOf(m_nextId), &present) || !m_table.insert(keyOf(m_nextId), uintptr_t(record))) {
        *id = 0;
        return 0;
    }
    record->m_id = m_nextId;
    record->m_keepIndex = m_kept.length();
    m_kept.add(record);
    record->m_manager = this;
    m_orderCurrent = false;
    if (record->isCleared())
        m_purgeNeeded = true;
    *id = m_nextId;
    m_nextId += 1;
    const double framePeriod = m_player->framePeriodMs();
    if (record->isFast(framePeriod)) {
        m_fastCount++;
        if (m_periodSnapshot != framePeriod)
            m_periodSnapshot = 0;
    }
    return 1;
}

TimerRecord* IntervalMgr::find(double id) const {
    uintptr_t value = 0;
    if (!m_table.lookup(keyOf(id), &value))
        return nullptr;
    return reinterpret_cast<TimerRecord*>(value);
}

void IntervalMgr::forgetQuietSpan(const TimerRecord* record) {
    // A record added since the order was made has no place in it yet.
    if (record->m_orderIndex < m_order.length() && m_order.get(record->m_orderIndex) == record)
        m_quietSpans[record->m_orderIndex] = TimerRecord::kNeverQuiet;
}

void IntervalMgr::runTimers() {
    if (m_reentryGuard)
        return;
    {
        FlagScope guard(m_reentryGuard, true);
        TimerDispatchScope inDispatch(m_player);
        m_generation++;
        {
            FlagScope dispatching(m_dispatching, true);
            runPass(false);
        }
        if (m_purgeNeeded)
            purgeCleared();
    }
}

void IntervalMgr::runFastTimers() {
    if (m_reentryGuard)
        return;
    FlagScope guard(m_reentryGuard, true);
    TimerDispatchScope inDispatch(m_player);
    FlagScope dispatching(m_dispatching, true);
    const double framePeriod = m_player->framePeriodMs();
    if (m_periodSnapshot != framePeriod)
        recountFast(framePeriod);
    if (m_fastCount != 0) {
        runPass(true);
        m_generation++;
    }
}

void IntervalMgr::rebuildOrder(double framePeriod) {
    m_order.clear();
    m_table.forEachUntil(
        [](uintptr_t, uintptr_t value, void* order) {
            static_cast<TXgc::GCList<TimerRecord>*>(order)->add(reinterpret_cast<TimerRecord*>(value));
            return 1;
        },
        &m_order);
    for (uint32_t i = 0; i < m_order.length(); i++)
        m_order.get(i)->m_orderIndex = i;
    m_orderCurrent = true;
    makeQuietSpans(framePeriod);
}

void IntervalMgr::makeQuietSpans(double framePeriod) {
    m_spansFramePeriod = framePeriod;
    m_spansClamped = m_player->clampTimerIntervals();
    m_quietSpans.resize(m_order.length());
    for (uint32_t i = 0; i < m_order.length(); i++) {
        const TimerRecord* record = m_order.get(i);
        m_quietSpans[i] = record->m_manager == this && !record->isCleared() ? record->quietSpan(framePeriod)
                                                                             : TimerRecord::kAlwaysQuiet;
    }
}

void IntervalMgr::runPass(bool fastPass) {
    // The clock is read once: a pass serves the timers due when it began.
    const PassState pass{m_player->getTimeMs(), m_player->getContentVersion(), m_player->framePeriodMs()};
    if (!m_orderCurrent)
        rebuildOrder(pass.framePeriod);
    else if (pass.framePeriod != m_spansFramePeriod || m_player->clampTimerIntervals() != m_spansClamped)
        makeQuietSpans(pass.framePeriod);
    const double firstAdded = m_nextId;
    // Indexed, over the order of the pass's start: a record's action may
    // add records (and grow the table), but never starts another pass, and
    // the order is only made again by the next one.
    const uint32_t count = m_order.length();
    const bool passOverQuiet = m_useQuietSpans;
    for (uint32_t i = 0;; i++) {
        // The records that need no look, in one tight loop.
        const TimerRecord::QuietSpan* spans = m_quietSpans.data();
        while (i < count && passOverQuiet && spans[i].contains(pass.now))
            i++;
        if (i == count)
            break;
        TimerRecord* record = m_order.get(i);
        // Dropped by clearAll during the pass.
        if (record->m_manager != this)
            continue;
        checkAndFire(record, fastPass, pass);
        if (record->m_manager != this || record->isCleared()) {
            m_quietSpans[i] = TimerRecord::kAlwaysQuiet;
        } else if (m_player->clampTimerIntervals() != m_spansClamped) {
            // An action changed the clamping: every span is made again.
            makeQuietSpans(pass.framePeriod);
        } else {
            m_quietSpans[i] = record->quietSpan(pass.framePeriod);
        }
    }
    // Older content lets a 0 ms timer added by this pass's actions run in
    // the pass too (ids are consecutive).
    if (pass.contentVersion <= 12) {
        const double lastAdded = m_nextId;
        for (double id = firstAdded; id < lastAdded; id++) {
            if (TimerRecord* record = find(id))
                checkAndFire(record, fastPass, pass);
        }
    }
}

void IntervalMgr::checkAndFire(TimerRecord* record, bool fastPass, const PassState& pass) {
    if (record->isCleared())
        return;
    if (fastPass && record->effectiveInterval() > pass.framePeriod)
        return;
    record->checkTarget();
    if (record->isCleared())
        return;
    if (!record->isDueAt(pass.now, pass.framePeriod))
        return;
    // Added during this pass: it waits (older content lets a 0 ms timer
    // run at once).
    if (record->m_generation == m_generation && (pass.contentVersion > 12 || record->interval() != 0))
        return;
    record->schedule();
    record->fire();
}

void IntervalMgr::recountFast(double framePeriod) {
    m_periodSnapshot = framePeriod;
    m_fastCount = 0;
    for (uint32_t i = 0; i < m_kept.length(); i++) {
        if (m_kept.get(i)->isFast(framePeriod))
            m_fastCount++;
    }
}

void IntervalMgr::purgeCleared() {
    m_purgeNeeded = false;
    // Downwards: a dropped record's slot takes the last one, already seen.
    for (uint32_t i = m_kept.length(); i-- > 0;) {
        TimerRecord* record = m_kept.get(i);
        if (record->isCleared())
            drop(record, keyOf(record->m_id));
    }
}

void IntervalMgr::drop(TimerRecord* record, uintptr_t key) {
    m_table.remove(key);
    record->m_manager = nullptr;
    m_orderCurrent = false;
    const double framePeriod = m_player->framePeriodMs();
    if (record->isFast(framePeriod)) {
        if (m_fastCount > 0)
            m_fastCount--;
        if (m_periodSnapshot != framePeriod)
            m_periodSnapshot = 0;
    }
    const uint32_t last = m_kept.length() - 1;
    const uint32_t index = record->m_keepIndex;
    if (index != last) {
        TimerRecord* moved = m_kept.get(last);
        m_kept.set(index, moved);
        moved->m_keepIndex = index;
    }
    m_kept.removeLast();
}

void IntervalMgr::clearOwner(ScriptPlayer* content) {
    if (content == nullptr)
        return;
    for (uint32_t i = 0; i < m_kept.length(); i++) {
        TimerRecord* record = m_kept.get(i);
        if (record->owner() == content) {
            record->onOwnerUnloaded();
            record->clear();
        }
    }
    if (!m_dispatching)
        purgeCleared();
}

void IntervalMgr::clearAll() {
    m_table.clear();
    for (uint32_t i = 0; i < m_kept.length(); i++)
        m_kept.get(i)->m_manager = nullptr;
    m_kept.clear();
    m_fastCount = 0;
    m_orderCurrent = false;
}
