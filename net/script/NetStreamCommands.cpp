// The natives of NetStream: the constructor's checks and its engine, the
// numbered commands, play and play2, the sound transform and the decoder
// choice; Error 1001 for the members of parts not built.
#include <string>
#include <vector>

#include "legacy/ScriptObject.h"
#include "media/audio/script/SoundTransformObject.h"
#include "net/script/BoundNetStreamEngine.h"
#include "net/script/NetConnectionObject.h"
#include "net/script/NetStreamObject.h"
#include "net/script/NullConnectionPlayerLink.h"
#include "net/script/ScriptNetConnection.h"
#include "net/stream/media/ProgressiveStreamControl.h"
#include "net/stream/StreamControl.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerErrorIds.h"
#include "player/script/PlayerToplevel.h"
#include "vm/core/AvmCore.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/strings/VmString.h"

namespace PlayerScript {

namespace {

constexpr const char* kServerPeerID = "connectToQTL";
constexpr int32_t kErrorStreamInvalid = 2154;

bool startsWithGroupMark(const std::string& text) {
    return text.size() >= 2 && (text[0] == 'G' || text[0] == 'g') && text[1] == ':';
}

}  // namespace

void NetStreamObject::notBuilt(const char* member) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    toplevel->throwError(Nerith::kErrorNotImplemented,
                         toplevel->errorArg((std::string("NetStream/") + member).c_str()));
}

void NetStreamObject::ctor(Nerith::ScriptInstance* connection, Nerith::String* peerID) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    NetConnectionObject* netConnection = NetConnectionObject::connectedOrThrow(connection, this);
    const bool peerToPeer = netConnection->isPeerToPeer();
    const std::string id = peerID != nullptr ? std::string(Nerith::UTF8Text(peerID).c_str()) : std::string();
    const bool refused =
        peerToPeer ? peerID == nullptr : peerID == nullptr || startsWithGroupMark(id) || id != kServerPeerID;
    if (refused)
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError, kErrorNetConnectionFailed,
                                          {toplevel->errorArg(peerID != nullptr ? id.c_str() : "null")});
    if (peerToPeer)
        return;
    CorePlayer* player = playerCore()->player();
    ScriptNetConnection* connectionEngine = netConnection->engine();
    auto* engine = new BoundNetStreamEngine(connectionEngine, this);
    engine->setContentVersion(player->getContentVersion());
    bindEngine(player->newScriptObject(0), engine);
    if (connectionEngine != nullptr) {
        connectionEngine->addStream(engine);
        return;
    }
    // A connection to null: the stream plays progressively, stepped by the
    // player.
    auto link = std::make_unique<NullConnectionPlayerLink>(player, engine, toplevel->getCurrentSecurityContext(),
                                                           player->getContentVersion());
    engine->setControl(std::make_unique<ProgressiveStreamControl>(*engine, std::move(link), true));
}

void NetStreamObject::onResult(int32_t streamId) {
    NetStreamEngine* stream = engine();
    if (stream == nullptr)
        PlayerToplevel::of(this)->throwPlayerErrorOfClass(Nerith::kBuiltinClassError, kErrorStreamInvalid);
    stream->takeStreamId(uint32_t(streamId));
}

Nerith::TaggedValue NetStreamObject::invoke(uint32_t code, Nerith::TaggedValue* args, uint32_t argc) {
    const Nerith::TaggedValue answer = m_commands.issue(toplevel(), code, args, argc);
    if (answer != Nerith::kUndefinedValue)
        return answer;
    return runNative(code, std::vector<Nerith::TaggedValue>(args, args + argc));
}

Nerith::TaggedValue NetStreamObject::invokeWithArgsArray(uint32_t code, Nerith::ScriptInstance* args) {
    Nerith::ArrayObject* array = args != nullptr ? args->asArrayObject() : nullptr;
    const Nerith::TaggedValue answer = m_commands.issueArray(toplevel(), code, array);
    if (answer != Nerith::kUndefinedValue)
        return answer;
    std::vector<Nerith::TaggedValue> values;
    for (uint32_t i = 0; array != nullptr && i < array->getLength(); i++)
        values.push_back(array->getIndexedProperty(i));
    return runNative(code, values);
}

NetStreamEngine* NetStreamObject::validEngine() {
    NetStreamEngine* stream = engine();
    if (stream == nullptr)
        PlayerToplevel::of(this)->throwPlayerErrorOfClass(Nerith::kBuiltinClassError, kErrorStreamInvalid);
    return stream;
}

void NetStreamObject::dispose() {
    NetStreamEngine* stream = validEngine();
    stream->resetPlayback(false, false);
    stream->close(false);
}

void NetStreamObject::play(Nerith::TaggedValue* args, uint32_t argc) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    if (argc == 0)
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError, kErrorTooFewArguments,
                                          {toplevel->errorArg("0"), toplevel->errorArg("1")});
    NetStreamEngine* stream = validEngine();
    // A stream on a connection to null has no connection link: its
    // progressive control plays.
    if (stream->connection() == nullptr && stream->control().isServerControl())
        return;
    if (stream->connection() != nullptr && stream->connection()->isNullConnection())
        notBuilt("play");
    Nerith::AvmCore* core = toplevel->core();
    std::vector<Nerith::TaggedValue> values = {toValue(), Nerith::stringValue(core->internCString("play")),
                                               Nerith::kNullObjectValue, args[0]};
    for (uint32_t i = 1; i < argc && i < 3; i++)
        values.push_back(core->doubleToValue(core->valueToNumber(args[i]) * 1000));
    if (argc > 3)
        values.push_back(args[3]);
    runNative(202, values);
}

