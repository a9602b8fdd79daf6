// Scaffolding for tests of the legacy natives: a player whose root movie
// has the SWF version a test asks for and whose application context is the
// running one (so a global object can be made), and a call of a table
// function (class id, method index) as script would make it.
#pragma once

#include <initializer_list>
#include <string>

#include "legacy/ActionScriptStack.h"
#include "legacy/NativeCallInfo.h"
#include "legacy/ScriptObject.h"
#include "net/SecurityContext.h"
#include "player/CorePlayer.h"
#include "tests/legacy/LegacyTestSupport.h"

namespace natives_testing {

class NativeTest : public legacy_testing::LegacyTest {
protected:
    template <class Body>
    void withNatives(int swfVersion, Body&& body) {
        withContent(swfVersion, [&](CorePlayer& player) {
            player.setCurrentSecurityContext(player.securityContexts().getApplicationContext(player.gc()));
            body(player);
        });
    }
};

// The table's function (class id, method index), or undefined.
inline ScriptAtom nativeFunction(CorePlayer& player, int32_t classId, int32_t method) {
    ScriptAtom function;
    player.makeNativeFunction(classId, method, false, &function);
    return function;
}

// Calls `function` with this = self and the arguments (first first);
// answers what it returned.
inline ScriptAtom callWith(CorePlayer& player, ScriptAtom function, ScriptObject* self,
                           std::initializer_list<ScriptAtom> arguments, bool construct = false) {
    ActionScriptStack& stack = player.legacyStack(0);
    const uint32_t top = stack.top();
    for (auto it = arguments.end(); it != arguments.begin();)
        stack.push(*--it);
    player.callFunction(self, nullptr, ScriptAtom::undefined(), int(arguments.size()), construct,
                        function.objectValue(), 0, false);
    const ScriptAtom result = stack.top() > top ? stack.pop() : ScriptAtom::undefined();
    stack.popTo(top);
    return result;
}

inline ScriptAtom callNative(CorePlayer& player, int32_t classId, int32_t method, ScriptObject* self,
                             std::initializer_list<ScriptAtom> arguments, bool construct = false) {
    return callWith(player, nativeFunction(player, classId, method), self, arguments, construct);
}

// The text of a string value ("<not a string>" otherwise).
inline std::string textOf(ScriptAtom value) {
    if (!value.isString())
        return "<not a string>";
    return legacy_testing::takeText(value.toUtf8Copy());
}

}  // namespace natives_testing
