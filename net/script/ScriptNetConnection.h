// ScriptNetConnection: the engine connection of a script NetConnection to a
// streaming server. It builds the connect command, sends calls (type 20, or
// 17 when the object encoding is 3) and keeps their responders under their
// transaction ids, and turns the commands the server sends into script:
// the answer to connect, answers to calls, status, and calls of the client
// object, which it answers in turn. On an http: or https: gateway its calls
// go out as remoting envelopes instead (ScriptRemotingConnection). It reports through its VM object, which
// it keeps alive until it is closed.
#pragma once

#include <cstdint>
#include <vector>

#include "memory/RCList.h"
#include "net/stream/connection/NetConnectionCore.h"
#include "vm/values/TaggedValue.h"

namespace Nerith {
class ArrayObject;
class ScriptInstance;
class String;
}  // namespace Nerith
namespace PlayerScript {
class BoundNetStreamEngine;
class NetConnectionObject;
class NetGroupBinding;
class PlayerToplevel;
}

class ScriptNetConnection final : public NetConnectionCore {
public:
    // The connect command's capability figures.
    static constexpr double kCapabilities = 232;
    static constexpr double kAudioCodecs = 2551;
    static constexpr double kVideoCodecs = 124;
    static constexpr double kVideoFunction = 1;
    static constexpr int32_t kLargestValueCount = 64;

    ScriptNetConnection(CorePlayer* player, const char* uri, PlayerScript::NetConnectionObject* vmObject);

    PlayerScript::NetConnectionObject* vmObject() const { return m_vmObject; }
    bool usesAmf3() const;
    int32_t capabilities() const { return m_capabilities; }

    // Connects to the complete URL with the connect call's further
    // arguments; false when the engine could not start.
    bool connect(const std::string& url, int32_t protocol, const Nerith::TaggedValue* args, uint32_t argc);
    // A call: the command name, then the responder (or null) and the
    // arguments as the script gave them.
    void call(Nerith::String* name, Nerith::ScriptInstance* responder, const Nerith::TaggedValue* args,
              uint32_t argc);

    // An http: or https: gateway: the calls of each frame go in one
    // envelope, the answers reach script. False when the batches could not
    // start.
    bool connectGateway();
    // A header of this and every later envelope (its value in AMF0);
    // undefined removes it. Nothing without a gateway.
    void addGatewayHeader(Nerith::String* name, bool mustUnderstand, Nerith::TaggedValue value);
    uint16_t amfVersion() const override { return usesAmf3() ? 3 : 0; }
    RemotingConnection* createRemotingConnection(ScriptObject* client) override;
    // The VM object's "httpIdleTimeout" while the connection serves it.
    std::optional<double> httpIdleTimeoutMs() const override;

    bool processCommandMessage(const MediaMessage& message) override;
    int32_t serverCapabilities() const override { return m_capabilities; }
    // The values of a command or data body (at most 64; an AMF3 switch
    // marker reads one AMF3 value); null when the body could not be read.
    static Nerith::ArrayObject* decodeCommandValues(PlayerScript::PlayerToplevel* toplevel, const uint8_t* bytes, int32_t length);
    // A numbered call's responder waits under the id it answers.
    uint32_t addResponder(Nerith::ScriptInstance* responder);
    // "_result" or "_error" for a numbered call: its responder hears it, an
    // error no responder took is a status of the connection.
    void onCallAnswer(bool isResult, uint32_t id, Nerith::TaggedValue value);
    void deliverStatusCode(const char* code) override;
    void reportEnded() override;
    void dropAfterTransportEnd() override;
    ScriptPlayer* creatorContent() const override;
    void closeForContent() override;
    // Each flow a peer opened toward the connection gets a subscriber
    // stream, in the connection's unconnectedPeerStreams, unless
    // maxPeerConnections peers are taken already.
    void servicePeerFlows() override;
    // The groups joined on this connection, newest first; each delivers
    // its events.
    void serviceGroups() override;
    // A status of one of the connection's streams, on the connection, with
    // the stream as info.stream.
    void reportStreamStatus(const char* code, const char* level, PlayerScript::BoundNetStreamEngine* stream);
    void addGroup(PlayerScript::NetGroupBinding* group);
    void removeGroup(PlayerScript::NetGroupBinding* group);
    // The VM object is let go (closing): the groups are left, and reported
    // closed unless the VM object is being collected.
    void detachScript(bool reportGroups = true);

private:
    // The events of the streams within a group, in order.
    void serviceGroupStreams();
    // Writes type 20, or 17 with its leading 0, and the values; false when
    // a value could not be written (an error was reported).
    template <class Write>
    bool sendCommand(Write&& write);
    // call() on a gateway: the arguments as one AMF0 array, the response
    // URI "/" and the call's number when a responder waits.
    void callGateway(Nerith::String* name, Nerith::ScriptInstance* responder, const Nerith::TaggedValue* args,
                     uint32_t argc);
    MediaMessage* buildConnectCommand(const std::string& url, bool zpad, const Nerith::TaggedValue* args,
                                      uint32_t argc);
    // The answer to connect: name and the decoded values.
    void onConnectAnswer(Nerith::String* name, Nerith::ArrayObject* values);
    void onServerCall(Nerith::String* name, uint32_t id, Nerith::ArrayObject* values);

    PlayerScript::NetConnectionObject* m_vmObject;
    int32_t m_capabilities = 0;
    // Responders of calls waiting for their answers, with their ids in the
    // same order.
    TXgc::RCList<Nerith::ScriptInstance> m_responders;
    std::vector<uint32_t> m_responderIds;
    std::vector<PlayerScript::NetGroupBinding*> m_groups;
};
