// Exhausted memory: the player aborts every isolate of its script core's
// registry and leaves the calling thread without a safepoint record.
#include "tests/player/script/PlayerScriptTestSupport.h"
#include "vm/core/AvmCore.h"
#include "vm/threads/Isolate.h"
#include "vm/threads/ThreadKeys.h"
#include "vm/threads/WorkerRegistry.h"

namespace player_script_testing {
namespace {

class MemoryExhaustedTest : public PlayerScriptTest {};

TEST_F(MemoryExhaustedTest, AbortsTheIsolatesOfTheScriptCoresRegistry) {
    withCore(Debugger::kNone, [](CTPlayer& player, PlayerAvmCore& playerCore) {
        Nerith::AvmCore* core = &playerCore;
        // Without an isolate there is nothing to abort.
        player.onMemoryExhausted();

        TXgc::FixedHeapRef<Nerith::WorkerRegistry> registry(new Nerith::WorkerRegistry(1));
        TXgc::FixedHeapRef<Nerith::Isolate> main(new Nerith::Isolate(1, registry.get(), core));
        TXgc::FixedHeapRef<Nerith::Isolate> waiting(new Nerith::Isolate(2, registry.get(), nullptr));
        registry->addIsolate(main.get());
        registry->addIsolate(waiting.get());
        core->setIsolate(main.get());
        Nerith::SafepointScope scope(registry->safepointCoordinator());

        player.onMemoryStatus(TXgc::memoryStatusAbort);
        EXPECT_TRUE(registry->abortRequested());
        EXPECT_EQ(Nerith::kIsolateTerminated, waiting->state());
        EXPECT_EQ(nullptr, Nerith::currentSafepointRecord());
        core->setIsolate(nullptr);
    });
}

}  // namespace
}  // namespace player_script_testing
