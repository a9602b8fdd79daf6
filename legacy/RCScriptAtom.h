// RCScriptAtom: a legacy value that a collected object (or a root) holds.
// It owns one reference to the record of an object or bound value (tags 6
// and 7), and every store is the collector's write barrier: while marking,
// the object holding the field is queued again before the new value lands.
// That is why there is one store for each operation and no separate
// "with barrier" form.
//
// A field under construction starts undefined. The destructor runs while
// its holder dies: it drops the reference the way a dying holder must
// (GCBase::releaseFromDyingHolder) and leaves the word 0.
#pragma once

#include "legacy/ScriptAtom.h"

namespace TXgc {
class GCBase;
}

class RCScriptAtom {
public:
    RCScriptAtom() = default;
    ~RCScriptAtom();
    RCScriptAtom(const RCScriptAtom&) = delete;
    RCScriptAtom& operator=(const RCScriptAtom&) = delete;

    ScriptAtom atom() const { return ScriptAtom(m_word); }
    operator ScriptAtom() const { return ScriptAtom(m_word); }  // NOLINT: reads like the value it holds
    uintptr_t word() const { return m_word; }

    // Releases the held reference and leaves undefined.
    void clear();
    // Nothing when the word is the same; else releases, stores, and counts a
    // new object or box.
    void assign(ScriptAtom value);
    void setBool(bool value) { assign(ScriptAtom::boolean(value)); }
    void setNull() { assign(ScriptAtom::null()); }
    void setInt(LegacyHost* host, int32_t value);
    void setDouble(LegacyHost* host, double value);
    void setCString(LegacyHost* host, const char* text, int swfVersion);
    void setZarvoString(LegacyHost* host, const ZarvoString& text, int swfVersion);
    void setStringRep(StringRep16* record) { assign(ScriptAtom::ofString(record)); }
    void setObject(ScriptObject* object);
    void setNewObject(LegacyHost* host);
    void setNewArray(LegacyHost* host);

    // The store of `value` when the holder's collector is known (the
    // container-finding form is `assign`).
    void store(TXgc::GCBase* gc, const void* container, ScriptAtom value);

private:
    uintptr_t m_word = ScriptAtom::kUndefinedWord;
};

// ---- Stores into collected objects ----
// Nothing when the slot already holds the value (bound values compare by
// the value in their box); else the container is found from the slot's
// address and the value stored with storeAtomInContainer.
void setAtomSlot(RCScriptAtom& slot, ScriptAtom value);
// Releases the old value, then stores the new one: integers, specials and
// movie clips plainly, numbers, strings and names after the barrier, objects
// and boxes counted and after the barrier.
void storeAtomInContainer(TXgc::GCBase* gc, const void* container, RCScriptAtom& slot, ScriptAtom value);
// ScriptAtom::setBoundName for the value of a member slot: the old box loses
// its reference, the new one gains one.
void setBoundNameInSlot(RCScriptAtom& slot, LegacyHost* host, ScriptAtom name);
