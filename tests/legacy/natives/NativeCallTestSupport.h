// Calls of legacy dispatchers from tests: a NativeCallInfo made on the
// stack (arguments first to last, a this value, the method index and the
// construct flag), readers of what the dispatcher answered, and a placed
// node whose clip object a class's dispatcher constructed.
#pragma once

#include <cmath>
#include <initializer_list>
#include <string>

#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "content/ScriptThread.h"
#include "display/SObject.h"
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

// A node of the character kind at the list depth under the root, with its
// own timeline, constructed by `dispatcher` (method 0, construct flag).
inline ScriptAtom placedObject(CorePlayer& player, uint8_t kind, uint16_t id, int32_t depth,
                               NativeFunction dispatcher) {
    ScriptPlayer* root = player.rootPlayer();
    SObject* node = SObject::create(player.gc());
    node->setCharacter(SCharacter::create(root, id, kind, 0));
    node->setDepth(depth);
    root->rootNode()->addChild(node);
    ScriptThread* timeline = ScriptThread::create(&player, root);
    timeline->setRootNode(node);
    node->setThread(timeline);
    ScriptObject* object = player.clipObjectOf(timeline);
    object->setProto(ScriptAtom::ofObject(newKeptObject(player)), 0);
    callNative(player, dispatcher, 0, ScriptAtom::ofObject(object), {}, true);
    return ScriptAtom::ofObject(object);
}

}  // namespace legacy_testing
