// ActionContext: one entry of the player's stack of running legacy code
// contexts, innermost first. Its SWF version decides the version rules while
// its code runs. Contexts are made when legacy code runs; no legacy byte
// code runs in this system, so the stack stays empty until native calls
// need contexts of their own.
#pragma once

#include <cstdint>

class ScriptAtom;
class ScriptObject;
class ScriptThread;

struct ActionContext {
    // The outer context.
    ActionContext* next = nullptr;
    // The timeline the code runs for (cleared when its name changes).
    ScriptThread* timeline = nullptr;
    uint8_t swfVersion = 0;
    // Target paths in the code use slash syntax.
    uint8_t slashSyntax = 0;
    // Numbers default to 0 and booleans print as "1" and "0".
    bool earlyContent = false;
    // How the running function was invoked.
    enum CallKind : uint8_t { kNoCall = 0, kPlainCall = 1, kConstructCall = 2 };
    uint8_t callKind = kNoCall;
    // The running function object and its arguments, first argument first.
    ScriptObject* function = nullptr;
    int32_t argumentCount = 0;
    const ScriptAtom* arguments = nullptr;
};
