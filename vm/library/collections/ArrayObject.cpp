// Arrays: construction and destruction, tracing and size, the property
// protocol by name and by index, and enumeration. Every name is normalised
// first, so that the integer 3, the string "3" and the number 3.0 reach the
// same element.
#include "vm/library/collections/ArrayObject.h"

#include "memory/GC.h"
#include "memory/GCBase.h"
#include "memory/ListImpl.h"
#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/strings/TextWriter.h"
#include "vm/strings/VmString.h"
#include "vm/types/DispatchTable.h"
#include "vm/types/Traits.h"
#include "vm/values/ValueHashtable.h"

namespace Nerith {

// ---- Construction ----

ArrayObject::ArrayObject(DispatchTable* vtable, ScriptInstance* delegate, uint32_t capacity)
    : ScriptInstance(vtable, delegate), m_dense(TXgc::GCBase::gcOf(vtable), capacity) {
    m_denseBase = traits()->isDynamic() ? 0 : kSealed;
    m_constructed = 1;
}

ArrayObject::ArrayObject(DispatchTable* vtable, ScriptInstance* delegate, const TaggedValue* values,
                         uint32_t count)
    : ScriptInstance(vtable, delegate), m_dense(TXgc::GCBase::gcOf(vtable), count, values) {
    m_denseBase = traits()->isDynamic() ? 0 : kSealed;
    m_presentCount = count;
    m_length = count;
    m_constructed = 1;
}

ArrayObject::~ArrayObject() {
    // (GCBase::referentsMayBeFinalized, read from the page without its call:
    // every match array dies here.)
    m_dense.releaseFromDyingOwner(TXgc::pageHeaderOf(this)->gc->isSweeping());
}

ArrayObject* ArrayObject::create(DispatchTable* vtable, ScriptInstance* delegate, uint32_t capacity) {
    TXgc::GC* gc = TXgc::GCBase::gcOf(vtable);
    return new (gc, vtable->traits()->totalSize()) ArrayObject(vtable, delegate, capacity);
}

ArrayObject* ArrayObject::createWithNames(DispatchTable* vtable, ScriptInstance* delegate,
                                          const TaggedValue* values, uint32_t count, const TableRoom& room,
                                          const TaggedValue* namePairs, uint32_t names) {
    TXgc::GC* gc = TXgc::GCBase::gcOf(vtable);
    if (room.slots != 0) {
        auto* array = new (gc, room.totalSize()) ArrayObject(vtable, delegate, values, count);
        array->giveTableRoomWithLiteral(gc, vtable->traits(), room, namePairs, names);
        return array;
    }
    ArrayObject* array = createFromValues(vtable, delegate, values, count);
    array->makeTable(names);
    // The table is fresh and made for exactly these names.
    array->dynamicTable()->putLiteral(namePairs, names);
    return array;
}

ArrayObject* ArrayObject::createFromValues(DispatchTable* vtable, ScriptInstance* delegate,
                                           const TaggedValue* values, uint32_t count) {
    TXgc::GC* gc = TXgc::GCBase::gcOf(vtable);
    return new (gc, vtable->traits()->totalSize()) ArrayObject(vtable, delegate, values, count);
}

// ---- Tracing and size ----

bool ArrayObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = ScriptInstance::traceExact(gc, cursor);
    // The list's block traces its slots itself, in slices.
    if (cursor == 0)
        m_dense.traceExact(gc);
    return more;
}

size_t ArrayObject::memorySize() const {
    if (m_constructed == 0)
        return 0;
    return ScriptInstance::memorySize() + TXgc::GCBase::itemSize(m_dense.data());
}

void ArrayObject::reportReferences(ObjectReferenceVisitor& visitor) const {
    if (m_constructed != 0)
        ScriptInstance::reportReferences(visitor);
}

// ---- Names ----

TaggedValue ArrayObject::indexName(uint32_t index) const {
    if (index < String::kSmallIndexLimit)
        return integerValue(int32_t(index));
    return stringValue(core()->internUnsignedText(index));
}

