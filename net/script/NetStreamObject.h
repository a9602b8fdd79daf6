// NetStreamClass and NetStreamObject: the class object of zarvo.net.NetStream
// and its instances. An instance's legacy peer carries the stream engine as
// its native data; the instance keeps its client, its peer-stream list and
// the decoded "onMetaData" and "onXMPData" messages, which it drops whenever
// the engine stores a new one of either.
#pragma once

#include <cstddef>
#include <cstdint>

#include "memory/GCMember.h"
#include "memory/RCMember.h"
#include "memory/TaggedSlot.h"
#include "net/stream/NetStreamEngine.h"
#include "player/script/system/BoundEventDispatcherObject.h"

class ScriptObject;

namespace PlayerScript {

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
    Nerith::TaggedValue get_info();

    // ---- Engine side ----
    // `legacy` becomes the peer (legacy NetStream class) and `engine` its
    // native data; the engine reports to this instance.
    void bindEngine(ScriptObject* legacy, NetStreamEngine* engine);
    // The bound engine, or null.
    NetStreamEngine* engine() const;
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

    Nerith::TaggedValue decodedMessage(TXgc::TaggedSlot& cache, NetStreamEngine::DataMessage which);

    TXgc::RCMember<Nerith::ScriptInstance> m_peerStreams;
    TXgc::RCMember<Nerith::ScriptInstance> m_client;
    TXgc::TaggedSlot m_metaData;
    TXgc::TaggedSlot m_xmpData;
    InfoCacheLink m_infoCacheLink{this};
};

}  // namespace PlayerScript
