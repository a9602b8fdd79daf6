#include "vm/library/collections/ArraySort.h"

#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "memory/TaggedValueList.h"
#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/exec/NativeInvocation.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/library/collections/ListCompatibilityFlags.h"
#include "vm/names/Multiname.h"
#include "vm/objects/FunctionObject.h"
#include "vm/objects/ScriptInstance.h"
#include "vm/strings/VmString.h"
#include "vm/types/Binding.h"
#include "vm/types/BuiltinTraits.h"

namespace Nerith::arraysort {

namespace {

enum class Comparison : uint8_t { String, CaseInsensitive, Numeric, Script, Fields };

int32_t sign(double d) {
    return d < 0 ? -1 : (d > 0 ? 1 : 0);
}

// The comparison of the options, without a comparator.
Comparison comparisonOfOptions(int32_t options) {
    if ((options & kSortNumeric) != 0)
        return Comparison::Numeric;
    if ((options & kSortCaseInsensitive) != 0)
        return Comparison::CaseInsensitive;
    return Comparison::String;
}

class Sorter {
public:
    Sorter(Toplevel* toplevel, ScriptInstance* receiver, int32_t options, Comparison comparison,
           TaggedValue comparator = kUndefinedValue)
        : m_toplevel(toplevel),
          m_core(toplevel->core()),
          m_receiver(receiver),
          m_options(options),
          m_comparison(comparison),
          // sortOn's fields say themselves what DESCENDING reverses.
          m_descending((options & kSortDescending) != 0 && comparison != Comparison::Fields),
          m_comparator(isObjectValue(comparator) ? scriptObjectOf(comparator) : nullptr),
          m_fieldNames(toplevel->gc(), 0),
          m_values(toplevel->gc(), 0),
          m_fieldValues(toplevel->gc(), 0) {
        m_comparatorAsNumber = (m_core->currentCompatibilityFlags() & kCompatSortComparatorAsNumber) != 0;
    }

    void addField(String* name, int32_t options) {
        m_fieldNames.add(stringValue(name));
        m_fieldOptions.push_back(options);
    }

    TaggedValue run();

private:
    uint32_t entryCount() const { return uint32_t(m_indexes.size()); }

    void gather();
    // The entries at positions j and k by the sort's comparison, in its
    // direction.
    int32_t compareEntries(uint32_t j, uint32_t k) { return compareEntriesBy<&Sorter::compareValues>(j, k); }
    // The same by `compare`, for a sort that picks its comparison once for
    // the whole run.
    template <int32_t (Sorter::*compare)(TaggedValue, TaggedValue)>
    int32_t compareEntriesBy(uint32_t j, uint32_t k) {
        const TaggedValue a = m_positions[j].value;
        const TaggedValue b = m_positions[k].value;
        return m_descending ? (this->*compare)(b, a) : (this->*compare)(a, b);
    }
    int32_t compareValues(TaggedValue a, TaggedValue b);
    int32_t compareStrings(TaggedValue a, TaggedValue b, bool lowerCase);
    int32_t compareNumbers(TaggedValue a, TaggedValue b);
    int32_t compareScript(TaggedValue a, TaggedValue b);
    // A call of the comparator through its general path, ToNumber of its
    // result; out of line, so that the repeated call's path stays short.
    [[gnu::noinline]] double callComparator(TaggedValue a, TaggedValue b);
    int32_t compareFields(TaggedValue a, TaggedValue b);
    bool hasField(ScriptInstance* object, String* name);
    // compare(j, k) orders the entries at positions j and k.
    template <class Compare>
    void quicksort(uint32_t lo, uint32_t hi, Compare compare);
    bool hasEqualNeighbours(uint32_t missing);
    TaggedValue indexedResult(uint32_t length);
    void writeBack(bool sparse);

