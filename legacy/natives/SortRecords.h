// The collected records a legacy sort keeps its values in while script code
// (compare functions, toString methods) may run and collect: the key list,
// a copy of every element, and sortOn's field list. Both trace exactly, at
// most 500 entries a step, so that a large sort does not stall an
// incremental collection step; both hold their atoms counted.
#pragma once

#include <cstdint>

#include "legacy/RCScriptAtom.h"
#include "memory/GCObject.h"

namespace TXgc {
class GC;
}

class ScriptAtomList : public TXgc::GCObject {
public:
    // Up to 0x3FFFFFFF atoms; a larger count takes the implementation-limit
    // abort. Every atom starts undefined.
    static ScriptAtomList* create(TXgc::GC* gc, int64_t count);

    int32_t count() const { return m_count; }
    ScriptAtom at(int32_t index) const { return atoms()[index].atom(); }
    void set(int32_t index, ScriptAtom value);
    // Drops every reference now (the sort is done with them).
    void clear();

    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;
    ~ScriptAtomList() override;

private:
    explicit ScriptAtomList(int32_t count);
    RCScriptAtom* atoms() const;

    int32_t m_count;
};

class SortFieldList : public TXgc::GCObject {
public:
    // Up to 0x20000000 fields; a larger count takes the implementation-limit
    // abort.
    static SortFieldList* create(TXgc::GC* gc, int64_t count);

    int32_t count() const { return m_count; }
    ScriptAtom name(int32_t index) const { return entries()[index].name.atom(); }
    int32_t flags(int32_t index) const { return entries()[index].flags; }
    void set(int32_t index, ScriptAtom name, int32_t flags);
    void clear();

    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;
    ~SortFieldList() override;

private:
    struct Entry {
        RCScriptAtom name;
        int32_t flags = 0;
    };

    explicit SortFieldList(int32_t count);
    Entry* entries() const;

    int32_t m_count;
};
