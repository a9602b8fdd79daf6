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

CTGlobals* globals = nullptr;
TXgc::GC* collector = nullptr;
CTPlayer* player = nullptr;

}  // namespace

void initPlayerEnvironment() {
    if (player != nullptr)
        return;
    TXgc::GCHeap::initEntryLock();
    TXgc::PageHeapSettings settings;
    settings.heapLimit = kHeapLimitPages;
    TXgc::GCHeap::init(settings);
    globals = new CTGlobals();
    TXgc::runInHeapEntryFrame([] {
        collector = new TXgc::GC(TXgc::GCHeap::instance(), TXgc::CollectorSettings());
        TXgc::GCEntryGuard guard(collector, false);
        player = new CTPlayer(globals, collector);
    });
}

void runOnPlayer(void (*work)(CorePlayer& player, void* context), void* context) {
    TXgc::runInHeapEntryFrame([&] {
        TXgc::GCEntryGuard guard(collector, false);
        work(*player, context);
    });
}

}  // namespace playerfuzz
