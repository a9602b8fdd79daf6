// Scaffolding for tests of the player's script side: a headless player with
// its script core (with a debugger object or without, as each test pins),
// a toplevel, and blocks of compiled test bodies loaded over the player
// class library as content is.
//
// The suite must pass with TXGC_STRESS=1: keep what a test still reads in
// locals, which the conservative stack scan sees.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

#include "memory/GC.h"
#include "platform/ios/player/CTGlobals.h"
#include "platform/ios/player/CTPlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "tests/memory/GCTestSupport.h"
#include "tests/vm/library/CoreLibraryTestSupport.h"
#include "vm/abc/AotAbcDescriptor.h"

namespace player_script_testing {

using Nerith::testing::raised;
using Nerith::testing::Raised;
using Nerith::testing::raisedOf;
using Nerith::testing::text;
using PlayerScript::PlayerAvmCore;
using PlayerScript::PlayerToplevel;

// Whether the core gets a debugger object: message texts are filled in only
// with one.
enum class Debugger { kNone, kAttached };

// A block of compiled test bodies as content loaded it: its domain
// environment and the global object of its main script.
struct ContentBlock {
    const Nerith::AotAbcDescriptor* block = nullptr;
    PlayerToplevel* toplevel = nullptr;
    Nerith::DomainEnv* domainEnv = nullptr;
    Nerith::ScriptInstance* global = nullptr;

    // A function of the block (a multiname of its constants) called by
    // name on the global object, as script code calls it.
    Nerith::TaggedValue call(uint32_t name, std::initializer_list<Nerith::TaggedValue> args = {}) const;
};

// Loads `block` (one of `blocks`) into a new domain below the toplevel's
// player library and runs its main script; the error that raised, if any.
Raised loadContentBlock(PlayerAvmCore& core, PlayerToplevel* toplevel,
                        const Nerith::AotAbcDescriptorTable& blocks, const Nerith::AotAbcDescriptor& block,
                        ContentBlock& loaded);

class PlayerScriptTest : public TXgc::testing::GCTest {
protected:
    // body(player, core) with a new headless player and its script core.
    template <class Body>
    void withCore(Debugger debugger, Body&& body) {
        const bool completed = TXgc::testing::runWithGC([&](TXgc::GC& gc) {
            CTPlayer* player = new CTPlayer(&globals, &gc);
            auto* core = new PlayerAvmCore(player, debugger == Debugger::kAttached);
            body(*player, *core);
            delete core;
            player->closeGuarded();
        });
        ASSERT_TRUE(completed) << "the test body was aborted";
    }

    // body(core, toplevel) with a toplevel of the core.
    template <class Body>
    void withToplevel(Debugger debugger, Body&& body) {
        withCore(debugger, [&](CTPlayer&, PlayerAvmCore& core) {
            PlayerToplevel* toplevel = nullptr;
            const Raised error = raised(core, [&] { toplevel = PlayerToplevel::create(&core); });
            ASSERT_EQ(error.name, "") << "making the toplevel raised " << error.id << " " << error.message;
            body(core, toplevel);
        });
    }

    // body(core, toplevel, loaded) with `block` loaded as content.
    template <class Body>
    void withContentBlock(Debugger debugger, const Nerith::AotAbcDescriptorTable& blocks,
                          const Nerith::AotAbcDescriptor& block, Body&& body) {
        withToplevel(debugger, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
            ContentBlock loaded;
            const Raised error = loadContentBlock(core, toplevel, blocks, block, loaded);
            ASSERT_EQ(error.name, "") << "loading the block raised " << error.id << " " << error.message;
            body(core, toplevel, loaded);
            core.setCompiledBlocks(nullptr);
        });
    }

    CTGlobals globals;
};

}  // namespace player_script_testing
