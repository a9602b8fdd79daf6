// Whether a class's method 0 is constructing: a `new` call carries the
// construct flag; the clip object of a placed button, text field or video
// is constructed by a plain call of its class under an action context
// that names the class as a construction.
#pragma once

#include "legacy/NativeCallInfo.h"
#include "player/ActionContext.h"
#include "player/CorePlayer.h"

inline bool isConstruction(const NativeCallInfo* call) {
    if (call->construct)
        return true;
    const ActionContext* context = call->player->actionContext();
    return context != nullptr && context->callKind == ActionContext::kConstructCall &&
           context->function == call->callee;
}
