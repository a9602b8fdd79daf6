#include "net/script/NetStreamObject.h"

#include <iterator>
#include <string>
#include <vector>

#include "PlayerLibraryConstants.h"
#include "legacy/AuxiliaryData.h"
#include "legacy/ScriptObject.h"
#include "media/audio/StreamSoundSource.h"
#include "media/video/StreamVideoOutput.h"
#include "memory/GC.h"
#include "net/script/BoundNetStreamEngine.h"
#include "net/stream/connection/NetStreamEngineBinding.h"
#include "net/stream/rtmp/TagRecordWriter.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "storage/amf/script/Amf0ScriptCodec.h"
#include "vm/core/AvmCore.h"
#include "vm/errors/ErrorIds.h"
#include "vm/errors/Exception.h"
#include "vm/exec/TryFrame.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/library/objects/ObjectClass.h"
#include "vm/objects/BuiltinClassTable.h"

namespace PlayerScript {

namespace {

constexpr int32_t kErrorInvalidNetStream = 2154;
// The legacy NetStream class's native methods are the engine's.
constexpr int32_t kLegacyNetStreamClass = 2101;

}  // namespace

// ---- NetStreamClass ----

NetStreamClass::NetStreamClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<NetStreamObject>) {
    setPrototype(static_cast<Nerith::ObjectClass*>(toplevel()->objectClass())->createEmptyObject());
}

Nerith::ClassClosure* NetStreamClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<NetStreamClass>(classTable);
}

// ---- NetStreamObject ----

NetStreamObject::NetStreamObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate)
    : BoundEventDispatcherObject(vtable, delegate),
      m_metaData(Nerith::kNullObjectValue),
      m_xmpData(Nerith::kNullObjectValue) {
    recordCreationStack();
    m_peerStreams = Nerith::ArrayClass::ofToplevel(toplevel())->newArray(0);
    resetInfoCache();
}

// The caches, the client and the peer streams are released by their
// members' own ends (in that order), as from a dying holder: the engine's
// teardown must not store into this dying instance, so it is unlinked first.
// A peer that dies in this same sweep may have been finalized first (its
// finalize bit is then cleared): its own end destroyed the engine, and it is
// not read again.
NetStreamObject::~NetStreamObject() {
    ScriptObject* legacy = legacyPeer();
    if (legacy == nullptr || !TXgc::GC::isFinalized(legacy))
        return;
    if (NetStreamEngine* stream = engine())
        stream->setInfoCache(nullptr);
    AuxiliaryData* record = legacy->auxiliaryData();
    if (record != nullptr && record->nativeDataDestructor() != nullptr)
        record->nativeDataDestructor()(legacy, record->nativeData());
}

bool NetStreamObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = BoundEventDispatcherObject::traceExact(gc, cursor);
    if (cursor == 0) {
        gc->markReachable(m_peerStreams.value());
        gc->markReachable(m_client.value());
        gc->markTaggedValue(m_metaData.value());
        gc->markTaggedValue(m_xmpData.value());
        m_commands.trace(gc);
    }
    return more;
}

Nerith::TaggedValue NetStreamObject::get_client() {
    Nerith::ScriptInstance* client = m_client.value();
    return client != nullptr ? client->toValue() : toValue();
}

void NetStreamObject::set_client(Nerith::TaggedValue value) {
    if (!Nerith::isObjectValue(value) || Nerith::scriptObjectOf(value) == nullptr)
        PlayerToplevel::of(this)->throwPlayerErrorOfClass(Nerith::kBuiltinClassTypeError,
                                                          Nerith::kErrorInvalidParameter);
    Nerith::ScriptInstance* client = Nerith::scriptObjectOf(value);
    m_client = client == this ? nullptr : client;
}

Nerith::ScriptInstance* NetStreamObject::get_peerStreams() {
    return m_peerStreams.value();
}

