// MultinameHashtable: maps (name, namespace) keys to a value. One table
// kind serves three uses:
//
//   MultinameBindingTable  binding words of the names a type binds
//   MultinameTypeTable     the named types of a domain or a pool
//   MultinameScriptTable   the defining script of each name of a domain or a
//                          pool (its initialiser method, or its environment)
//
// Keys are interned strings and namespaces, compared by identity, with one
// exception that makes API versions work: an entry stored under a public
// namespace also answers a public namespace of the same URI whose API
// version is at least the lowest version stored under the entry. So a
// definition made for version 6 is seen by code compiled for 8, and not the
// other way round.
//
// Each entry's API word holds twice that lowest version (74, twice the
// "no version" value 37, until a store sets it), and in bit 0 a note that
// the table holds the same name under another URI too; lookups over a
// namespace set keep probing past a match only when that bit is set, to
// find a second, different answer: the ambiguity marker.
//
// Open addressing: the capacity is a power of two, the home slot comes from
// the hash of the name's text (so iteration order is the same in every
// run), and probes step 7, 8, 9, ... slots. The table doubles before an
// insert once five times (count + 1) reaches four times the capacity.
// Entries are never removed.
//
// The table is a collected object; the entries live in a separate block
// that growth replaces. Names and namespaces are counted references held by
// the entries; pointer values are collected pointers stored through the
// write barrier, and binding words are stored as they are. Values are never
// counted, so a pointer value must be an object that is not reference
// counted (types, methods and script environments are not).
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "memory/GCBase.h"
#include "memory/GCMember.h"
#include "memory/GCObject.h"

namespace Nerith {

class MethodInfo;
class Multiname;
class Namespace;
class NamespaceSet;
class String;
class Traits;
class MultinameEntryBlock;

// The answers that are not values: nothing found, and two different values
// found through one namespace set. Every value type reads them from these
// words: 0 and all ones, so a binding word (of any width) reads "none" and
// "ambiguous", a pointer null and an address no object has.
constexpr uintptr_t kMultinameNotFoundWord = 0;
constexpr uintptr_t kMultinameAmbiguousWord = ~uintptr_t(0);

// The word-level table; MultinameHashtable<Value> gives it its value type.
class MultinameHashtableBase : public TXgc::GCObject {
public:
    static constexpr int kAllocFlags = TXgc::gcFlagZero | TXgc::gcFlagHasPointers | TXgc::gcFlagExactTrace;

    // ---- API words ----
    // Bit 0: the table holds this entry's name under another URI too.
    static constexpr uintptr_t kOtherUriBit = 1;
    // Twice the "no version yet" value 37.
    static constexpr uintptr_t kApiWordUnversioned = 2 * 37;

    // ---- Shape ----
    uint32_t count() const { return m_count; }
    uint32_t capacity() const { return m_capacity; }

    // ---- Iteration ----
    // Entries are numbered by slot from 1: nextIndex(0) gives the first
    // filled entry, nextIndex(i) the one after i, 0 the end. Any put may
    // move every entry.
    uint32_t nextIndex(uint32_t index) const;
    String* nameAt(uint32_t index) const;
    Namespace* namespaceAt(uint32_t index) const;
    uintptr_t apiWordAt(uint32_t index) const;

    // ---- Collector operations ----
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

protected:
    MultinameHashtableBase(TXgc::GC* gc, uint32_t capacity, bool pointerValues);

    void putWord(String* name, Namespace* ns, uintptr_t value);
    // The value, or kMultinameNotFoundWord.
    uintptr_t getWord(const String* name, const Namespace* ns) const;
    // The first answer over the set's members, kMultinameAmbiguousWord when
    // another entry of the name answers one of them with a different value,
    // else kMultinameNotFoundWord. `matched` (when given) receives the
    // namespace the answer is stored under, or null.
    uintptr_t getWordInSet(const String* name, const NamespaceSet* set, Namespace** matched) const;
    // By multiname: its set, or its single namespace. A multiname without
    // a name, or without a namespace, finds nothing.
    uintptr_t getWordByMultiname(const Multiname& name, Namespace** matched) const;
    uintptr_t valueWordAt(uint32_t index) const;
    // The key of the first entry (in slot order) holding the value.
    bool keyOfWord(uintptr_t value, String** name, Namespace** ns) const;

private:
    // Slot of the entry that answers the key, or -1.
    int64_t find(const String* name, const Namespace* ns) const;
    void grow();

    TXgc::GCMember<MultinameEntryBlock> m_entries;
    uint32_t m_count = 0;
    uint32_t m_capacity = 0;
    const bool m_pointerValues;
};

// The table with its value type: an unsigned binding word, or a pointer to
// a collected object.
template <class Value>
class MultinameHashtable final : public MultinameHashtableBase {
    static_assert(std::is_pointer_v<Value> || std::is_unsigned_v<Value>,
                  "values are binding words or pointers to collected objects");

public:
    // Room for `capacity` entries, rounded up to a power of two.
    static MultinameHashtable* create(TXgc::GC* gc, uint32_t capacity) {
        return new (gc, kAllocFlags) MultinameHashtable(gc, capacity);
    }

    static Value notFound() { return fromWord(kMultinameNotFoundWord); }
    static Value ambiguous() { return fromWord(kMultinameAmbiguousWord); }

    // Stores the value under the key, replacing the value of an entry that
    // answers it.
    void put(String* name, Namespace* ns, Value value) { putWord(name, ns, toWord(value)); }
    Value get(const String* name, const Namespace* ns) const { return fromWord(getWord(name, ns)); }
    Value getInSet(const String* name, const NamespaceSet* set, Namespace** matched = nullptr) const {
        return fromWord(getWordInSet(name, set, matched));
    }
    Value getByMultiname(const Multiname& name, Namespace** matched = nullptr) const {
        return fromWord(getWordByMultiname(name, matched));
    }
    Value valueAt(uint32_t index) const { return fromWord(valueWordAt(index)); }
    // Linear search: false when no entry holds the value.
    bool keyOf(Value value, String** name, Namespace** ns) const {
        return keyOfWord(toWord(value), name, ns);
    }

private:
    MultinameHashtable(TXgc::GC* gc, uint32_t capacity)
        : MultinameHashtableBase(gc, capacity, std::is_pointer_v<Value>) {}

    static uintptr_t toWord(Value value) {
        if constexpr (std::is_pointer_v<Value>)
            return reinterpret_cast<uintptr_t>(value);
        else
            return uintptr_t(value);
    }
    static Value fromWord(uintptr_t word) {
        if constexpr (std::is_pointer_v<Value>)
            return reinterpret_cast<Value>(word);
        else
            return Value(word);
    }
};

// Binding words (Binding.h) are 32 bits.
using MultinameBindingTable = MultinameHashtable<uint32_t>;
using MultinameTypeTable = MultinameHashtable<Traits*>;
// A pool's table holds script initialisers; a domain's holds script
// environments (MultinameHashtable<ScriptEnvironment*>) once they exist.
using MultinameScriptTable = MultinameHashtable<MethodInfo*>;

}  // namespace Nerith
