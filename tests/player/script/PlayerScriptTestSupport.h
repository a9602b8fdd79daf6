// Scaffolding for tests of the player's script side: a headless player with
// its script core (with a debugger object or without, as each test pins),
// contents of security domains with their toplevels, and blocks of compiled
// test bodies loaded over the player class library as content code is.
//
// The suite must pass with TXGC_STRESS=1: keep what a test still reads in
// locals, which the conservative stack scan sees.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "memory/GC.h"
#include "platform/ios/player/CTGlobals.h"
#include "platform/ios/player/CTPlayer.h"
#include "platform/ioskit/VirtualClock.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "tests/memory/GCTestSupport.h"
#include "tests/vm/library/CoreLibraryTestSupport.h"
#include "vm/abc/AotAbcDescriptor.h"

class SandboxDomain;
class ScriptPlayer;
class SecurityContext;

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

// The compatibility level test content runs at.
constexpr int32_t kTestContentLevel = 14;

// A new content (movie) of the player in a context of `domain`.
ScriptPlayer* newContent(CTPlayer& player, SandboxDomain* domain);
// A new security domain record of the player (a remote one unless said).
SandboxDomain* newSandboxDomain(CTPlayer& player, int32_t sandboxType = 0,
                                SandboxDomain* enclosing = nullptr);

// Loads `file` whole as the player's root content and runs its first frame,
// the application domain's toplevel made first (through a content of the
// application's context) as the runtime host makes it; answers the root.
ScriptPlayer* loadRootContent(CTPlayer& player, PlayerAvmCore& core, const std::vector<uint8_t>& file);

// A block of compiled test bodies as a content loaded it.
struct ContentBlock {
    const Nerith::AotAbcDescriptor* block = nullptr;
    ScriptPlayer* content = nullptr;
    PlayerToplevel* toplevel = nullptr;
    // The main script's environment and global object.
    Nerith::ScriptEnvironment* main = nullptr;
    Nerith::ScriptInstance* global = nullptr;

    // A function of the block (a multiname of its constants) called by
    // name on the global object of the script that defines it, as script
    // code calls it.
    Nerith::TaggedValue call(uint32_t name, std::initializer_list<Nerith::TaggedValue> args = {}) const;
};

// Loads `block` (one of `blocks`) as code of `content`, whose domain's
// toplevel the core gives, and runs its main script; the error that raised,
// if any.
Raised loadContentBlock(PlayerAvmCore& core, ScriptPlayer* content,
                        const Nerith::AotAbcDescriptorTable& blocks, const Nerith::AotAbcDescriptor& block,
                        ContentBlock& loaded);

class PlayerScriptTest : public TXgc::testing::GCTest {
protected:
    // The player's clock stands still unless a test moves it (or a sleep
    // does), so no script runs into its time-out by taking long.
    void SetUp() override {
        GCTest::SetUp();
        clock.setSleepsAdvanceTime(true);
        m_previousClock = ioskit::installClock(&clock);
    }
    void TearDown() override {
        ioskit::installClock(m_previousClock);
        GCTest::TearDown();
    }

    // body(player, core) with a new headless player and its script core
    // (the player owns the core and deletes it when it closes).
    template <class Body>
    void withCore(Debugger debugger, Body&& body) {
        const bool completed = TXgc::testing::runWithGC([&](TXgc::GC& gc) {
            CTPlayer* player = new CTPlayer(&globals, &gc);
            PlayerAvmCore* core = PlayerAvmCore::create(player, debugger == Debugger::kAttached);
            body(*player, *core);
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

    // body(player, core, loaded) with `block` loaded as code of a content of
    // the application's domain.
    template <class Body>
    void withContentBlock(Debugger debugger, const Nerith::AotAbcDescriptorTable& blocks,
                          const Nerith::AotAbcDescriptor& block, Body&& body) {
        withCore(debugger, [&](CTPlayer& player, PlayerAvmCore& core) {
            ContentBlock loaded;
            ScriptPlayer* content = newContent(player, newSandboxDomain(player, kApplicationSandbox));
            const Raised error = loadContentBlock(core, content, blocks, block, loaded);
            ASSERT_EQ(error.name, "") << "loading the block raised " << error.id << " " << error.message;
            body(player, core, loaded);
            core.setCompiledBlocks(nullptr);
        });
    }

    static constexpr int32_t kApplicationSandbox = 5;
    ioskit::VirtualClock clock;
    CTGlobals globals;

private:
    ioskit::Clock* m_previousClock = nullptr;
};

}  // namespace player_script_testing
