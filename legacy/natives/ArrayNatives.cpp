// Array (class 252): the legacy Array methods over the member API. Elements
// are members named by their index and "length" holds the count; every
// method but the constructor works on a this that is an object. A method
// that changes the array tells the owners of a shared object's data first,
// even when it ends up changing nothing: its length and order are
// written without a member store to notice.
#include <algorithm>
#include <string>

#include "legacy/NativeCallInfo.h"
#include "legacy/ScriptObject.h"
#include "legacy/natives/ArraySort.h"
#include "legacy/natives/NativeDispatchers.h"
#include "legacy/natives/SliceRange.h"
#include "legacy/natives/ValueNativeSupport.h"
#include "memory/SystemMalloc.h"
#include "player/CorePlayer.h"

namespace {

enum ArrayMethod : intptr_t {
    kArrayConstruct = 0,
    kArrayPush = 1,
    kArrayPop = 2,
    kArrayConcat = 3,
    kArrayShift = 4,
    kArrayUnshift = 5,
    kArraySlice = 6,
    kArrayJoin = 7,
    kArraySplice = 8,
    kArrayToString = 9,
    kArraySort = 10,
    kArrayReverse = 11,
    kArraySortOn = 12,
};

// New arrays reserve room for at most this many elements up front; longer
// ones grow as elements arrive (a declared length may hold no elements).
constexpr int64_t kArrayReserveLimit = 4096;

bool changesArray(intptr_t method) {
    switch (method) {
        case kArrayPush:
        case kArrayPop:
        case kArrayShift:
        case kArrayUnshift:
        case kArraySplice:
        case kArraySort:
        case kArrayReverse:
        case kArraySortOn:
            return true;
        default:
            return false;
    }
}

ScriptObject* newArrayFor(CorePlayer* player, int64_t elements) {
    return player->newArray(int32_t(std::clamp<int64_t>(elements, 0, kArrayReserveLimit)));
}

ScriptAtom arrayElementAt(ScriptObject* array, int64_t index) {
    ScriptAtom value = ScriptAtom::undefined();
    array->getElement(int32_t(index), &value);
    return value;
}

void constructArray(NativeCallInfo* call) {
    CorePlayer* player = call->player;
    ScriptObject* array = nullptr;
    if (call->construct) {
        if (!call->thisAtom.isObject())
            return;
        array = call->thisAtom.objectValue();
    } else {
        call->result.setNewArray(player);
        array = call->result.objectValue();
    }
    if (array == nullptr)
        return;
    array->setKind(kObjectKindArray);
    if (call->argc == 1 && call->argv[0].isNumber()) {
        array->setArrayLength(player->atomToInt(call->argv[0]), true);
        return;
    }
    for (int32_t i = 0; i < call->argc; i++)
        array->pushElement(call->argv[i], 0);
    if (call->argc == 0)
        array->setArrayLength(0, true);
}

void concatArrays(NativeCallInfo* call, ScriptObject* array) {
    const int32_t length = array->getArrayLength();
    ScriptObject* joined = newArrayFor(call->player, int64_t(length) + call->argc);
    for (int32_t i = 0; i < length; i++)
        joined->pushElement(arrayElementAt(array, i), 0);
    for (int32_t i = 0; i < call->argc; i++) {
        const ScriptAtom argument = call->argv[i];
        ScriptObject* other = argument.isObject() ? argument.objectValue() : nullptr;
        if (other == nullptr || other->kind() != kObjectKindArray) {
            joined->pushElement(argument, 0);
            continue;
        }
        const int32_t otherLength = other->getArrayLength();
        for (int32_t j = 0; j < otherLength; j++)
            joined->pushElement(arrayElementAt(other, j), 0);
    }
    joined->setArrayLength(joined->getArrayLength(), true);
    call->result.setObject(joined);
}

void unshiftElements(NativeCallInfo* call, ScriptObject* array) {
    if (call->argc > 0) {
        array->shiftElements(call->argc);
        for (int32_t j = 0; j < call->argc; j++)
            array->setElement(j, call->argv[j]);
    }
    call->result.setInt(call->player, array->getArrayLength());
}

// The integer value of the argument when it is present and not undefined.
int64_t sliceArgument(NativeCallInfo* call, int32_t index, int64_t absent) {
    if (index >= call->argc || call->argv[index].isUndefined())
        return absent;
    return call->player->atomToInt(call->argv[index]);
}

void sliceArray(NativeCallInfo* call, ScriptObject* array) {
    const int64_t length = array->getArrayLength();
    const SliceRange range = sliceRange(sliceArgument(call, 0, 0), sliceArgument(call, 1, length), length);
    ScriptObject* slice = newArrayFor(call->player, range.end - range.start);
    for (int64_t j = 0; j < range.end - range.start; j++)
        slice->setElement(int32_t(j), arrayElementAt(array, range.start + j));
    slice->setArrayLength(int32_t(range.end - range.start), true);
    call->result.setObject(slice);
}

void joinElements(NativeCallInfo* call, ScriptObject* array, bool withSeparatorArgument) {
    CorePlayer* player = call->player;
    std::string separator = ",";
    if (withSeparatorArgument && call->argc > 0) {
        char* text = player->atomToCString(call->argv[0]);
        separator = text;
        TXgc::systemFree(text);
    }
    std::string joined;
    const int32_t length = array->getArrayLength();
    for (int32_t i = 0; i < length; i++) {
        if (i > 0)
            joined += separator;
        char* text = player->atomToCString(arrayElementAt(array, i));
        joined += text;
        TXgc::systemFree(text);
    }
    setResultText(call, joined.c_str());
}

void spliceArray(NativeCallInfo* call, ScriptObject* array) {
    CorePlayer* player = call->player;
    if (call->argc == 0 || call->argv[0].isUndefined())
        return;
    const int64_t length = array->getArrayLength();
    const int64_t start = sliceRange(player->atomToInt(call->argv[0]), length, length).start;
    int64_t deleteCount = length - start;
    if (call->argc > 1) {
        if (call->argv[1].isUndefined())
            return;
        deleteCount = player->atomToInt(call->argv[1]);
        if (deleteCount < 0)
            return;
        // 64 bits: start + deleteCount never wraps.
        if (start + deleteCount > length)
            deleteCount = length - start;
    }
    const int32_t inserted = std::max(call->argc - 2, 0);
    ScriptObject* removed = newArrayFor(player, deleteCount);
    ScriptObject* kept = newArrayFor(player, length - deleteCount + inserted);
    for (int64_t i = 0; i < start; i++)
        kept->pushElement(arrayElementAt(array, i), 0);
    for (int64_t i = start; i < start + deleteCount; i++)
        removed->pushElement(arrayElementAt(array, i), 0);
    for (int32_t i = 0; i < inserted; i++)
        kept->pushElement(call->argv[2 + i], 0);
    for (int64_t i = start + deleteCount; i < length; i++)
        kept->pushElement(arrayElementAt(array, i), 0);
    removed->setArrayLength(int32_t(deleteCount), true);
    kept->setArrayLength(kept->getArrayLength(), true);

    array->setArrayLength(0, true);
    const int32_t keptLength = kept->getArrayLength();
    for (int32_t i = 0; i < keptLength; i++)
        array->pushElement(arrayElementAt(kept, i), 0);
    call->result.setObject(removed);
}

void reverseElements(NativeCallInfo* call, ScriptObject* array) {
    const int32_t length = array->getArrayLength();
    for (int32_t j = 0; j < length / 2; j++) {
        const ScriptAtom front = arrayElementAt(array, j);
        const ScriptAtom back = arrayElementAt(array, length - 1 - j);
        array->setElement(j, back);
        array->setElement(length - 1 - j, front);
    }
    call->result.setObject(array);
}

}  // namespace

