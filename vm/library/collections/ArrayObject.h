// ArrayObject: an instance of the script class Array (or of a class derived
// from it). Its elements live in one of two places:
//
//   dense    a list of tagged values covering the indexes denseBase ..
//            denseBase + count - 1; the word 0 in a slot is a missing
//            element (a hole). Reads and writes inside it touch no table.
//   sparse   once the array has become too sparse (denseBase -1), every
//            element is a dynamic property keyed by its index name: the
//            integer value below 2^28, the interned decimal text above.
//
// Density rule: a dense part of n slots with u present is allowed while
// n <= 32, or n <= 4u + 4 and n < 2^31 (u counts the element being
// stored). An operation that would grow the dense part past it converts
// the array to sparse first; an array never returns to dense. A delete
// only leaves a hole and checks nothing: moving the elements that are
// left would hide them from a walk that deletes as it goes, so the rule
// is checked where the dense part next grows.
//
// A type that is not dynamic (a sealed class derived from Array) has
// denseBase -2: it holds no elements, every element store raises
// ReferenceError 1056 and setLength does nothing. Code without the
// sealed-array fix makes such classes' instances LegacySealedArrayObjects
// instead.
//
// A name is an array index when it is an integer value or the canonical
// decimal text of an index (String::parseIndex); 4294967295 is a name but
// no index, so storing it never changes the length.
//
// Files: ArrayObject.cpp (life, tracing, the property protocol,
// enumeration), ArrayObjectStorage.cpp (element stores, the density rule,
// length, push, pop, unshift), ArrayObjectFastPaths.cpp (the bulk paths of
// the Array natives).
#pragma once

#include <cstdint>
#include <vector>

#include "vm/library/collections/ArrayElementList.h"
#include "vm/objects/ScriptInstance.h"

namespace Nerith {

class ArrayObject : public ScriptInstance {
public:
    // denseBase of an array whose elements are all in its dynamic table.
    static constexpr int32_t kSparse = -1;
    // denseBase of an array whose type is not dynamic.
    static constexpr int32_t kSealed = -2;

    // ---- Construction ----
    // An empty array with room for `capacity` elements (at least 4).
    ArrayObject(DispatchTable* vtable, ScriptInstance* delegate, uint32_t capacity);
    // An array holding copies of the `count` values, in order.
    ArrayObject(DispatchTable* vtable, ScriptInstance* delegate, const TaggedValue* values, uint32_t count);
    ~ArrayObject() override;

    // The same, sized by the type of `vtable`.
    static ArrayObject* create(DispatchTable* vtable, ScriptInstance* delegate, uint32_t capacity);
    // createFromValues for an array with `names` dynamic properties of its
    // own (a match's index and input), the pairs of `namePairs` stored as
    // an object literal's are (ValueHashtable::putLiteral): interned names,
    // none an index or "length". Its table is made for them, inside the
    // array when `room` (TableRoom(sizeof(ArrayObject), type of vtable,
    // names), which the caller may keep) has slots.
    static ArrayObject* createWithNames(DispatchTable* vtable, ScriptInstance* delegate,
                                        const TaggedValue* values, uint32_t count, const TableRoom& room,
                                        const TaggedValue* namePairs, uint32_t names);
    static ArrayObject* createFromValues(DispatchTable* vtable, ScriptInstance* delegate,
                                         const TaggedValue* values, uint32_t count);

    // ---- Storage, as it stands ----
    int32_t denseBase() const { return m_denseBase; }
    uint32_t denseCount() const { return m_dense.length(); }
    uint32_t presentCount() const { return m_presentCount; }
    bool isSparse() const { return m_denseBase < 0; }
    // The density rule for a dense part of n slots with u present.
    static bool isDenseEnough(uint64_t n, uint64_t u) {
        return n <= 32 || (n <= 4 * u + 4 && n < 0x80000000u);
    }

    // The indexes in [from, to) at which this array itself holds an
    // element, ascending. The generic algorithms walk these over a sparse
    // array instead of every index up to its length, which may be 2^32 - 1.
    void presentIndexes(uint32_t from, uint32_t to, std::vector<uint32_t>& out) const;

    // ---- Elements ----
    // Append the values; the result is the new length. Both raise
    // RangeError 2108 before changing anything when the new length would
    // pass 2^32 - 1.
    uint32_t push(const TaggedValue* values, uint32_t count);
    // Removes the last element (undefined when missing or the array is
    // empty).
    TaggedValue pop();
    // Inserts the values at index 0; the result is the new length.
    uint32_t unshift(const TaggedValue* values, uint32_t count);

    // ---- Length ----
    uint32_t getLength() const { return m_length; }
    // Cuts the elements at and beyond the new length, or pads the dense
    // part with holes (converting to sparse when that breaks the rule).
    virtual void setLength(uint32_t newLength);

