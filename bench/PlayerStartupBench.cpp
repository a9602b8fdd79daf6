// Start-up of the player's script core: the core library and the player
// class library loaded and a toplevel made with both bound, beside the core
// library alone with its first global environment (what a VM without the
// player costs). The player object itself is made outside the timing.
#include <benchmark/benchmark.h>

#include <chrono>

#include "CoreLibraryBenchSupport.h"
#include "FreshHeapBenchSupport.h"
#include "PlayerLibraryConstants.h"
#include "memory/GC.h"
#include "platform/ios/player/CTGlobals.h"
#include "platform/ios/player/CTPlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"

namespace {

using Clock = std::chrono::steady_clock;

using benchsupport::onFreshHeap;

void BM_CoreLibraryStartup(benchmark::State& state) {
    onFreshHeap(state, [](TXgc::GC* gc) {
        const Clock::time_point start = Clock::now();
        auto* core = new Nerith::bench::BenchCore(gc);
        core->initBuiltinPool(Nerith::kCoreLibraryBinding);
        benchmark::DoNotOptimize(core->createGlobalEnvironment());
        const Clock::duration measured = Clock::now() - start;
        delete core;
        return measured;
    });
}
BENCHMARK(BM_CoreLibraryStartup)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_CoreAndPlayerLibraryStartup(benchmark::State& state) {
    CTGlobals globals;
    onFreshHeap(state, [&](TXgc::GC* gc) {
        CTPlayer* player = new CTPlayer(&globals, gc);
        const Clock::time_point start = Clock::now();
        PlayerScript::PlayerAvmCore* core = PlayerScript::PlayerAvmCore::create(player, false);
        benchmark::DoNotOptimize(PlayerScript::PlayerToplevel::create(core));
        const Clock::duration measured = Clock::now() - start;
        player->closeGuarded();
        return measured;
    });
    state.counters["playerClasses"] = PlayerScript::PlayerLibraryAbc::kClassCount;
}
BENCHMARK(BM_CoreAndPlayerLibraryStartup)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
