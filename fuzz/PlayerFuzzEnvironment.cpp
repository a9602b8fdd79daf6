#include "PlayerFuzzEnvironment.h"

#include "FuzzHeap.h"
#include "memory/GC.h"
#include "memory/GCEntryGuard.h"
#include "memory/GCHeap.h"
#include "memory/HeapEntryFrame.h"
#include "platform/ios/player/CTGlobals.h"
#include "platform/ios/player/CTPlayer.h"

namespace playerfuzz {
namespace {

// Large enough for any honest value of a fuzz input's size.
constexpr uint32_t kHeapLimitPages = 65536;  // 256 MiB

}  // namespace

void initPlayerEnvironment() {
    Nerith::fuzzing::initFuzzHeap(kHeapLimitPages);
}

void runOnPlayer(const uint8_t* data, size_t size,
                 void (*work)(CorePlayer& player, const uint8_t* data, int32_t size)) {
    if (size > size_t(INT32_MAX))
        return;
    CTGlobals globals;
    TXgc::runInHeapEntryFrame([&] {
        auto* collector = new TXgc::GC(TXgc::GCHeap::instance(), TXgc::CollectorSettings());
        {
            TXgc::GCEntryGuard guard(collector, false);
            CTPlayer* player = new CTPlayer(&globals, collector);
            work(*player, data, int32_t(size));
            player->closeGuarded();
        }
        delete collector;
    });
}

}  // namespace playerfuzz
