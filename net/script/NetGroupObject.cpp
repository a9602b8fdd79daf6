#include "net/script/NetGroupObject.h"

#include <string>

#include "net/script/NetConnectionObject.h"
#include "player/script/PlayerToplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/library/objects/ObjectClass.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/strings/StringText.h"

namespace PlayerScript {

NetGroupClass::NetGroupClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<NetGroupObject>) {
    setPrototype(static_cast<Nerith::ObjectClass*>(toplevel()->objectClass())->createEmptyObject());
}

Nerith::ClassClosure* NetGroupClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<NetGroupClass>(classTable);
}

NetGroupObject::NetGroupObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate)
    : BoundEventDispatcherObject(vtable, delegate) {
    recordCreationStack();
}

bool NetGroupObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = BoundEventDispatcherObject::traceExact(gc, cursor);
    if (cursor == 0)
        m_commands.trace(gc);
    return more;
}

void NetGroupObject::notBuilt(const char* member) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    toplevel->throwError(Nerith::kErrorNotImplemented,
                         toplevel->errorArg((std::string("NetGroup/") + member).c_str()));
}

void NetGroupObject::ctor(Nerith::ScriptInstance* connection, Nerith::String* groupspec) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    NetConnectionObject* netConnection = NetConnectionObject::connectedOrThrow(connection, this);
    if (!netConnection->isPeerToPeer())
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError, kErrorNetConnectionFailed,
                                          {toplevel->errorArg(Nerith::UTF8Text(groupspec).c_str())});
}

Nerith::TaggedValue NetGroupObject::invoke(uint32_t code, Nerith::TaggedValue* args, uint32_t argc) {
    return m_commands.issue(toplevel(), code, args, argc);
}

Nerith::ScriptInstance* NetGroupObject::get_info() {
    notBuilt("get info");
}

Nerith::String* NetGroupObject::convertPeerIDToGroupAddress(Nerith::String*) {
    notBuilt("convertPeerIDToGroupAddress");
}

Nerith::String* NetGroupObject::get_localCoverageFrom() {
    notBuilt("get localCoverageFrom");
}

Nerith::String* NetGroupObject::get_localCoverageTo() {
    notBuilt("get localCoverageTo");
}

}  // namespace PlayerScript
