// Script objects: the dynamic properties (by name value and by index), the
// walk along the delegate chain, and enumeration of the own table.
//
// Every name is normalised before it reaches a table, so that the string
// "12" and the integer 12 are one key; a name that only looks numeric ("012",
// or a decimal at or above 2^28) stays a string.
#include "memory/GCBase.h"
#include "vm/core/AvmCore.h"
#include "vm/errors/ErrorIds.h"
#include "vm/objects/PropertyNames.h"
#include "vm/objects/ScriptInstance.h"
#include "vm/core/Toplevel.h"
#include "vm/types/Traits.h"
#include "vm/values/ValueHashtable.h"
#include "vm/values/ValueHashtableHolder.h"
#include "vm/strings/VmString.h"

namespace Nerith {

namespace {

// Indexes below this are integer keys; from it on they are named by their
// decimal string.
constexpr uint32_t kSmallIndexLimit = String::kSmallIndexLimit;

bool isDictionaryKind(const Traits* type) {
    return (type->flags() & Traits::kFlagDictionary) != 0;
}

// The start object and then each delegate; objects without a table are
// passed over, the others answer through their own lookup so that
// subclasses keeping properties elsewhere take part.
bool findAlongChain(const ScriptInstance* start, TaggedValue key, TaggedValue* value) {
    for (const ScriptInstance* object = start; object != nullptr; object = object->delegate()) {
        if (object->hasDynamicTable() && object->findOwnDynamicProperty(key, value))
            return true;
    }
    return false;
}

// The name of a normalised key for error messages.
String* keyName(AvmCore* core, TaggedValue key) {
    return isIntegerValue(key) ? core->internInt(integerOf(key)) : stringOf(key);
}

}  // namespace

TaggedValue normalizePropertyName(AvmCore* core, TaggedValue name) {
    if (isIntegerValue(name) && integerOf(name) >= 0)
        return name;
    // The usual name: an interned string already known to be no index.
    if (isNormalStringName(name))
        return name;
    String* text = isStringValue(name) ? stringOf(name) : core->internValueString(name);
    if (const uintptr_t index = text->toIndexValue())
        return index;
    return stringValue(core->internString(text));
}

// ---- The table ----

ValueHashtable* ScriptInstance::existingTable() const {
    const Traits* type = traits();
    const uint32_t offset = type->hashTableOffset();
    if (offset == 0)
        return nullptr;
    if (isDictionaryKind(type)) {
        ValueHashtableHolder* holder = *reinterpret_cast<ValueHashtableHolder**>(fieldAt(offset));
        return holder != nullptr ? &holder->table() : nullptr;
    }
    return reinterpret_cast<ValueHashtable*>(fieldAt(offset));
}

ValueHashtable* ScriptInstance::dynamicTable() const {
    const Traits* type = traits();
    const uint32_t offset = type->hashTableOffset();
    if (offset == 0)
        return nullptr;
    TXgc::GC* collector = gc();
    if (isDictionaryKind(type)) {
        void** word = reinterpret_cast<void**>(fieldAt(offset));
        if (*word == nullptr)
            TXgc::GCBase::of(this)->writeBarrier(this, word, ValueHashtableHolder::create(collector, 2));
        return &static_cast<ValueHashtableHolder*>(*word)->table();
    }
    ValueHashtable* table = reinterpret_cast<ValueHashtable*>(fieldAt(offset));
    if (!table->hasPairs()) {
        // Names are strings and integers, so bit 0 of a key is free to carry
        // the don't-enumerate mark.
        table->setDontEnumerate();
        table->initialize(collector, 2);
    }
    return table;
}

bool ScriptInstance::findOwnDynamicProperty(TaggedValue name, TaggedValue* value) const {
    const ValueHashtable* table = existingTable();
    if (table == nullptr || !table->contains(name))
        return false;
    *value = table->get(name);
    return true;
}

// ---- By name value ----

TaggedValue ScriptInstance::getNamedProperty(TaggedValue name) const {
    const TaggedValue key = normalizePropertyName(core(), name);
    TaggedValue value = kUndefinedValue;
    if (hasDynamicTable())
        return findAlongChain(this, key, &value) ? value : kUndefinedValue;
    if (findAlongChain(delegate(), key, &value))
        return value;
    toplevel()->throwReferenceErrorString(kErrorPropertyNotFound, keyName(core(), key), traits());
}

void ScriptInstance::setNamedProperty(TaggedValue name, TaggedValue value) {
    const TaggedValue key = normalizePropertyName(core(), name);
    if (!hasDynamicTable())
        toplevel()->throwReferenceErrorString(kErrorCannotCreateProperty, keyName(core(), key), traits());
    dynamicTable()->add(key, value);
}

bool ScriptInstance::deleteNamedProperty(TaggedValue name) {
    if (!hasDynamicTable())
        return false;
    if (ValueHashtable* table = existingTable())
        table->remove(normalizePropertyName(core(), name));
    return true;
}

bool ScriptInstance::hasNamedProperty(TaggedValue name) const {
    const ValueHashtable* table = existingTable();
    return table != nullptr && table->contains(normalizePropertyName(core(), name));
}

bool ScriptInstance::isNamedPropertyEnumerable(TaggedValue name) const {
    const ValueHashtable* table = existingTable();
    return table != nullptr && table->isEnumerable(normalizePropertyName(core(), name));
}

void ScriptInstance::setNamedPropertyEnumerable(TaggedValue name, bool enumerable) {
    const TaggedValue key = normalizePropertyName(core(), name);
    if (!hasDynamicTable())
        toplevel()->throwReferenceErrorString(kErrorCannotCreateProperty, keyName(core(), key), traits());
    if (ValueHashtable* table = existingTable())
        table->setEnumerable(key, enumerable);
}

// ---- By index ----

TaggedValue ScriptInstance::getIndexedProperty(uint32_t index) const {
    if (index >= kSmallIndexLimit)
        return getNamedProperty(stringValue(core()->internUnsignedText(index)));
    if (hasDynamicTable()) {
        TaggedValue value = kUndefinedValue;
        return findAlongChain(this, integerValue(int32_t(index)), &value) ? value : kUndefinedValue;
    }
    // A name nobody ever interned cannot be a property of any delegate.
    String* name = nullptr;
    if (!core()->lookupInternedUnsignedText(index, name))
        return kUndefinedValue;
    return getNamedProperty(stringValue(name));
}

void ScriptInstance::setIndexedProperty(uint32_t index, TaggedValue value) {
    if (index >= kSmallIndexLimit) {
        setNamedProperty(stringValue(core()->internUnsignedText(index)), value);
        return;
    }
    if (!hasDynamicTable())
        toplevel()->throwReferenceErrorString(kErrorCannotCreateProperty, core()->internUnsignedText(index),
                                              traits());
    dynamicTable()->add(integerValue(int32_t(index)), value);
}

bool ScriptInstance::deleteIndexedProperty(uint32_t index) {
    if (index >= kSmallIndexLimit)
        return deleteNamedProperty(stringValue(core()->internUnsignedText(index)));
    if (!hasDynamicTable())
        return false;
    if (ValueHashtable* table = existingTable())
        table->remove(integerValue(int32_t(index)));
    return true;
}

bool ScriptInstance::hasIndexedProperty(uint32_t index) const {
    if (index >= kSmallIndexLimit)
        return hasNamedProperty(stringValue(core()->internUnsignedText(index)));
    const ValueHashtable* table = existingTable();
    return table != nullptr && table->contains(integerValue(int32_t(index)));
}

// ---- Enumeration ----

uint32_t ScriptInstance::nextNameIndex(uint32_t index) {
    ValueHashtable* table = existingTable();
    return table != nullptr ? table->nextIndex(index) : 0;
}

TaggedValue ScriptInstance::nextName(uint32_t index) {
    const ValueHashtable* table = existingTable();
    return table != nullptr ? table->keyAt(index) : kNullStringValue;
}

TaggedValue ScriptInstance::nextValue(uint32_t index) {
    if (!hasDynamicTable())
        return kUndefinedValue;
    const ValueHashtable* table = existingTable();
    if (table == nullptr || table->keyAt(index) == kNullStringValue)
        return kNullStringValue;
    return table->valueAt(index);
}

}  // namespace Nerith
