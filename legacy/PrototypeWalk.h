// The bounded walk up a legacy object's prototype chain (the files of
// ScriptObject include it; nothing else does).
#pragma once

#include "legacy/ScriptObject.h"

class LegacyHost;

// The walk met a 257th prototype: the host stops the scripts.
void reportPrototypeChainOverflow(LegacyHost* host);

template <class Visit>
ScriptObject* ScriptObject::findInPrototypes(Visit&& visit) {
    ScriptObject* prototype = visiblePrototypeOf(this);
    for (int steps = 0; prototype != nullptr; steps++) {
        if (steps == kMaxPrototypeWalk) {
            reportPrototypeChainOverflow(host());
            return nullptr;
        }
        if (visit(prototype))
            return prototype;
        prototype = visiblePrototypeOf(prototype);
    }
    return nullptr;
}