bool ArrayObject::keyIsIndex(TaggedValue key, uint32_t& index) {
    if (isIntegerValue(key)) {
        // Normalised keys are never negative integers.
        index = uint32_t(integerOf(key));
        return true;
    }
    return isStringValue(key) && stringOf(key)->parseIndex(index);
}

bool ArrayObject::isLengthKey(TaggedValue key) const {
    return key == stringValue(core()->constant(kStrLength));
}

// ---- By name ----

uint32_t ArrayObject::lengthOfValue(TaggedValue value) const {
    // Any integer of 32 bits is taken as its bits (-1 is 2^32 - 1); a
    // number beyond them or a fraction would wrap to an unrelated length
    // (4294967296 to 0, emptying the array), so it is refused as the length
    // setter refuses it.
    const double number = core()->valueToNumber(value);
    if (number >= -2147483648.0 && number <= 4294967295.0 && number == double(int64_t(number)))
        return uint32_t(int64_t(number));
    toplevel()->throwRangeError(kErrorInvalidArrayLength, core()->numberToText(number));
}

TaggedValue ArrayObject::getNamedProperty(TaggedValue name) const {
    const TaggedValue key = normalizePropertyName(core(), name);
    uint32_t index;
    if (keyIsIndex(key, index)) {
        if (isDenseIndex(index)) {
            const TaggedValue value = denseSlot(index);
            if (value != kArrayHole)
                return value;
        }
    } else if (m_denseBase >= kSparse && isLengthKey(key)) {
        return core()->uintToValue(m_length);
    }
    return ScriptInstance::getNamedProperty(key);
}

bool ArrayObject::findOwnDynamicProperty(TaggedValue name, TaggedValue* value) const {
    uint32_t index;
    if (keyIsIndex(name, index)) {
        if (isDenseIndex(index) && denseSlot(index) != kArrayHole) {
            *value = denseSlot(index);
            return true;
        }
    } else if (m_denseBase >= kSparse && isLengthKey(name)) {
        *value = core()->uintToValue(m_length);
        return true;
    }
    return ScriptInstance::findOwnDynamicProperty(name, value);
}

void ArrayObject::setNamedProperty(TaggedValue name, TaggedValue value) {
    if (m_denseBase == kSealed) {
        ScriptInstance::setNamedProperty(name, value);
        return;
    }
    const TaggedValue key = normalizePropertyName(core(), name);
    uint32_t index;
    if (keyIsIndex(key, index)) {
        setIndexedProperty(index, value);
    } else if (isLengthKey(key)) {
        setLength(lengthOfValue(value));
    } else {
        ScriptInstance::setNamedProperty(key, value);
    }
}

bool ArrayObject::deleteNamedProperty(TaggedValue name) {
    const TaggedValue key = normalizePropertyName(core(), name);
    uint32_t index;
    if (keyIsIndex(key, index))
        return deleteIndexedProperty(index);
    return ScriptInstance::deleteNamedProperty(key);
}

bool ArrayObject::hasNamedProperty(TaggedValue name) const {
    const TaggedValue key = normalizePropertyName(core(), name);
    uint32_t index;
    if (keyIsIndex(key, index))
        return hasIndexedProperty(index);
    return ScriptInstance::hasNamedProperty(key);
}

bool ArrayObject::isNamedPropertyEnumerable(TaggedValue name) const {
    const TaggedValue key = normalizePropertyName(core(), name);
    uint32_t index;
    if (keyIsIndex(key, index))
        return hasIndexedProperty(index);
    return ScriptInstance::isNamedPropertyEnumerable(key);
}

// ---- By index (stores: ArrayObjectStorage.cpp) ----
// Outside the dense part the base answers by the index name; its own index
// operations would come back here through the name operations for indexes
// from 2^28 on.

TaggedValue ArrayObject::getIndexedProperty(uint32_t index) const {
    if (isDenseIndex(index)) {
        const TaggedValue value = denseSlot(index);
        if (value != kArrayHole)
            return value;
    }
    return ScriptInstance::getNamedProperty(indexName(index));
}

