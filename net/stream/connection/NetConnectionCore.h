// NetConnectionCore: the engine side of one streaming connection, as far as
// remote shared objects need it: its URI, its clock, its object encoding,
// the messages it sends (kept in order until a transport takes them), the
// shared objects it keeps alive, and the handling of the messages it
// receives. Connecting to a server, streams and remote calls are not built:
// they fail loudly.
//
// It is a root of the collector: the legacy and script objects of every
// shared object registered with it stay alive while the connection lives.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "memory/GCRoot.h"
#include "memory/RCList.h"

class CorePlayer;
class PlayerSharedObject;
class ScriptObject;

namespace Nerith {
class ScriptInstance;
}

// The legacy object kind of a NetConnection; its native data is the
// connection's NetConnectionCore.
constexpr uint8_t kObjectKindNetConnection = 15;

// Streaming message types the connection tells apart.
enum StreamingMessageType : uint8_t {
    kStreamingSharedObjectAmf3Legacy = 15,
    kStreamingSharedObjectAmf3 = 16,
    kStreamingSharedObjectAmf0 = 19,
};

class NetConnectionCore : public TXgc::GCRoot {
public:
    // One message handed to sendMessage.
    struct Message {
        int32_t channel = 0;
        uint8_t type = 0;
        uint32_t timestamp = 0;
        std::vector<uint8_t> bytes;
    };
    // The channel shared-object messages travel on.
    static constexpr int32_t kCommandChannel = 3;

    NetConnectionCore(CorePlayer* player, const char* uri);
    // Closes the connection when still open.
    ~NetConnectionCore() override;
    NetConnectionCore(const NetConnectionCore&) = delete;
    NetConnectionCore& operator=(const NetConnectionCore&) = delete;

    CorePlayer* player() const { return m_player; }
    const char* uri() const { return m_uri.c_str(); }
    // Milliseconds since the connection was made.
    virtual double currentTimeMs() const;
    uint32_t objectEncoding() const { return m_objectEncoding; }
    void setObjectEncoding(uint32_t encoding) { m_objectEncoding = encoding; }
    bool isClosed() const { return m_closed; }

    // Queues a message (the bytes copied). Nothing goes out once closed.
    void sendMessage(int32_t channel, uint8_t type, const uint8_t* bytes, int32_t length, uint32_t timestamp);
    // The oldest queued message, removed; false when none waits.
    bool takeSentMessage(Message& out);
    size_t pendingMessageCount() const { return m_sent.size(); }

    // An incoming message: shared-object messages (types 15, 16 and 19) go
    // to the player's shared objects (true). A message of any other type
    // is refused unread (false): the streams, calls and controls it would
    // serve are not built, and a peer's message must not stop the player.
    bool receiveMessage(uint8_t type, const uint8_t* bytes, int32_t length);

    // Keeps the object's legacy object and script object (when it has one)
    // alive while the connection lives.
    void registerSharedObject(PlayerSharedObject* object);
    // A status of level "error" that no handler of a shared object took.
    // The connection's own status events are not built: they are kept in
    // order, as code and level.
    virtual void forwardStatus(const char* code, const char* level);
    const std::vector<std::pair<std::string, std::string>>& forwardedStatuses() const {
        return m_forwardedStatuses;
    }

    // Drops the connection: its shared objects lose their sync state, the
    // registered objects are let go and no message is queued any more.
    void close();

private:
    CorePlayer* m_player;
    std::string m_uri;
    uint32_t m_objectEncoding = 3;
    bool m_closed = false;
    std::chrono::steady_clock::time_point m_start;
    std::deque<Message> m_sent;
    std::vector<std::pair<std::string, std::string>> m_forwardedStatuses;
    TXgc::RCList<ScriptObject> m_legacyObjects;
    TXgc::RCList<Nerith::ScriptInstance> m_scriptObjects;
};
