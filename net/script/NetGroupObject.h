// NetGroupClass and NetGroupObject: the class object of zarvo.net.NetGroup
// and its instances. The engine group is not built: the constructor's
// native checks its connection and makes nothing, the commands the script
// code issues are kept by a CommandRecord, and the other natives raise
// Error 1001 naming themselves.
#pragma once

#include <cstddef>
#include <cstdint>

#include "net/script/CommandRecord.h"
#include "player/script/system/BoundEventDispatcherObject.h"

namespace PlayerScript {

class NetGroupClass : public Nerith::ClassClosure {
public:
    explicit NetGroupClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
    // Where the class's script slots (its command codes) begin.
    static const uint32_t kScriptSlotOffset;
};

inline const uint32_t NetGroupClass::kScriptSlotOffset = sizeof(NetGroupClass);

class NetGroupObject : public BoundEventDispatcherObject {
public:
    NetGroupObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate);
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // ---- Natives ----
    // TypeError 2007 for a null connection, ArgumentError 2126 when it is
    // not connected, ArgumentError 2129 naming the groupspec when it is not
    // connected to peers.
    void ctor(Nerith::ScriptInstance* connection, Nerith::String* groupspec);
    Nerith::TaggedValue invoke(uint32_t code, Nerith::TaggedValue* args, uint32_t argc);
    Nerith::ScriptInstance* get_info();
    Nerith::String* convertPeerIDToGroupAddress(Nerith::String* peerID);
    Nerith::String* get_localCoverageFrom();
    Nerith::String* get_localCoverageTo();

    // What the script code issued, and what it is answered.
    CommandRecord& commands() { return m_commands; }

private:
    [[noreturn]] void notBuilt(const char* member);

    CommandRecord m_commands;
};

}  // namespace PlayerScript
