#include "vm/library/collections/VectorObject.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "memory/GCBase.h"
#include "memory/TaggedValueList.h"
#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/collections/ListCompatibilityFlags.h"
#include "vm/library/collections/VectorClass.h"
#include "vm/strings/VmString.h"
#include "vm/types/Traits.h"

namespace Nerith {

// ---- Element kinds ----

int32_t IntVectorKind::convert(TypedVectorClass* cls, TaggedValue value) {
    return isIntegerValue(value) ? integerOf(value) : cls->core()->valueToInt32(value);
}
TaggedValue IntVectorKind::box(AvmCore* core, int32_t element) {
    return core->intToValue(element);
}
uint32_t UIntVectorKind::convert(TypedVectorClass* cls, TaggedValue value) {
    return uint32_t(isIntegerValue(value) ? integerOf(value) : cls->core()->valueToInt32(value));
}
TaggedValue UIntVectorKind::box(AvmCore* core, uint32_t element) {
    return core->uintToValue(element);
}
double DoubleVectorKind::convert(TypedVectorClass* cls, TaggedValue value) {
    return isIntegerValue(value) ? integerOf(value) : cls->core()->valueToNumber(value);
}
TaggedValue DoubleVectorKind::box(AvmCore* core, double element) {
    return core->doubleToValue(element);
}
TaggedValue ObjectVectorKind::convert(TypedVectorClass* cls, TaggedValue value) {
    return cls->coerceElement(value);
}

// ---- Names ----

VectorName classifyVectorName(AvmCore* core, TaggedValue name, uint32_t& index) {
    if (isIntegerValue(name)) {
        if (integerOf(name) < 0)
            return VectorName::NegativeIndex;
        index = uint32_t(integerOf(name));
        return VectorName::Index;
    }
    double number;
    bool negativeText = false;
    if (isStringValue(name)) {
        String* text = stringOf(name);
        if (text->parseIndex(index))
            return VectorName::Index;
        if (text->length() == 0)
            return VectorName::Ordinary;
        const char16_t first = text->charAt(0);
        if (first != '-' && (first < '0' || first > '9'))
            return VectorName::Ordinary;
        negativeText = first == '-';
        number = core->valueToNumber(name);
    } else if (isDoubleValue(name)) {
        number = doubleOf(name);
        negativeText = std::signbit(number);
    } else {
        return VectorName::Ordinary;
    }
    if (std::isnan(number))
        return VectorName::Ordinary;
    if (number < 0 || negativeText)
        return VectorName::NegativeIndex;
    if (number != std::floor(number) || number > 2147483647.0)
        return VectorName::InvalidIndex;
    index = uint32_t(number);
    return VectorName::Index;
}

// ---- Construction ----

template <class Kind>
VectorObject<Kind>::VectorObject(DispatchTable* vtable, ScriptInstance* delegate)
    : ScriptInstance(vtable, delegate), m_elements(TXgc::GCBase::gcOf(vtable), 4) {
    m_constructed = 1;
}

template <class Kind>
VectorObject<Kind>::~VectorObject() {
    if constexpr (std::is_same_v<Kind, ObjectVectorKind>)
        m_elements.releaseFromDyingOwner(TXgc::GCBase::referentsMayBeFinalized(this));
}

template <class Kind>
TypedVectorClass* VectorObject<Kind>::vectorClass() const {
    return static_cast<TypedVectorClass*>(static_cast<ClassClosure*>(m_vectorClass.value()));
}

template <class Kind>
void VectorObject<Kind>::setVectorClass(TypedVectorClass* cls) {
    m_vectorClass.set(this, cls);
}

template <class Kind>
bool VectorObject<Kind>::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = ScriptInstance::traceExact(gc, cursor);
    if (cursor == 0) {
        gc->markReachable(m_vectorClass.value());
        // The number kinds' blocks are outside the collected heap.
        if constexpr (std::is_same_v<Kind, ObjectVectorKind>)
            m_elements.traceExact(gc);
    }
    return more;
}

template <class Kind>
size_t VectorObject<Kind>::memorySize() const {
    if (m_constructed == 0)
        return 0;
    if constexpr (std::is_same_v<Kind, ObjectVectorKind>)
        return ScriptInstance::memorySize() + TXgc::GCBase::itemSize(m_elements.data());
    else
        return ScriptInstance::memorySize() + TXgc::ListBlockMemory::untracedUsableSize(m_elements.data());
}

// ---- Storage ----

template <class Kind>
void VectorObject<Kind>::throwOutOfRange(String* index) const {
    toplevel()->throwRangeError(kErrorIndexOutOfRange, index, core()->unsignedToText(getLength()));
}

template <class Kind>
void VectorObject<Kind>::checkNotFixed() const {
    if (isFixed())
        toplevel()->throwRangeError(kErrorFixedVectorLengthChange);
}

template <class Kind>
void VectorObject<Kind>::checkLength(uint64_t length) const {
    if (length > kMaxVectorLength)
        toplevel()->throwError(kErrorOutOfMemory);
}

