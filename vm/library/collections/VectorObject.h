// The vector objects: instances of Vector.<int>, Vector.<uint>,
// Vector.<Number> and Vector.<*> (with every Vector.<T> of a class T). The
// elements are stored contiguously without holes, as raw machine values for
// the three number kinds and as tagged values for the others; a value is
// converted to the element kind as it enters (ToInt32, ToUint32, ToNumber,
// coercion to the element type).
//
// One template serves the four kinds; they differ only in their element
// storage, the conversion, and what pop and shift answer for an empty
// vector.
//
// Names as indexes (classifyVectorName): an integer value or the decimal
// text of an index is an index; any other text that starts with a digit or
// "-" and reads as a number that is no index (1.5, -1, 2^32) is an invalid
// index; everything else is an ordinary name. A vector has no dynamic
// properties: reading an ordinary name looks along its prototypes only.
#pragma once

#include <cstdint>

#include "memory/DataList.h"
#include "memory/RCMember.h"
#include "vm/library/collections/ArrayElementList.h"
#include "vm/objects/ScriptInstance.h"

namespace Nerith {

class ClassClosure;
class TypedVectorClass;

// The longest vector: beyond it a length raises Error 1000 (its element
// block could not be made) instead of stopping the process.
constexpr uint32_t kMaxVectorLength = (1u << 27) - 1;

// ---- The element kinds ----
// The three number kinds store raw machine values; pop and shift answer the
// element itself, and 0 for an empty vector.
template <class T>
struct NumberVectorKind {
    using Element = T;
    using List = TXgc::DataList<T>;
    static Element popped(AvmCore*, Element element) { return element; }
    static constexpr Element kEmptyPop = 0;
};
struct IntVectorKind : NumberVectorKind<int32_t> {
    static Element convert(TypedVectorClass* cls, TaggedValue value);
    static TaggedValue box(AvmCore* core, Element element);
};
struct UIntVectorKind : NumberVectorKind<uint32_t> {
    static Element convert(TypedVectorClass* cls, TaggedValue value);
    static TaggedValue box(AvmCore* core, Element element);
};
struct DoubleVectorKind : NumberVectorKind<double> {
    static Element convert(TypedVectorClass* cls, TaggedValue value);
    static TaggedValue box(AvmCore* core, Element element);
};
// Tagged values; the list's empty word (0) reads as null, the value of a
// new element. Pop and shift answer undefined for an empty vector.
struct ObjectVectorKind {
    using Element = TaggedValue;
    using List = ArrayElementList;
    static Element convert(TypedVectorClass* cls, TaggedValue value);
    static TaggedValue box(AvmCore*, Element element) {
        return element == kArrayHole ? kNullObjectValue : element;
    }
    static Element popped(AvmCore* core, Element element) { return box(core, element); }
    static constexpr Element kEmptyPop = kUndefinedValue;
};

// What a name is to a vector.
enum class VectorName : uint8_t { Index, InvalidIndex, NegativeIndex, Ordinary };
VectorName classifyVectorName(AvmCore* core, TaggedValue name, uint32_t& index);

template <class Kind>
class VectorObject : public ScriptInstance {
public:
    using Element = typename Kind::Element;

    VectorObject(DispatchTable* vtable, ScriptInstance* delegate);
    ~VectorObject() override;

    // ---- Storage ----
    TypedVectorClass* vectorClass() const;
    void setVectorClass(TypedVectorClass* cls);
    uint32_t getLength() const { return m_elements.length(); }
    // RangeError 1126 on a fixed vector, Error 1000 past kMaxVectorLength;
    // new elements take the default value.
    void setLength(uint32_t newLength);
    bool isFixed() const { return m_fixed != 0; }
    void setFixed(bool fixed) { m_fixed = fixed ? 1 : 0; }
    Element elementAt(uint32_t index) const { return m_elements.get(index); }
    // RangeError 1125 unless index < length (or = length on a vector that
    // may grow, which appends).
    void storeElement(uint32_t index, Element element);
    // The element as a value (RangeError 1125 past the end).
    TaggedValue valueAt(uint32_t index) const;

    // ---- ScriptInstance operations ----
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;
    size_t memorySize() const override;
    TaggedValue getNamedProperty(TaggedValue name) const override;
    void setNamedProperty(TaggedValue name, TaggedValue value) override;
    bool hasNamedProperty(TaggedValue name) const override;
    TaggedValue getIndexedProperty(uint32_t index) const override;
    void setIndexedProperty(uint32_t index, TaggedValue value) override;
    bool hasIndexedProperty(uint32_t index) const override;
    TaggedValue nextName(uint32_t index) override;
    TaggedValue nextValue(uint32_t index) override;
    uint32_t nextNameIndex(uint32_t index) override;

    // ---- Natives ----
    ScriptInstance* newThisType();
    uint32_t get_length();
    void set_length(uint32_t value);
    bool get_fixed();
    void set_fixed(bool f);
    uint32_t AS3_push(TaggedValue* rest, uint32_t restCount);
    uint32_t AS3_unshift(TaggedValue* rest, uint32_t restCount);
    void _reverse();
    void _spliceHelper(uint32_t insertPoint, uint32_t insertCount, uint32_t deleteCount, TaggedValue args,
                       uint32_t offset);
    TaggedValue _filter(ScriptInstance* callback, TaggedValue thisObject);
    TaggedValue _map(ScriptInstance* callback, TaggedValue thisObject);
    // The removed element; the kind's answer for an empty vector.
    Element AS3_pop();
    Element AS3_shift();

private:
    // pop and shift without their answer for an empty vector.
    bool removeLast(Element& element);
    bool removeFirst(Element& element);
    [[noreturn]] void throwOutOfRange(String* index) const;
    void checkNotFixed() const;
    void checkLength(uint64_t length) const;
    // Inserts `count` values at `at`, each converted first: a conversion
    // that fails changes nothing.
    void insertConverted(uint32_t at, const TaggedValue* values, uint32_t count);

    TXgc::RCMember<ScriptInstance> m_vectorClass;
    uint8_t m_fixed = 0;
    uint8_t m_constructed = 0;
    typename Kind::List m_elements;
};

extern template class VectorObject<IntVectorKind>;
extern template class VectorObject<UIntVectorKind>;
extern template class VectorObject<DoubleVectorKind>;
extern template class VectorObject<ObjectVectorKind>;

class IntVectorObject final : public VectorObject<IntVectorKind> {
public:
    using VectorObject::VectorObject;
};

class UIntVectorObject final : public VectorObject<UIntVectorKind> {
public:
    using VectorObject::VectorObject;
};

class DoubleVectorObject final : public VectorObject<DoubleVectorKind> {
public:
    using VectorObject::VectorObject;
};

class ObjectVectorObject final : public VectorObject<ObjectVectorKind> {
public:
    using VectorObject::VectorObject;
};

}  // namespace Nerith
