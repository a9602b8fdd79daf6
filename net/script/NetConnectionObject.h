// NetConnectionClass and NetConnectionObject: the class object of
// zarvo.net.NetConnection and its instances. connect(null) connects at once
// without a server; an rtmp:, rtmps: or rtmpt: URL makes a
// ScriptNetConnection, the engine connection that carries the connect,
// calls and closing and reports through this object's "netStatus" events.
// The connection state, the options (proxy type, object encoding, peer
// limit) and the client are kept here. An http: or https: URL makes the
// same engine connection with batches of remote calls to a gateway. The
// two invoke natives run any command of the engine connection's set by its
// code, whichever of them the class's own code passes it to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "memory/RCMember.h"
#include "player/script/system/BoundEventDispatcherObject.h"

class ScriptNetConnection;
class RtmfpConnection;

namespace Nerith {
class ArrayObject;
}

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
    // The engine connection is closed by now (a connected one keeps this
    // object alive); it goes with the object.
    ~NetConnectionObject() override;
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
    // The list itself, without the connected check (made on first use).
    Nerith::ArrayObject* unconnectedPeerStreams();
    uint32_t get_objectEncoding();
    void set_objectEncoding(uint32_t version);
    Nerith::String* get_proxyType();
    void set_proxyType(Nerith::String* type);
    uint32_t get_maxPeerConnections();
    void set_maxPeerConnections(uint32_t count);

    // Test hook for streams and groups made on a connection: connected over
    // `protocol` ("rtmp", "rtmfp"…) without an engine, or not (empty).
    void setConnected(const char* protocol);

    // ---- What the engine connection reports ----
    ScriptNetConnection* engine() const { return m_engine; }
    // The legacy object that stands for this connection where the engine's
    // legacy operations take a connection (a remote shared object's
    // connect): of the connection kind, its native data the engine
    // connection while there is one, else none.
    ScriptObject* connectionBridge();
    // A "netStatus" event with code, level and (when given) description.
    void sendStatus(const char* code, const char* level, const char* description = nullptr);
    // A "netStatus" event with the info object as it came.
    void sendStatusInfo(Nerith::ScriptInstance* info);
    // A connection-state report (connect answer, closing, a failed connect):
    // while it runs, connect and close are refused.
    template <class Report>
    void reportConnectionState(Report&& report) {
        const bool outer = m_inStatusDispatch;
        m_inStatusDispatch = true;
        report();
        m_inStatusDispatch = outer;
    }
    bool inStatusDispatch() const { return m_inStatusDispatch; }
    void setConnectedFlag(bool connected) { m_connected = connected; }
    bool connectedFlag() const { return m_connected; }
    void clearUri() { m_uri.clear(); }
    const std::string& proxyTypeText() const { return m_proxyType; }
    // The connection is reported closed: "isConnected" false, then
    // "NetConnection.Connect.Closed" unless a report runs.
    void reportClosed();
    // The engine's transport ended: closed after a connect succeeded, a
    // failed connect before.
    void reportEnded();
    // close: reports closed and lets the engine connection go.
    void closeConnection();
    // Lets the engine connection go: detached, and dropped by the player
    // (once its transport is gone, for a server with capability bit 0x20).
    void releaseEngine();
    // Connected to peers, not to a server.
    bool isPeerToPeer() const;
    // Connected to peers through a rendezvous server, whose own streams
    // play as a server's.
    bool hasRendezvousServer() const;
    // The connection a stream or group is made on: TypeError 2007 for none,
    // ArgumentError 2126 when it is not connected.
    static NetConnectionObject* connectedOrThrow(Nerith::ScriptInstance* connection, Nerith::ScriptInstance* maker);

private:
    // One command of the engine connection's set, by code; ArgumentError
    // 2004 for a code outside it.
    Nerith::TaggedValue runCommand(uint32_t code, Nerith::TaggedValue* args, uint32_t argc);
    // The peer-to-peer engine of an "rtmfp:" connection, or null.
    RtmfpConnection* peerEngine() const;
    // ArgumentError 2126 while not connected.
    void checkConnected();
    // Connect's work once the URL passed its checks: true when started.
    bool startConnection(Nerith::String* command, const std::string& url, Nerith::TaggedValue* args,
                         uint32_t argc);
    void callServer(Nerith::TaggedValue* args, uint32_t argc);
    // addHeader (name, mustUnderstand, value): a header of every later
    // envelope of a gateway connection; nothing for other connections.
    void addHeader(Nerith::TaggedValue* args, uint32_t argc);
    // The engine connection from now on (null: none); the bridge follows.
    void setEngine(ScriptNetConnection* engine);

    TXgc::RCMember<Nerith::ScriptInstance> m_client;
    // Subscriber streams of peers that belong to no publisher.
    TXgc::RCMember<Nerith::ScriptInstance> m_unconnectedPeerStreams;
    TXgc::RCMember<ScriptObject> m_connectionBridge;
    double m_httpIdleTimeout = 0;
    std::string m_protocol;
    ScriptNetConnection* m_engine = nullptr;
    bool m_connected = false;
    bool m_inStatusDispatch = false;
    std::string m_uri;
    std::string m_proxyType = "none";
    uint32_t m_objectEncoding = 3;
    uint32_t m_maxPeerConnections = 8;
};

}  // namespace PlayerScript
