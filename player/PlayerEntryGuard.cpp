#include "player/PlayerEntryGuard.h"

#include "memory/GCHeap.h"
#include "player/CorePlayer.h"

PlayerEntryGuard::PlayerEntryGuard(CorePlayer* player) {
    if (player != nullptr && player->mustClose()) {
        player->closeGuarded();
        return;
    }
    vmpiSpinLockAcquire(TXgc::GCHeap::entryLock());
    if (!TXgc::GCHeap::isInAbortState())
        m_frame.emplace();
    vmpiSpinLockRelease(TXgc::GCHeap::entryLock());
    if (player != nullptr)
        m_gc = player->gc();
}
