// What the player's benchmarks share: a headless player with its script
// core, and one block of compiled bodies loaded as content of the
// application's domain, whose code context the benchmark runs content code
// under.
#pragma once

#include <array>

#include "content/ScriptPlayer.h"
#include "memory/GC.h"
#include "memory/GCEntryGuard.h"
#include "memory/GCHeap.h"
#include "memory/HeapEntryFrame.h"
#include "net/SandboxDomain.h"
#include "net/SecurityContext.h"
#include "net/SecurityContextTable.h"
#include "platform/ios/player/CTGlobals.h"
#include "platform/ios/player/CTPlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerCodeContext.h"
#include "player/script/PlayerToplevel.h"
#include "vm/abc/AotAbcStub.h"
#include "vm/abc/PoolBytes.h"
#include "vm/core/DomainEnv.h"
#include "vm/exec/MethodEnv.h"
#include "vm/names/ApiVersions.h"

namespace benchsupport {

struct BenchContent {
    TXgc::GC* gc;
    CTPlayer* player;
    PlayerScript::PlayerAvmCore* core;
    PlayerScript::PlayerToplevel* toplevel;
    PlayerScript::PlayerCodeContext* context;
    // The block's global object.
    Nerith::ScriptInstance* global;
};

// body(content) with `block` (one of `blocks`) loaded; the player is
// closed afterwards.
template <class Body>
void withBenchContent(const Nerith::AotAbcDescriptorTable& blocks, const Nerith::AotAbcDescriptor& block,
                      Body&& body) {
    constexpr int32_t kApplicationSandbox = 5;
    constexpr int32_t kContentLevel = 14;
    TXgc::GCHeap::initEntryLock();
    TXgc::GCHeap::init(TXgc::PageHeapSettings());
    CTGlobals globals;
    TXgc::runInHeapEntryFrame([&] {
        auto* gc = new TXgc::GC(TXgc::GCHeap::instance(), TXgc::CollectorSettings());
        {
            TXgc::GCEntryGuard guard(gc, false);
            CTPlayer* player = new CTPlayer(&globals, gc);
            PlayerScript::PlayerAvmCore* core = PlayerScript::PlayerAvmCore::create(player, false);
            core->setCompiledBlocks(&blocks);
            SandboxDomain* domain = player->securityContexts().newSandboxDomain(
                gc, SecurityContext::SandboxType(kApplicationSandbox), nullptr);
            ScriptPlayer* content = ScriptPlayer::create(player);
            content->setSecurityContext(SecurityContext::create(gc, domain));
            PlayerScript::PlayerToplevel* toplevel = core->getToplevelForScriptPlayer(content);
            auto* context = PlayerScript::PlayerCodeContext::create(core, content->domainEnv(), kContentLevel,
                                                                    content, content->securityContext());
            const std::array<uint8_t, Nerith::kAotAbcStubSize> stub =
                Nerith::AotAbcStub{0, block.identifier}.toBytes();
            Nerith::PoolBytes* bytes = Nerith::PoolBytes::wrapStatic(gc, stub.data(), uint32_t(stub.size()));
            Nerith::ScriptInstance* global =
                core->loadAbcBlock(bytes, toplevel, content->domainEnv(), context, Nerith::kApiVersionNewest)
                    ->initGlobal();
            BenchContent loaded{gc, player, core, toplevel, context, global};
            body(loaded);
            core->setCompiledBlocks(nullptr);
            player->closeGuarded();
        }
        delete gc;
    });
    TXgc::GCHeap::destroy();
}

}  // namespace benchsupport
