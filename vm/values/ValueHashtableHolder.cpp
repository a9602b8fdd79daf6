#include "vm/values/ValueHashtableHolder.h"

#include <cstdio>
#include <cstdlib>

#include "memory/GCWeakRef.h"
#include "vm/values/TaggedValue.h"
#include "vm/strings/VmString.h"
#include "memory/GC.h"

namespace Nerith {

namespace {

using TXgc::GC;
using TXgc::GCWeakRef;

// Undefined, booleans and integers refer to nothing and stay as they are.
bool isHeldWeakly(TaggedValue value) {
    const uintptr_t kind = kindOf(value);
    return value != kUndefinedValue && kind != kTagBoolean && kind != kTagInteger;
}

TaggedValue wrapWeakly(GC* gc, TaggedValue value) {
    if (!isHeldWeakly(value))
        return value;
    const void* referent = pointerOf(value);
    GCWeakRef* ref = referent != nullptr ? gc->getWeakRef(referent) : gc->nullWeakRef();
    return reinterpret_cast<uintptr_t>(ref) | kTagDouble;
}

GCWeakRef* weakRefOf(TaggedValue stored) {
    return static_cast<GCWeakRef*>(pointerOf(stored));
}

// In a weak table every kind-7 word of the weak side is a GCWeakRef.
bool isCollected(TaggedValue stored) {
    return kindOf(stored) == kTagDouble && weakRefOf(stored)->isNull();
}

bool keyCollected(TaggedValue key, TaggedValue) {
    return isCollected(key);
}

bool valueCollected(TaggedValue, TaggedValue value) {
    return isCollected(value);
}

[[noreturn]] void failUnreadableWeakValue() {
    std::fprintf(stderr, "ValueHashtableWeakValues: a number box has no value of its own to read back\n");
    std::abort();
}

}  // namespace

// ---- ValueHashtableHolder ---------------------------------------------------

ValueHashtableHolder::ValueHashtableHolder(GC* gc, uint32_t capacity) {
    m_table.initialize(gc, capacity);
}

ValueHashtableHolder* ValueHashtableHolder::create(GC* gc, uint32_t capacity) {
    return new (gc, kAllocFlags) ValueHashtableHolder(gc, capacity);
}

bool ValueHashtableHolder::traceExact(TXgc::GCBase* gc, size_t) {
    m_table.traceExact(gc);
    return false;
}

uint32_t ValueHashtableHolder::nextIndex(uint32_t index) {
    return m_table.nextIndex(index);
}

void ValueHashtableHolder::add(TaggedValue key, TaggedValue value) {
    m_table.add(key, value);
}

TaggedValue ValueHashtableHolder::get(TaggedValue key) {
    return m_table.get(key);
}

TaggedValue ValueHashtableHolder::remove(TaggedValue key) {
    return m_table.remove(key);
}

bool ValueHashtableHolder::contains(TaggedValue key) {
    return m_table.contains(key);
}

size_t ValueHashtableHolder::memorySize() const {
    return sizeof(ValueHashtableHolder) + size_t(m_table.slotCapacity()) * sizeof(uintptr_t);
}

void ValueHashtableHolder::addPruningBeforeGrowth(TaggedValue key, TaggedValue value,
                                                  bool (*doomed)(TaggedValue, TaggedValue)) {
    if (!m_table.put(key, value) || !m_table.needsGrowth())
        return;
    // The pairs dropped here leave tombstones, so the growth may rebuild at
    // the same size instead of doubling.
    m_table.removePairsIf(doomed);
    m_table.grow();
}

// ---- ValueHashtableWeakKeys -------------------------------------------------

ValueHashtableWeakKeys* ValueHashtableWeakKeys::create(GC* gc, uint32_t capacity) {
    return new (gc, kAllocFlags) ValueHashtableWeakKeys(gc, capacity);
}

uint32_t ValueHashtableWeakKeys::nextIndex(uint32_t index) {
    for (;;) {
        const uint32_t next = m_table.nextIndex(index);
        if (next == 0 || !isCollected(m_table.keyAt(next)))
            return next;
        m_table.removeAt(next);
        index = next;
    }
}

void ValueHashtableWeakKeys::add(TaggedValue key, TaggedValue value) {
    addPruningBeforeGrowth(wrapWeakly(GC::gcOf(this), key), value, keyCollected);
}

TaggedValue ValueHashtableWeakKeys::get(TaggedValue key) {
    return m_table.get(wrapWeakly(GC::gcOf(this), key));
}

TaggedValue ValueHashtableWeakKeys::remove(TaggedValue key) {
    return m_table.remove(wrapWeakly(GC::gcOf(this), key));
}

bool ValueHashtableWeakKeys::contains(TaggedValue key) {
    return m_table.contains(wrapWeakly(GC::gcOf(this), key));
}

// ---- ValueHashtableWeakValues -----------------------------------------------

ValueHashtableWeakValues* ValueHashtableWeakValues::create(GC* gc, uint32_t capacity) {
    return new (gc, kAllocFlags) ValueHashtableWeakValues(gc, capacity);
}

void ValueHashtableWeakValues::add(TaggedValue key, TaggedValue value) {
    if (!isNullOrUndefined(value) && kindOf(value) == kTagDouble)
        failUnreadableWeakValue();
    addPruningBeforeGrowth(key, wrapWeakly(GC::gcOf(this), value), valueCollected);
}

TaggedValue ValueHashtableWeakValues::unwrap(TaggedValue stored) {
    if (kindOf(stored) != kTagDouble)
        return stored;
    const void* referent = weakRefOf(stored)->get();
    if (referent == nullptr)
        return kUndefinedValue;
    // Every counted referent (string, namespace, script object) knows its value.
    return static_cast<const VmRCObject*>(referent)->toValue();
}

TaggedValue ValueHashtableWeakValues::get(TaggedValue key) {
    const TaggedValue stored = m_table.get(key);
    const TaggedValue value = unwrap(stored);
    if (value == kUndefinedValue && stored != kUndefinedValue)
        remove(key);
    return value;
}

TaggedValue ValueHashtableWeakValues::remove(TaggedValue key) {
    return unwrap(m_table.remove(key));
}

// ---- PlainValueHashtableHolder ----------------------------------------------

PlainValueHashtableHolder::PlainValueHashtableHolder(GC* gc, uint32_t capacity) {
    m_table.initialize(gc, capacity);
}

PlainValueHashtableHolder* PlainValueHashtableHolder::create(GC* gc, uint32_t capacity) {
    return new (gc, ValueHashtableHolder::kAllocFlags) PlainValueHashtableHolder(gc, capacity);
}

bool PlainValueHashtableHolder::traceExact(TXgc::GCBase* gc, size_t) {
    m_table.traceExact(gc);
    return false;
}

}  // namespace Nerith
