// ScriptObject: accessor properties, watches and native accessors.
#include <cstring>

#include "legacy/ActionScriptStack.h"
#include "legacy/AuxiliaryData.h"
#include "legacy/CurrentSecurityContextScope.h"
#include "legacy/LegacyHost.h"
#include "legacy/PrototypeWalk.h"
#include "legacy/ScriptNameTable.h"
#include "player/util/StringRep16.h"

namespace {

constexpr uint32_t kPropertyTableCapacity = 16;
constexpr uint8_t kMaxWatchDepth = 64;

bool isFunctionObject(ScriptAtom value) {
    ScriptObject* object = value.objectValue();
    return object != nullptr && object->isFunction();
}

}  // namespace

PropertyRecord* ScriptObject::findPropertyRecord(ScriptAtom name) {
    HeapScriptNameHashTable* table = auxiliaryData()->propertyTable();
    if (table == nullptr || !name.isString())
        return nullptr;
    void* record = nullptr;
    if (!table->table().get(name.stringRecord(), &record, caseSensitiveNames()))
        return nullptr;
    return static_cast<PropertyRecord*>(record);
}

// The record for the name, made (with the table) when missing.
static PropertyRecord* obtainPropertyRecord(ScriptObject* object, AuxiliaryData* aux, StringRep16* name,
                                            bool caseSensitive) {
    TXgc::GC* gc = TXgc::GCBase::gcOf(object);
    if (aux->propertyTable() == nullptr)
        object->setPropertyTable(HeapScriptNameHashTable::create(gc, kPropertyTableCapacity));
    ScriptNameTable& table = object->auxiliaryData()->propertyTable()->table();
    void* found = nullptr;
    if (table.get(name, &found, caseSensitive))
        return static_cast<PropertyRecord*>(found);
    PropertyRecord* record = PropertyRecord::create(gc);
    table.insert(name, record, caseSensitive);
    return record;
}

int ScriptObject::addProperty(ScriptAtom name, ScriptAtom getter, ScriptAtom setter, uint32_t flags) {
    if (!name.isName() || !isFunctionObject(getter) || (!setter.isNull() && !isFunctionObject(setter)))
        return 0;
    const bool caseSensitive = caseSensitiveNames();
    ScriptMember* slot = findMember(name, caseSensitive);
    if (slot == nullptr)
        slot = setMember(name, ScriptAtom::undefined(), kMemberNoInheritedSetter);
    if (slot == nullptr)
        return 0;
    slot->setFlags(flags | kMemberHasPropertyRecord);
    PropertyRecord* record = obtainPropertyRecord(this, auxiliaryData(), name.stringRecord(), caseSensitive);
    record->getter.assign(getter);
    record->setter.assign(setter);
    m_objectFlags |= kObjectHasAccessors;
    return 1;
}

int ScriptObject::watch(ScriptAtom name, ScriptAtom callback, ScriptAtom userData, bool caseSensitive) {
    if (!name.isName() || !isFunctionObject(callback))
        return 0;
    PropertyRecord* record = obtainPropertyRecord(this, auxiliaryData(), name.stringRecord(), caseSensitive);
    record->watchCallback.assign(callback);
    record->watchUserData.assign(userData);
    if (ScriptMember* slot = findMember(name, caseSensitive))
        slot->setFlags(kMemberHasPropertyRecord);
    return 1;
}

int ScriptObject::unwatch(ScriptAtom name) {
    HeapScriptNameHashTable* table = auxiliaryData()->propertyTable();
    if (table == nullptr || !name.isName())
        return 0;
    PropertyRecord* record = findPropertyRecord(name);
    if (record == nullptr || !record->getter.atom().isUndefined())
        return 0;
    if (ScriptMember* slot = findMember(name, caseSensitiveNames()))
        slot->clearFlags(kMemberHasPropertyRecord);
    table->table().remove(name.stringRecord(), caseSensitiveNames());
    return 1;
}