bool ArrayObject::deleteIndexedProperty(uint32_t index) {
    if (!isDenseIndex(index))
        return ScriptInstance::deleteNamedProperty(indexName(index));
    removeDenseSlot(index - uint32_t(m_denseBase));
    return true;
}

bool ArrayObject::hasIndexedProperty(uint32_t index) const {
    if (isDenseIndex(index))
        return denseSlot(index) != kArrayHole;
    return ScriptInstance::hasNamedProperty(indexName(index));
}

// ---- Enumeration ----
// Positions 1 .. count are the dense slots. The dynamic table's positions
// follow from a fixed start above every position a dense part can have,
// not from its count: a dense part that shrinks or empties during a walk
// (deleting its last element, pop, shift, a shorter length) then moves no
// named property past the walk.

namespace {

constexpr uint32_t kTablePositionBase = TXgc::ListSupport::kMaxLength;
// Positions travel through the for-in operations as non-negative int32s.
static_assert(uint64_t(kTablePositionBase) + ValueHashtable::kMaxSlots < 0x80000000u);

// The dynamic table's index at an enumeration position; 0 (no pair) for a
// dense position.
uint32_t tableIndexAt(uint32_t position) {
    return position > kTablePositionBase ? position - kTablePositionBase : 0;
}

}  // namespace

uint32_t ArrayObject::nextNameIndex(uint32_t index) {
    if (index < kTablePositionBase) {
        for (uint32_t position = index; position < m_dense.length(); position++) {
            if (m_dense.get(position) != kArrayHole)
                return position + 1;
        }
    }
    const uint32_t next = ScriptInstance::nextNameIndex(tableIndexAt(index));
    return next != 0 ? kTablePositionBase + next : 0;
}

TaggedValue ArrayObject::nextName(uint32_t index) {
    if (index == 0 || index > m_dense.length())
        return ScriptInstance::nextName(tableIndexAt(index));
    return core()->uintToValue(uint32_t(m_denseBase) + index - 1);
}

TaggedValue ArrayObject::nextValue(uint32_t index) {
    if (index == 0 || index > m_dense.length())
        return ScriptInstance::nextValue(tableIndexAt(index));
    const TaggedValue value = m_dense.get(index - 1);
    return value != kArrayHole ? value : kUndefinedValue;
}

// ---- Length ----

uint32_t ArrayObject::getLengthValue() {
    if (traits()->builtinType() == kBuiltinArray)
        return getLength();
    return ScriptInstance::getLengthValue();
}

void ArrayObject::setLengthValue(uint32_t length) {
    if (traits()->builtinType() == kBuiltinArray)
        setLength(length);
    else
        ScriptInstance::setLengthValue(length);
}

// ---- Text ----

void ArrayObject::formatForDebugger(TextWriter& writer) const {
    writer.writeCString("[]@");
    writer.writeHex(toValue());
}

// ---- Natives ----

TaggedValue ArrayObject::get_length() {
    return core()->uintToValue(getLength());
}

void ArrayObject::set_length(TaggedValue newLength) {
    const double number = core()->valueToNumber(newLength);
    if (isNumberValue(newLength) && number >= 0 && number <= 4294967295.0 &&
        number == double(int64_t(number))) {
        setLength(uint32_t(int64_t(number)));
        return;
    }
    if (toplevel()->bugzilla(661330))
        toplevel()->throwRangeError(kErrorInvalidArrayLength, core()->valueToString(newLength));
    setLength(uint32_t(core()->valueToInt32(newLength)));
}

TaggedValue ArrayObject::AS3_pop() {
    return pop();
}

uint32_t ArrayObject::AS3_push(TaggedValue* rest, uint32_t restCount) {
    return push(rest, restCount);
}

uint32_t ArrayObject::AS3_unshift(TaggedValue* rest, uint32_t restCount) {
    return unshift(rest, restCount);
}

}  // namespace Nerith
