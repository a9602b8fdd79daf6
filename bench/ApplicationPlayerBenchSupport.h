// A collected heap and one player whose current code runs in the
// application sandbox, for benchmarks that work on the player's records
// without loading content. Made once and kept for the process.
#pragma once

#include "memory/GC.h"
#include "memory/GCEntryGuard.h"
#include "memory/GCHeap.h"
#include "memory/HeapEntryFrame.h"
#include "memory/PageHeapSettings.h"
#include "net/SecurityContext.h"
#include "net/SecurityContextTable.h"
#include "platform/ios/player/CTGlobals.h"
#include "platform/ios/player/CTPlayer.h"

namespace benchsupport {

struct ApplicationPlayerScene {
    ApplicationPlayerScene() {
        TXgc::GCHeap::initEntryLock();
        TXgc::GCHeap::init(TXgc::PageHeapSettings());
        TXgc::runInHeapEntryFrame([this] {
            gc = new TXgc::GC(TXgc::GCHeap::instance(), TXgc::CollectorSettings());
            TXgc::GCEntryGuard guard(gc, false);
            player = new CTPlayer(&globals, gc);
            SecurityContext* context = player->securityContexts().getApplicationContext(gc);
            context->setUrl("app:/Game.swf");
            player->setCurrentSecurityContext(context);
        });
    }

    CTGlobals globals;
    TXgc::GC* gc = nullptr;
    CTPlayer* player = nullptr;
};

}  // namespace benchsupport
