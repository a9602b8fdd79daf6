// NativeCallInfo: the call record a native function's dispatcher receives.
// The dispatcher reads the arguments and writes its answer into `result`
// (undefined on entry).
#pragma once

#include <cstdint>

#include "legacy/ScriptAtom.h"

class CorePlayer;
class ScriptObject;
class ScriptThread;

struct NativeCallInfo {
    // The player that made the call, for its natives (the model itself
    // never reads it; it only passes the record on).
    CorePlayer* player;
    // The timeline the call was made from, or null.
    ScriptThread* timeline;
    int32_t argc;
    // The arguments, first argument first.
    ScriptAtom* argv;
    bool construct;
    ScriptAtom result;
    ScriptAtom thisAtom;
    // The function object's native data: which method of its class.
    intptr_t methodIndex;
    // The function object called.
    ScriptObject* callee;

    // The argument at `index`, undefined beyond argc.
    ScriptAtom argument(int32_t index) const {
        return index >= 0 && index < argc ? argv[index] : ScriptAtom::undefined();
    }
};
