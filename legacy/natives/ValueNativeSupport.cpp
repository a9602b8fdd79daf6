#include "legacy/natives/ValueNativeSupport.h"

#include "legacy/NativeCallInfo.h"
#include "legacy/natives/NativeConventions.h"
#include "player/CorePlayer.h"

void setResultText(NativeCallInfo* call, const char* text) {
    call->result.setCString(call->player, text, contentVersion(call));
}

char* argumentText(NativeCallInfo* call, int32_t index) {
    if (index >= call->argc)
        return nullptr;
    return call->player->atomToCString(call->argv[index]);
}