template <class Kind>
void VectorObject<Kind>::setLength(uint32_t newLength) {
    checkNotFixed();
    checkLength(newLength);
    m_elements.setLength(newLength);
}

template <class Kind>
void VectorObject<Kind>::storeElement(uint32_t index, Element element) {
    const uint32_t length = getLength();
    if (index < length || (index == length && !isFixed())) {
        if (index == length)
            checkLength(uint64_t(length) + 1);
        m_elements.set(index, element);
        return;
    }
    throwOutOfRange(core()->unsignedToText(index));
}

template <class Kind>
TaggedValue VectorObject<Kind>::valueAt(uint32_t index) const {
    if (index >= getLength())
        throwOutOfRange(core()->unsignedToText(index));
    return Kind::box(core(), m_elements.get(index));
}

// ---- The property protocol ----

template <class Kind>
TaggedValue VectorObject<Kind>::getIndexedProperty(uint32_t index) const {
    return valueAt(index);
}

template <class Kind>
void VectorObject<Kind>::setIndexedProperty(uint32_t index, TaggedValue value) {
    // Converted first, so that the conversion's effects happen even when
    // the store then fails.
    storeElement(index, Kind::convert(vectorClass(), value));
}

template <class Kind>
bool VectorObject<Kind>::hasIndexedProperty(uint32_t index) const {
    return index < getLength();
}

template <class Kind>
TaggedValue VectorObject<Kind>::getNamedProperty(TaggedValue name) const {
    uint32_t index = 0;
    const VectorName kind = classifyVectorName(core(), name, index);
    if (kind == VectorName::Index)
        return getIndexedProperty(index);
    const bool rangeErrors = (core()->currentCompatibilityFlags() & kCompatVectorIndexRangeError) != 0;
    if (kind != VectorName::Ordinary) {
        if (rangeErrors)
            throwOutOfRange(core()->valueToString(name));
        if (kind == VectorName::InvalidIndex)
            toplevel()->throwReferenceErrorString(kErrorPropertyNotFound, core()->valueToString(name),
                                                  traits());
    }
    const TaggedValue key = normalizePropertyName(core(), name);
    for (ScriptInstance* holder = delegate(); holder != nullptr; holder = holder->delegate()) {
        TaggedValue found;
        if (holder->findOwnDynamicProperty(key, &found))
            return found;
    }
    toplevel()->throwReferenceErrorString(kErrorPropertyNotFound, core()->valueToString(name), traits());
}

template <class Kind>
void VectorObject<Kind>::setNamedProperty(TaggedValue name, TaggedValue value) {
    uint32_t index = 0;
    const VectorName kind = classifyVectorName(core(), name, index);
    if (kind == VectorName::Index) {
        setIndexedProperty(index, value);
        return;
    }
    if (kind != VectorName::Ordinary &&
        (core()->currentCompatibilityFlags() & kCompatVectorIndexRangeError) != 0)
        throwOutOfRange(core()->valueToString(name));
    toplevel()->throwReferenceErrorString(kErrorCannotCreateProperty, core()->valueToString(name), traits());
}

template <class Kind>
bool VectorObject<Kind>::hasNamedProperty(TaggedValue name) const {
    uint32_t index = 0;
    const VectorName kind = classifyVectorName(core(), name, index);
    if (kind == VectorName::Index)
        return index < getLength();
    const bool rangeErrors = (core()->currentCompatibilityFlags() & kCompatVectorIndexRangeError) != 0;
    if (kind == VectorName::InvalidIndex || (kind == VectorName::NegativeIndex && rangeErrors))
        return false;
    return ScriptInstance::hasNamedProperty(name);
}

template <class Kind>
uint32_t VectorObject<Kind>::nextNameIndex(uint32_t index) {
    return index < getLength() ? index + 1 : 0;
}

template <class Kind>
TaggedValue VectorObject<Kind>::nextName(uint32_t index) {
    if (index == 0 || index > getLength())
        return kNullStringValue;
    return core()->uintToValue(index - 1);
}

template <class Kind>
TaggedValue VectorObject<Kind>::nextValue(uint32_t index) {
    if (index == 0 || index > getLength())
        return kUndefinedValue;
    return valueAt(index - 1);
}

// ---- Natives ----

template <class Kind>
ScriptInstance* VectorObject<Kind>::newThisType() {
    return vectorClass()->newVector(0, false);
}

template <class Kind>
uint32_t VectorObject<Kind>::get_length() {
    return getLength();
}

template <class Kind>
void VectorObject<Kind>::set_length(uint32_t value) {
    setLength(value);
}

template <class Kind>
bool VectorObject<Kind>::get_fixed() {
    return isFixed();
}

template <class Kind>
void VectorObject<Kind>::set_fixed(bool f) {
    setFixed(f);
}

