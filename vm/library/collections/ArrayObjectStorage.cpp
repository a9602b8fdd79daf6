// Arrays: storing elements, the density rule and the move to sparse
// storage, deleting, the length, and push, pop and unshift.
#include <algorithm>

#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/values/ValueHashtable.h"

namespace Nerith {

namespace {

// Indexes from here on are never kept dense.
constexpr uint32_t kDenseIndexLimit = 0x80000000u;
// The largest uint32, a property name but no array index.
constexpr uint32_t kNotAnIndex = 0xFFFFFFFFu;

}  // namespace

// ---- Storing ----

void ArrayObject::setIndexedProperty(uint32_t index, TaggedValue value) {
    const uint32_t count = m_dense.length();
    if (isDenseIndex(index)) {
        const uint32_t position = index - uint32_t(m_denseBase);
        const bool wasHole = m_dense.get(position) == kArrayHole;
        m_dense.set(position, value);
        if (wasHole && m_presentCount < count)
            m_presentCount++;
        return;
    }
    if (m_denseBase < 0 || index >= kDenseIndexLimit) {
        if (m_denseBase == kSealed)
            toplevel()->throwReferenceErrorString(kErrorCannotCreateProperty,
                                                  core()->internUnsignedText(index), traits());
        if (m_denseBase >= 0)
            convertToSparse();
        storeSparse(index, value);
        return;
    }

    m_length = std::max(m_length, index + 1);
    const uint32_t base = uint32_t(m_denseBase);
    if (count == 0) {
        // An empty dense part restarts at the index stored.
        m_denseBase = int32_t(index);
        m_dense.add(value);
        m_presentCount++;
        return;
    }
    if (index < base) {
        const uint32_t newCount = base + count - index;
        if (!isDenseEnough(newCount, uint64_t(m_presentCount) + 1)) {
            convertToSparse();
            storeSparse(index, value);
            return;
        }
        // Grow downward as far as the block's spare room allows, so that
        // a run of stores at descending indexes does not move the slots
        // each time.
        m_dense.ensureCapacity(newCount, 0);
        const uint32_t holes = std::min(base, m_dense.capacity() - count);
        m_dense.insert(0, kArrayHole, holes);
        m_denseBase = int32_t(base - holes);
        m_presentCount++;
        m_dense.set(index - uint32_t(m_denseBase), value);
        return;
    }
    // At the end of the dense part or beyond it. Deletes leave holes
    // without checking the density rule, so even an append checks it.
    const uint32_t newCount = index - base + 1;
    if (!isDenseEnough(newCount, uint64_t(m_presentCount) + 1)) {
        convertToSparse();
        storeSparse(index, value);
        return;
    }
    m_presentCount++;
    // Setting beyond the length fills the gap with holes.
    m_dense.set(newCount - 1, value);
}

void ArrayObject::storeSparse(uint32_t index, TaggedValue value) {
    if (index != kNotAnIndex)
        m_length = std::max(m_length, index + 1);
    dynamicTable()->add(indexName(index), value);
}

void ArrayObject::convertToSparse() {
    // Every element is in the table before the dense part goes, so an
    // allocation failure never leaves the array half-converted.
    ValueHashtable* table = dynamicTable();
    const uint32_t base = uint32_t(m_denseBase);
    for (uint32_t position = 0; position < m_dense.length(); position++) {
        const TaggedValue value = m_dense.get(position);
        if (value != kArrayHole)
            table->add(indexName(base + position), value);
    }
    m_dense.clear();
    m_denseBase = kSparse;
    m_presentCount = 0;
}

// ---- Deleting ----

// A delete only leaves a hole: it never moves the elements that are left
// into the table, so a walk that deletes as it goes (for (k in a) delete
// a[k]) still meets each of them once. The density rule is checked where
// the dense part next grows instead.
void ArrayObject::removeDenseSlot(uint32_t position) {
    if (m_dense.get(position) == kArrayHole)
        return;
    m_dense.set(position, kArrayHole);
    m_presentCount--;
    if (m_presentCount == 0) {
        // The next store restarts the dense part at its own index.
        m_dense.setLength(0);
        m_denseBase = 0;
    }
}

uint32_t ArrayObject::countPresent() const {
    uint32_t present = 0;
    for (uint32_t position = 0; position < m_dense.length(); position++) {
        if (m_dense.get(position) != kArrayHole)
            present++;
    }
    return present;
}

// ---- Length ----

void ArrayObject::setLength(uint32_t newLength) {
    if (m_denseBase == kSealed)
        return;
    const uint32_t oldLength = m_length;
    m_length = newLength;
    if (m_denseBase == kSparse) {
        removeSparseIndexesFrom(newLength);
        return;
    }
    const uint32_t count = m_dense.length();
    if (count == 0 && oldLength == 0)
        return;
    const uint32_t base = uint32_t(m_denseBase);
    if (newLength < oldLength) {
        if (base >= newLength) {
            m_dense.clear();
            m_denseBase = 0;
            m_presentCount = 0;
        } else if (newLength - base < count) {
            // Only ever cut: a dense part that ends before the new length
            // keeps its size, the rest are missing elements.
            m_dense.setLength(newLength - base);
            m_presentCount = countPresent();
        }
    } else if (newLength > oldLength) {
        const uint32_t newCount = newLength - base;
        if (!isDenseEnough(newCount, m_presentCount))
            convertToSparse();
        else
            m_dense.setLength(newCount);
    }
}

template <class Visit>
void ArrayObject::forEachSparseIndex(Visit&& visit) const {
    ValueHashtable* table = existingTable();
    const uintptr_t* slots = table != nullptr ? table->slots() : nullptr;
    if (slots == nullptr)
        return;
    // Removing leaves a tombstone in place and never rebuilds the table, so
    // a visit can remove as the walk goes. Every pair is seen, enumerable or
    // not; the don't-enumerate mark is bit 0 of the key.
    const uintptr_t mask = table->isDontEnumerate() ? ~uintptr_t(1) : ~uintptr_t(0);
    for (uint32_t slot = 0; slot < table->slotCapacity(); slot += 2) {
        const TaggedValue key = slots[slot] & mask;
        if (key == 0 || key == kUndefinedValue)
            continue;
        uint32_t index;
        if (keyIsIndex(key, index))
            visit(key, index);
    }
}

void ArrayObject::removeSparseIndexesFrom(uint32_t newLength) {
    ValueHashtable* table = existingTable();
    forEachSparseIndex([&](TaggedValue key, uint32_t index) {
        if (index >= newLength)
            table->remove(key);
    });
}

// ---- Present elements ----

void ArrayObject::presentIndexes(uint32_t from, uint32_t to, std::vector<uint32_t>& out) const {
    out.clear();
    if (from >= to)
        return;
    if (m_denseBase >= 0) {
        const uint32_t base = uint32_t(m_denseBase);
        for (uint32_t position = 0; position < m_dense.length(); position++) {
            const uint32_t index = base + position;
            if (index >= from && index < to && m_dense.get(position) != kArrayHole)
                out.push_back(index);
        }
        return;
    }
    forEachSparseIndex([&](TaggedValue, uint32_t index) {
        if (index >= from && index < to)
            out.push_back(index);
    });
    std::sort(out.begin(), out.end());
}

// ---- push, pop, unshift ----

void ArrayObject::checkGrowth(uint32_t count) const {
    const uint64_t newLength = uint64_t(getLength()) + count;
    if (newLength > kNotAnIndex)
        toplevel()->throwRangeError(kErrorInvalidArrayLength, core()->numberToText(double(newLength)));
}

void ArrayObject::pushEach(const TaggedValue* values, uint32_t count) {
    for (uint32_t i = 0; i < count; i++)
        setIndexedProperty(getLength(), values[i]);
}

uint32_t ArrayObject::push(const TaggedValue* values, uint32_t count) {
    if (count == 0)
        return getLength();
    checkGrowth(count);
    if (m_denseBase < 0) {
        pushEach(values, count);
        return getLength();
    }
    // Deletes leave holes unchecked, so the rule is checked even for a
    // dense part that ends at the length.
    const uint32_t base = uint32_t(m_denseBase);
    const uint64_t newCount = uint64_t(m_length) - base + count;
    if (newCount > 0xFFFFFFFFu || !isDenseEnough(newCount, uint64_t(m_presentCount) + count)) {
        convertToSparse();
        pushEach(values, count);
        return getLength();
    }
    if (base + m_dense.length() != m_length) {
        // A gap of missing elements lies between the dense part and the
        // new ones.
        m_dense.ensureCapacity(uint32_t(newCount), 0);
        m_dense.setLength(m_length - base);
    }
    m_dense.insert(m_dense.length(), values, count);
    m_presentCount += count;
    m_length += count;
    return getLength();
}

TaggedValue ArrayObject::pop() {
    if (m_length == 0)
        return kUndefinedValue;
    if (m_denseBase < 0) {
        const TaggedValue last = getIndexedProperty(m_length - 1);
        setLength(m_length - 1);
        return last;
    }
    if (uint32_t(m_denseBase) + m_dense.length() < m_length) {
        m_length--;
        return kUndefinedValue;
    }
    const TaggedValue last = m_dense.removeLast();
    if (m_dense.length() == 0)
        m_denseBase = 0;
    m_length--;
    if (last == kArrayHole)
        return kUndefinedValue;
    m_presentCount--;
    return last;
}

uint32_t ArrayObject::unshift(const TaggedValue* values, uint32_t count) {
    if (count == 0)
        return getLength();
    checkGrowth(count);
    if (m_denseBase >= 0) {
        // The dense part will start at 0, the missing elements below it as
        // holes. Deletes leave holes unchecked, so the rule is checked even
        // when it starts there already.
        const uint64_t newCount = uint64_t(m_denseBase) + count + m_dense.length();
        if (!isDenseEnough(newCount, uint64_t(m_presentCount) + count)) {
            convertToSparse();
        } else if (m_denseBase > 0) {
            m_dense.insert(0, kArrayHole, uint32_t(m_denseBase));
            m_denseBase = 0;
        }
    }
    if (m_denseBase == 0) {
        m_dense.insert(0, values, count);
        m_presentCount += count;
        m_length += count;
        return getLength();
    }
    // Sparse: every element present moves up by count, from the highest
    // down, so that each move lands on a place already vacated; missing
    // ones stay missing (walking every index up to a length of 2^32 - 1
    // would not end).
    const uint32_t length = getLength();
    std::vector<uint32_t> present;
    presentIndexes(0, length, present);
    for (auto index = present.rbegin(); index != present.rend(); ++index) {
        setIndexedProperty(*index + count, getIndexedProperty(*index));
        deleteIndexedProperty(*index);
    }
    for (uint32_t k = 0; k < count; k++)
        setIndexedProperty(k, values[k]);
    setLength(length + count);
    return getLength();
}

}  // namespace Nerith
