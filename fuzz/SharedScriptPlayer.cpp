#include "SharedScriptPlayer.h"

#include <cstdlib>

#include "HeapLeakRoots.h"
#include "PlayerFuzzEnvironment.h"
#include "content/ScriptPlayer.h"
#include "memory/GC.h"
#include "memory/GCHeap.h"
#include "memory/GCRoot.h"
#include "net/SecurityContextTable.h"
#include "platform/ios/player/CTPlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "vm/exec/TryFrame.h"

namespace scriptfuzz {

namespace {

SharedScriptPlayer* g_shared = nullptr;

void closeSharedScriptPlayer() {
    TXgc::runInHeapEntryFrame([&] {
        {
            TXgc::GCEntryGuard guard(g_shared->gc, false);
            delete g_shared->toplevelRoot;
            delete g_shared->contentRoot;
            g_shared->player->closeGuarded();
        }
        delete g_shared->gc;
    });
    delete g_shared;
    g_shared = nullptr;
}

}  // namespace

SharedScriptPlayer& openSharedScriptPlayer() {
    playerfuzz::initPlayerEnvironment();
    g_shared = new SharedScriptPlayer();
    TXgc::runInHeapEntryFrame([&] {
        g_shared->gc = new TXgc::GC(TXgc::GCHeap::instance(), TXgc::CollectorSettings());
        TXgc::GCEntryGuard guard(g_shared->gc, false);
        g_shared->player = new CTPlayer(&g_shared->globals, g_shared->gc);
        g_shared->core = PlayerScript::PlayerAvmCore::create(g_shared->player, false);
        g_shared->toplevelRoot =
            new TXgc::GCRoot(g_shared->gc, &g_shared->toplevel, sizeof(g_shared->toplevel));
        g_shared->contentRoot = new TXgc::GCRoot(g_shared->gc, &g_shared->content, sizeof(g_shared->content));
        Nerith::tryCatch(
            g_shared->core, Nerith::TryFrame::kCatchAll,
            [&] { g_shared->toplevel = PlayerScript::PlayerToplevel::create(g_shared->core); },
            [&](Nerith::Exception*) {});
    });
    fuzzheap::showHeapToLeakChecker();
    std::atexit(closeSharedScriptPlayer);
    return *g_shared;
}

void openApplicationContent(SharedScriptPlayer& shared) {
    runOnSharedScriptPlayer(shared, [](SharedScriptPlayer& opened) {
        CTPlayer* player = opened.player;
        opened.content = ScriptPlayer::create(player);
        opened.content->setSecurityContext(player->securityContexts().getApplicationContext(player->gc()));
        PlayerScript::PlayerToplevel* toplevel = nullptr;
        Nerith::tryCatch(
            opened.core, Nerith::TryFrame::kCatchAll,
            [&] { toplevel = opened.core->getToplevelForScriptPlayer(opened.content); },
            [&](Nerith::Exception*) {});
        opened.toplevel = toplevel;
    });
}

void afterInput() {
    // The lines an input traced go with it: kept, they would grow the log
    // for the whole run.
    g_shared->player->traceLog.clear();
    fuzzheap::endInput(g_shared->gc, g_shared->collectRepeatedRuns);
}

}  // namespace scriptfuzz