void NetStreamObject::play2(Nerith::ScriptInstance* options) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    if (options == nullptr)
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError, kErrorTooFewArguments,
                                          {toplevel->errorArg("0"), toplevel->errorArg("1")});
    NetStreamEngine* stream = validEngine();
    if (stream->connection() == nullptr)
        return;
    if (stream->connection()->isNullConnection())
        notBuilt("play2");
    Nerith::AvmCore* core = toplevel->core();
    runNative(202, {toValue(), Nerith::stringValue(core->internCString("play2")), Nerith::kNullObjectValue,
                    options->toValue()});
}

void NetStreamObject::preloadEmbeddedData(Nerith::ScriptInstance*) {
    notBuilt("preloadEmbeddedData");
}

void NetStreamObject::appendBytes(Nerith::ScriptInstance*) {
    notBuilt("appendBytes");
}

void NetStreamObject::appendBytesAction(Nerith::String*) {
    notBuilt("appendBytesAction");
}

Nerith::ScriptInstance* NetStreamObject::get_multicastInfo() {
    notBuilt("get multicastInfo");
}

uint32_t NetStreamObject::get_objectEncoding() {
    NetStreamEngine* stream = engine();
    return stream != nullptr && stream->connection() != nullptr ? stream->connection()->streamObjectEncoding() : 3;
}

Nerith::String* NetStreamObject::get_farID() {
    notBuilt("get farID");
}

Nerith::String* NetStreamObject::get_nearNonce() {
    notBuilt("get nearNonce");
}

Nerith::String* NetStreamObject::get_farNonce() {
    notBuilt("get farNonce");
}

Nerith::ScriptInstance* NetStreamObject::get_soundTransform() {
    return SoundTransformObject::create(PlayerToplevel::of(this), validEngine()->soundXform());
}

void NetStreamObject::set_soundTransform(Nerith::ScriptInstance* transform) {
    if (transform == nullptr)
        return;
    validEngine()->setSoundXform(static_cast<SoundTransformObject*>(transform)->toXform());
}

bool NetStreamObject::get_checkPolicyFile() {
    return validEngine()->checkPolicyFile();
}

void NetStreamObject::set_checkPolicyFile(bool state) {
    validEngine()->setCheckPolicyFile(state);
}

bool NetStreamObject::get_useHardwareDecoder() {
    return validEngine()->useHardwareDecoder();
}

void NetStreamObject::set_useHardwareDecoder(bool value) {
    NetStreamEngine* stream = validEngine();
    if (!stream->hardwareDecoderChoice())
        PlayerToplevel::of(this)->throwPlayerErrorOfClass(Nerith::kBuiltinClassError, kErrorCalledInWrongSequence);
    stream->setUseHardwareDecoder(value);
}

bool NetStreamObject::get_useJitterBuffer() {
    notBuilt("get useJitterBuffer");
}

void NetStreamObject::set_useJitterBuffer(bool) {
    notBuilt("set useJitterBuffer");
}

Nerith::TaggedValue NetStreamObject::get_videoStreamSettings() {
    return Nerith::kNullObjectValue;
}

void NetStreamObject::set_videoStreamSettings(Nerith::TaggedValue) {}

double NetStreamObject::get_multicastPushNeighborLimit() {
    notBuilt("get multicastPushNeighborLimit");
}

void NetStreamObject::set_multicastPushNeighborLimit(double) {
    notBuilt("set multicastPushNeighborLimit");
}

double NetStreamObject::get_multicastWindowDuration() {
    notBuilt("get multicastWindowDuration");
}

void NetStreamObject::set_multicastWindowDuration(double) {
    notBuilt("set multicastWindowDuration");
}

double NetStreamObject::get_multicastRelayMarginDuration() {
    notBuilt("get multicastRelayMarginDuration");
}

void NetStreamObject::set_multicastRelayMarginDuration(double) {
    notBuilt("set multicastRelayMarginDuration");
}

double NetStreamObject::get_multicastAvailabilityUpdatePeriod() {
    notBuilt("get multicastAvailabilityUpdatePeriod");
}

void NetStreamObject::set_multicastAvailabilityUpdatePeriod(double) {
    notBuilt("set multicastAvailabilityUpdatePeriod");
}

double NetStreamObject::get_multicastFetchPeriod() {
    notBuilt("get multicastFetchPeriod");
}

void NetStreamObject::set_multicastFetchPeriod(double) {
    notBuilt("set multicastFetchPeriod");
}

bool NetStreamObject::get_multicastAvailabilitySendToAll() {
    notBuilt("get multicastAvailabilitySendToAll");
}

void NetStreamObject::set_multicastAvailabilitySendToAll(bool) {
    notBuilt("set multicastAvailabilitySendToAll");
}

bool NetStreamObject::get_audioReliable() {
    notBuilt("get audioReliable");
}

void NetStreamObject::set_audioReliable(bool) {
    notBuilt("set audioReliable");
}

bool NetStreamObject::get_videoReliable() {
    notBuilt("get videoReliable");
}

void NetStreamObject::set_videoReliable(bool) {
    notBuilt("set videoReliable");
}

bool NetStreamObject::get_dataReliable() {
    notBuilt("get dataReliable");
}

void NetStreamObject::set_dataReliable(bool) {
    notBuilt("set dataReliable");
}

bool NetStreamObject::get_audioSampleAccess() {
    notBuilt("get audioSampleAccess");
}

void NetStreamObject::set_audioSampleAccess(bool) {
    notBuilt("set audioSampleAccess");
}

bool NetStreamObject::get_videoSampleAccess() {
    notBuilt("get videoSampleAccess");
}

void NetStreamObject::set_videoSampleAccess(bool) {
    notBuilt("set videoSampleAccess");
}

}  // namespace PlayerScript
