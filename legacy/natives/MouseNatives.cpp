// The legacy Mouse class (class 5): show and hide the cursor, answering
// its previous visibility.
#include "legacy/NativeCallInfo.h"
#include "legacy/natives/NativeConventions.h"
#include "legacy/natives/NativeDispatchers.h"
#include "player/CorePlayer.h"

namespace MouseNatives {

void dispatch(NativeCallInfo* call) {
    constexpr intptr_t kShow = 0;
    constexpr intptr_t kHide = 1;
    if (call->methodIndex != kShow && call->methodIndex != kHide)
        return;
    call->result.setInt(call->player, call->player->setCursorVisible(call->methodIndex == kShow));
}

}  // namespace MouseNatives
