// SocketClass and SocketObject: the engine side of zarvo.net.Socket. The
// object holds at most one channel (one connect attempt, see
// ScriptSocketChannel); every native that needs one raises IOError 2002
// without it. The connect time-out is the script side's timer.
#pragma once

#include <cstdint>
#include <string>

#include "memory/GCMember.h"

#include "player/script/events/EventDispatcherObject.h"
#include "player/script/io/StreamNatives.h"
#include "vm/objects/ClassClosure.h"

class SecurityContext;

namespace PlayerScript {

class ScriptSocketChannel;

class SocketClass final : public Nerith::ClassClosure {
public:
    explicit SocketClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class SocketObject;
// The writes of text check their arguments before the channel.
inline constexpr StreamNativeRules kSocketWriteRules{.text = CheckFirst::kArgument};
using SocketInputNatives = StreamInputNatives<SocketObject, StreamNativeRules{}>;
using SocketOutputNatives = StreamOutputNatives<SocketObject, kSocketWriteRules>;

class SocketObject final : public EventDispatcherObject, public SocketInputNatives, public SocketOutputNatives {
public:
    using EventDispatcherObject::EventDispatcherObject;
    // The script side's time-out fields follow the engine fields.
    static const uint32_t kScriptSlotOffset;
    // The connection ends quietly with the object.
    ~SocketObject() override;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // ---- Natives ----
    bool get_connected();
    uint32_t get_bytesAvailable();
    uint32_t get_bytesPending();
    void flush();
    void internalClose();
    void internalConnect(Nerith::String* host, int32_t port);
    Nerith::String* internalGetSecurityErrorMessage(Nerith::String* host, int32_t port);
    bool didFailureOccur();
    bool wasCalledByAppContent(Nerith::String* version);
    void OnError();

    // The typed reads and writes are SocketInputNatives and
    // SocketOutputNatives, over the channel.
    Nerith::TaggedValue readObject();
    void writeObject(Nerith::TaggedValue object);
    uint32_t get_objectEncoding() { return m_objectEncoding; }
    void set_objectEncoding(uint32_t version);
    Nerith::String* get_endian();
    void set_endian(Nerith::String* type);
    Nerith::String* get_localAddress();
    int32_t get_localPort();
    Nerith::String* get_remoteAddress();
    int32_t get_remotePort();

    // ---- The channel's reports ----
    // The channel closes and goes: the object keeps its failed flag.
    void channelDetached(bool failed) {
        m_channel = nullptr;
        m_failedBeforeDetach = failed;
    }
    void onConnectEvent();
    void onSocketData(int32_t count);
    void onCloseEvent();
    void onOutputProgress(int32_t pending, int32_t total);
    // Takes a connection a server socket accepted.
    void attachAccepted(int descriptor);
    // A new channel for host:port under the last connect's security context.
    void connectChannel(const std::string& hostText, int32_t port, bool retry);
    // The content version of the last connect's caller.
    int32_t contentVersion() const { return m_contentVersion; }
    ScriptSocketChannel* channel() const { return m_channel; }
    // Takes `count` buffered bytes (at most what is available).
    void readAvailable(uint8_t* destination, uint32_t count);

private:
    friend SocketInputNatives;
    friend SocketOutputNatives;

    // IOError 2002 without a channel.
    ScriptSocketChannel& channelOrThrow();
    ScriptSocketChannel& readable() { return channelOrThrow(); }
    ScriptSocketChannel& writable() { return channelOrThrow(); }
    void closeChannel();
    // The script side's connect timer stops (a connection ended or was made).
    void stopTimeoutTimer();
    // Null for content outside the application runtime; SecurityError 3205
    // for non-application callers there.
    bool mayReadAddresses();

    ScriptSocketChannel* m_channel = nullptr;
    // The last connect's caller: a retry is checked for it too.
    TXgc::GCMember<SecurityContext> m_connectContext;
    bool m_failedBeforeDetach = false;
    // What the last connect's caller was.
    bool m_calledByApplication = false;
    int32_t m_contentVersion = 0;
    uint32_t m_endian = 0;
    uint32_t m_objectEncoding = 3;
};

inline const uint32_t SocketObject::kScriptSlotOffset = sizeof(SocketObject);

}  // namespace PlayerScript
