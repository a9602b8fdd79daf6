#include "net/script/NetMonitorObject.h"

#include "net/NetMonitor.h"
#include "net/SecurityContext.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "PlayerLibraryConstants.h"
#include "vm/library/collections/VectorClass.h"
#include "vm/library/collections/VectorObject.h"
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
    SecurityContext* context = toplevel->getCurrentSecurityContext();
    Nerith::ScriptInstance* made =
        Nerith::VectorClass::newVector(toplevel, toplevel->playerClass(PlayerLibraryAbc::NetStream::kClassId), 0);
    if (made == nullptr)
        return Nerith::kNullObjectValue;
    CorePlayer* player = PlayerAvmCore::getCorePlayerOfObject(this);
    if (player != nullptr && player->netMonitor() != nullptr)
        player->netMonitor()->collectNetStreams(static_cast<Nerith::ObjectVectorObject*>(made), context);
    return made->toValue();
}

}  // namespace PlayerScript
