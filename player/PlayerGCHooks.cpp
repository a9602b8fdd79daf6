#include "player/PlayerGCHooks.h"

#include "player/CorePlayer.h"

PlayerGCHooks::PlayerGCHooks(CorePlayer* player) : GCEventHooks(player->gc()), m_player(player) {}

void PlayerGCHooks::presweep() {
    m_player->sweepWeakTables();
}

void PlayerGCHooks::postsweep() {
    m_player->countSweep();
}

void PlayerGCHooks::prereap() {
    m_player->holdLegacyStackObjects(true);
}

void PlayerGCHooks::postreap() {
    m_player->holdLegacyStackObjects(false);
}
