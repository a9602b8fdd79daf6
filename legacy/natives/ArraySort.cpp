#include "legacy/natives/ArraySort.h"

#include <algorithm>
#include <vector>

#include "legacy/ActionScriptStack.h"
#include "legacy/NativeCallInfo.h"
#include "legacy/ScriptObject.h"
#include "legacy/natives/IndexQuicksort.h"
#include "legacy/natives/SortRecords.h"
#include "memory/GC.h"
#include "player/CorePlayer.h"
#include "player/util/StringRep16.h"
#include "player/util/ZarvoString16.h"

namespace {

// One sort call: what the comparisons read.
struct ArraySortContext {
    CorePlayer* player;
    ScriptThread* timeline;
    ScriptObject* compareFunction;  // null: element or field comparison
    int32_t compareFlags;
    bool sortOn;
    SortFieldList* fields;  // sortOn only; may hold no field
    ScriptAtomList* keys;
};

// The first differing code units' difference; a text that ends first
// compares as if a 0 unit followed it.
int32_t compareSortUnits(StringRep16* a, StringRep16* b) {
    const char16_t* left = a->getUTF16();
    const char16_t* right = b->getUTF16();
    const int32_t length = std::min(a->length(), b->length());
    for (int32_t i = 0; i < length; i++) {
        if (left[i] != right[i])
            return int32_t(left[i]) - int32_t(right[i]);
    }
    const int32_t nextLeft = a->length() > length ? left[length] : 0;
    const int32_t nextRight = b->length() > length ? right[length] : 0;
    return nextLeft - nextRight;
}

double compareElements(ArraySortContext& context, ScriptAtom a, ScriptAtom b) {
    const int32_t flags = context.compareFlags;
    double result;
    if ((flags & kSortNumeric) != 0 && a.isNumber() && b.isNumber()) {
        const double x = a.getNumber();
        const double y = b.getNumber();
        result = x > y ? 1 : x < y ? -1 : 0;
    } else {
        ZarvoString16 left(context.player->atomToStringRep(a));
        ZarvoString16 right(context.player->atomToStringRep(b));
        if ((flags & kSortCaseInsensitive) != 0) {
            left = left.toUpperCase();
            right = right.toUpperCase();
        }
        result = compareSortUnits(left.record(), right.record());
    }
    return (flags & kSortDescending) != 0 ? -result : result;
}

// The member of that name of the object itself (no prototype), or
// undefined.
ScriptAtom ownMemberValue(CorePlayer* player, ScriptObject* object, ScriptAtom name) {
    ScriptMember* member = object->findMember(name, player->isCaseSensitive());
    return member != nullptr ? member->value.atom() : ScriptAtom::undefined();
}

double compareFields(ArraySortContext& context, ScriptAtom a, ScriptAtom b) {
    SortFieldList* fields = context.fields;
    if (!a.isObject() || !b.isObject()) {
        if (fields->count() > 0)
            context.compareFlags = fields->flags(0);
        return compareElements(context, a, b);
    }
    ScriptObject* left = a.objectValue();
    ScriptObject* right = b.objectValue();
    for (int32_t i = 0; i < fields->count(); i++) {
        context.compareFlags = fields->flags(i);
        const ScriptAtom name = fields->name(i);
        const bool inLeft = left->findMember(name, context.player->isCaseSensitive()) != nullptr;
        const bool inRight = right->findMember(name, context.player->isCaseSensitive()) != nullptr;
        if (!inLeft && !inRight)
            continue;
        const double result = compareElements(context, ownMemberValue(context.player, left, name),
                                               ownMemberValue(context.player, right, name));
        if (result != 0)
            return result;
    }
    return 0;
}

// The comparison without the compare function (also the uniqueness check's).
double compareValues(ArraySortContext& context, ScriptAtom a, ScriptAtom b) {
    return context.sortOn ? compareFields(context, a, b) : compareElements(context, a, b);
}

double callCompareFunction(ArraySortContext& context, ScriptAtom a, ScriptAtom b) {
    CorePlayer* player = context.player;
    ActionScriptStack& stack = player->legacyStack(0);
    const uint32_t top = stack.top();
    stack.push(b);
    stack.push(a);
    if (player->callFunction(nullptr, context.timeline, ScriptAtom::undefined(), 2, false, context.compareFunction, 0,
                             false) == 1)
        player->processActionQueues(1);
    const ScriptAtom result = stack.top() > top ? stack.pop() : ScriptAtom::undefined();
    stack.popTo(top);
    return player->atomToNumber(result, 1);
}

// The quicksort's question: does the element at index a sort after the
// element at index b?
struct SortGreater {
    ArraySortContext& context;
    bool operator()(int32_t a, int32_t b) {
        const ScriptAtom left = context.keys->at(a);
        const ScriptAtom right = context.keys->at(b);
        const double result = context.compareFunction != nullptr ? callCompareFunction(context, left, right)
                                                                 : compareValues(context, left, right);
        return result > 0;
    }
};

// Sorts the keys' indices, reverses them when descending, then answers in
// the form the flags ask for.
void runArraySort(NativeCallInfo* call, ScriptObject* array, ArraySortContext& context, int32_t flags,
                  bool descending) {
    CorePlayer* player = call->player;
    const int32_t count = std::max(array->getArrayLength(), 0);
    context.keys = ScriptAtomList::create(TXgc::GC::gcOf(array), count);
    for (int32_t i = 0; i < count; i++) {
        ScriptAtom element = ScriptAtom::undefined();
        array->getElement(i, &element);
        context.keys->set(i, element);
    }
    std::vector<int32_t> order(size_t(count), 0);
    for (int32_t i = 0; i < count; i++)
        order[size_t(i)] = i;
    SortGreater greater{context};
    quicksortIndices(order.data(), 0, int64_t(count) - 1, greater);
    if (descending)
        std::reverse(order.begin(), order.end());

    if ((flags & kSortUniqueSort) != 0) {
        const int32_t savedFlags = context.compareFlags;
        for (int32_t i = 0; i + 1 < count; i++) {
            context.compareFlags = savedFlags;
            if (compareValues(context, context.keys->at(order[size_t(i)]), context.keys->at(order[size_t(i) + 1])) ==
                0) {
                call->result.setInt(player, 0);
                context.keys->clear();
                return;
            }
        }
    }
    if ((flags & kSortReturnIndexedArray) != 0) {
        ScriptObject* indices = player->newArray(count);
        for (int32_t i = 0; i < count; i++) {
            ScriptAtom index;
            index.setInt(player, order[size_t(i)]);
            indices->pushElement(index, 0);
        }
        indices->setArrayLength(count, true);
        call->result.setObject(indices);
    } else {
        for (int32_t i = 0; i < count; i++) {
            if (order[size_t(i)] != i)
                array->setElement(i, context.keys->at(order[size_t(i)]));
        }
        call->result.setObject(array);
    }
    context.keys->clear();
}

}  // namespace

