#include "PlayerFuzzEnvironment.h"

#include "memory/GC.h"
#include "memory/GCEntryGuard.h"
#include "memory/GCHeap.h"
#include "memory/HeapEntryFrame.h"
#include "memory/PageHeapSettings.h"
#include "platform/ios/player/CTGlobals.h"
#include "platform/ios/player/CTPlayer.h"

namespace playerfuzz {
namespace {

// Large enough for any honest value of a fuzz input's size.
constexpr uint32_t kHeapLimitPages = 65536;  // 256 MiB

}  // namespace

void initPlayerEnvironment() {
    TXgc::GCHeap::initEntryLock();
    TXgc::PageHeapSettings settings;
    settings.heapLimit = kHeapLimitPages;
    TXgc::GCHeap::init(settings);
}

void runOnPlayer(void (*work)(CorePlayer& player, void* context), void* context) {
    CTGlobals globals;
    TXgc::runInHeapEntryFrame([&] {
        auto* collector = new TXgc::GC(TXgc::GCHeap::instance(), TXgc::CollectorSettings());
        {
            TXgc::GCEntryGuard guard(collector, false);
            CTPlayer* player = new CTPlayer(&globals, collector);
            work(*player, context);
            player->closeGuarded();
        }
        delete collector;
    });
}

}  // namespace playerfuzz