    Toplevel* const m_toplevel;
    AvmCore* const m_core;
    ScriptInstance* const m_receiver;
    const int32_t m_options;
    Comparison m_comparison;
    bool m_descending;
    ScriptInstance* const m_comparator;
    bool m_comparatorAsNumber = false;
    // The comparator's calls after the first, which prepared its method:
    // the checks of each call made once, for the one receiver.
    std::optional<RepeatedNativeCall> m_repeatedComparator;
    bool m_comparatorCalled = false;
    // sortOn: the names and each one's options.
    TXgc::TaggedValueList m_fieldNames;
    std::vector<int32_t> m_fieldOptions;
    // One entry per element read: its index in the receiver and its value
    // (in field mode the field's value, the element in m_fieldValues).
    std::vector<uint32_t> m_indexes;
    TXgc::TaggedValueList m_values;
    TXgc::TaggedValueList m_fieldValues;
    bool m_fieldMode = false;
    // The sorted order: entry numbers, each with its value (which
    // m_values keeps reachable), so that a comparison reads one array
    // in order rather than the values at scattered places. Entries
    // 0 .. m_defined - 1 are sorted, up to m_present the undefined (or, in
    // field mode, non-object) ones, then the missing ones.
    struct Position {
        TaggedValue value;
        uint32_t entry;
    };
    std::vector<Position> m_positions;
    uint32_t m_defined = 0;
    uint32_t m_present = 0;
};

TaggedValue Sorter::run() {
    const uint32_t length = m_receiver->getLengthValue();
    if (length == 0)
        return m_receiver->toValue();
    ArrayObject* array = m_receiver->asArrayObject();
    const bool sparse = array != nullptr && array->isSparse();
    if (sparse)
        array->presentIndexes(0, length, m_indexes);
    if ((sparse ? m_indexes.size() : length) > kMaxElements)
        m_toplevel->throwError(kErrorOutOfMemory);
    if (!sparse) {
        m_indexes.resize(length);
        for (uint32_t i = 0; i < length; i++)
            m_indexes[i] = i;
    }
    gather();
    if (sparse && entryCount() < length && m_comparison == Comparison::Numeric)
        m_toplevel->throwCoercionError(kUndefinedValue, m_core->builtinTraits().numberType);

    if (m_defined > 1) {
        // A comparator's sort calls it straight, without choosing the
        // comparison on every step.
        if (m_comparison == Comparison::Script) {
            quicksort(0, m_defined - 1,
                      [this](uint32_t j, uint32_t k) { return compareEntriesBy<&Sorter::compareScript>(j, k); });
        } else {
            quicksort(0, m_defined - 1, [this](uint32_t j, uint32_t k) { return compareEntries(j, k); });
        }
    }

    if ((m_options & kSortUniqueSort) != 0 && hasEqualNeighbours(length - entryCount()))
        return integerValue(0);
    if ((m_options & kSortReturnIndexedArray) != 0)
        return indexedResult(length);
    writeBack(sparse);
    return m_receiver->toValue();
}

void Sorter::gather() {
    const uint32_t count = entryCount();
    m_fieldMode = m_comparison == Comparison::Fields && m_fieldNames.length() == 1;
    m_values.ensureCapacity(0, count);
    m_values.setLength(count);
    if (m_fieldMode) {
        m_fieldValues.ensureCapacity(0, count);
        m_fieldValues.setLength(count);
    }
    m_positions.resize(count);
    const bool numeric = m_comparison == Comparison::Numeric;
    uint32_t defined = count;
    uint32_t present = count;
    auto moveOut = [&](uint32_t i, bool missing) {
        defined--;
        std::swap(m_positions[i], m_positions[defined]);
        if (missing) {
            present--;
            std::swap(m_positions[defined], m_positions[present]);
        }
    };
    String* fieldName = m_fieldMode ? stringOf(m_fieldNames.get(0)) : nullptr;
    for (uint32_t i = count; i > 0; i--) {
        const uint32_t entry = i - 1;
        const TaggedValue element = m_receiver->getIndexedProperty(m_indexes[entry]);
        if (m_fieldMode) {
            m_fieldValues.set(entry, element);
            if (isObjectValue(element)) {
                const TaggedValue field = m_toplevel->getPublicProperty(element, fieldName);
                m_values.set(entry, field);
                m_positions[entry] = {field, entry};
            } else {
                m_values.set(entry, kUndefinedValue);
                m_positions[entry] = {kUndefinedValue, entry};
                moveOut(entry, !m_receiver->hasIndexedProperty(m_indexes[entry]));
            }
            continue;
        }
        m_values.set(entry, element);
        m_positions[entry] = {element, entry};
        if (numeric && !isNumberValue(element) && std::isnan(m_core->valueToNumber(element)))
            m_toplevel->throwCoercionError(element, m_core->builtinTraits().numberType);
        if (element == kUndefinedValue)
            moveOut(entry, !m_receiver->hasIndexedProperty(m_indexes[entry]));
    }
    m_defined = defined;
    m_present = present;
    if (m_fieldMode) {
        // The one field's options choose the comparison of its values.
        const int32_t options = m_fieldOptions[0];
        m_comparison = comparisonOfOptions(options);
        m_descending = (options & kSortDescending) != 0;
    }
}

// ---- Comparisons ----

int32_t Sorter::compareValues(TaggedValue a, TaggedValue b) {
    switch (m_comparison) {
        case Comparison::String:
            return compareStrings(a, b, false);
        case Comparison::CaseInsensitive:
            return compareStrings(a, b, true);
        case Comparison::Numeric:
            return compareNumbers(a, b);
        case Comparison::Script:
            return compareScript(a, b);
        case Comparison::Fields:
            return compareFields(a, b);
    }
    return 0;
}

int32_t Sorter::compareStrings(TaggedValue a, TaggedValue b, bool lowerCase) {
    String* left = isStringValue(a) ? stringOf(a) : m_core->valueToString(a);
    String* right = isStringValue(b) ? stringOf(b) : m_core->valueToString(b);
    if (lowerCase) {
        left = left->toLowerCase();
        right = right->toLowerCase();
    }
    // compare answers the other's units minus this one's.
    return -sign(left->compare(right));
}

// Integers compare by value (never by their tagged words, whose difference
// wraps), and equal numbers, infinities included, compare as 0. NaN sorts
// after every number.
int32_t Sorter::compareNumbers(TaggedValue a, TaggedValue b) {
    if (isIntegerValue(a) && isIntegerValue(b))
        return sign(double(integerOf(a)) - double(integerOf(b)));
    const double x =
        isIntegerValue(a) ? integerOf(a) : (isDoubleValue(a) ? doubleOf(a) : m_core->valueToNumber(a));
    const double y =
        isIntegerValue(b) ? integerOf(b) : (isDoubleValue(b) ? doubleOf(b) : m_core->valueToNumber(b));
    if (x < y)
        return -1;
    if (x > y)
        return 1;
    if (x == y)
        return 0;
    if (!std::isnan(y))
        return 1;
    return std::isnan(x) ? 0 : -1;
}

int32_t Sorter::compareScript(TaggedValue a, TaggedValue b) {
    double number;
    if (m_repeatedComparator) {
        const TaggedValue args[2] = {a, b};
        number = m_repeatedComparator->invokeForNumber(args);
    } else {
        number = callComparator(a, b);
    }
    // NaN compares as 0 (every comparison with it is false). Without the
    // compatibility flag the fraction is dropped first, so only a result
    // of at least 1 in size orders the two.
    if (m_comparatorAsNumber)
        return number > 0 ? 1 : (number < 0 ? -1 : 0);
    return number >= 1 ? 1 : (number <= -1 ? -1 : 0);
}

double Sorter::callComparator(TaggedValue a, TaggedValue b) {
    TaggedValue argv[3] = {m_receiver->toValue(), a, b};
    // Only functions have an environment; a function's result is read as
    // a number without a box.
    if (m_comparator->methodEnvOfFunction() == nullptr)
        return m_core->valueToNumber(m_comparator->call(2, argv));
    auto* function = static_cast<FunctionObject*>(m_comparator);
    const double number = function->callForNumber(2, argv);
    // The first call has prepared the method, so the later ones can be
    // made through what it settled.
    if (!m_comparatorCalled) {
        m_comparatorCalled = true;
        m_repeatedComparator = function->prepareRepeatedCall(2, m_receiver->toValue());
    }
    return number;
}

bool Sorter::hasField(ScriptInstance* object, String* name) {
    Multiname multiname(m_core->currentPublicNamespace(), name);
    if (m_toplevel->getBinding(object->traits(), &multiname) != kBindingNone)
        return true;
    return object->hasNamedProperty(stringValue(name));
}

int32_t Sorter::compareFields(TaggedValue a, TaggedValue b) {
    const bool sortDescending = (m_options & kSortDescending) != 0;
    if (!isObjectValue(a)) {
        const int32_t result = isObjectValue(b) ? 1 : 0;
        return sortDescending ? -result : result;
    }
    if (!isObjectValue(b))
        return sortDescending ? 1 : -1;
    for (uint32_t field = 0; field < m_fieldNames.length(); field++) {
        String* name = stringOf(m_fieldNames.get(field));
        const int32_t options = m_fieldOptions[field];
        const TaggedValue x = m_toplevel->getPublicProperty(a, name);
        const TaggedValue y = m_toplevel->getPublicProperty(b, name);
        int32_t result = 0;
        if (x == kUndefinedValue || y == kUndefinedValue) {
            if (x != kUndefinedValue)
                result = -1;
            else if (y != kUndefinedValue)
                result = 1;
            else
                result =
                    int32_t(hasField(scriptObjectOf(b), name)) - int32_t(hasField(scriptObjectOf(a), name));
        } else if ((options & kSortNumeric) != 0) {
            result = compareNumbers(m_core->toNumberValue(x), m_core->toNumberValue(y));
        } else {
            result = compareStrings(x, y, (options & kSortCaseInsensitive) != 0);
        }
        if (result != 0)
            return (options & kSortDescending) != 0 ? -result : result;
    }
    return 0;
}

// ---- The quicksort ----

// Iterative, with its own stack: the smaller part is always worked on
// next and the larger pushed, so 33 pairs suffice for 2^32 entries; parts
// of up to 3 entries are finished by fixed comparisons.
template <class Compare>
void Sorter::quicksort(uint32_t lo, uint32_t hi, Compare compare) {
    struct Range {
        uint32_t lo;
        uint32_t hi;
    };
    Range stack[33];
    uint32_t depth = 0;
    auto swap = [&](uint32_t x, uint32_t y) { std::swap(m_positions[x], m_positions[y]); };
    for (;;) {
        const uint32_t size = hi - lo + 1;
        if (size <= 3) {
            if (size == 2) {
                if (compare(lo, lo + 1) > 0)
                    swap(lo, lo + 1);
            } else if (size == 3) {
                if (compare(lo, lo + 1) > 0)
                    swap(lo, lo + 1);
                if (compare(lo + 1, lo + 2) > 0) {
                    swap(lo + 1, lo + 2);
                    if (compare(lo, lo + 1) > 0)
                        swap(lo, lo + 1);
                }
            }
        } else {
            swap(lo + size / 2, lo);
            uint32_t left = lo;
            uint32_t right = hi + 1;
            for (;;) {
                do {
                    left++;
                } while (left <= hi && compare(left, lo) <= 0);
                do {
                    right--;
                } while (right > lo && compare(right, lo) >= 0);
                if (right < left)
                    break;
                swap(left, right);
            }
            swap(lo, right);
            const bool lowerHasTwo = lo + 1 < right;
            const bool upperHasTwo = left < hi;
            if (right - 1 - lo >= hi - left) {
                if (lowerHasTwo)
                    stack[depth++] = {lo, right - 1};
                if (upperHasTwo) {
                    lo = left;
                    continue;
                }
            } else {
                if (upperHasTwo)
                    stack[depth++] = {left, hi};
                if (lowerHasTwo) {
                    hi = right - 1;
                    continue;
                }
            }
        }
        if (depth == 0)
            return;
        depth--;
        lo = stack[depth].lo;
        hi = stack[depth].hi;
    }
}

// ---- Results ----

// Neighbours in the sorted order, the undefined and missing elements
// included (a missing one reads as undefined).
bool Sorter::hasEqualNeighbours(uint32_t missing) {
    const uint32_t count = entryCount();
    for (uint32_t i = 0; i + 1 < count; i++) {
        if (compareEntries(i, i + 1) == 0)
            return true;
    }
    if (missing >= 1 && count >= 1) {
        const TaggedValue last = m_positions[count - 1].value;
        if ((m_descending ? compareValues(kUndefinedValue, last) : compareValues(last, kUndefinedValue)) == 0)
            return true;
    }
    return missing >= 2 && compareValues(kUndefinedValue, kUndefinedValue) == 0;
}

TaggedValue Sorter::indexedResult(uint32_t length) {
    if (length > kMaxElements)
        m_toplevel->throwError(kErrorOutOfMemory);
    ArrayObject* result = ArrayClass::ofToplevel(m_toplevel)->newArray(length);
    uint32_t k = 0;
    for (const Position& position : m_positions) {
        const TaggedValue index = m_core->uintToValue(m_indexes[position.entry]);
        result->setIndexedProperty(k++, index);
    }
    // The indexes a sparse array lacks follow, in order.
    uint32_t next = 0;
    for (uint32_t index = 0; k < length; index++) {
        if (next < m_indexes.size() && m_indexes[next] == index) {
            next++;
            continue;
        }
        result->setIndexedProperty(k++, m_core->uintToValue(index));
    }
    return result->toValue();
}

void Sorter::writeBack(bool sparse) {
    const TXgc::TaggedValueList& source = m_fieldMode ? m_fieldValues : m_values;
    for (uint32_t k = 0; k < m_present; k++)
        m_receiver->setIndexedProperty(k, source.get(m_positions[k].entry));
    if (sparse) {
        for (const uint32_t index : m_indexes) {
            if (index >= m_present)
                m_receiver->deleteIndexedProperty(index);
        }
        return;
    }
    for (uint32_t k = m_present; k < entryCount(); k++)
        m_receiver->deleteIndexedProperty(k);
}

ScriptInstance* objectOrNull(TaggedValue o) {
    return isObjectValue(o) ? scriptObjectOf(o) : nullptr;
}

}  // namespace

TaggedValue sort(Toplevel* toplevel, TaggedValue o, ScriptInstance* args) {
    ScriptInstance* receiver = objectOrNull(o);
    if (receiver == nullptr)
        return kUndefinedValue;
    AvmCore* core = toplevel->core();
    const uint32_t argumentCount = args != nullptr ? args->getLengthValue() : 0;
    int32_t options = 0;
    TaggedValue comparator = kUndefinedValue;
    if (argumentCount > 0) {
        const TaggedValue first = args->getIndexedProperty(0);
        if (isObjectValue(first)) {
            toplevel->coerceToClassType(first, core->builtinTraits().functionType);
            comparator = first;
            if (argumentCount > 1) {
                const TaggedValue second = args->getIndexedProperty(1);
                if (!isNumberValue(second))
                    toplevel->throwCoercionError(second, core->builtinTraits().numberType);
                options = core->valueToInt32(second);
            }
        } else if (isNumberValue(first)) {
            options = core->valueToInt32(first);
        } else {
            toplevel->throwCoercionError(first, core->builtinTraits().functionType);
        }
    }
    const Comparison comparison =
        comparator != kUndefinedValue ? Comparison::Script : comparisonOfOptions(options);
    Sorter sorter(toplevel, receiver, options, comparison, comparator);
    return sorter.run();
}

TaggedValue sortOn(Toplevel* toplevel, TaggedValue o, TaggedValue names, TaggedValue options) {
    ScriptInstance* receiver = objectOrNull(o);
    if (receiver == nullptr)
        return kUndefinedValue;
    AvmCore* core = toplevel->core();
    ScriptInstance* namesObject = objectOrNull(names);
    ArrayObject* namesArray = namesObject != nullptr ? namesObject->asArrayObject() : nullptr;
    ScriptInstance* optionsObject = objectOrNull(options);
    ArrayObject* optionsArray = optionsObject != nullptr ? optionsObject->asArrayObject() : nullptr;

    int32_t sortOptions = 0;
    if (isStringValue(names)) {
        sortOptions = core->valueToInt32(options);
        Sorter sorter(toplevel, receiver, sortOptions, Comparison::Fields);
        sorter.addField(core->internString(stringOf(names)), sortOptions);
        return sorter.run();
    }
    if (namesArray == nullptr) {
        Sorter sorter(toplevel, receiver, 0, Comparison::Fields);
        return sorter.run();
    }
    const uint32_t count = namesArray->getLength();
    if (count > kMaxFields)
        toplevel->throwError(kErrorOutOfMemory);
    const bool optionEach = optionsArray != nullptr && optionsArray->getLength() == count;
    if (optionEach)
        sortOptions = count > 0 ? core->valueToInt32(optionsArray->getIndexedProperty(0)) : 0;
    else if (optionsArray == nullptr)
        sortOptions = core->valueToInt32(options);
    Sorter sorter(toplevel, receiver, sortOptions, Comparison::Fields);
    for (uint32_t i = 0; i < count; i++) {
        String* name = core->internString(core->valueToString(namesArray->getIndexedProperty(i)));
        const int32_t fieldOptions =
            optionEach ? core->valueToInt32(optionsArray->getIndexedProperty(i)) : sortOptions;
        sorter.addField(name, fieldOptions);
    }
    return sorter.run();
}

}  // namespace Nerith::arraysort
