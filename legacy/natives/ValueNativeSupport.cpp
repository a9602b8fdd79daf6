#include "legacy/natives/ValueNativeSupport.h"

#include "legacy/NativeCallInfo.h"
#include "legacy/ScriptObject.h"
#include "player/CorePlayer.h"

namespace valuenatives {

ScriptObject* thisObject(NativeCallInfo* call) {
    const ScriptAtom self = call->thisAtom.unwrapped();
    if (self.isObject())
        return self.objectValue();
    if (self.isMovieClip()) {
        if (ScriptThread* timeline = self.getScriptThread())
            return call->player->clipObjectOf(timeline);
    }
    return nullptr;
}

ScriptObject* thisObjectOfKind(NativeCallInfo* call, uint8_t kind) {
    const ScriptAtom self = call->thisAtom.unwrapped();
    ScriptObject* object = self.isObject() ? self.objectValue() : nullptr;
    return object != nullptr && object->kind() == kind ? object : nullptr;
}

void setResultText(NativeCallInfo* call, const char* text) {
    call->result.setCString(call->player, text, call->player->getContentVersion());
}

char* argumentText(NativeCallInfo* call, int32_t index) {
    if (index >= call->argc)
        return nullptr;
    return call->player->atomToCString(call->argv[index]);
}

}  // namespace valuenatives