Nerith::ScriptInstance* NetStreamObject::get_info() {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    if (engine() == nullptr)
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassError, kErrorInvalidNetStream);
    NetStreamEngine* stream = engine();
    Nerith::AvmCore* avm = core();
    auto text = [&](const std::string& value) {
        return value.empty() ? Nerith::kNullObjectValue : Nerith::stringValue(avm->internStringUTF8(value.c_str()));
    };
    Nerith::ClassClosure* cls = toplevel->playerClass(PlayerLibraryAbc::NetStreamInfo::kClassId);
    const std::string uri = stream->connection() != nullptr ? stream->connection()->connectionUri() : "";
    // On the stack, where the collector sees the numbers made for it.
    Nerith::TaggedValue argv[1 + NetStreamEngine::kInfoFigureCount + 5];
    size_t count = 0;
    argv[count++] = cls->toValue();
    for (const NetStreamEngine::InfoFigure& figure : stream->infoFigures())
        argv[count++] = avm->doubleToValue(figure.value);
    argv[count++] = metaData();
    argv[count++] = xmpData();
    argv[count++] = text(uri == "null" ? "" : uri);
    argv[count++] = text(stream->currentStreamName());
    argv[count++] = Nerith::booleanValue(stream->isLive());
    return Nerith::scriptObjectOf(cls->construct(uint32_t(count - 1), argv));
}

void NetStreamObject::bindEngine(ScriptObject* legacy, NetStreamEngine* engine) {
    setLegacyClassNumber(kLegacyNetStreamClass);
    setLegacyPeer(legacy);
    bindNetStreamEngine(legacy, engine);
    engine->setInfoCache(&m_infoCacheLink);
    CorePlayer* player = PlayerAvmCore::getCorePlayerOfObject(this);
    engine->setVideoOutput(std::make_unique<StreamVideoOutput>(
        *engine, player != nullptr ? player->videoActivity() : std::shared_ptr<ActiveVideos>()));
    engine->setSoundOutput(
        std::make_unique<MixerStreamSound>(player, PlayerToplevel::of(this)->getCurrentSecurityContext(), engine));
}

void NetStreamObject::bindScriptEngine(ScriptObject* legacy, BoundNetStreamEngine* engine) {
    bindEngine(legacy, engine);
    m_boundScriptEngine = true;
}

BoundNetStreamEngine* NetStreamObject::scriptEngine() const {
    return m_boundScriptEngine ? static_cast<BoundNetStreamEngine*>(engine()) : nullptr;
}

NetStreamEngine* NetStreamObject::engine() const {
    ScriptObject* legacy = legacyPeer();
    if (legacy == nullptr || legacy->kind() != kObjectKindNetStream)
        return nullptr;
    return static_cast<NetStreamEngine*>(legacy->auxiliaryData()->nativeData());
}

void NetStreamObject::resetInfoCache() {
    if (m_metaData.value() != Nerith::kUndefinedValue)
        m_metaData.set(this, Nerith::kUndefinedValue);
    if (m_xmpData.value() != Nerith::kUndefinedValue)
        m_xmpData.set(this, Nerith::kUndefinedValue);
}

Nerith::TaggedValue NetStreamObject::metaData() {
    return decodedMessage(m_metaData, NetStreamEngine::kMetaData);
}

Nerith::TaggedValue NetStreamObject::xmpData() {
    return decodedMessage(m_xmpData, NetStreamEngine::kXmpData);
}

// A data message is its handler name, then the data: the data is what is
// kept. A message that cannot be read decodes to null, one with more than
// one value to undefined.
Nerith::TaggedValue NetStreamObject::decodedMessage(TXgc::TaggedSlot& cache,
                                                    NetStreamEngine::DataMessage which) {
    if (cache.value() != Nerith::kUndefinedValue)
        return Nerith::TaggedValue(cache.value());
    NetStreamEngine* stream = engine();
    const std::vector<uint8_t> bytes =
        stream != nullptr ? stream->dataMessage(which) : std::vector<uint8_t>();
    Nerith::TaggedValue decoded = Nerith::kNullObjectValue;
    if (!bytes.empty()) {
        Nerith::AvmCore* avm = core();
        Nerith::tryCatch(
            avm, Nerith::TryFrame::kCatchAll,
            [&] {
                TagRecordWriter buffer(bytes.data(), int32_t(bytes.size()));
                Amf0ScriptReader reader(toplevel(), buffer, int32_t(bytes.size()));
                uint8_t marker = 0;
                reader.readAmf0TaggedValue(marker);
                decoded = reader.readAmf0TaggedValue(marker);
                // Only the name and one value make the message's object.
                if (buffer.position() < int32_t(bytes.size()))
                    decoded = Nerith::kUndefinedValue;
            },
            [&](Nerith::Exception* exception) {
                if (exception->hasFlag(Nerith::Exception::kNotCatchable))
                    avm->throwException(exception);
                decoded = Nerith::kNullObjectValue;
            });
    }
    cache.set(this, decoded);
    return decoded;
}

}  // namespace PlayerScript
