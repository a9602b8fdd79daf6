// NetMonitor: the player's record of the script NetMonitor objects alive in
// it (weakly held: a collected monitor drops out of the list). A NetStream
// made by script announces itself to each monitor whose content may reach
// the stream's with a "netStreamCreate" event. The player makes one and
// deletes it at its stop.
#pragma once

#include "memory/GCRoot.h"
#include "memory/WeakRefList.h"

class CorePlayer;
class SecurityContext;

namespace PlayerScript {
class EventDispatcherObject;
}

class NetMonitor : public TXgc::GCRoot {
public:
    static constexpr uint32_t kInitialCapacity = 128;

    explicit NetMonitor(CorePlayer* player);
    NetMonitor(const NetMonitor&) = delete;
    NetMonitor& operator=(const NetMonitor&) = delete;

    void add(PlayerScript::EventDispatcherObject* monitor);
    void remove(PlayerScript::EventDispatcherObject* monitor);
    uint32_t monitorCount();
    // `stream` (a script NetStream made in content of `owner`) reaches every
    // live monitor whose security context may access that content.
    void notifyStreamCreated(PlayerScript::EventDispatcherObject* stream, SecurityContext* owner);

private:
    CorePlayer* m_player;
    TXgc::WeakRefList<PlayerScript::EventDispatcherObject> m_monitors;
};
