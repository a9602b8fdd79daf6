// Boolean (class 107): the wrapper of a boolean, its valueOf and toString,
// and Boolean() as the conversion function.
#include <cstdint>

#include "legacy/AuxiliaryData.h"
#include "legacy/NativeCallInfo.h"
#include "legacy/ScriptObject.h"
#include "legacy/natives/NativeConventions.h"
#include "legacy/natives/NativeDispatchers.h"
#include "legacy/natives/ValueNativeSupport.h"
#include "player/CorePlayer.h"


namespace {

enum BooleanMethod : intptr_t { kBooleanValueOf = 0, kBooleanToString = 1, kBooleanConstruct = 2 };

}  // namespace

void BooleanNatives::dispatch(NativeCallInfo* call) {
    CorePlayer* player = call->player;
    if (call->methodIndex == kBooleanConstruct && !call->construct) {
        if (call->argc > 0)
            call->result.setBool(player->atomToBool(call->argv[0]));
        return;
    }
    if (call->methodIndex == kBooleanConstruct) {
        ScriptObject* self = call->thisAtom.isObject() ? thisObject(call) : nullptr;
        if (self == nullptr)
            return;
        const bool value = call->argc > 0 && player->atomToBool(call->argv[0]);
        self->setKind(kNativeKindBoolean);
        self->setNativeData(reinterpret_cast<void*>(uintptr_t(value ? 1 : 0)));
        return;
    }
    ScriptObject* self = nativeThis(call, kNativeKindBoolean);
    if (self == nullptr)
        return;
    const bool value = self->auxiliaryData()->nativeData() != nullptr;
    if (call->methodIndex == kBooleanValueOf)
        call->result.setBool(value);
    else if (call->methodIndex == kBooleanToString)
        setResultText(call, value ? "true" : "false");
}
