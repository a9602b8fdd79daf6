// The generic Array algorithms: the static natives of Array that take the
// receiver first, so that one implementation serves arrays and any object a
// prototype function is applied to. Each offers an array receiver to its
// bulk path first (ArrayObjectFastPaths.cpp); otherwise it works through the
// receiver's length and index operations only.
//
// Over a sparse array the algorithms visit the indexes that hold an element
// instead of every index up to the length (which may be 2^32 - 1): missing
// elements stay missing where the element-by-element walk would have
// written undefined values, as ECMAScript's own algorithms leave holes.
#include <algorithm>
#include <cmath>
#include <vector>

#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/library/collections/ArraySort.h"
#include "vm/objects/MethodClosure.h"
#include "vm/values/ValueOperators.h"

namespace Nerith {

namespace {


// The object of a non-null object value, else null.
ScriptInstance* objectOrNull(TaggedValue o) {
    return isObjectValue(o) ? scriptObjectOf(o) : nullptr;
}

// The array whose present elements a walk visits, when the receiver is a
// sparse one.
ArrayObject* sparseArrayOf(ScriptInstance* object) {
    ArrayObject* array = object->asArrayObject();
    return array != nullptr && array->isSparse() ? array : nullptr;
}

// The indexes of [from, to) a generic algorithm visits: all of them, or
// only the present ones of a sparse array.
class IndexWalk {
public:
    IndexWalk(ScriptInstance* object, uint32_t from, uint32_t to) : m_from(from), m_to(std::max(from, to)) {
        if (ArrayObject* sparse = sparseArrayOf(object)) {
            m_sparse = true;
            sparse->presentIndexes(m_from, m_to, m_present);
        }
    }
    template <class Visit>
    void forward(Visit&& visit) const {
        if (m_sparse) {
            for (const uint32_t index : m_present)
                if (!visit(index))
                    return;
            return;
        }
        for (uint32_t index = m_from; index < m_to; index++)
            if (!visit(index))
                return;
    }
    template <class Visit>
    void backward(Visit&& visit) const {
        if (m_sparse) {
            for (auto index = m_present.rbegin(); index != m_present.rend(); ++index)
                if (!visit(*index))
                    return;
            return;
        }
        for (uint32_t index = m_to; index > m_from; index--)
            if (!visit(index - 1))
                return;
    }
    bool isSparse() const { return m_sparse; }
    const std::vector<uint32_t>& present() const { return m_present; }

private:
    uint32_t m_from;
    uint32_t m_to;
    bool m_sparse = false;
    std::vector<uint32_t> m_present;
};

// A position argument of _slice and _splice in 0 .. length.
uint32_t clampPosition(double value, uint32_t length) {
    if (std::isnan(value))
        return 0;
    if (value < 0) {
        const double from = double(length) + value;
        return from < 0 ? 0 : uint32_t(from);
    }
    return value > double(length) ? length : uint32_t(value);
}

double integerArgument(AvmCore* core, TaggedValue value) {
    if (isIntegerValue(value))
        return integerOf(value);
    const double number = core->valueToNumber(value);
    return std::isnan(number) ? 0 : std::trunc(number);
}

// Appends the elements of `source` to `result`, whose length is where
// they go.
void appendArray(ArrayObject* result, ScriptInstance* source) {
    ArrayObject* sourceArray = source->asArrayObject();
    if (sourceArray != nullptr && result->tryConcat(sourceArray))
        return;
    const uint32_t base = result->getLength();
    const uint32_t length = source->getLengthValue();
    if (uint64_t(base) + length > ArrayClass::kMaxLength)
        result->toplevel()->throwRangeError(kErrorInvalidArrayLength,
                                            result->core()->numberToText(double(uint64_t(base) + length)));
    IndexWalk walk(source, 0, length);
    if (walk.isSparse()) {
        walk.forward([&](uint32_t index) {
            result->setIndexedProperty(base + index, source->getIndexedProperty(index));
            return true;
        });
        result->setLength(base + length);
        return;
    }
    for (uint32_t index = 0; index < length; index++) {
        const TaggedValue value = source->getIndexedProperty(index);
        result->push(&value, 1);
    }
}

}  // namespace

// ---- Removing and reordering ----

TaggedValue ArrayClass::_pop(TaggedValue o) {
    ScriptInstance* object = objectOrNull(o);
    if (object == nullptr)
        return kUndefinedValue;
    if (ArrayObject* array = object->asArrayObject())
        return array->pop();
    const uint32_t length = object->getLengthValue();
    if (length == 0) {
        object->setLengthValue(0);
        return kUndefinedValue;
    }
    const TaggedValue last = object->getIndexedProperty(length - 1);
    object->deleteIndexedProperty(length - 1);
    object->setLengthValue(length - 1);
    return last;
}

TaggedValue ArrayClass::_reverse(TaggedValue o) {
    ScriptInstance* object = objectOrNull(o);
    if (object == nullptr)
        return o;
    ArrayObject* array = object->asArrayObject();
    if (array != nullptr && array->tryReverse())
        return o;
    const uint32_t length = object->getLengthValue();
    if (ArrayObject* sparse = sparseArrayOf(object)) {
        // Each present element moves to its mirrored index; the values are
        // taken out first, in an array the collector sees.
        std::vector<uint32_t> present;
        sparse->presentIndexes(0, length, present);
        ArrayObject* values = newArray(uint32_t(present.size()));
        for (const uint32_t index : present) {
            const TaggedValue value = sparse->getIndexedProperty(index);
            values->push(&value, 1);
            sparse->deleteIndexedProperty(index);
        }
        for (uint32_t k = 0; k < present.size(); k++)
            sparse->setIndexedProperty(length - 1 - present[k], values->getIndexedProperty(k));
        return o;
    }
    for (uint32_t i = 0, j = length - 1; length != 0 && i < j; i++, j--) {
        const TaggedValue front = object->getIndexedProperty(i);
        const TaggedValue back = object->getIndexedProperty(j);
        object->setIndexedProperty(i, back);
        object->setIndexedProperty(j, front);
    }
    return o;
}

TaggedValue ArrayClass::_shift(TaggedValue o) {
    ScriptInstance* object = objectOrNull(o);
    if (object == nullptr)
        return kUndefinedValue;
    ArrayObject* array = object->asArrayObject();
    TaggedValue result;
    if (array != nullptr && array->tryShift(result))
        return result;
    const uint32_t length = object->getLengthValue();
    if (length == 0) {
        object->setLengthValue(0);
        return kUndefinedValue;
    }
    const TaggedValue first = object->getIndexedProperty(0);
    IndexWalk walk(object, 1, length);
    if (walk.isSparse()) {
        object->deleteIndexedProperty(0);
        walk.forward([&](uint32_t index) {
            object->setIndexedProperty(index - 1, object->getIndexedProperty(index));
            object->deleteIndexedProperty(index);
            return true;
        });
    } else {
        for (uint32_t i = 1; i < length; i++)
            object->setIndexedProperty(i - 1, object->getIndexedProperty(i));
        object->deleteIndexedProperty(length - 1);
    }
    object->setLengthValue(length - 1);
    return first;
}

// ---- Copying ----

ScriptInstance* ArrayClass::_concat(TaggedValue o, ScriptInstance* args) {
    ScriptInstance* object = objectOrNull(o);
    const uint32_t argumentCount = args != nullptr ? args->getLengthValue() : 0;
    uint64_t capacity = object != nullptr ? object->getLengthValue() : 0;
    for (uint32_t i = 0; i < argumentCount; i++) {
        const TaggedValue item = args->getIndexedProperty(i);
        ScriptInstance* itemObject = objectOrNull(item);
        ArrayObject* itemArray = itemObject != nullptr ? itemObject->asArrayObject() : nullptr;
        capacity += itemArray != nullptr ? itemArray->getLengthValue() : 1;
    }
    ArrayObject* result = newArray(uint32_t(std::min<uint64_t>(capacity, ArrayClass::kMaxLength)));
    if (object != nullptr && object->asArrayObject() != nullptr)
        appendArray(result, object);
    for (uint32_t i = 0; i < argumentCount; i++) {
        const TaggedValue item = args->getIndexedProperty(i);
        ScriptInstance* itemObject = objectOrNull(item);
        if (itemObject != nullptr && itemObject->asArrayObject() != nullptr)
            appendArray(result, itemObject);
        else
            result->push(&item, 1);
    }
    return result;
}

ScriptInstance* ArrayClass::_slice(TaggedValue o, double A, double B) {
    ScriptInstance* object = objectOrNull(o);
    if (object == nullptr)
        return nullptr;
    const uint32_t length = object->getLengthValue();
    const uint32_t start = clampPosition(A, length);
    const uint32_t end = std::max(start, clampPosition(B, length));
    ArrayObject* result = newArray(end - start);
    IndexWalk walk(object, start, end);
    walk.forward([&](uint32_t index) {
        result->setIndexedProperty(index - start, object->getIndexedProperty(index));
        return true;
    });
    if (walk.isSparse())
        result->setLength(end - start);
    return result;
}

ScriptInstance* ArrayClass::_splice(TaggedValue o, ScriptInstance* args) {
    ScriptInstance* object = objectOrNull(o);
    const uint32_t argumentCount = args != nullptr ? args->getLengthValue() : 0;
    if (argumentCount == 0 || object == nullptr)
        return nullptr;
    AvmCore* vm = core();
    const uint32_t length = object->getLengthValue();
    const uint32_t insertPoint = clampPosition(integerArgument(vm, args->getIndexedProperty(0)), length);
    uint32_t deleteCount = length - insertPoint;
    if (argumentCount >= 2) {
        const double requested = integerArgument(vm, args->getIndexedProperty(1));
        // ToUint32 of a whole number that is not negative.
        const uint32_t asked = requested < 0 || std::isinf(requested)
                                   ? 0
                                   : uint32_t(uint64_t(std::fmod(requested, 4294967296.0)));
        deleteCount = std::min(asked, length - insertPoint);
    }
    const uint32_t insertCount = argumentCount >= 3 ? argumentCount - 2 : 0;
    if (uint64_t(length) - deleteCount + insertCount > ArrayClass::kMaxLength)
        toplevel()->throwRangeError(kErrorInvalidArrayLength,
                                    vm->numberToText(double(uint64_t(length) - deleteCount + insertCount)));

    ArrayObject* array = object->asArrayObject();
    ArrayObject* argumentsArray = args->asArrayObject();
    if (array != nullptr && argumentsArray != nullptr) {
        if (ArrayObject* removed = array->trySplice(insertPoint, insertCount, deleteCount, argumentsArray, 2))
            return removed;
    }

    ArrayObject* removed = newArray(deleteCount);
    const uint32_t deleteEnd = insertPoint + deleteCount;
    IndexWalk removedWalk(object, insertPoint, deleteEnd);
    removedWalk.forward([&](uint32_t index) {
        removed->setIndexedProperty(index - insertPoint, object->getIndexedProperty(index));
        return true;
    });
    if (removedWalk.isSparse())
        removed->setLength(deleteCount);

    IndexWalk moved(object, deleteEnd, length);
    if (moved.isSparse()) {
        // The removed elements beyond the inserted ones go; then each present
        // element moves, leaving its old place missing unless a later move
        // or an inserted item fills it.
        const uint32_t insertEnd = insertPoint + insertCount;
        if (insertEnd < deleteEnd) {
            IndexWalk(object, insertEnd, deleteEnd).forward([&](uint32_t index) {
                object->deleteIndexedProperty(index);
                return true;
            });
        }
        auto move = [&](uint32_t index) {
            object->setIndexedProperty(uint32_t(int64_t(index) + insertCount - deleteCount),
                                       object->getIndexedProperty(index));
            object->deleteIndexedProperty(index);
            return true;
        };
        if (insertCount >= deleteCount)
            moved.backward(move);
        else
            moved.forward(move);
    } else if (insertCount >= deleteCount) {
        const uint32_t shift = insertCount - deleteCount;
        for (uint32_t index = length; index > deleteEnd; index--)
            object->setIndexedProperty(index - 1 + shift, object->getIndexedProperty(index - 1));
    } else {
        const uint32_t shift = deleteCount - insertCount;
        for (uint32_t index = deleteEnd; index < length; index++)
            object->setIndexedProperty(index - shift, object->getIndexedProperty(index));
        for (uint32_t index = length - shift; index < length; index++)
            object->deleteIndexedProperty(index);
    }
    for (uint32_t k = 0; k < insertCount; k++)
        object->setIndexedProperty(insertPoint + k, args->getIndexedProperty(k + 2));
    object->setLengthValue(uint32_t(uint64_t(length) - deleteCount + insertCount));
    return removed;
}

uint32_t ArrayClass::_unshift(TaggedValue o, ScriptInstance* args) {
    ScriptInstance* object = objectOrNull(o);
    if (object == nullptr)
        return 0;
    const uint32_t count = args != nullptr ? args->getLengthValue() : 0;
    ArrayObject* array = object->asArrayObject();
    ArrayObject* argumentsArray = args != nullptr ? args->asArrayObject() : nullptr;
    if (array == nullptr)
        return unshiftGeneric(object, args, count);
    if (count == 0)
        return object->getLengthValue();
    if (uint64_t(array->getLength()) + count > ArrayClass::kMaxLength)
        toplevel()->throwRangeError(kErrorInvalidArrayLength,
                                    core()->numberToText(double(uint64_t(array->getLength()) + count)));
    if (argumentsArray != nullptr && array->tryUnshift(argumentsArray))
        return object->getLengthValue();
    for (uint32_t k = count; k > 0; k--) {
        const TaggedValue value = args->getIndexedProperty(k - 1);
        array->unshift(&value, 1);
    }
    return object->getLengthValue();
}

uint32_t ArrayClass::unshiftGeneric(ScriptInstance* object, ScriptInstance* values, uint32_t count) {
    AvmCore* vm = core();
    Toplevel* top = toplevel();
    const uint32_t length = object->getLengthValue();
    if (uint64_t(length) + count > ArrayClass::kMaxLength)
        top->throwRangeError(kErrorInvalidArrayLength, vm->numberToText(double(uint64_t(length) + count)));
    const TaggedValue receiver = object->toValue();
    for (uint32_t k = length; k > 0; k--) {
        const uint32_t from = k - 1;
        if (top->hasPropertyIn(vm->uintToValue(from), receiver))
            object->setIndexedProperty(from + count, object->getIndexedProperty(from));
        else
            object->deleteIndexedProperty(from + count);
    }
    for (uint32_t i = 0; i < count; i++)
        object->setIndexedProperty(i, values->getIndexedProperty(i));
    object->setLengthValue(length + count);
    return length + count;
}

// ---- Sorting (ArraySort.cpp) ----

TaggedValue ArrayClass::_sort(TaggedValue o, ScriptInstance* args) {
    return arraysort::sort(toplevel(), o, args);
}

TaggedValue ArrayClass::_sortOn(TaggedValue o, TaggedValue names, TaggedValue options) {
    return arraysort::sortOn(toplevel(), o, names, options);
}

// ---- Searching ----

int32_t ArrayClass::_indexOf(TaggedValue o, TaggedValue searchElement, int32_t fromIndex) {
    ScriptInstance* object = objectOrNull(o);
    if (object == nullptr)
        return -1;
    AvmCore* vm = core();
    const uint32_t length = object->getLengthValue();
    uint32_t start;
    if (fromIndex >= 0)
        start = std::min(uint32_t(fromIndex), length);
    else
        start = int64_t(length) + fromIndex < 0 ? 0 : uint32_t(int64_t(length) + fromIndex);
    IndexWalk walk(object, start, length);
    int64_t found = -1;
    uint32_t expected = start;
    walk.forward([&](uint32_t index) {
        // Over a sparse array a missing element before this one reads as
        // undefined.
        if (walk.isSparse() && index != expected && searchElement == kUndefinedValue) {
            found = expected;
            return false;
        }
        expected = index + 1;
        if (strictEqualsValues(vm, object->getIndexedProperty(index), searchElement) == kTrueValue) {
            found = index;
            return false;
        }
        return true;
    });
    if (found < 0 && walk.isSparse() && searchElement == kUndefinedValue && expected < length)
        found = expected;
    // Indexes from 2^31 on do not fit the result.
    return found <= INT32_MAX ? int32_t(found) : -1;
}

int32_t ArrayClass::_lastIndexOf(TaggedValue o, TaggedValue searchElement, int32_t fromIndex) {
    ScriptInstance* object = objectOrNull(o);
    if (object == nullptr)
        return -1;
    AvmCore* vm = core();
    const uint32_t length = object->getLengthValue();
    if (length == 0)
        return -1;
    uint32_t start;
    if (fromIndex >= 0)
        start = std::min(uint32_t(fromIndex), length);
    else
        start = int64_t(length) + fromIndex < 0 ? 0 : uint32_t(int64_t(length) + fromIndex);
    if (start == length)
        start = length - 1;
    IndexWalk walk(object, 0, start + 1);
    int64_t found = -1;
    int64_t expected = start;
    walk.backward([&](uint32_t index) {
        if (walk.isSparse() && int64_t(index) != expected && searchElement == kUndefinedValue) {
            found = expected;
            return false;
        }
        expected = int64_t(index) - 1;
        if (strictEqualsValues(vm, object->getIndexedProperty(index), searchElement) == kTrueValue) {
            found = index;
            return false;
        }
        return true;
    });
    if (found < 0 && walk.isSparse() && searchElement == kUndefinedValue && expected >= 0)
        found = expected;
    return found <= INT32_MAX ? int32_t(found) : -1;
}

// ---- Iteration ----

template <class Step>
void ArrayClass::iterate(TaggedValue o, ScriptInstance* callback, TaggedValue thisObject, bool checkClosure,
                         Step&& step) {
    ScriptInstance* object = objectOrNull(o);
    if (object == nullptr || callback == nullptr)
        return;
    if (checkClosure && callback->asMethodClosure() != nullptr && !isNull(thisObject))
        toplevel()->throwTypeError(kErrorCallbackThisMustBeNull);
    AvmCore* vm = core();
    const uint32_t length = object->getLengthValue();
    IndexWalk walk(object, 0, length);
    walk.forward([&](uint32_t index) {
        const TaggedValue element = object->getIndexedProperty(index);
        TaggedValue argv[4] = {thisObject, element, vm->uintToValue(index), o};
        return step(index, element, callback->call(3, argv));
    });
}

bool ArrayClass::_every(TaggedValue o, ScriptInstance* callback, TaggedValue thisObject) {
    bool result = true;
    iterate(o, callback, thisObject, true, [&](uint32_t, TaggedValue, TaggedValue answer) {
        result = answer == kTrueValue;
        return result;
    });
    return result;
}

bool ArrayClass::_some(TaggedValue o, ScriptInstance* callback, TaggedValue thisObject) {
    bool result = false;
    iterate(o, callback, thisObject, true, [&](uint32_t, TaggedValue, TaggedValue answer) {
        result = answer == kTrueValue;
        return !result;
    });
    return result;
}

void ArrayClass::_forEach(TaggedValue o, ScriptInstance* callback, TaggedValue thisObject) {
    iterate(o, callback, thisObject, true, [](uint32_t, TaggedValue, TaggedValue) { return true; });
}

ScriptInstance* ArrayClass::_filter(TaggedValue o, ScriptInstance* callback, TaggedValue thisObject) {
    ArrayObject* result = newArray();
    iterate(o, callback, thisObject, true, [&](uint32_t, TaggedValue element, TaggedValue answer) {
        if (answer == kTrueValue)
            result->push(&element, 1);
        return true;
    });
    return result;
}

ScriptInstance* ArrayClass::_map(TaggedValue o, ScriptInstance* callback, TaggedValue thisObject) {
    // Each result goes to its element's index, so that the elements a walk
    // over a sparse array passes stay missing in the result as well.
    ArrayObject* result = newArray();
    iterate(o, callback, thisObject, false, [&](uint32_t index, TaggedValue, TaggedValue answer) {
        result->setIndexedProperty(index, answer);
        return true;
    });
    ScriptInstance* object = objectOrNull(o);
    if (object != nullptr && callback != nullptr && sparseArrayOf(object) != nullptr)
        result->setLength(object->getLengthValue());
    return result;
}

}  // namespace Nerith