template <class Kind>
void VectorObject<Kind>::insertConverted(uint32_t at, const TaggedValue* values, uint32_t count) {
    checkLength(uint64_t(getLength()) + count);
    // Every value is converted before the vector changes, so a conversion
    // that throws leaves it as it was.
    typename Kind::List converted(gc(), count);
    for (uint32_t i = 0; i < count; i++)
        converted.add(Kind::convert(vectorClass(), values[i]));
    m_elements.splice(at, count, 0, converted, 0);
}

template <class Kind>
uint32_t VectorObject<Kind>::AS3_push(TaggedValue* rest, uint32_t restCount) {
    checkNotFixed();
    insertConverted(getLength(), rest, restCount);
    return getLength();
}

template <class Kind>
uint32_t VectorObject<Kind>::AS3_unshift(TaggedValue* rest, uint32_t restCount) {
    checkNotFixed();
    insertConverted(0, rest, restCount);
    return getLength();
}

template <class Kind>
bool VectorObject<Kind>::removeLast(Element& element) {
    checkNotFixed();
    if (getLength() == 0)
        return false;
    element = m_elements.removeLast();
    return true;
}

template <class Kind>
bool VectorObject<Kind>::removeFirst(Element& element) {
    checkNotFixed();
    if (getLength() == 0)
        return false;
    element = m_elements.removeAt(0);
    return true;
}

template <class Kind>
void VectorObject<Kind>::_reverse() {
    m_elements.reverse();
}

// The script side computes the range, but the range is checked here again:
// nothing a script passes may reach past the elements or change the length
// of a fixed vector.
template <class Kind>
void VectorObject<Kind>::_spliceHelper(uint32_t insertPoint, uint32_t insertCount, uint32_t deleteCount,
                                       TaggedValue args, uint32_t offset) {
    const uint32_t length = getLength();
    if (insertPoint > length)
        throwOutOfRange(core()->unsignedToText(insertPoint));
    if (deleteCount > length - insertPoint)
        throwOutOfRange(core()->numberToText(double(insertPoint) + deleteCount));
    ScriptInstance* source = isObjectValue(args) ? scriptObjectOf(args) : nullptr;
    if (source == nullptr)
        insertCount = 0;
    if (insertCount != deleteCount)
        checkNotFixed();
    checkLength(uint64_t(length) - deleteCount + insertCount);

    typename Kind::List inserted(gc(), insertCount);
    if (source != nullptr && source->dispatchTable() == dispatchTable()) {
        auto* same = static_cast<VectorObject*>(source);
        if (uint64_t(offset) + insertCount > same->getLength())
            same->throwOutOfRange(core()->numberToText(double(offset) + insertCount));
        inserted.splice(0, insertCount, 0, same->m_elements, offset);
    } else {
        for (uint32_t i = 0; i < insertCount; i++)
            inserted.add(Kind::convert(vectorClass(), source->getIndexedProperty(offset + i)));
    }
    m_elements.splice(insertPoint, insertCount, deleteCount, inserted, 0);
}

template <class Kind>
TaggedValue VectorObject<Kind>::_filter(ScriptInstance* callback, TaggedValue thisObject) {
    auto* result = static_cast<VectorObject*>(vectorClass()->newVector(0, false));
    if (callback == nullptr)
        return result->toValue();
    const uint32_t length = getLength();
    for (uint32_t i = 0; i < length; i++) {
        const TaggedValue element = getIndexedProperty(i);
        TaggedValue argv[4] = {thisObject, element, core()->uintToValue(i), toValue()};
        if (callback->call(3, argv) == kTrueValue)
            result->storeElement(result->getLength(), Kind::convert(vectorClass(), element));
    }
    return result->toValue();
}

template <class Kind>
TaggedValue VectorObject<Kind>::_map(ScriptInstance* callback, TaggedValue thisObject) {
    const uint32_t length = getLength();
    auto* result = static_cast<VectorObject*>(vectorClass()->newVector(length, false));
    if (callback == nullptr)
        return result->toValue();
    for (uint32_t i = 0; i < length; i++) {
        const TaggedValue element = getIndexedProperty(i);
        TaggedValue argv[4] = {thisObject, element, core()->uintToValue(i), toValue()};
        result->setIndexedProperty(i, callback->call(3, argv));
    }
    return result->toValue();
}

template <class Kind>
typename Kind::Element VectorObject<Kind>::AS3_pop() {
    Element element = Kind::kEmptyPop;
    return removeLast(element) ? Kind::popped(core(), element) : Kind::kEmptyPop;
}

template <class Kind>
typename Kind::Element VectorObject<Kind>::AS3_shift() {
    Element element = Kind::kEmptyPop;
    return removeFirst(element) ? Kind::popped(core(), element) : Kind::kEmptyPop;
}

template class VectorObject<IntVectorKind>;
template class VectorObject<UIntVectorKind>;
template class VectorObject<DoubleVectorKind>;
template class VectorObject<ObjectVectorKind>;

}  // namespace Nerith
