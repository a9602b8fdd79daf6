#include "vm/library/data/DictionaryClass.h"

#include "memory/GCBase.h"
#include "memory/GCWeakRef.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/types/Traits.h"
#include "vm/values/ValueHashtable.h"
#include "vm/values/ValueHashtableHolder.h"
#include "vm/values/VmRCObject.h"

namespace Nerith {

namespace {

constexpr uint32_t kInitialCapacity = 2;

}  // namespace

DictionaryClass::DictionaryClass(DispatchTable* classTable)
    : ClassClosure(classTable, createNativeInstance<DictionaryObject>) {}

ClassClosure* DictionaryClass::createClassClosure(DispatchTable* classTable) {
    DictionaryClass* cls = createNativeClassObject<DictionaryClass>(classTable);
    cls->instanceTraits()->setDictionary(true);
    return cls;
}

// ---- The table ----

ValueHashtableHolder* DictionaryObject::existingHolder() const {
    return *reinterpret_cast<ValueHashtableHolder* const*>(fieldAt(traits()->hashTableOffset()));
}

ValueHashtableHolder* DictionaryObject::getTable() {
    if (ValueHashtableHolder* holder = existingHolder())
        return holder;
    // The ordinary path makes the strong holder.
    dynamicTable();
    return existingHolder();
}

bool DictionaryObject::hasWeakKeys() const {
    const ValueHashtableHolder* holder = existingHolder();
    return holder != nullptr && holder->weakKeys();
}

void DictionaryObject::init(bool weakKeys) {
    TXgc::GC* collector = gc();
    ValueHashtableHolder* holder = weakKeys ? ValueHashtableWeakKeys::create(collector, kInitialCapacity)
                                            : ValueHashtableHolder::create(collector, kInitialCapacity);
    TXgc::GCBase::of(this)->writeBarrier(this, fieldAt(traits()->hashTableOffset()), holder);
}

// ---- Properties: object keys by identity ----

TaggedValue DictionaryObject::getNamedProperty(TaggedValue name) const {
    if (!isObjectValue(name))
        return ScriptInstance::getNamedProperty(name);
    ValueHashtableHolder* holder = existingHolder();
    return holder != nullptr ? holder->get(name) : kUndefinedValue;
}

void DictionaryObject::setNamedProperty(TaggedValue name, TaggedValue value) {
    if (!isObjectValue(name)) {
        ScriptInstance::setNamedProperty(name, value);
        return;
    }
    getTable()->add(name, value);
}

bool DictionaryObject::deleteNamedProperty(TaggedValue name) {
    if (!isObjectValue(name))
        return ScriptInstance::deleteNamedProperty(name);
    if (ValueHashtableHolder* holder = existingHolder())
        holder->remove(name);
    return true;
}

bool DictionaryObject::hasNamedProperty(TaggedValue name) const {
    if (!isObjectValue(name))
        return ScriptInstance::hasNamedProperty(name);
    ValueHashtableHolder* holder = existingHolder();
    return holder != nullptr && holder->contains(name);
}

// ---- Enumeration ----

uint32_t DictionaryObject::nextNameIndex(uint32_t index) {
    ValueHashtableHolder* holder = existingHolder();
    return holder != nullptr ? holder->nextIndex(index) : 0;
}

TaggedValue DictionaryObject::nextName(uint32_t index) {
    ValueHashtableHolder* holder = existingHolder();
    if (holder == nullptr)
        return kNullStringValue;
    const TaggedValue key = holder->table().keyAt(index);
    // A weak-keyed table holds its object keys as weak references, which
    // are the only kind-7 keys it has.
    if (!holder->weakKeys() || kindOf(key) != kTagDouble)
        return key;
    const void* referent = static_cast<TXgc::GCWeakRef*>(pointerOf(key))->get();
    return referent != nullptr ? static_cast<const VmRCObject*>(referent)->toValue() : kUndefinedValue;
}

TaggedValue DictionaryObject::nextValue(uint32_t index) {
    ValueHashtableHolder* holder = existingHolder();
    if (holder == nullptr || holder->table().keyAt(index) == kNullStringValue)
        return kNullStringValue;
    return holder->table().valueAt(index);
}

}  // namespace Nerith
