// Collected objects that hold one ValueHashtable, for owners that keep
// their table apart from themselves (Dictionary objects, the per-method
// caches of closures):
//
//   ValueHashtableHolder       the table behind virtual operations, so that
//                              callers need not know whether it is weak
//   ValueHashtableWeakKeys     keys held weakly: a pair goes once its key's
//                              referent has been collected
//   ValueHashtableWeakValues   values held weakly: a pair goes once its
//                              value's referent has been collected
//   PlainValueHashtableHolder  just the table; its owner calls the table
//                              directly
//
// A weak key or value is stored as the GCWeakRef of its referent tagged with
// kind 7 (the one GCWeakRef per referent keeps identity as the key's
// identity); undefined, booleans and integers stay as they are, and every
// null becomes the shared null GCWeakRef. Pairs whose referent is gone read
// as absent and are removed lazily.
//
// Reading a weak value back needs the referent's own tagged value, so a
// number box is refused as a weak value (it has none). Not here yet: weak
// values of script objects and namespaces, which only strings can stand for
// until those types exist; storing one fails loudly until then.
#pragma once

#include <cstddef>
#include <cstdint>

#include "memory/GCBase.h"
#include "memory/GCObject.h"
#include "vm/values/ValueHashtable.h"

namespace Nerith {

class ValueHashtableHolder : public TXgc::GCObject {
public:
    // Zeroed (the tracer may run before the table exists), finalized (the
    // destructor ends the table) and exactly traced.
    static constexpr int kAllocFlags =
        TXgc::gcFlagZero | TXgc::gcFlagHasPointers | TXgc::gcFlagFinalize | TXgc::gcFlagExactTrace;

    // A table with room for `capacity` pairs.
    static ValueHashtableHolder* create(TXgc::GC* gc, uint32_t capacity);

    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // The table operations, after the weak wrapping of keys or values.
    virtual uint32_t nextIndex(uint32_t index);
    virtual void add(TaggedValue key, TaggedValue value);
    virtual TaggedValue get(TaggedValue key);
    virtual TaggedValue remove(TaggedValue key);
    virtual bool contains(TaggedValue key);
    virtual bool weakKeys() const { return false; }
    virtual bool weakValues() const { return false; }
    // This object plus one word per value slot.
    virtual size_t memorySize() const;

    // The table itself: enumeration reads keys and values through it.
    ValueHashtable& table() { return m_table; }
    const ValueHashtable& table() const { return m_table; }

protected:
    ValueHashtableHolder(TXgc::GC* gc, uint32_t capacity);

    // Adds through put, removing the pairs for which doomed(key, value)
    // holds before the table grows.
    void addPruningBeforeGrowth(TaggedValue key, TaggedValue value, bool (*doomed)(TaggedValue, TaggedValue));

    ValueHashtable m_table;
};

class ValueHashtableWeakKeys final : public ValueHashtableHolder {
public:
    static ValueHashtableWeakKeys* create(TXgc::GC* gc, uint32_t capacity);

    // Skips, and removes, the pairs whose key was collected.
    uint32_t nextIndex(uint32_t index) override;
    void add(TaggedValue key, TaggedValue value) override;
    TaggedValue get(TaggedValue key) override;
    TaggedValue remove(TaggedValue key) override;
    bool contains(TaggedValue key) override;
    bool weakKeys() const override { return true; }

private:
    using ValueHashtableHolder::ValueHashtableHolder;
};

class ValueHashtableWeakValues final : public ValueHashtableHolder {
public:
    static ValueHashtableWeakValues* create(TXgc::GC* gc, uint32_t capacity);

    void add(TaggedValue key, TaggedValue value) override;
    // Undefined for a value that was collected, whose pair goes at once.
    TaggedValue get(TaggedValue key) override;
    TaggedValue remove(TaggedValue key) override;
    bool weakValues() const override { return true; }

private:
    using ValueHashtableHolder::ValueHashtableHolder;
    // The tagged value a stored value stands for; undefined when its
    // referent is gone.
    static TaggedValue unwrap(TaggedValue stored);
};

class PlainValueHashtableHolder final : public TXgc::GCObject {
public:
    static PlainValueHashtableHolder* create(TXgc::GC* gc, uint32_t capacity);

    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;
    ValueHashtable& table() { return m_table; }

private:
    PlainValueHashtableHolder(TXgc::GC* gc, uint32_t capacity);

    ValueHashtable m_table;
};

}  // namespace Nerith