void sortArray(NativeCallInfo* call, ScriptObject* array) {
    CorePlayer* player = call->player;
    ScriptObject* compareFunction = nullptr;
    int32_t flags = 0;
    if (call->argc > 0) {
        const ScriptAtom first = call->argv[0];
        if (first.isObject())
            compareFunction = first.objectValue();
        else if (first.isNumber())
            flags = player->atomToInt(first);
        else
            return;
    }
    if (call->argc > 1 && call->argv[1].isNumber())
        flags = player->atomToInt(call->argv[1]);
    ArraySortContext context{player, call->timeline, compareFunction, flags & ~kSortDescending, false, nullptr,
                             nullptr};
    runArraySort(call, array, context, flags, (flags & kSortDescending) != 0);
}

void sortArrayOn(NativeCallInfo* call, ScriptObject* array) {
    CorePlayer* player = call->player;
    if (call->argc == 0)
        return;
    TXgc::GC* gc = TXgc::GC::gcOf(array);
    const ScriptAtom names = call->argv[0];
    const ScriptAtom second = call->argument(1);
    SortFieldList* fields = nullptr;
    int32_t flags = 0;
    bool descending = false;
    if (!names.isObject()) {
        flags = second.isNumber() ? player->atomToInt(second) : 0;
        descending = (flags & kSortDescending) != 0;
        fields = SortFieldList::create(gc, 1);
        fields->set(0, player->toStringAtom(names), flags & ~kSortDescending);
    } else if (names.objectValue()->kind() == kObjectKindArray) {
        ScriptObject* nameArray = names.objectValue();
        const int32_t count = std::max(nameArray->getArrayLength(), 0);
        fields = SortFieldList::create(gc, count);
        for (int32_t i = 0; i < count; i++) {
            ScriptAtom name = ScriptAtom::undefined();
            nameArray->getElement(i, &name);
            fields->set(i, player->toStringAtom(name), 0);
        }
        ScriptObject* flagArray = second.isObject() ? second.objectValue() : nullptr;
        if (!second.isObject()) {
            flags = player->atomToInt(second);
            descending = (flags & kSortDescending) != 0;
            for (int32_t i = 0; i < count; i++)
                fields->set(i, fields->name(i), flags & ~kSortDescending);
        } else if (flagArray->kind() == kObjectKindArray && flagArray->getArrayLength() == count) {
            for (int32_t i = 0; i < count; i++) {
                ScriptAtom fieldFlags = ScriptAtom::undefined();
                flagArray->getElement(i, &fieldFlags);
                fields->set(i, fields->name(i), player->atomToInt(fieldFlags));
            }
            flags = count > 0 ? fields->flags(0) & ~kSortDescending : 0;
        }
    } else {
        fields = SortFieldList::create(gc, 0);
    }
    ArraySortContext context{player, call->timeline, nullptr, flags & ~kSortDescending, true, fields, nullptr};
    runArraySort(call, array, context, flags, descending);
    fields->clear();
}
