// PlayerGCHooks: how the player hears of its collector's phases. Before a
// sweep its weak tables (the name table, the number texts) forget records
// that die; around a reap the objects on its legacy stacks, which nothing
// counts, are held so that the reap leaves them alone.
#pragma once

#include "memory/GCEventHooks.h"

class CorePlayer;

class PlayerGCHooks : public TXgc::GCEventHooks {
public:
    explicit PlayerGCHooks(CorePlayer* player);

    void presweep() override;
    void postsweep() override;
    void prereap() override;
    void postreap() override;

private:
    CorePlayer* m_player;
};
