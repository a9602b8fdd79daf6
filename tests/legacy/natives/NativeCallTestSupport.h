// Calls of legacy dispatchers from tests: a NativeCallInfo made on the
// stack (arguments first to last, a this value, the method index and the
// construct flag), and readers of what the dispatcher answered.
#pragma once

#include <cmath>
#include <initializer_list>
#include <string>

#include "legacy/NativeCallInfo.h"
#include "legacy/ScriptObject.h"
#include "player/CorePlayer.h"
#include "player/util/StringRep16.h"
#include "tests/legacy/LegacyTestSupport.h"

namespace legacy_testing {

struct NativeCallResult {
    ScriptAtom result;
    ScriptAtom thisAtom;
};

inline NativeCallResult callNative(CorePlayer& player, NativeFunction dispatcher, intptr_t methodIndex,
                                   ScriptAtom self, std::initializer_list<ScriptAtom> arguments,
                                   bool construct = false) {
    ScriptAtom argv[16];
    int32_t argc = 0;
    for (ScriptAtom argument : arguments)
        argv[argc++] = argument;
    NativeCallInfo call{};
    call.player = &player;
    call.argc = argc;
    call.argv = argv;
    call.construct = construct;
    call.result = ScriptAtom::undefined();
    call.thisAtom = self;
    call.methodIndex = methodIndex;
    dispatcher(&call);
    return {call.result, call.thisAtom};
}

// The text of a string value; "<kind N>" for any other value.
inline std::string textOf(ScriptAtom value) {
    if (!value.isString())
        return "<kind " + std::to_string(int(value.kind())) + ">";
    char* text = value.stringRecord()->toUTF8Copy();
    // An empty record has no copy.
    return text != nullptr ? takeText(text) : std::string();
}

// The number of a numeric value; -12345 for a value of another kind.
inline double numberValueOf(ScriptAtom value) {
    return value.isNumber() ? value.getNumber() : -12345;
}

}  // namespace legacy_testing
