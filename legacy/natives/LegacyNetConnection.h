// LegacyNetConnection: the engine connection of a legacy NetConnection
// object (class 2100) to a streaming server. The object is its bridge: it
// carries "isConnected" and "uri", its native data is this connection, and
// everything the server says reaches its methods: the answer to connect and
// every status go to "onStatus", the server's calls to the method of that
// name (a slash path "a/b/f" names f of member b of member a) (answered with what it returned, or "NetConnection.Call.Failed"
// when it has none). A call's legacy responder object hears its answer
// through "onResult" or "onStatus". The connection keeps its object alive
// until it is closed. An http: or https: URL makes a gateway connection
// instead: calls and headers go out in one remoting envelope a frame, and
// the answers reach the responders and the object's methods. An rtmfp: URL
// runs the peer-to-peer engine, whose peer ids and nonces the object reads.
// The object's "zpad" members ask for a proxy discovery before the connect.
#pragma once

#include <cstdint>
#include <string>

#include "memory/RCList.h"
#include "net/stream/connection/NetConnectionCore.h"

class ScriptAtom;
class ScriptObject;
class ScriptPlayer;
struct ScriptPlayerHandle;

class LegacyNetConnection final : public NetConnectionCore {
public:
    // The connect command's capability figures.
    static constexpr double kCapabilities = 232;
    static constexpr double kAudioCodecs = 2551;
    static constexpr double kVideoCodecs = 124;
    static constexpr double kVideoFunction = 1;

    // `object` is the legacy NetConnection; `url` the complete URL.
    LegacyNetConnection(CorePlayer* player, const char* url, ScriptObject* object);
    ~LegacyNetConnection() override;
    bool isLegacyConnection() const override { return true; }

    // The connection an object of kind 15 holds, or null.
    static LegacyNetConnection* of(ScriptObject* object);

    // Sends the connect command (with the further arguments, AMF0) through
    // the transport the URL's scheme selects; false when it could not start.
    // `contentUrl` is the URL of the content that made the connection.
    bool connect(int32_t protocol, const char* contentUrl, const ScriptAtom* args, int32_t argc);
    // Starts the remoting batches of an http: or https: URL, delivering to
    // the object; no status is reported.
    bool connectGateway();
    // A call (type 20): the name, a transaction id (0 without a responder),
    // null, the arguments; on a gateway connection the next envelope's
    // message. False when an argument cannot be written.
    bool call(const char* name, ScriptObject* responder, const ScriptAtom* args, int32_t argc);
    // A header of every later envelope of a gateway connection (undefined
    // removes it); nothing on any other connection.
    void addHeader(const char* name, bool mustUnderstand, ScriptAtom value);
    // The peer-to-peer engine's texts (method codes 7 to 10): our and the
    // far end's peer id, and the nonces once a server took the connect;
    // empty without the engine.
    enum PeerText { kNearId, kFarId, kNearNonce, kFarNonce };
    std::string peerText(PeerText which) const;
    // The script's close: "Connect.Closed" (when it was connected) reaches
    // "onStatus", the object lets go of this connection, which the player
    // drops (once its transport is gone, for a server with capability bit
    // 0x20). Nothing while a connection-state report runs.
    void closeFromScript();
    // A connection-state report ("onStatus" of a connect answer, a close,
    // an end) is running: connect and close do nothing meanwhile.
    bool inStatusDispatch() const { return m_inStatusDispatch; }

    bool processCommandMessage(const MediaMessage& message) override;
    void deliverStatusCode(const char* code) override;
    void reportEnded() override;
    void releaseAtPlayerEnd() override { detach(); }
    void dropAfterTransportEnd() override { detach(); }
    // The content whose code connected (kept by its handle).
    void setCreatorContent(ScriptPlayer* content);
    ScriptPlayer* creatorContent() const override;
    void closeForContent() override { closeFromScript(); }
    int32_t serverCapabilities() const override { return m_capabilities; }

    // The object's read-only "isConnected".
    static void setConnectedMember(CorePlayer* player, ScriptObject* object, bool connected);
    static bool isConnectedMember(ScriptObject* object);
    // An info object with "code" and "level" (and "description" when
    // given) passed to the object's "onStatus".
    static void reportStatus(CorePlayer* player, ScriptObject* object, const char* code, const char* level,
                             const char* description = nullptr);

    // The NetConnection object while the connection holds it.
    ScriptObject* object() const;

private:
    // The object's "zpadPort", "uri", "zpadZone", "zpadOnly" and "zpadWait".
    ProxyDiscoveryOptions discoveryOptions() const;
    // The proxy discovery found, as the object's "zpadInfo" ("ip", "port"
    // and the proxy's further fields); nothing when none carries the
    // connection.
    void setDiscoveredProxyMember();
    // The object's "onStatus" with the info object, as a connection-state
    // report when asked.
    void sendStatusInfo(ScriptAtom info, bool connectionState);
    void onConnectAnswer(bool connected, ScriptAtom properties, ScriptAtom info);
    void onCallAnswer(bool isResult, uint32_t id, ScriptAtom value);
    void onServerCall(const char* name, uint32_t id, ScriptObject* values);
    // Ends the link between object and connection: the object's native data
    // is cleared and its count dropped.
    void unbind();
    // unbind, and the player drops this connection.
    void detach();

    TXgc::RCList<ScriptObject> m_object;
    ScriptPlayerHandle* m_creator = nullptr;
    int32_t m_capabilities = 0;
    bool m_inStatusDispatch = false;
};
