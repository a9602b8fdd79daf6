// RemotingConnection: one batch of remote calls of an http: or https:
// NetConnection. The calls and headers script makes during a frame are
// collected here and posted as one AMF0 envelope when the frame ends; the
// envelope that comes back is parsed and each result delivered to the
// responder of its call, to the connection's client object, or to the
// fallbacks for errors. After its post the connection makes a fresh batch
// (with the same headers) for the next calls; the posted one lives until its
// answer has been handled.
//
// Envelope (big-endian): u16 version, u16 header count, headers (u16 name
// length, name, u8 must-understand, u32 value length, AMF0 value), u16
// message count, messages (u16 target length, target, u16 response length,
// response URI, u32 body length, AMF0 value).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "legacy/ScriptAtom.h"
#include "memory/GCRoot.h"
#include "memory/RCMember.h"

class CorePlayer;
class NetConnectionCore;
class ScriptObject;

// The legacy object kind of the object a posted envelope's request
// delivers to; its native data is the RemotingConnection that posted it.
constexpr uint8_t kObjectKindRemotingPacket = 24;

class RemotingConnection : public TXgc::GCRoot {
public:
    // The request kind of a post: POST, a variable load's cross-domain
    // test, remoting.
    static constexpr uint32_t kPostRequestFlags = 0x282;
    // An envelope this short carries nothing.
    static constexpr size_t kShortestResponse = 7;

    RemotingConnection(const char* url, CorePlayer* player, ScriptObject* client, NetConnectionCore* owner);
    // Leaves the posted request's target without a connection.
    ~RemotingConnection() override;
    RemotingConnection(const RemotingConnection&) = delete;
    RemotingConnection& operator=(const RemotingConnection&) = delete;

    const std::string& url() const { return m_url; }
    ScriptObject* client() const { return m_client.value(); }
    NetConnectionCore* owner() const { return m_owner; }
    uint16_t amfVersion() const { return m_amfVersion; }
    uint16_t pendingCount() const { return m_pendingCount; }
    int32_t awaitingResponses() const { return m_awaitingResponses; }
    bool isClosed() const { return m_closed; }
    size_t headerCount() const { return m_headers.size(); }
    // The object the posted request delivers to (null until posted).
    ScriptObject* responseTarget() const { return m_responseTarget; }

    // One call: the method name, the response URI ("/" or "/" and the call
    // number; null for none) and the AMF0 bytes of its arguments. Ignored
    // without a target, once closed, or for names the envelope cannot carry
    // (65536 bytes or more).
    void appendCall(const char* target, const char* responseUri, const uint8_t* body, int32_t length);
    // Sets (with a value: its AMF0 bytes), replaces in place (names compared
    // ignoring case) or, without a value, removes a header. Ignored without
    // a name, once closed, or for a name the envelope cannot carry.
    void setHeader(const char* name, bool mustUnderstand, const uint8_t* value, int32_t length);
    // The headers of `other`, appended as they are stored.
    void copyHeadersFrom(const RemotingConnection& other);

    // Posts the collected calls as one envelope (nothing without calls).
    // The owner then starts the next batch. A refused request loses the
    // calls; this batch keeps collecting.
    void flush();
    // flush, a "status" to the client, and no more calls or headers.
    void close();

    // The bytes of the answer, as they arrive.
    void appendResponse(const uint8_t* bytes, int32_t length);
    // The answer is whole: it is parsed and delivered. The connection may be
    // deleted by this call (closed, with no other answer outstanding).
    void finishResponse();

    // Builds a status object (level, code, description, details) and
    // delivers it as an "onStatus" message.
    virtual void sendStatus(const char* level, const char* code, const char* description, const char* details);
    // Delivers one header or message value to the method its target names;
    // true when a handler ran.
    virtual bool deliver(const char* target, ScriptAtom value, bool isMessage, bool mustUnderstand);

private:
    struct Header {
        std::string name;
        // u8 must-understand, u32 length, the value.
        std::vector<uint8_t> stored;
    };

    // The hook of the posted request's target object: the batch forgets it
    // (its owner then deletes the batch).
    static void onResponseTargetDestroyed(ScriptObject* object, void* nativeData);
    // The target object leaves this connection (and the reverse link goes).
    void detachResponseTarget();
    std::vector<uint8_t> buildEnvelope() const;
    // The parse of a whole answer; stops as soon as `deleted` is set.
    void parseResponse(const std::vector<uint8_t>& response, const bool& deleted);
    // The receiver a path names from the client, or the responder its last
    // number names (recorded for release).
    ScriptObject* findReceiver(const std::string& path);
    // Calls `method` on the receiver with the arguments; true when it ran.
    bool callMethod(ScriptObject* receiver, const char* method, const ScriptAtom* arguments, int32_t count);
    // Calls `method` on the receiver with the elements of `array` as its
    // arguments, taken off the array's end; true when it ran.
    bool callMethodWithElements(ScriptObject* receiver, const char* method, ScriptObject* array);
    // Whether the receiver's `method` is a function.
    bool isCallable(ScriptObject* receiver, const char* method);
    // Calls `method` with the `count` arguments already on the script stack.
    void invokeWithStackArguments(ScriptObject* receiver, const char* method, int32_t count);

    CorePlayer* m_player;
    TXgc::RCMember<ScriptObject> m_client;
    NetConnectionCore* m_owner;
    uint16_t m_pendingCount = 0;
    uint16_t m_amfVersion = 0;
    // While an answer is delivered: the responder numbers its messages
    // reached, one slot per message (-1 for none).
    std::vector<int64_t> m_responderIds;
    int32_t m_currentMessage = -1;
    std::vector<Header> m_headers;
    std::vector<uint8_t> m_calls;
    std::string m_url;
    bool m_closed = false;
    std::vector<uint8_t> m_response;
    int32_t m_awaitingResponses = 0;
    // Not counted: the posted request holds it; its hook clears this.
    ScriptObject* m_responseTarget = nullptr;
    // While an answer is delivered: set when a handler deleted this batch.
    bool* m_deletedFlag = nullptr;
};
