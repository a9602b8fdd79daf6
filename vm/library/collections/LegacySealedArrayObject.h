// LegacySealedArrayObject: an instance of a sealed (not dynamic) class
// derived from Array, made for code older than the sealed-array fix
// (compatibility flag kCompatSealedArrayStrict clear).
//
// It keeps a dense part and a length, which push, unshift, pop and the
// fast paths of the Array natives fill and empty as for any array, but
// script sees no elements through names or indexes: the property protocol
// is that of a sealed object, although the type inherits Array's dynamic
// table. Reads look along the delegate chain only (ReferenceError 1069 when
// nothing is found there), stores raise ReferenceError 1056, deletes and
// tests answer false, and setting the length does nothing.
//
// Since nothing but push and unshift adds elements, and those append at
// the length or insert at 0, the dense part always starts at 0 and ends at
// the length: the array never needs sparse storage, which a sealed type
// has no table for.
#pragma once

#include <cstdint>

#include "vm/library/collections/ArrayObject.h"

namespace Nerith {

class LegacySealedArrayObject final : public ArrayObject {
public:
    LegacySealedArrayObject(DispatchTable* vtable, ScriptInstance* delegate);
    static LegacySealedArrayObject* create(DispatchTable* vtable, ScriptInstance* delegate);

    // Does nothing.
    void setLength(uint32_t newLength) override;
    // ReferenceError 1069 naming the insertion point when elements would be
    // deleted; otherwise as for any array.
    ArrayObject* trySplice(uint32_t insertPoint, uint32_t insertCount, uint32_t deleteCount,
                           ArrayObject* arguments, uint32_t argumentsOffset) override;

    // ---- ScriptInstance operations: those of an object without a table ----
    // The delegates' properties, else ReferenceError 1069.
    TaggedValue getNamedProperty(TaggedValue name) const override;
    // ReferenceError 1056.
    void setNamedProperty(TaggedValue name, TaggedValue value) override;
    void setNamedPropertyEnumerable(TaggedValue name, bool enumerable) override;
    // False.
    bool deleteNamedProperty(TaggedValue name) override;
    bool hasNamedProperty(TaggedValue name) const override;
    bool isNamedPropertyEnumerable(TaggedValue name) const override;
    // Undefined unless the index's decimal text was ever interned (only then
    // can a delegate have it); then read by that name.
    TaggedValue getIndexedProperty(uint32_t index) const override;
    // ReferenceError 1056 naming the index; false; false.
    void setIndexedProperty(uint32_t index, TaggedValue value) override;
    bool deleteIndexedProperty(uint32_t index) override;
    bool hasIndexedProperty(uint32_t index) const override;

private:
    // The text of a normalised name, for error messages.
    String* nameText(TaggedValue key) const;
};

}  // namespace Nerith
