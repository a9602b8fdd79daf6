// Arrays: the bulk paths of the Array natives. Each works on whole runs of
// dense slots and declines where the generic, element-by-element algorithm
// must run instead (sparse arrays, a length property that a derived class
// overrides, slots outside the dense part).
#include <algorithm>

#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"

namespace Nerith {

bool ArrayObject::tryConcat(ArrayObject* source) {
    if (isSparse() || source->isSparse())
        return false;
    if (m_length != getLengthValue() || source->m_length != source->getLengthValue())
        return false;
    const uint64_t newLength = uint64_t(m_length) + source->m_length;
    const uint64_t present = uint64_t(m_presentCount) + source->m_presentCount;
    if (newLength > 0xFFFFFFFFu || !isDenseEnough(newLength, present)) {
        convertToSparse();
        return false;
    }
    // Read before anything changes: the source may be this array.
    const uint32_t sourceCount = source->m_dense.length();
    const uint32_t sourcePresent = source->m_presentCount;
    const uint32_t sourceLength = source->m_length;
    const uint32_t gap = m_length - uint32_t(m_denseBase) - m_dense.length() + uint32_t(source->m_denseBase);
    const uint32_t count = m_dense.length();
    m_dense.ensureCapacity(count, gap + sourceCount);
    m_dense.setLength(count + gap);
    m_dense.splice(count + gap, sourceCount, 0, source->m_dense, 0);
    m_presentCount += sourcePresent;
    m_length += sourceLength;
    return true;
}

bool ArrayObject::tryReverse() {
    if (isSparse() || uint32_t(m_denseBase) + m_dense.length() != m_length)
        return false;
    m_dense.reverse();
    m_denseBase = 0;
    return true;
}

bool ArrayObject::tryShift(TaggedValue& result) {
    if (isSparse() || m_length == 0 || m_length != getLengthValue())
        return false;
    result = kUndefinedValue;
    if (m_denseBase > 0) {
        // Index 0 is missing: every element moves down by lowering the base.
        m_denseBase--;
    } else if (m_dense.length() != 0) {
        const TaggedValue first = m_dense.removeAt(0);
        if (first != kArrayHole) {
            m_presentCount--;
            result = first;
        }
    }
    m_length--;
    return true;
}

ArrayObject* ArrayObject::trySplice(uint32_t insertPoint, uint32_t insertCount, uint32_t deleteCount,
                                    ArrayObject* arguments, uint32_t argumentsOffset) {
    if (isSparse() || arguments->isSparse() || arguments->m_denseBase != 0 || arguments == this)
        return nullptr;
    const uint32_t base = uint32_t(m_denseBase);
    const uint64_t denseEnd = uint64_t(base) + m_dense.length();
    if (insertPoint < base || insertPoint > denseEnd || uint64_t(insertPoint) + deleteCount > denseEnd)
        return nullptr;
    const uint32_t position = insertPoint - base;

    ArrayObject* removed = ArrayClass::ofToplevel(toplevel())->newArray(deleteCount);
    removed->m_dense.splice(0, deleteCount, 0, m_dense, position);
    removed->m_presentCount = removed->countPresent();
    removed->m_length = deleteCount;

    // The arguments' missing elements go in as holes.
    const uint32_t argumentsCount = arguments->m_dense.length();
    const uint32_t available =
        argumentsOffset < argumentsCount ? std::min(insertCount, argumentsCount - argumentsOffset) : 0;
    m_dense.splice(position, available, deleteCount, arguments->m_dense, argumentsOffset);
    m_dense.insert(position + available, kArrayHole, insertCount - available);
    m_presentCount = countPresent();
    m_length = m_length + insertCount - deleteCount;
    if (m_dense.length() == 0)
        m_denseBase = 0;
    // Deletes leave holes unchecked, so a dense part that grew is held to
    // the density rule here; one that shrank is left as it is, as a delete
    // leaves it.
    if (insertCount > deleteCount && !isDenseEnough(m_dense.length(), m_presentCount))
        convertToSparse();
    return removed;
}

bool ArrayObject::tryUnshift(ArrayObject* arguments) {
    if (isSparse() || arguments->isSparse())
        return false;
    if (m_length != getLengthValue() || arguments->m_length != arguments->getLengthValue())
        return false;
    // Read before anything changes: the arguments may be this array.
    const uint32_t argumentsLength = arguments->m_length;
    const uint32_t argumentsCount = arguments->m_dense.length();
    const uint32_t argumentsBase = uint32_t(arguments->m_denseBase);
    const uint32_t argumentsPresent = arguments->m_presentCount;
    // The missing elements between the arguments' last dense slot and this
    // array's first, once the arguments are in front. Deletes leave holes
    // unchecked in either array, so the rule is checked for every slot the
    // dense part will hold.
    const uint64_t gap = uint64_t(m_denseBase) + argumentsLength - argumentsBase - argumentsCount;
    const uint64_t newCount = uint64_t(argumentsCount) + gap + m_dense.length();
    if (!isDenseEnough(newCount, uint64_t(m_presentCount) + argumentsPresent)) {
        convertToSparse();
        return false;
    }
    m_dense.insert(0, kArrayHole, argumentsCount + uint32_t(gap));
    const uint32_t from = arguments == this ? argumentsCount + uint32_t(gap) : 0;
    for (uint32_t i = 0; i < argumentsCount; i++)
        m_dense.set(i, arguments->m_dense.get(from + i));
    m_denseBase = int32_t(argumentsBase);
    m_presentCount += argumentsPresent;
    m_length += argumentsLength;
    return true;
}

}  // namespace Nerith
