// CoreGlobalsHost: the holder of the platform globals record (CTGlobals),
// which it embeds and destroys, and of the operations through which the
// platform shell reaches the one player.
#pragma once

#include "platform/ios/player/CTGlobals.h"

class CTPlayer;

class CoreGlobalsHost {
public:
    virtual ~CoreGlobalsHost() = default;

    virtual CTPlayer* getPlayer() = 0;
    virtual CTGlobals* getCoreGlobals() = 0;
    virtual void stopPlayer() = 0;

protected:
    CoreGlobalsHost() = default;
    CoreGlobalsHost(const CoreGlobalsHost&) = delete;
    CoreGlobalsHost& operator=(const CoreGlobalsHost&) = delete;

    CTGlobals coreGlobals;
};
