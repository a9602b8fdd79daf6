// NetConnectionClass and NetConnectionObject: the class object of
// zarvo.net.NetConnection and its instances. The engine connection (its
// connecting, messages, peers and events) is not built: the commands the
// script code issues are kept by a CommandRecord; the client, the idle
// time-out and the connected state with its protocol (which the engine will
// set, and tests set now) are kept here; every other native raises Error
// 1001 naming itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "memory/RCMember.h"
#include "net/script/CommandRecord.h"
#include "player/script/system/BoundEventDispatcherObject.h"

namespace PlayerScript {

// The engine connection's command codes.
enum NetConnectionCommand : uint32_t {
    kNetConnectionConnect = 0,
    kNetConnectionClose = 1,
    kNetConnectionCall = 2,
    kNetConnectionAddHeader = 3,
    kNetConnectionGetConnectedProxyType = 4,
    kNetConnectionGetUsingTLS = 5,
    kNetConnectionGetProtocol = 6,
    kNetConnectionGetNearID = 7,
    kNetConnectionGetFarID = 8,
    kNetConnectionGetNearNonce = 9,
    kNetConnectionGetFarNonce = 10,
};

// What a stream or group made on a connection raises: ArgumentError "not
// connected", ArgumentError "Connection to %1 failed.".
constexpr int32_t kErrorNetConnectionNotConnected = 2126;
constexpr int32_t kErrorNetConnectionFailed = 2129;

class NetConnectionClass : public Nerith::ClassClosure {
public:
    // Its prototype is a new empty Object.
    explicit NetConnectionClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
    // Where the class's script slots (its command codes) begin.
    static const uint32_t kScriptSlotOffset;

    // ---- Natives ----
    uint32_t get_defaultObjectEncoding() { return m_defaultObjectEncoding; }
    void set_defaultObjectEncoding(uint32_t version) { m_defaultObjectEncoding = version; }

private:
    uint32_t m_defaultObjectEncoding = 3;
};

inline const uint32_t NetConnectionClass::kScriptSlotOffset = sizeof(NetConnectionClass);

class NetConnectionObject : public BoundEventDispatcherObject {
public:
    NetConnectionObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate);
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // ---- Natives ----
    void connect(Nerith::String* command, Nerith::TaggedValue* args, uint32_t argc);
    Nerith::TaggedValue invoke(uint32_t code, Nerith::TaggedValue* args, uint32_t argc);
    Nerith::TaggedValue invokeWithArgsArray(uint32_t code, Nerith::ScriptInstance* args);
    void _SetHTTPIdleTimeout(double timeout) { m_httpIdleTimeout = timeout; }
    double get_httpIdleTimeout() { return m_httpIdleTimeout; }
    // The connection itself while none is set; TypeError 2004 for a value
    // that is no object.
    Nerith::TaggedValue get_client();
    void set_client(Nerith::TaggedValue value);

    bool get_connected();
    Nerith::String* get_uri();
    Nerith::String* get_connectedProxyType();
    bool get_usingTLS();
    Nerith::String* get_protocol();
    Nerith::String* get_nearID();
    Nerith::String* get_farID();
    Nerith::String* get_nearNonce();
    Nerith::String* get_farNonce();
    Nerith::ScriptInstance* get_unconnectedPeerStreams();
    uint32_t get_objectEncoding();
    void set_objectEncoding(uint32_t version);
    Nerith::String* get_proxyType();
    void set_proxyType(Nerith::String* type);
    uint32_t get_maxPeerConnections();
    void set_maxPeerConnections(uint32_t count);

    // What the script code issued, and what it is answered.
    CommandRecord& commands() { return m_commands; }
    // Connected over `protocol` ("rtmp", "rtmfp"…), or not connected (an
    // empty protocol).
    void setConnected(const char* protocol);
    // Connected to peers, not to a server.
    bool isPeerToPeer() const;
    // The connection a stream or group is made on: TypeError 2007 for none,
    // ArgumentError 2126 when it is not connected.
    static NetConnectionObject* connectedOrThrow(Nerith::ScriptInstance* connection, Nerith::ScriptInstance* maker);

private:
    [[noreturn]] void notBuilt(const char* member);

    TXgc::RCMember<Nerith::ScriptInstance> m_client;
    CommandRecord m_commands;
    double m_httpIdleTimeout = 0;
    std::string m_protocol;
};

}  // namespace PlayerScript
