#include "PlayerFuzzEnvironment.h"

#include <sanitizer/lsan_interface.h>

#include <algorithm>
#include <iterator>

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

void showHeapToLeakChecker() {
    static const void* registered[256];
    static size_t count = 0;
    for (const TXgc::GCHeap::RegionInfo& region : TXgc::GCHeap::instance()->regions()) {
        if (count == std::size(registered) ||
            std::find(registered, registered + count, region.base) != registered + count)
            continue;
        registered[count++] = region.base;
        __lsan_register_root_region(region.base, size_t(static_cast<const char*>(region.reserveTop) -
                                                        static_cast<const char*>(region.base)));
    }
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
