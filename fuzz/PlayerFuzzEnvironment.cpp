#include "PlayerFuzzEnvironment.h"

#include "FuzzHeap.h"
#include "memory/GC.h"
#include "memory/GCEntryGuard.h"
#include "memory/GCHeap.h"
#include "memory/HeapEntryFrame.h"
#include "platform/ios/player/CTGlobals.h"
#include "platform/ios/player/CTPlayer.h"
#include "platform/ioskit/GLContext.h"

namespace playerfuzz {
namespace {

// Large enough for any honest value of a fuzz input's size.
constexpr uint32_t kHeapLimitPages = 65536;  // 256 MiB

}  // namespace

void initPlayerEnvironment() {
    Nerith::fuzzing::initFuzzHeap(kHeapLimitPages);
    // A player presents its stage through an OpenGL ES 1 context of the
    // software rasteriser, whose set-up and teardown cost a new player more
    // than ten times all the rest of its making. No fuzz target presents a
    // stage: refused, the player runs without one, as it does on a device
    // that has none.
    ioskit::GLContext::refuseApiForTesting(ioskit::GLContext::kApiOpenGLES1);
}

void runOnNewPlayer(const uint8_t* data, size_t size, void* work,
                    void (*call)(void* work, CorePlayer& player, const uint8_t* data, int32_t size)) {
    if (size > size_t(INT32_MAX))
        return;
    CTGlobals globals;
    TXgc::runInHeapEntryFrame([&] {
        auto* collector = new TXgc::GC(TXgc::GCHeap::instance(), TXgc::CollectorSettings());
        {
            TXgc::GCEntryGuard guard(collector, false);
            CTPlayer* player = new CTPlayer(&globals, collector);
            call(work, *player, data, int32_t(size));
            player->closeGuarded();
        }
        delete collector;
    });
}

}  // namespace playerfuzz
