// Makes a security context the running code's for the life of the scope
// (native-data destructors run in their object's context, native accessors
// are installed in their prototype's).
#pragma once

#include "player/CorePlayer.h"

class CurrentSecurityContextScope {
public:
    CurrentSecurityContextScope(CorePlayer* player, SecurityContext* context)
        : m_player(player), m_previous(player->currentSecurityContext()) {
        player->setCurrentSecurityContext(context);
    }
    ~CurrentSecurityContextScope() { m_player->setCurrentSecurityContext(m_previous); }
    CurrentSecurityContextScope(const CurrentSecurityContextScope&) = delete;
    CurrentSecurityContextScope& operator=(const CurrentSecurityContextScope&) = delete;

private:
    CorePlayer* m_player;
    SecurityContext* m_previous;
};
