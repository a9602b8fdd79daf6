#include "net/NetworkChangeMonitor.h"

#include "player/CorePlayer.h"
#include "player/PlayerEntryGuard.h"
#include "player/script/NativeApplicationObject.h"
#include "player/script/PlayerAvmCore.h"

void NetworkChangeMonitor::notifyChange() {
    PlayerEntryGuard guard(m_player);
    if (!guard.isOpen())
        return;
    guard.run([this] {
        m_player->reportNetworkChangeToConnections();
        auto* core = static_cast<PlayerScript::PlayerAvmCore*>(m_player->avmCore());
        Nerith::ScriptInstance* application = core != nullptr ? core->getApplicationObject() : nullptr;
        if (application != nullptr)
            static_cast<PlayerScript::NativeApplicationObject*>(application)->networkChanged();
    });
}
