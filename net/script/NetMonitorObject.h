// NetMonitorClass and NetMonitorObject: the class object of
// zarvo.net.NetMonitor and its instances. Streams are not built, so there is
// nothing to list: listStreams raises Error 1001.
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
