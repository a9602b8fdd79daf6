// Scaffolding for tests of the legacy model: a player whose root movie has
// the SWF version a test asks for (the content version and the case rule
// follow it), and short ways to make names, texts and objects.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "content/ScriptPlayer.h"
#include "legacy/CurrentSecurityContextScope.h"
#include "legacy/ScriptAtom.h"
#include "legacy/ScriptObject.h"
#include "memory/SystemMalloc.h"
#include "player/CorePlayer.h"
#include "tests/player/PlayerTestSupport.h"

namespace legacy_testing {

class LegacyTest : public player_testing::PlayerTest {
protected:
    // Runs body(player) with a root movie of `swfVersion`.
    template <class Body>
    void withContent(int swfVersion, Body&& body) {
        const bool completed = withPlayer([&](CorePlayer& player, TXgc::GC&) {
            player.rootPlayer()->setSwfVersion(swfVersion);
            body(player);
        });
        ASSERT_TRUE(completed) << "the test body was aborted";
    }
};

// The interned name of the text.
inline ScriptAtom nameOf(CorePlayer& player, const char* text) {
    return player.cStringToStringAtom(text, player.getContentVersion());
}

// A string value of the text for the running content version.
inline ScriptAtom stringOf(CorePlayer& player, const char* text) {
    ScriptAtom value;
    value.setCString(&player, text, player.getContentVersion());
    return value;
}

inline ScriptAtom numberOf(CorePlayer& player, double number) {
    ScriptAtom value;
    value.setDouble(&player, number);
    return value;
}

// The 8-bit text of a new text the caller would free.
inline std::string takeText(char* text) {
    std::string result = text != nullptr ? text : "<null>";
    TXgc::systemFree(text);
    return result;
}

// A new object that the global object holds (with a count), for tests that
// keep only pointers into it (member slots) across allocations. The store
// runs in the global's own context: the running code's (a movie's, say) may
// not write the global, and a refused store would leave the object to the
// next reap that does not happen to see it on the stack.
inline ScriptObject* newKeptObject(CorePlayer& player) {
    ScriptObject* object = player.newScriptObject(0);
    ScriptObject* global = player.legacyGlobal(0).objectValue();
    {
        CurrentSecurityContextScope globalContext(&player, global->securityContext());
        global->pushElement(ScriptAtom::ofObject(object), 0);
    }
    if (object->refCount() == 0)
        ADD_FAILURE() << "the global object did not keep the new object";
    return object;
}

// The value of the member, undefined when there is none.
inline ScriptAtom memberValue(ScriptObject* object, CorePlayer& player, const char* name) {
    ScriptMember* slot = object->findMember(nameOf(player, name), player.isCaseSensitive());
    return slot != nullptr ? slot->value.atom() : ScriptAtom::undefined();
}

}  // namespace legacy_testing
