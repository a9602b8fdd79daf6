// Scaffolding for tests of networking's script classes: code of a content
// of a chosen sandbox runs the test body (its code context is the running
// one, as when the content's own script calls), and small helpers read,
// write and call script members by name.
//
// The suite must pass with TXGC_STRESS=1: keep what a test still reads in
// locals, which the conservative stack scan sees.
#pragma once

#include <initializer_list>
#include <iterator>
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
            expectNothingEscapes(core, [&] { body(core, toplevel); });
        });
    }

    // body(player, core, loaded) with `block` loaded as code of a content
    // of `sandbox`, that code running.
    template <class Body>
    void withLoadedContent(int32_t sandbox, const Nerith::AotAbcDescriptorTable& blocks,
                           const Nerith::AotAbcDescriptor& block, Body&& body) {
        withLoadedContentOf([&](CTPlayer& player) { return newContent(player, newSandboxDomain(player, sandbox)); },
                            blocks, block, body);
    }

    // The same with the content that makeContent(player) gives.
    template <class MakeContent, class Body>
    void withLoadedContentOf(MakeContent&& makeContent, const Nerith::AotAbcDescriptorTable& blocks,
                             const Nerith::AotAbcDescriptor& block, Body&& body) {
        withCore(Debugger::kAttached, [&](CTPlayer& player, PlayerAvmCore& core) {
            ContentBlock loaded;
            ScriptPlayer* content = makeContent(player);
            const Raised loading = loadContentBlock(core, content, blocks, block, loaded);
            ASSERT_EQ(loading.name, "") << loading.id << " " << loading.message;
            core.setRuntimeHooks(QORRuntimeHooks::create(&core, loaded.toplevel));
            PlayerScript::PlayerCodeContext* context = PlayerScript::PlayerCodeContext::create(
                &core, content->domainEnv(), kTestContentLevel, content, content->securityContext());
            {
                Nerith::CallFrameScope scope(&core, context);
                expectNothingEscapes(core, [&] { body(player, core, loaded); });
            }
            core.setCompiledBlocks(nullptr);
        });
    }

    // The body runs as script's own caller would: a script error it does
    // not catch itself fails the test, naming the error, where it would
    // otherwise find no frame to land in. The body is not one run of
    // script, so the frame's entry does not time it.
    template <class Body>
    static void expectNothingEscapes(PlayerAvmCore& core, Body&& body) {
        const Raised escaped = raised(core, [&] {
            core.disarmScriptTimeout();
            body();
        });
        EXPECT_EQ(escaped.name, "") << "a script error escaped the test: " << escaped.id << " " << escaped.message;
    }

    static Nerith::TaggedValue textValue(PlayerAvmCore& core, const char* value) {
        return Nerith::stringValue(core.internStringUTF8(value));
    }
    static Nerith::ScriptInstance* make(PlayerToplevel* toplevel, uint32_t classId,
                                        std::initializer_list<Nerith::TaggedValue> args = {}) {
        Nerith::ClassClosure* cls = toplevel->playerClass(classId);
        Nerith::TaggedValue argv[8] = {cls->toValue()};
        EXPECT_LT(args.size(), std::size(argv));
        uint32_t argc = 0;
        for (Nerith::TaggedValue arg : args)
            argv[++argc] = arg;
        return Nerith::scriptObjectOf(cls->construct(argc, argv));
    }
    static Nerith::TaggedValue get(PlayerToplevel* toplevel, Nerith::TaggedValue object, const char* name) {
        return toplevel->getPublicProperty(object, toplevel->core()->internStringUTF8(name));
    }
    static void set(PlayerToplevel* toplevel, Nerith::TaggedValue object, const char* name,
                    Nerith::TaggedValue value) {
        toplevel->setPublicProperty(object, toplevel->core()->internStringUTF8(name), value);
    }
    static Nerith::TaggedValue call(PlayerToplevel* toplevel, Nerith::TaggedValue object, const char* name,
                                    std::initializer_list<Nerith::TaggedValue> args = {}) {
        const Nerith::TaggedValue method = get(toplevel, object, name);
        Nerith::TaggedValue argv[8] = {object};
        EXPECT_LT(args.size(), std::size(argv));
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
