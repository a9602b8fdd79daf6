// NetMonitor: the player's record of the script NetMonitor and NetStream
// objects alive in it (both weakly held: a collected one drops out of its
// list). A NetStream made by script announces itself to each monitor whose
// content may reach the stream's with a "netStreamCreate" event, and stays
// listed for listStreams. The player makes one and deletes it at its stop.
#pragma once

#include "memory/GCRoot.h"
#include "memory/WeakRefList.h"

class CorePlayer;
class SecurityContext;

namespace Nerith {
class ObjectVectorObject;
}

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
    // The stream is listed from then on.
    void notifyStreamCreated(PlayerScript::EventDispatcherObject* stream, SecurityContext* owner);
    // Appends to `out` every live stream whose content `context` may access,
    // in the order they were made.
    void collectNetStreams(Nerith::ObjectVectorObject* out, SecurityContext* context);
    uint32_t streamCount();

private:
    CorePlayer* m_player;
    TXgc::WeakRefList<PlayerScript::EventDispatcherObject> m_monitors;
    TXgc::WeakRefList<PlayerScript::EventDispatcherObject> m_streams;
};
