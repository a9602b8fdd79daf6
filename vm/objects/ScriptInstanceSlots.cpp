// Script objects: the declared slots. Each slot is read and written by the
// storage kind and byte offset its type's bindings give it; a store first
// coerces the value to the slot's declared type, so a slot never holds a
// value of the wrong kind.
#include <cstring>

#include "memory/GCBase.h"
#include "vm/core/AvmCore.h"
#include "vm/errors/ErrorIds.h"
#include "vm/names/Namespace.h"
#include "vm/objects/ScriptInstance.h"
#include "vm/core/Toplevel.h"
#include "vm/types/Traits.h"
#include "vm/types/TraitsBindings.h"

namespace Nerith {

namespace {

template <class T>
T readField(const char* field) {
    T value;
    std::memcpy(&value, field, sizeof(T));
    return value;
}

template <class T>
void writeField(char* field, T value) {
    std::memcpy(field, &value, sizeof(T));
}

}  // namespace

TaggedValue ScriptInstance::getSlotValue(uint32_t slot) const {
    const TraitsBindings* bindings = traits()->getTraitsBindings();
    const char* field = fieldAt(bindings->slotOffset(slot));
    switch (bindings->slotStorage(slot)) {
        case SlotStorage::Value:
            return readField<TaggedValue>(field);
        case SlotStorage::String:
            return readField<uintptr_t>(field) | kTagString;
        case SlotStorage::Namespace:
            return readField<uintptr_t>(field) | kTagNamespace;
        case SlotStorage::Object:
            return readField<uintptr_t>(field) | kTagObject;
        case SlotStorage::Int:
            return core()->intToValue(readField<int32_t>(field));
        case SlotStorage::UInt:
            return core()->uintToValue(readField<uint32_t>(field));
        case SlotStorage::Boolean:
            return booleanValue(readField<uint32_t>(field) != 0);
        case SlotStorage::Number:
            return core()->doubleToValue(readField<double>(field));
    }
    return kUndefinedValue;
}

ScriptInstance* ScriptInstance::slotObject(uint32_t slot) const {
    const TraitsBindings* bindings = traits()->getTraitsBindings();
    const char* field = fieldAt(bindings->slotOffset(slot));
    switch (bindings->slotStorage(slot)) {
        case SlotStorage::Object:
            return readField<ScriptInstance*>(field);
        case SlotStorage::Value: {
            const TaggedValue value = readField<TaggedValue>(field);
            return isObjectValue(value) ? scriptObjectOf(value) : nullptr;
        }
        default:
            return nullptr;
    }
}

void ScriptInstance::storeSlotValue(uint32_t slot, TaggedValue value) {
    TraitsBindings* bindings = traits()->getTraitsBindings();
    Traits* type = bindings->slotType(slot);
    const uint32_t offset = bindings->slotOffset(slot);
    char* field = fieldAt(offset);
    AvmCore* vm = core();
    TXgc::GCBase* collector = TXgc::GCBase::of(this);
    switch (bindings->slotStorage(slot)) {
        case SlotStorage::Value:
            // Only the untyped slot keeps undefined; Object and the other
            // typed value slots hold null instead.
            if (value == kUndefinedValue && type != nullptr)
                value = kNullObjectValue;
            AvmCore::valueWriteBarrier(collector, this, reinterpret_cast<TaggedValue*>(field), value);
            return;
        case SlotStorage::Int:
        case SlotStorage::UInt:
            // A uint slot keeps the same 32 bits.
            writeField<int32_t>(field, vm->valueToInt32(value));
            return;
        case SlotStorage::Boolean:
            writeField<uint32_t>(field, AvmCore::valueToBoolean(value) ? 1 : 0);
            return;
        case SlotStorage::Number:
            writeField<double>(field, vm->valueToNumber(value));
            return;
        case SlotStorage::String: {
            String* string = vm->stringOrNullOf(value);
            collector->writeBarrierRC(this, field, string);
            return;
        }
        case SlotStorage::Namespace: {
            Namespace* ns = nullptr;
            if (isNamespaceValue(value))
                ns = namespaceOf(value);
            else if (!isNullOrUndefined(value))
                toplevel()->throwTypeError(kErrorCoercionFailed, vm->errorArgFromValue(value),
                                           vm->errorArgFromTraits(type));
            collector->writeBarrierRC(this, field, ns);
            return;
        }
        case SlotStorage::Object: {
            ScriptInstance* object = nullptr;
            if (isObjectValue(value) && scriptObjectOf(value)->traits()->subtypeof(type))
                object = scriptObjectOf(value);
            else if (!isNullOrUndefined(value))
                toplevel()->throwTypeError(kErrorCoercionFailed, vm->errorArgFromValue(value),
                                           vm->errorArgFromTraits(type));
            collector->writeBarrierRC(this, field, object);
            return;
        }
    }
}

}  // namespace Nerith
