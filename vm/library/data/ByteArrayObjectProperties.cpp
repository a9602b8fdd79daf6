// Indexed access to a byte array's bytes: a name that is an array index
// (an int, or the canonical decimal text of one, in the public namespace)
// names the byte at that index; every other name is an ordinary property.
#include "vm/core/AvmCore.h"
#include "vm/library/data/ByteArrayClass.h"
#include "vm/names/Multiname.h"
#include "vm/names/Namespace.h"
#include "vm/names/NamespaceSet.h"
#include "vm/strings/VmString.h"

namespace Nerith {

bool ByteArrayObject::isByteIndex(TaggedValue name, uint32_t& index) const {
    if (isIntegerValue(name)) {
        if (integerOf(name) < 0)
            return false;
        index = uint32_t(integerOf(name));
        return true;
    }
    return isStringValue(name) && stringOf(name)->parseIndex(index);
}

bool ByteArrayObject::isByteIndex(const Multiname* name, uint32_t& index) const {
    if (name->isAttr() || name->isRuntime() || name->name() == nullptr)
        return false;
    const bool isPublic =
        name->isNsset() ? name->namespaceSet()->containsAnyPublic() : name->ns() != nullptr && name->ns()->isPublic();
    return isPublic && name->name()->parseIndex(index);
}

// ---- By index ----

TaggedValue ByteArrayObject::getIndexedProperty(uint32_t index) const {
    if (index >= m_store.length())
        return kUndefinedValue;
    return integerValue(m_store.bytes()[index]);
}

void ByteArrayObject::setIndexedProperty(uint32_t index, TaggedValue value) {
    // The conversion may run script, so the byte's address is taken after.
    const uint8_t byte = uint8_t(core()->valueToInt32(value));
    *m_store.writableByteAt(index) = byte;
}

bool ByteArrayObject::hasIndexedProperty(uint32_t index) const {
    return index < m_store.length();
}

// ---- By name ----

TaggedValue ByteArrayObject::getNamedProperty(TaggedValue name) const {
    uint32_t index;
    return isByteIndex(name, index) ? getIndexedProperty(index) : ScriptInstance::getNamedProperty(name);
}

void ByteArrayObject::setNamedProperty(TaggedValue name, TaggedValue value) {
    uint32_t index;
    if (isByteIndex(name, index))
        setIndexedProperty(index, value);
    else
        ScriptInstance::setNamedProperty(name, value);
}

bool ByteArrayObject::hasNamedProperty(TaggedValue name) const {
    uint32_t index;
    return isByteIndex(name, index) ? hasIndexedProperty(index) : ScriptInstance::hasNamedProperty(name);
}

// ---- By multiname ----

TaggedValue ByteArrayObject::getPropertyByMultiname(const Multiname* name) const {
    uint32_t index;
    return isByteIndex(name, index) ? getIndexedProperty(index) : ScriptInstance::getPropertyByMultiname(name);
}

void ByteArrayObject::setPropertyByMultiname(const Multiname* name, TaggedValue value) {
    uint32_t index;
    if (isByteIndex(name, index))
        setIndexedProperty(index, value);
    else
        ScriptInstance::setPropertyByMultiname(name, value);
}

bool ByteArrayObject::hasPropertyByMultiname(const Multiname* name) const {
    uint32_t index;
    return isByteIndex(name, index) ? hasIndexedProperty(index) : ScriptInstance::hasPropertyByMultiname(name);
}

}  // namespace Nerith