void ScriptObject::dropAccessor(ScriptAtom name) {
    PropertyRecord* record = findPropertyRecord(name);
    if (record == nullptr)
        return;
    record->getter.clear();
    record->setter.clear();
    if (!record->watchCallback.atom().isUndefined())
        return;
    if (ScriptMember* slot = findMember(name, caseSensitiveNames()))
        slot->clearFlags(kMemberHasPropertyRecord);
    auxiliaryData()->propertyTable()->table().remove(name.stringRecord(), caseSensitiveNames());
}

int ScriptObject::notifyWatch(PropertyRecord* record, ScriptMember* slot, ScriptAtom* value, bool isNew) {
    if (record == nullptr)
        return 0;
    LegacyHost* owner = host();
    if (owner == nullptr)
        return 1;
    if (record->busy != 0)
        return record->busy;
    if (record->depth > kMaxWatchDepth)
        return record->depth;
    ScriptObject* callback = record->watchCallback.atom().objectValue();
    if (callback == nullptr || !callback->isFunction())
        return 0;

    const ScriptAtom name = slot->getName();
    ScriptAtom oldValue = slot->value.atom();
    if (isNew && oldValue.isUndefined()) {
        // A new member's old value is the one it had through a prototype.
        const bool caseSensitive = caseSensitiveNames();
        findInPrototypes([&](ScriptObject* prototype) {
            ScriptMember* inherited = prototype->lookupSlot(name.stringRecord(), caseSensitive);
            if (inherited != nullptr)
                oldValue = inherited->value.atom();
            return inherited != nullptr;
        });
    }
    ActionScriptStack& stack = owner->callStack();
    const uint32_t top = stack.top();
    stack.push(record->watchUserData);
    stack.push(*value);
    stack.push(oldValue);
    stack.push(name);

    const bool nested = owner->contentVersion() >= 7;
    if (nested)
        record->depth++;
    else
        record->busy = 1;
    if (owner->callWithThis(this, 4, callback))
        owner->runQueuedActions();
    if (nested)
        record->depth--;
    else
        record->busy = 0;

    *value = stack.top() > top ? stack.pop() : ScriptAtom::undefined();
    stack.popTo(top);
    return 1;
}

// ---- Native accessors ----

int ScriptObject::addNativeProperty(ScriptAtom name, NativeFunction dispatcher, int getterIndex,
                                    int setterIndex, uint32_t flags) {
    LegacyHost* owner = host();
    if (owner == nullptr)
        return 0;
    ScriptAtom getter;
    getter.setNewObject(owner);
    ScriptAtom setter;
    setter.setNewObject(owner);
    ScriptObject* getterObject = getter.objectValue();
    ScriptObject* setterObject = setter.objectValue();
    if (getterObject == nullptr || setterObject == nullptr)
        return 0;
    getterObject->setNativeFunction(dispatcher);
    getterObject->setNativeData(reinterpret_cast<void*>(intptr_t(getterIndex)));
    setterObject->setNativeFunction(dispatcher);
    setterObject->setNativeData(reinterpret_cast<void*>(intptr_t(setterIndex)));
    return addProperty(name, getter, setter, flags);
}

int ScriptObject::addPropertyNamed(const char* name, NativeFunction dispatcher, int getterIndex,
                                   int setterIndex, uint32_t flags) {
    LegacyHost* owner = host();
    if (owner == nullptr)
        return 0;
    return addNativeProperty(owner->internedNameOf(name, owner->contentVersion()), dispatcher, getterIndex,
                             setterIndex, flags);
}

int ScriptObject::addNativeProperties(const char* names, NativeFunction dispatcher, int firstIndex) {
    ScriptObject* prototype = m_prototype;
    LegacyHost* owner = host();
    if (owner == nullptr || prototype == nullptr ||
        (prototype->m_objectFlags & kObjectHasNativeAccessors) != 0)
        return 0;
    CurrentSecurityContextScope scope(owner, prototype->securityContext());
    int index = firstIndex;
    for (const char* name = names; *name != 0; name += strlen(name) + 1, index += 2)
        prototype->addPropertyNamed(name, dispatcher, index, index + 1, 0);
    prototype->m_objectFlags |= kObjectHasNativeAccessors;
    return 1;
}
