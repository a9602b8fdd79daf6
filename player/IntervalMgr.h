// IntervalMgr: the player's single table of running timers. Every
// time-driven callback (script Timers, setInterval and setTimeout, sensor
// updates) is a TimerRecord registered here. The frame step fires the
// records from two places: the main pass once per frame advance, and the
// fast pass on every idle tick between frames, which serves only timers
// shorter than a frame (and walks nothing when there are none).
//
// A record fires at most once per pass however late it is, and a record
// added during a pass waits for a later pass (content of SWF 12 and older
// lets a 0 ms timer added during a pass fire in it). Clearing a record only
// sets its flag; the manager drops cleared records after the main pass, so
// a pass never sees its table change under it. A pass started from inside
// a fired action returns at once.
//
// A pass walks the records in table order, but looks only at those that may
// be due: each record's quiet span (the clock times at which a check would
// find it not due and change nothing) is kept beside the pass order, and a
// record inside its span is passed over as its check would pass it over.
// The spans are made again after each check, when the frame period or the
// clamping changes, and when a record is scheduled from outside a pass.
//
// One per player: the player makes it with `new` and deletes it when it
// stops. It is a collector root over its own extent, which holds the lists
// that keep the records alive. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "memory/GCList.h"
#include "memory/GCRoot.h"
#include "player/TimerRecord.h"
#include "player/util/HashTable.h"

class CorePlayer;
class ScriptPlayer;

class IntervalMgr : public TXgc::GCRoot {
public:
    static constexpr int32_t kTableBuckets = 127;

    // An empty manager of the player, in the player's collector.
    explicit IntervalMgr(CorePlayer* player);
    ~IntervalMgr() override;
    IntervalMgr(const IntervalMgr&) = delete;
    IntervalMgr& operator=(const IntervalMgr&) = delete;

    // Gives the record the next id (written to *id) and keeps it: 1. An id
    // already present: 0, *id is 0 and the record is not kept.
    int addTimer(TimerRecord* record, double* id);
    // The main pass of a frame advance.
    void runTimers();
    // The fast pass of an idle tick.
    void runFastTimers();
    // Clears every timer whose owner is `content` (it is being unloaded),
    // telling each record first.
    void clearOwner(ScriptPlayer* content);
    // Drops every timer (content reset).
    void clearAll();
    // The live record of `id`, or null.
    TimerRecord* find(double id) const;
    // Off: every pass checks every record (what the quiet spans must
    // answer alike, for the tests).
    void useQuietSpans(bool on) { m_useQuietSpans = on; }

    // ---- From the records ----
    // A record was cleared: the next main pass purges.
    void notePurgeNeeded() { m_purgeNeeded = true; }
    // A record's schedule changed outside a check: its span is made again
    // after its next check.
    void forgetQuietSpan(const TimerRecord* record);

    // ---- State ----
    CorePlayer* player() const { return m_player; }
    int32_t count() const { return m_table.count(); }
    int32_t fastCount() const { return m_fastCount; }
    int32_t generation() const { return m_generation; }
    double nextId() const { return m_nextId; }
    bool isDispatching() const { return m_dispatching; }

private:
    // The table from id to record; it holds no reference (m_kept does).
    class TimerTable : public HashTable {
    public:
        TimerTable() : HashTable(kTableBuckets) {}
        ~TimerTable() override;
    };

    // What every record of a pass is checked against.
    struct PassState {
        int32_t now;
        int32_t contentVersion;
        double framePeriod;
    };
    // Check and fire of one record in a pass.
    void checkAndFire(TimerRecord* record, bool fastPass, const PassState& pass);
    // Fires the due records, in the table order of the pass's start.
    void runPass(bool fastPass);
    // The pass order from the table, with every record's span.
    void rebuildOrder(double framePeriod);
    // Every record's span, for frames of `framePeriod`.
    void makeQuietSpans(double framePeriod);
    // Drops the cleared records.
    void purgeCleared();
    void drop(TimerRecord* record, uintptr_t key);
    // Recounts the fast records when the frame period changed.
    void recountFast(double framePeriod);

    CorePlayer* const m_player;
    TimerTable m_table;
    // Keeps the collected records alive; each record knows its index.
    TXgc::GCList<TimerRecord> m_kept;
    // The records in table order, made again at the start of a pass after
    // the table changed (a pass walks the order of its start, while its
    // actions may add records and grow the table), and each one's span.
    // Records dropped since stay here until then, passed over.
    TXgc::GCList<TimerRecord> m_order;
    std::vector<TimerRecord::QuietSpan> m_quietSpans;
    bool m_orderCurrent = false;
    // What the spans were made for.
    double m_spansFramePeriod = 0;
    bool m_spansClamped = false;
    bool m_useQuietSpans = true;
    // Some record was cleared since the last purge.
    bool m_purgeNeeded = false;
    double m_nextId = 1;
    int32_t m_fastCount = 0;
    double m_periodSnapshot = 0;
    int32_t m_generation = 0;
    bool m_dispatching = false;
    bool m_reentryGuard = false;
};
