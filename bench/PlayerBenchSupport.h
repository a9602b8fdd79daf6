// A player of the phone's platform on a fresh page heap and collector, for
// benchmarks that draw or run content through a whole player.
#pragma once

#include "memory/GC.h"
#include "memory/GCEntryGuard.h"
#include "memory/GCHeap.h"
#include "memory/HeapEntryFrame.h"
#include "platform/ios/player/CTGlobals.h"
#include "platform/ios/player/CTPlayer.h"

namespace benchsupport {

// body(player) inside the heap's entry frame and the collector's guard; the
// player is closed and the heap destroyed afterwards.
template <class Body>
void withPlayer(Body&& body) {
    TXgc::GCHeap::initEntryLock();
    TXgc::GCHeap::init(TXgc::PageHeapSettings());
    TXgc::runInHeapEntryFrame([&] {
        auto* gc = new TXgc::GC(TXgc::GCHeap::instance(), TXgc::CollectorSettings());
        {
            TXgc::GCEntryGuard guard(gc, false);
            CTGlobals globals;
            CTPlayer* player = new CTPlayer(&globals, gc);
            body(*player);
            player->closeGuarded();
        }
        delete gc;
    });
    TXgc::GCHeap::destroy();
}

}  // namespace benchsupport
