// Interval timers (class 250): setInterval, clearInterval and setTimeout of
// legacy code, over the player's interval-timer manager. A timer calls a
// function, or a named method of an object; it belongs to the running
// content and, for SWF 8 and later code, to the running security context,
// which alone may clear it.
#include <cstdint>

#include "content/ScriptPlayer.h"
#include "legacy/NativeCallInfo.h"
#include "legacy/ScriptObject.h"
#include "legacy/ScriptObjectHandle.h"
#include "legacy/natives/NativeConventions.h"
#include "legacy/natives/NativeDispatchers.h"
#include "net/SecurityContext.h"
#include "player/CorePlayer.h"
#include "player/IntervalMgr.h"
#include "player/legacy/LegacyIntervalRecord.h"

namespace {

enum IntervalMethod : intptr_t { kSetInterval = 0, kClearInterval = 1, kSetTimeout = 2 };

// Timers of older code belong to no context: any code may clear them.
constexpr int32_t kContextBoundVersion = 8;
// The access the timer functions ask of a context (member access).
constexpr int32_t kTimerAccessMode = 1;

// The first argument as the timer's target: an object, or a movie clip's
// object; null for any other value.
ScriptObject* timerTarget(ScriptAtom value) {
    if (value.isObject())
        return value.objectValue();
    if (value.isMovieClip() && value.clipHandle() != nullptr)
        return value.clipHandle()->getScriptObject();
    return nullptr;
}

bool mayReach(const SecurityContext* from, const SecurityContext* to) {
    return from == nullptr || to == nullptr || from == to || from->canAccess(to, kTimerAccessMode);
}

void startTimer(NativeCallInfo* call, bool repeat) {
    CorePlayer* player = call->player;
    if (!hasArguments(call, 2) || call->argv[1].isUndefined())
        return;
    ScriptObject* target = timerTarget(call->argv[0]);
    if (target == nullptr)
        return;
    ScriptAtom method = ScriptAtom::undefined();
    int32_t intervalIndex = 1;
    if (!target->isFunction()) {
        if (!hasArguments(call, 3) || call->argv[2].isUndefined())
            return;
        method = player->toStringAtom(call->argv[1]);
        intervalIndex = 2;
    }
    const int32_t interval = player->toInteger(call->argv[intervalIndex]);
    SecurityContext* current = player->currentSecurityContext();
    if (!mayReach(current, target->securityContext()))
        return;
    ScriptPlayer* owner = current != nullptr && current->getScriptPlayer() != nullptr
                              ? current->getScriptPlayer()
                              : player->rootPlayer();
    SecurityContext* timerContext =
        current != nullptr && current->swfVersion() >= kContextBoundVersion ? current : nullptr;
    const int32_t first = intervalIndex + 1;
    LegacyIntervalRecord* record =
        LegacyIntervalRecord::create(player, double(interval), repeat, owner, timerContext, target, method,
                                     call->argv + first, call->argc - first);
    double id = 0;
    if (player->intervalMgr() == nullptr || player->intervalMgr()->addTimer(record, &id) == 0) {
        record->clear();
        return;
    }
    call->result.setDouble(player, id);
}

void clearTimer(NativeCallInfo* call) {
    CorePlayer* player = call->player;
    if (!hasArguments(call, 1) || call->argv[0].isUndefined() || player->intervalMgr() == nullptr)
        return;
    const int32_t id = player->toInteger(call->argv[0]);
    TimerRecord* record = player->intervalMgr()->find(double(id));
    const bool live = record != nullptr && !record->isCleared();
    if (live && !mayReach(player->currentSecurityContext(), record->securityContext())) {
        // Another context's timer: the call answers as if it had cleared it.
        call->result.setInt(player, 1);
        return;
    }
    if (live)
        record->clear();
    call->result.setInt(player, live ? 1 : 0);
}

}  // namespace

void IntervalNatives::dispatch(NativeCallInfo* call) {
    switch (call->methodIndex) {
        case kSetInterval:
            startTimer(call, true);
            break;
        case kSetTimeout:
            startTimer(call, false);
            break;
        case kClearInterval:
            clearTimer(call);
            break;
        default:
            break;
    }
}
