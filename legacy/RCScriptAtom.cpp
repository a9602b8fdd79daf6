#include "legacy/RCScriptAtom.h"

#include "memory/GC.h"
#include "memory/RCObject.h"

namespace {

void retainAtom(ScriptAtom value) {
    if (value.holdsCountedRecord())
        TXgc::RCObject::incrementValue(value.word());
}

void releaseAtom(ScriptAtom value) {
    if (value.holdsCountedRecord())
        TXgc::RCObject::decrementValue(value.word());
}

// The record a word refers to (not unwrapped), or null.
const void* recordOf(ScriptAtom value) {
    return value.holdsRecord() ? reinterpret_cast<const void*>(value.word() & ~ScriptAtom::kTagMask)
                               : nullptr;
}

}  // namespace

RCScriptAtom::~RCScriptAtom() {
    if (atom().holdsCountedRecord())
        TXgc::GCBase::releaseFromDyingHolder(recordOf(atom()));
    m_word = 0;
}

void RCScriptAtom::clear() {
    const ScriptAtom old = atom();
    m_word = ScriptAtom::kUndefinedWord;
    releaseAtom(old);
}

void RCScriptAtom::assign(ScriptAtom value) {
    if (value.word() == m_word)
        return;
    // Every record a value refers to is collected, so the barrier is the
    // one of the collector that owns it.
    if (const void* record = recordOf(value)) {
        TXgc::GCBase* gc = TXgc::GCBase::of(record);
        if (gc->isMarking())
            gc->regreyContainerOf(&m_word);
    }
    const ScriptAtom old = atom();
    m_word = value.word();
    retainAtom(value);
    releaseAtom(old);
}

void RCScriptAtom::store(TXgc::GCBase* gc, const void* container, ScriptAtom value) {
    const ScriptAtom old = atom();
    if (recordOf(value) != nullptr)
        gc->writeBarrier(container, &m_word, reinterpret_cast<const void*>(value.word()));
    else
        m_word = value.word();
    retainAtom(value);
    releaseAtom(old);
}

void RCScriptAtom::setInt(LegacyHost* host, int32_t value) {
    ScriptAtom made;
    made.setInt(host, value);
    assign(made);
}

void RCScriptAtom::setDouble(LegacyHost* host, double value) {
    ScriptAtom made;
    made.setDouble(host, value);
    assign(made);
}

void RCScriptAtom::setCString(LegacyHost* host, const char* text, int swfVersion) {
    ScriptAtom made = atom();
    made.setCString(host, text, swfVersion);
    assign(made);
}

void RCScriptAtom::setZarvoString(LegacyHost* host, const ZarvoString& text, int swfVersion) {
    ScriptAtom made = atom();
    made.setZarvoString(host, text, swfVersion);
    assign(made);
}

void RCScriptAtom::setObject(ScriptObject* object) {
    ScriptAtom made;
    made.setObject(object);
    assign(made);
}

void RCScriptAtom::setNewObject(LegacyHost* host) {
    ScriptAtom made;
    made.setNewObject(host);
    assign(made);
}

void RCScriptAtom::setNewArray(LegacyHost* host) {
    ScriptAtom made;
    made.setNewArray(host);
    assign(made);
}

// The slot lies inside a collected object: the store finds it from there.
// The collector comes from the value's record, since a slot in a later page
// of a large object (a long member buffer) has no page header of its own; a
// value without a record needs no barrier.
static void storeInOwnContainer(RCScriptAtom& slot, ScriptAtom value) {
    const void* record = recordOf(value);
    TXgc::GC* gc = record != nullptr ? TXgc::GCBase::gcOf(record) : nullptr;
    storeAtomInContainer(gc, gc != nullptr ? gc->findObjectStart(&slot) : nullptr, slot, value);
}

void setAtomSlot(RCScriptAtom& slot, ScriptAtom value) {
    if (slot.atom().unwrapped() != value.unwrapped())
        storeInOwnContainer(slot, value);
}

void storeAtomInContainer(TXgc::GCBase* gc, const void* container, RCScriptAtom& slot, ScriptAtom value) {
    slot.store(gc, container, value);
}

void setBoundNameInSlot(RCScriptAtom& slot, LegacyHost* host, ScriptAtom name) {
    ScriptAtom bound = slot.atom();
    bound.setBoundName(host, name);
    if (bound != slot.atom())
        storeInOwnContainer(slot, bound);
}
