#include "net/NetMonitor.h"

#include "PlayerLibraryConstants.h"
#include "net/SecurityContext.h"
#include "player/CorePlayer.h"
#include "player/ListenerLists.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/events/EngineEventDispatch.h"
#include "player/script/events/EventDispatcherObject.h"
#include "vm/core/AvmCore.h"
#include "vm/library/collections/VectorObject.h"

NetMonitor::NetMonitor(CorePlayer* player)
    : TXgc::GCRoot(player->gc()), m_player(player), m_monitors(player->gc(), kInitialCapacity),
      m_streams(player->gc(), kInitialCapacity) {}

void NetMonitor::add(PlayerScript::EventDispatcherObject* monitor) {
    m_monitors.removeCollected();
    if (m_monitors.indexOf(monitor) < 0)
        m_monitors.add(monitor);
}

void NetMonitor::remove(PlayerScript::EventDispatcherObject* monitor) {
    removeFromWeakList(m_monitors, monitor);
}

uint32_t NetMonitor::monitorCount() {
    m_monitors.removeCollected();
    return m_monitors.length();
}

uint32_t NetMonitor::streamCount() {
    m_streams.removeCollected();
    return m_streams.length();
}

void NetMonitor::collectNetStreams(Nerith::ObjectVectorObject* out, SecurityContext* context) {
    // Held while the vector grows: its allocations may collect.
    TXgc::RCList<PlayerScript::EventDispatcherObject> streams(m_player->gc(), 0);
    snapshotWeakList(m_streams, streams);
    for (uint32_t i = 0; i < streams.length(); i++) {
        PlayerScript::EventDispatcherObject* stream = streams.get(i);
        SecurityContext* owner = stream->getCreatorSecurityContext();
        if (context == nullptr || owner == nullptr || !context->canAccess(owner, 1))
            continue;
        out->storeElement(out->getLength(), stream->toValue());
    }
}

void NetMonitor::notifyStreamCreated(PlayerScript::EventDispatcherObject* stream, SecurityContext* owner) {
    m_streams.removeCollected();
    m_streams.add(stream);
    // Held while the events run: a listener may make monitors or streams.
    TXgc::RCList<PlayerScript::EventDispatcherObject> monitors(m_player->gc(), 0);
    snapshotWeakList(m_monitors, monitors);
    for (uint32_t i = 0; i < monitors.length(); i++) {
        PlayerScript::EventDispatcherObject* monitor = monitors.get(i);
        SecurityContext* context = monitor->getCreatorSecurityContext();
        if (context == nullptr || !context->canAccess(owner, 1))
            continue;
        PlayerScript::PlayerAvmCore* core = monitor->playerCore();
        PlayerScript::dispatchEventOfClass(monitor, PlayerScript::PlayerLibraryAbc::NetMonitorEvent::kClassId,
                                           core->internStringUTF8("netStreamCreate"), false, false,
                                           {stream->toValue()});
    }
}