void ArrayNatives::dispatch(NativeCallInfo* call) {
    if (call->methodIndex == kArrayConstruct) {
        constructArray(call);
        return;
    }
    const ScriptAtom self = call->thisAtom.unwrapped();
    ScriptObject* array = self.isObject() ? self.objectValue() : nullptr;
    if (array == nullptr)
        return;
    CorePlayer* player = call->player;
    if (changesArray(call->methodIndex) && array->hasOwnerLinks())
        player->onContentChange(array);
    switch (call->methodIndex) {
        case kArrayPush:
            for (int32_t i = 0; i < call->argc; i++)
                array->pushElement(call->argv[i], 0);
            call->result.setInt(player, array->getArrayLength());
            break;
        case kArrayPop:
            array->popElement(&call->result);
            break;
        case kArrayConcat:
            concatArrays(call, array);
            break;
        case kArrayShift:
            if (array->getArrayLength() > 0) {
                call->result = arrayElementAt(array, 0);
                array->shiftElements(-1);
            }
            break;
        case kArrayUnshift:
            unshiftElements(call, array);
            break;
        case kArraySlice:
            sliceArray(call, array);
            break;
        case kArrayJoin:
        case kArrayToString:
            joinElements(call, array, call->methodIndex == kArrayJoin);
            break;
        case kArraySplice:
            spliceArray(call, array);
            break;
        case kArraySort:
            sortArray(call, array);
            break;
        case kArrayReverse:
            reverseElements(call, array);
            break;
        case kArraySortOn:
            sortArrayOn(call, array);
            break;
        default:
            break;
    }
}
