#include "net/script/NetMonitorObject.h"

#include "net/NetMonitor.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/library/objects/ObjectClass.h"

namespace PlayerScript {

NetMonitorClass::NetMonitorClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<NetMonitorObject>) {
    setPrototype(static_cast<Nerith::ObjectClass*>(toplevel()->objectClass())->createEmptyObject());
}

Nerith::ClassClosure* NetMonitorClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<NetMonitorClass>(classTable);
}

NetMonitorObject::NetMonitorObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate)
    : EventDispatcherObject(vtable, delegate) {
    CorePlayer* player = PlayerAvmCore::getCorePlayerOfObject(this);
    if (player != nullptr && player->netMonitor() != nullptr)
        player->netMonitor()->add(this);
}

Nerith::TaggedValue NetMonitorObject::listStreams() {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    toplevel->throwError(Nerith::kErrorNotImplemented, toplevel->errorArg("NetMonitor/listStreams"));
}

}  // namespace PlayerScript
