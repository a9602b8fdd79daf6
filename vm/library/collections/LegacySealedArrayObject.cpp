#include "vm/library/collections/LegacySealedArrayObject.h"

#include "memory/GCBase.h"
#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/types/DispatchTable.h"
#include "vm/types/Traits.h"

namespace Nerith {

LegacySealedArrayObject::LegacySealedArrayObject(DispatchTable* vtable, ScriptInstance* delegate)
    : ArrayObject(vtable, delegate, 0) {
    // A dense part, unlike the arrays of sealed types under the fix.
    m_denseBase = 0;
}

LegacySealedArrayObject* LegacySealedArrayObject::create(DispatchTable* vtable, ScriptInstance* delegate) {
    TXgc::GC* gc = TXgc::GCBase::gcOf(vtable);
    return new (gc, vtable->traits()->totalSize()) LegacySealedArrayObject(vtable, delegate);
}

void LegacySealedArrayObject::setLength(uint32_t) {}

ArrayObject* LegacySealedArrayObject::trySplice(uint32_t insertPoint, uint32_t insertCount,
                                                uint32_t deleteCount, ArrayObject* arguments,
                                                uint32_t argumentsOffset) {
    if (deleteCount != 0)
        toplevel()->throwReferenceErrorString(kErrorPropertyNotFound, core()->internUnsignedText(insertPoint),
                                              traits());
    return ArrayObject::trySplice(insertPoint, insertCount, deleteCount, arguments, argumentsOffset);
}

// Its type inherits Array's dynamic table, which these operations never
// use: the object answers as one without a table would.

String* LegacySealedArrayObject::nameText(TaggedValue key) const {
    return isIntegerValue(key) ? core()->internInt(integerOf(key)) : stringOf(key);
}

TaggedValue LegacySealedArrayObject::getNamedProperty(TaggedValue name) const {
    const TaggedValue key = normalizePropertyName(core(), name);
    for (ScriptInstance* holder = delegate(); holder != nullptr; holder = holder->delegate()) {
        TaggedValue value;
        if (holder->findOwnDynamicProperty(key, &value))
            return value;
    }
    toplevel()->throwReferenceErrorString(kErrorPropertyNotFound, nameText(key), traits());
}

void LegacySealedArrayObject::setNamedProperty(TaggedValue name, TaggedValue) {
    toplevel()->throwReferenceErrorString(kErrorCannotCreateProperty,
                                          nameText(normalizePropertyName(core(), name)), traits());
}

void LegacySealedArrayObject::setNamedPropertyEnumerable(TaggedValue name, bool) {
    setNamedProperty(name, kUndefinedValue);
}

bool LegacySealedArrayObject::deleteNamedProperty(TaggedValue) {
    return false;
}

bool LegacySealedArrayObject::hasNamedProperty(TaggedValue) const {
    return false;
}

bool LegacySealedArrayObject::isNamedPropertyEnumerable(TaggedValue) const {
    return false;
}

TaggedValue LegacySealedArrayObject::getIndexedProperty(uint32_t index) const {
    String* name = nullptr;
    if (!core()->lookupInternedUnsignedText(index, name))
        return kUndefinedValue;
    return getNamedProperty(stringValue(name));
}

void LegacySealedArrayObject::setIndexedProperty(uint32_t index, TaggedValue) {
    toplevel()->throwReferenceErrorString(kErrorCannotCreateProperty, core()->internUnsignedText(index),
                                          traits());
}

bool LegacySealedArrayObject::deleteIndexedProperty(uint32_t) {
    return false;
}

bool LegacySealedArrayObject::hasIndexedProperty(uint32_t) const {
    return false;
}

}  // namespace Nerith
