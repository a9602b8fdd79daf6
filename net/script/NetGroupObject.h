// NetGroupClass and NetGroupObject: the class object of zarvo.net.NetGroup
// and its instances. On a connection with a peer-to-peer engine the
// constructor joins the group through a NetGroupBinding, which carries out
// the commands the script code issues and delivers the group's events as
// "netStatus" events. On a connection without an engine (a test's) the
// commands are kept by a CommandRecord instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "net/script/CommandRecord.h"
#include "player/script/system/BoundEventDispatcherObject.h"

namespace PlayerScript {

class NetConnectionObject;

class NetGroupClass : public Nerith::ClassClosure {
public:
    explicit NetGroupClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
    // Where the class's script slots (its command codes) begin.
    static const uint32_t kScriptSlotOffset;
};

inline const uint32_t NetGroupClass::kScriptSlotOffset = sizeof(NetGroupClass);

class NetGroupBinding;

class NetGroupObject : public BoundEventDispatcherObject {
public:
    NetGroupObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate);
    // The group is left; nothing is reported while the collector sweeps.
    ~NetGroupObject() override;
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

    // What the script code issued, and what it is answered, on a
    // connection without an engine.
    CommandRecord& commands() { return m_commands; }
    NetGroupBinding* binding() const { return m_binding.get(); }

    // A message as the group carries it: one AMF3 value. Reading gives
    // undefined for bytes that do not hold one.
    std::vector<uint8_t> writeMessage(Nerith::TaggedValue value);
    Nerith::TaggedValue readMessage(const std::vector<uint8_t>& bytes);

private:
    // The commands on a joined (or refused) group.
    Nerith::TaggedValue runCommand(uint32_t code, Nerith::TaggedValue* args, uint32_t argc);
    // The bound connection, or null once it has gone; ArgumentError 2126
    // when it is not connected.
    NetConnectionObject* connectionOrThrow();

    CommandRecord m_commands;
    std::unique_ptr<NetGroupBinding> m_binding;
};

}  // namespace PlayerScript
