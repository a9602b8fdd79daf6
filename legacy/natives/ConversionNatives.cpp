// The conversion functions (class 3): String, Number, Boolean and Object of
// one value, and the this value's number written in a radix.
#include "legacy/NativeCallInfo.h"
#include "legacy/natives/NativeDispatchers.h"
#include "legacy/natives/RadixText.h"
#include "legacy/natives/ValueNativeSupport.h"
#include "memory/SystemMalloc.h"
#include "player/CorePlayer.h"


namespace {

enum ConversionMethod : intptr_t {
    kConvertToString = 0,
    kConvertToNumber = 1,
    kConvertToBoolean = 2,
    kConvertToObject = 3,
    kConvertToRadixText = 4,
};

}  // namespace

void ConversionNatives::dispatch(NativeCallInfo* call) {
    CorePlayer* player = call->player;
    if (call->methodIndex == kConvertToRadixText) {
        const int32_t asked = call->argc > 0 ? player->atomToInt(call->argv[0]) : 10;
        const int32_t radix = asked >= 2 && asked <= 36 ? asked : 10;
        char* text = numberToRadixText(player->atomToNumber(call->thisAtom, 0), radix);
        setResultText(call, text);
        TXgc::systemFree(text);
        return;
    }
    if (call->argc != 1)
        return;
    const ScriptAtom value = call->argv[0];
    switch (call->methodIndex) {
        case kConvertToString: {
            char* text = player->atomToCString(value);
            setResultText(call, text);
            TXgc::systemFree(text);
            break;
        }
        case kConvertToNumber:
            call->result.setDouble(player, player->atomToNumber(value, 0));
            break;
        case kConvertToBoolean:
            call->result.setBool(player->atomToBool(value));
            break;
        case kConvertToObject:
            call->result = player->toObjectValue(value);
            break;
        default:
            break;
    }
}
