#include "legacy/natives/SortRecords.h"

#include <algorithm>
#include <new>

#include "memory/GC.h"
#include "player/util/ImplementationLimit.h"

namespace {

constexpr int64_t kMaxSortAtoms = 0x3FFFFFFF;
constexpr int64_t kMaxSortFields = 0x20000000;
// Entries traced in one step of an incremental collection.
constexpr size_t kSortTraceChunk = 500;
constexpr int kSortRecordFlags =
    TXgc::gcFlagZero | TXgc::gcFlagHasPointers | TXgc::gcFlagFinalize | TXgc::gcFlagExactTrace;

// The entries [first, end) of a record's step.
struct SortTraceStep {
    size_t first;
    size_t end;
};

SortTraceStep sortTraceStep(size_t cursor, int32_t count) {
    const size_t first = cursor * kSortTraceChunk;
    return {first, std::min<size_t>(first + kSortTraceChunk, size_t(count))};
}

}  // namespace

// ---- ScriptAtomList ----

ScriptAtomList* ScriptAtomList::create(TXgc::GC* gc, int64_t count) {
    if (count < 0 || count > kMaxSortAtoms)
        abortImplementationLimit();
    void* memory = gc->allocExtra(sizeof(ScriptAtomList), size_t(count) * sizeof(RCScriptAtom), kSortRecordFlags);
    return ::new (memory) ScriptAtomList(int32_t(count));
}

ScriptAtomList::ScriptAtomList(int32_t count) : m_count(count) {
    RCScriptAtom* tail = atoms();
    for (int32_t i = 0; i < count; i++)
        ::new (&tail[i]) RCScriptAtom();
}

ScriptAtomList::~ScriptAtomList() {
    RCScriptAtom* tail = atoms();
    for (int32_t i = 0; i < m_count; i++)
        tail[i].~RCScriptAtom();
}

RCScriptAtom* ScriptAtomList::atoms() const {
    return reinterpret_cast<RCScriptAtom*>(const_cast<ScriptAtomList*>(this) + 1);
}

void ScriptAtomList::set(int32_t index, ScriptAtom value) {
    atoms()[index].store(TXgc::GC::gcOf(this), this, value);
}

void ScriptAtomList::clear() {
    RCScriptAtom* tail = atoms();
    for (int32_t i = 0; i < m_count; i++)
        tail[i].clear();
}

bool ScriptAtomList::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const SortTraceStep step = sortTraceStep(cursor, m_count);
    const RCScriptAtom* tail = atoms();
    for (size_t i = step.first; i < step.end; i++)
        gc->markConservativePointer(tail[i].word(), false);
    return step.end < size_t(m_count);
}

// ---- SortFieldList ----

SortFieldList* SortFieldList::create(TXgc::GC* gc, int64_t count) {
    if (count < 0 || count > kMaxSortFields)
        abortImplementationLimit();
    void* memory = gc->allocExtra(sizeof(SortFieldList), size_t(count) * sizeof(Entry), kSortRecordFlags);
    return ::new (memory) SortFieldList(int32_t(count));
}

SortFieldList::SortFieldList(int32_t count) : m_count(count) {
    Entry* tail = entries();
    for (int32_t i = 0; i < count; i++)
        ::new (&tail[i]) Entry();
}

SortFieldList::~SortFieldList() {
    Entry* tail = entries();
    for (int32_t i = 0; i < m_count; i++)
        tail[i].~Entry();
}

SortFieldList::Entry* SortFieldList::entries() const {
    return reinterpret_cast<Entry*>(const_cast<SortFieldList*>(this) + 1);
}

void SortFieldList::set(int32_t index, ScriptAtom name, int32_t flags) {
    entries()[index].name.store(TXgc::GC::gcOf(this), this, name);
    entries()[index].flags = flags;
}

void SortFieldList::clear() {
    Entry* tail = entries();
    for (int32_t i = 0; i < m_count; i++)
        tail[i].name.clear();
}

bool SortFieldList::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const SortTraceStep step = sortTraceStep(cursor, m_count);
    const Entry* tail = entries();
    for (size_t i = step.first; i < step.end; i++)
        gc->markConservativePointer(tail[i].name.word(), false);
    return step.end < size_t(m_count);
}
