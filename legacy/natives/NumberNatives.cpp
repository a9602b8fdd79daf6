// Number (class 106): the wrapper of a double, its valueOf and its
// toString(radix), and Number() as the conversion function.
#include "legacy/AuxiliaryData.h"
#include "legacy/NativeCallInfo.h"
#include "legacy/ScriptObject.h"
#include "legacy/natives/NativeConventions.h"
#include "legacy/natives/NativeDispatchers.h"
#include "legacy/natives/RadixText.h"
#include "legacy/natives/ValueNativeSupport.h"
#include "memory/SystemMalloc.h"
#include "player/CorePlayer.h"


namespace {

enum NumberMethod : intptr_t { kNumberValueOf = 0, kNumberToString = 1, kNumberConstruct = 2 };

void freeNumberValue(ScriptObject*, void* value) {
    TXgc::systemFree(value);
}

double firstArgumentNumber(NativeCallInfo* call) {
    return call->argc > 0 ? call->player->atomToNumber(call->argv[0], 0) : 0;
}

void constructNumber(NativeCallInfo* call) {
    auto* value = static_cast<double*>(TXgc::systemMalloc(sizeof(double)));
    if (value == nullptr) {
        failConstruction(call);
        return;
    }
    *value = firstArgumentNumber(call);
    adoptNativeRecord(call, kNativeKindNumber, value, freeNumberValue);
}

}  // namespace

void NumberNatives::dispatch(NativeCallInfo* call) {
    CorePlayer* player = call->player;
    if (call->methodIndex == kNumberConstruct && !call->construct) {
        call->result.setDouble(player, firstArgumentNumber(call));
        return;
    }
    if (call->methodIndex == kNumberConstruct) {
        if (call->thisAtom.isObject() && thisObject(call) != nullptr)
            constructNumber(call);
        return;
    }
    ScriptObject* self = nativeThis(call, kNativeKindNumber);
    if (self == nullptr || self->auxiliaryData()->nativeData() == nullptr)
        return;
    const double value = *static_cast<const double*>(self->auxiliaryData()->nativeData());
    if (call->methodIndex == kNumberValueOf) {
        call->result.setDouble(player, value);
    } else if (call->methodIndex == kNumberToString) {
        const int32_t radix = call->argc > 0 ? normalizeRadix(player->atomToNumber(call->argv[0], 0)) : 10;
        char* text = numberToRadixText(value, radix);
        setResultText(call, text);
        TXgc::systemFree(text);
    }
}
