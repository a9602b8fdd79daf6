#include "SharedScriptPlayer.h"

#include <cstdlib>

#include "HeapLeakRoots.h"
#include "PlayerFuzzEnvironment.h"
#include "memory/GC.h"
#include "memory/GCHeap.h"
#include "memory/GCRoot.h"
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
        Nerith::tryCatch(
            g_shared->core, Nerith::TryFrame::kCatchAll,
            [&] { g_shared->toplevel = PlayerScript::PlayerToplevel::create(g_shared->core); },
            [&](Nerith::Exception*) {});
    });
    fuzzheap::showHeapToLeakChecker();
    std::atexit(closeSharedScriptPlayer);
    return *g_shared;
}

void afterInput() {
    fuzzheap::showHeapToLeakChecker();
}

}  // namespace scriptfuzz
