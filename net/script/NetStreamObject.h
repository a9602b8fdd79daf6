// NetStreamClass and NetStreamObject: the class object of zarvo.net.NetStream
// and its instances. An instance's legacy peer carries the stream engine as
// its native data; the instance keeps its client, its peer-stream list and
// the decoded "onMetaData" and "onXMPData" messages, which it drops whenever
// the engine stores a new one of either.
//
// The constructor's native makes the stream's engine on its connection;
// the numbered commands the script code issues run the engine's
// operations (and are kept by a CommandRecord, whose set answers stand in
// for the engine's in tests). Members of engine parts not built raise
// Error 1001 naming themselves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "memory/GCMember.h"
#include "memory/RCMember.h"
#include "memory/TaggedSlot.h"
#include "net/p2p/connection/RtmfpConnection.h"
#include "net/script/CommandRecord.h"
#include "net/stream/NetStreamEngine.h"
#include "player/script/system/BoundEventDispatcherObject.h"

class ProgressiveStreamControl;
class ScriptObject;

namespace PlayerScript {

class BoundNetStreamEngine;
class NetConnectionObject;
class NetStreamObject;

class NetStreamClass : public Nerith::ClassClosure {
public:
    // Its prototype is a new empty Object.
    explicit NetStreamClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
    static const uint32_t kScriptSlotOffset;
};

inline const uint32_t NetStreamClass::kScriptSlotOffset = sizeof(NetStreamClass);

class NetStreamObject : public BoundEventDispatcherObject {
public:
    NetStreamObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate);
    // Tears the engine down first (through the peer's native-data
    // destructor), so the peer's own end finds nothing left to do.
    ~NetStreamObject() override;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // ---- Natives ----
    Nerith::TaggedValue get_client();
    void set_client(Nerith::TaggedValue value);
    Nerith::ScriptInstance* get_peerStreams();
    Nerith::ScriptInstance* get_info();
    // TypeError 2007 for a null connection, ArgumentError 2126 when it is
    // not connected, ArgumentError 2129 for a peer ID its protocol does not
    // take: a server connection takes only "connectToQTL", a peer-to-peer
    // one any peer ID but null.
    void ctor(Nerith::ScriptInstance* connection, Nerith::String* peerID);
    void onResult(int32_t streamId);
    Nerith::TaggedValue invoke(uint32_t code, Nerith::TaggedValue* args, uint32_t argc);
    Nerith::TaggedValue invokeWithArgsArray(uint32_t code, Nerith::ScriptInstance* args);
    void dispose();
    void play(Nerith::TaggedValue* args, uint32_t argc);
    void play2(Nerith::ScriptInstance* options);
    void preloadEmbeddedData(Nerith::ScriptInstance* options);
    void appendBytes(Nerith::ScriptInstance* bytes);
    void appendBytesAction(Nerith::String* action);
    Nerith::ScriptInstance* get_multicastInfo();
    uint32_t get_objectEncoding();
    Nerith::String* get_farID();
    Nerith::String* get_nearNonce();
    Nerith::String* get_farNonce();
    Nerith::ScriptInstance* get_soundTransform();
    void set_soundTransform(Nerith::ScriptInstance* transform);
    bool get_checkPolicyFile();
    void set_checkPolicyFile(bool state);
    bool get_useHardwareDecoder();
    void set_useHardwareDecoder(bool value);
    bool get_useJitterBuffer();
    void set_useJitterBuffer(bool value);
    Nerith::TaggedValue get_videoStreamSettings();
    void set_videoStreamSettings(Nerith::TaggedValue settings);
    double get_multicastPushNeighborLimit();
    void set_multicastPushNeighborLimit(double value);
    double get_multicastWindowDuration();
    void set_multicastWindowDuration(double value);
    double get_multicastRelayMarginDuration();
    void set_multicastRelayMarginDuration(double value);
    double get_multicastAvailabilityUpdatePeriod();
    void set_multicastAvailabilityUpdatePeriod(double value);
    double get_multicastFetchPeriod();
    void set_multicastFetchPeriod(double value);
    bool get_multicastAvailabilitySendToAll();
    void set_multicastAvailabilitySendToAll(bool value);
    bool get_audioReliable();
    void set_audioReliable(bool value);
    bool get_videoReliable();
    void set_videoReliable(bool value);
    bool get_dataReliable();
    void set_dataReliable(bool value);
    bool get_audioSampleAccess();
    void set_audioSampleAccess(bool value);
    bool get_videoSampleAccess();
    void set_videoSampleAccess(bool value);

    // Error 1001 naming the member.
    [[noreturn]] void notBuilt(const char* member);
    // A stream that serves a peer's flow toward the connection: a stream id
    // of its own, listed with the connection; null when it could not be
    // made (an error was reported).
    static NetStreamObject* makePeerSubscriber(NetConnectionObject* connection);

    // The engine's operation of that number (0 or false without an engine).
    Nerith::TaggedValue runNative(uint32_t code, const std::vector<Nerith::TaggedValue>& args);

    // What the script code issued, and what it is answered.
    CommandRecord& commands() { return m_commands; }

    // ---- Engine side ----
    // `legacy` becomes the peer (legacy NetStream class) and `engine` its
    // native data; the engine reports to this instance and gets the video
    // output Video objects attach to.
    void bindEngine(ScriptObject* legacy, NetStreamEngine* engine);
    // The same for the engine the constructor makes on a script connection;
    // only such an engine is the script side's own.
    void bindScriptEngine(ScriptObject* legacy, BoundNetStreamEngine* engine);
    // The bound engine, or null.
    NetStreamEngine* engine() const;
    // The bound engine when the script side made it (tests bind plain
    // engines), or null.
    BoundNetStreamEngine* scriptEngine() const;
    // Both caches undefined again.
    void resetInfoCache();
    // The decoded message (null when none came), decoded and kept while the
    // cache is undefined.
    Nerith::TaggedValue metaData();
    Nerith::TaggedValue xmpData();

private:
    // What the engine calls: the instance's resetInfoCache.
    class InfoCacheLink final : public NetStreamInfoCache {
    public:
        explicit InfoCacheLink(NetStreamObject* stream) : m_stream(stream) {}
        void resetInfoCache() override { m_stream->resetInfoCache(); }

    private:
        NetStreamObject* m_stream;
    };

    // The engine; Error 2154 without one.
    NetStreamEngine* validEngine();
    double multicastSetting(int index);
    void setMulticastSetting(int index, double value);
    Nerith::TaggedValue decodedMessage(TXgc::TaggedSlot& cache, NetStreamEngine::DataMessage which);
    // A text of the peer stream's session (its far peer's ID or a nonce);
    // null for other streams and before the session shows it.
    Nerith::String* peerSessionText(std::string RtmfpConnection::PeerStreamState::*member);
    // The engine of a stream publishing over RTMFP; ArgumentError 2126 when
    // its connection is not connected, Error 2154 without an engine or a
    // connection, ArgumentError 2154 when it does not publish over RTMFP.
    NetStreamEngine* samplePublisher();
    // The control appendBytes feeds; TypeError 2004 outside appendBytes
    // mode.
    ProgressiveStreamControl* appendingControl();

    TXgc::RCMember<Nerith::ScriptInstance> m_peerStreams;
    TXgc::RCMember<Nerith::ScriptInstance> m_client;
    TXgc::TaggedSlot m_metaData;
    TXgc::TaggedSlot m_xmpData;
    InfoCacheLink m_infoCacheLink{this};
    CommandRecord m_commands;
    // The engine was bound by bindScriptEngine.
    bool m_boundScriptEngine = false;
};

}  // namespace PlayerScript
