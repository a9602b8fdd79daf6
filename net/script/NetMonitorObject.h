// NetMonitorClass and NetMonitorObject: the class object of
// zarvo.net.NetMonitor and its instances. A new instance joins the player's
// NetMonitor record, which tells it of every script NetStream made after
// ("netStreamCreate"); listStreams gives a Vector of the live streams the
// calling content may reach.
#pragma once

#include "player/script/events/EventDispatcherObject.h"

namespace PlayerScript {

class NetMonitorClass : public Nerith::ClassClosure {
public:
    explicit NetMonitorClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class NetMonitorObject : public EventDispatcherObject {
public:
    NetMonitorObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate);

    // ---- Natives ----
    Nerith::TaggedValue listStreams();
};

}  // namespace PlayerScript
