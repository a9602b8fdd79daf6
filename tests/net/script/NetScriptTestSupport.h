// Scaffolding for tests of networking's script classes: code of a content
// of a chosen sandbox runs the test body (its code context is the running
// one, as when the content's own script calls), and small helpers read,
// write and call script members by name.
//
// The suite must pass with TXGC_STRESS=1: keep what a test still reads in
// locals, which the conservative stack scan sees.
#pragma once

#include <initializer_list>
#include <string>

#include "PlayerLibraryConstants.h"
#include "content/ScriptPlayer.h"
#include "player/runtime/QORRuntimeHooks.h"
#include "player/script/PlayerCodeContext.h"
#include "tests/player/script/PlayerScriptTestSupport.h"
#include "vm/exec/CallFrameRecord.h"
#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"

namespace net_script_testing {

using namespace player_script_testing;
namespace Abc = PlayerScript::PlayerLibraryAbc;

enum Sandbox : int32_t { kRemote = 0, kLocalWithFile = 1, kApplication = 5 };

class NetScriptTest : public PlayerScriptTest {
protected:
    // body(core, toplevel) run as code of a content of `sandbox`, with the
    // application runtime's hooks (which grant application content its
    // permissions).
    template <class Body>
    void withContent(int32_t sandbox, Body&& body) {
        withCore(Debugger::kAttached, [&](CTPlayer& player, PlayerAvmCore& core) {
            ScriptPlayer* content = newContent(player, newSandboxDomain(player, sandbox));
            PlayerToplevel* toplevel = nullptr;
            const Raised making = raised(core, [&] { toplevel = core.getToplevelForScriptPlayer(content); });
            ASSERT_EQ(making.name, "") << making.id << " " << making.message;
            core.setRuntimeHooks(QORRuntimeHooks::create(&core, toplevel));
            PlayerScript::PlayerCodeContext* context = PlayerScript::PlayerCodeContext::create(
                &core, content->domainEnv(), kTestContentLevel, content, content->securityContext());
            Nerith::CallFrameScope scope(&core, context);
            body(core, toplevel);
        });
    }

    static Nerith::TaggedValue textValue(PlayerAvmCore& core, const char* value) {
        return Nerith::stringValue(core.internCString(value));
    }
    static Nerith::ScriptInstance* make(PlayerToplevel* toplevel, uint32_t classId,
                                        std::initializer_list<Nerith::TaggedValue> args = {}) {
        Nerith::ClassClosure* cls = toplevel->playerClass(classId);
        Nerith::TaggedValue argv[4] = {cls->toValue()};
        uint32_t argc = 0;
        for (Nerith::TaggedValue arg : args)
            argv[++argc] = arg;
        return Nerith::scriptObjectOf(cls->construct(argc, argv));
    }
    static Nerith::TaggedValue get(PlayerToplevel* toplevel, Nerith::TaggedValue object, const char* name) {
        return toplevel->getPublicProperty(object, toplevel->core()->internCString(name));
    }
    static void set(PlayerToplevel* toplevel, Nerith::TaggedValue object, const char* name,
                    Nerith::TaggedValue value) {
        toplevel->setPublicProperty(object, toplevel->core()->internCString(name), value);
    }
    static Nerith::TaggedValue call(PlayerToplevel* toplevel, Nerith::TaggedValue object, const char* name,
                                    std::initializer_list<Nerith::TaggedValue> args = {}) {
        const Nerith::TaggedValue method = get(toplevel, object, name);
        Nerith::TaggedValue argv[6] = {object};
        uint32_t argc = 0;
        for (Nerith::TaggedValue arg : args)
            argv[++argc] = arg;
        return toplevel->callValue(method, argc, argv);
    }
    static std::string textOf(PlayerAvmCore& core, Nerith::TaggedValue value) {
        return text(core.valueToString(value));
    }
};

}  // namespace net_script_testing