    // ---- Fast paths of the Array natives ----
    // Each declines (false, or null) where the generic algorithm must run.
    // Appends the dense elements of `source`, holes kept as holes.
    bool tryConcat(ArrayObject* source);
    // Reverses a dense part that ends at the length.
    bool tryReverse();
    // Removes the first element into `result`.
    bool tryShift(TaggedValue& result);
    // Replaces deleteCount elements at insertPoint by insertCount elements of
    // `arguments` from `argumentsOffset` on, inside the dense part; the
    // result is a new Array of the deleted elements.
    virtual ArrayObject* trySplice(uint32_t insertPoint, uint32_t insertCount, uint32_t deleteCount,
                                   ArrayObject* arguments, uint32_t argumentsOffset);
    // Inserts the elements of `arguments` at the front.
    bool tryUnshift(ArrayObject* arguments);

    // ---- ScriptInstance operations ----
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;
    size_t memorySize() const override;
    void reportReferences(ObjectReferenceVisitor& visitor) const override;
    TaggedValue getNamedProperty(TaggedValue name) const override;
    void setNamedProperty(TaggedValue name, TaggedValue value) override;
    bool deleteNamedProperty(TaggedValue name) override;
    bool hasNamedProperty(TaggedValue name) const override;
    bool isNamedPropertyEnumerable(TaggedValue name) const override;
    TaggedValue getIndexedProperty(uint32_t index) const override;
    void setIndexedProperty(uint32_t index, TaggedValue value) override;
    bool deleteIndexedProperty(uint32_t index) override;
    bool hasIndexedProperty(uint32_t index) const override;
    // Present dense elements first (names are their indexes as numbers),
    // then the dynamic table's properties, at positions that do not depend
    // on the dense part's size.
    TaggedValue nextName(uint32_t index) override;
    TaggedValue nextValue(uint32_t index) override;
    uint32_t nextNameIndex(uint32_t index) override;
    ArrayObject* asArrayObject() override { return this; }
    // For Array itself the length field; for a derived class the property
    // "length", so that an override is honoured.
    uint32_t getLengthValue() override;
    void setLengthValue(uint32_t length) override;
    // "[]@" and the value in hexadecimal.
    void formatForDebugger(TextWriter& writer) const override;
    bool findOwnDynamicProperty(TaggedValue name, TaggedValue* value) const override;

    // ---- Natives ----
    // The length as a uint value.
    TaggedValue get_length();
    // A length that is no uint raises RangeError 2108 where the running
    // code has the fix of bug 661330 (every level but the first), else it
    // is wrapped to uint.
    void set_length(TaggedValue newLength);
    TaggedValue AS3_pop();
    uint32_t AS3_push(TaggedValue* rest, uint32_t restCount);
    uint32_t AS3_unshift(TaggedValue* rest, uint32_t restCount);

protected:
    // The dense slot of `index`, or none.
    bool isDenseIndex(uint32_t index) const {
        return m_denseBase >= 0 && index - uint32_t(m_denseBase) < m_dense.length();
    }
    TaggedValue denseSlot(uint32_t index) const { return m_dense.get(index - uint32_t(m_denseBase)); }
    // The key of an index in the dynamic table.
    TaggedValue indexName(uint32_t index) const;
    // Whether a normalised property key names an array index.
    static bool keyIsIndex(TaggedValue key, uint32_t& index);
    // visit(key, index) for every key of the dynamic table that names an
    // index, enumerable or not; `visit` may remove the key it is given.
    template <class Visit>
    void forEachSparseIndex(Visit&& visit) const;
    bool isLengthKey(TaggedValue key) const;
    // A value stored under the name "length" as a length; RangeError 2108
    // for a number that is no integer of 32 bits.
    uint32_t lengthOfValue(TaggedValue value) const;

    // Moves every present dense element into the dynamic table; the array
    // is sparse from then on.
    void convertToSparse();
    // Stores under the index name in the dynamic table (the array is sparse
    // or is becoming so), growing the length unless the index is 2^32 - 1.
    void storeSparse(uint32_t index, TaggedValue value);
    // Deletes the element at dense position `position`, leaving a hole.
    void removeDenseSlot(uint32_t position);
    // The dense slots that hold an element.
    uint32_t countPresent() const;
    // Removes every index key at or above `newLength` from the dynamic
    // table.
    void removeSparseIndexesFrom(uint32_t newLength);
    // RangeError 2108 when `count` more elements would take the length past
    // 2^32 - 1.
    void checkGrowth(uint32_t count) const;
    // Stores each value at the next index, one by one.
    void pushEach(const TaggedValue* values, uint32_t count);

    // Set last by the constructors: until then the array reports no size
    // and no references.
    uint8_t m_constructed = 0;
    ArrayElementList m_dense;
    int32_t m_denseBase = 0;
    uint32_t m_presentCount = 0;
    uint32_t m_length = 0;
};

}  // namespace Nerith
