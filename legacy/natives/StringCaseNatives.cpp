// String case (class 102): ASCII letters of the this value's text change
// case; every other byte, and every byte of a multi-byte character, stays.
#include "legacy/NativeCallInfo.h"
#include "legacy/natives/AsciiCaseText.h"
#include "legacy/natives/NativeDispatchers.h"
#include "legacy/natives/ValueNativeSupport.h"
#include "memory/SystemMalloc.h"
#include "player/CorePlayer.h"

void StringCaseNatives::dispatch(NativeCallInfo* call) {
    CorePlayer* player = call->player;
    char* text = player->atomToCString(call->thisAtom);
    if (text == nullptr)
        return;
    const int version = player->getContentVersion();
    changeAsciiCase(text, call->methodIndex == 0, version >= 6);
    setResultText(call, text);
    TXgc::systemFree(text);
}
