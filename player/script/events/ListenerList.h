// ListenerList: the listeners of one event type, one phase and one
// priority, in order of registration. A long list (50 records or more, as
// the duplicate check meets it) keeps an index by listener identity, so that
// adding and removing stay cheap.
//
// Dead weak listeners are pruned lazily: at most once per collector sweep,
// when the list is next looked up (the stamp is the player's sweep count of
// the last pruning).
#pragma once

#include <cstdint>

#include "memory/GCList.h"
#include "memory/GCMember.h"
#include "memory/GCObject.h"
#include "memory/RCMember.h"

class ScriptPlayer;

namespace Nerith {
class ScriptInstance;
class String;
}  // namespace Nerith

namespace TXgc {
class GC;
}

namespace PlayerScript {

class ListenerIndex;
class ListenerRecord;

class ListenerList final : public TXgc::GCObject {
public:
    static constexpr int kAllocFlags =
        TXgc::gcFlagZero | TXgc::gcFlagHasPointers | TXgc::gcFlagFinalize | TXgc::gcFlagExactTrace;
    // From this length on, a duplicate check builds the index.
    static constexpr uint32_t kIndexThreshold = 50;

    // An empty list of the event type `type` (interned).
    static ListenerList* create(TXgc::GC* gc, Nerith::String* type, uint32_t capacity);
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    Nerith::String* type() const { return m_type; }
    uint32_t length() const { return m_records.length(); }
    ListenerRecord* at(uint32_t index) const { return m_records.get(index); }

    // A copy of the records (without index) for a dispatch to walk while
    // listeners change the list.
    ListenerList* snapshot() const;

    // The first record that matches `function`, or null.
    ListenerRecord* find(Nerith::ScriptInstance* function) const;
    // Whether the list already holds the listener of `record`; builds the
    // index when the list has grown long enough to need one.
    bool holdsListenerOf(const ListenerRecord* record);
    void append(ListenerRecord* record);
    void remove(ListenerRecord* record);

    // Removes the records that no longer resolve, once per sweep: nothing
    // when `sweepCount` is the stamp. `removed(record)` is told of each.
    template <class Removed>
    void prune(uint32_t sweepCount, Removed&& removed) {
        if (m_sweepStamp == sweepCount)
            return;
        m_sweepStamp = sweepCount;
        removeWhere([](const ListenerRecord* record) { return !resolves(record); }, removed);
    }
    // Removes the records added by code of `content`, dead ones first.
    template <class Removed>
    void removeOfContent(uint32_t sweepCount, const ScriptPlayer* content, Removed&& removed) {
        prune(sweepCount, removed);
        removeWhere([content](const ListenerRecord* record) { return isOf(record, content); }, removed);
    }

private:
    ListenerList(TXgc::GC* gc, uint32_t capacity) : m_records(gc, capacity) {}
    static bool resolves(const ListenerRecord* record);
    static bool isOf(const ListenerRecord* record, const ScriptPlayer* content);
    // Removes every record `doomed` accepts, keeping the order of the rest
    // (walking from the end, so that `removed` sees the latest first).
    template <class Doomed, class Removed>
    void removeWhere(Doomed&& doomed, Removed&& removed) {
        for (uint32_t i = m_records.length(); i > 0; i--) {
            ListenerRecord* record = m_records.get(i - 1);
            if (!doomed(record))
                continue;
            removeAt(i - 1);
            removed(record);
        }
    }
    void removeAt(uint32_t index);
    void buildIndex();

    TXgc::GCList<ListenerRecord> m_records;
    TXgc::GCMember<ListenerIndex> m_index;
    TXgc::RCMember<Nerith::String> m_type;
    uint32_t m_sweepStamp = 0;
};

}  // namespace PlayerScript
