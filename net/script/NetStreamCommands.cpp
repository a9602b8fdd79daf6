// The natives of NetStream: the constructor's checks and its engine, the
// numbered commands, play and play2, appendBytes, the sound transform and
// the decoder choice; Error 1001 for the members of parts not built.
#include <strings.h>

#include <string>
#include <vector>

#include "PlayerLibraryConstants.h"
#include "legacy/ScriptObject.h"
#include "media/audio/script/SoundTransformObject.h"
#include "net/NetMonitor.h"
#include "net/p2p/connection/RtmfpConnection.h"
#include "net/script/BoundNetStreamEngine.h"
#include "net/script/NetConnectionObject.h"
#include "net/script/NetStreamObject.h"
#include "net/script/NetStreamOperation.h"
#include "net/script/NullConnectionPlayerLink.h"
#include "net/script/ScriptNetConnection.h"
#include "net/script/UrlAccessErrors.h"
#include "net/stream/StreamControl.h"
#include "net/stream/connection/NetConnectionIO.h"
#include "net/stream/media/ProgressiveStreamControl.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerErrorIds.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/events/PlayerClassCheck.h"
#include "vm/core/AvmCore.h"
#include "vm/errors/ErrorIds.h"
#include "vm/exec/TryFrame.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/library/data/ByteArrayClass.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/strings/VmString.h"

namespace PlayerScript {

namespace {

constexpr const char* kServerPeerID = "connectToQTL";
// Peer specifications that name no far peer.
constexpr const char* kDirectConnections = "directConnections";
constexpr const char* kNoPeerTexts[] = {kServerPeerID, kDirectConnections, "connectToZIV", "LocalPublisher"};
constexpr int32_t kErrorStreamInvalid = 2154;
constexpr int32_t kErrorAsfunctionStreamUrl = 2157;

bool startsWithGroupMark(const std::string& text) {
    return text.size() >= 2 && (text[0] == 'G' || text[0] == 'g') && text[1] == ':';
}

bool namesFarPeer(const std::string& text) {
    if (startsWithGroupMark(text))
        return false;
    for (const char* other : kNoPeerTexts)
        if (text == other)
            return false;
    return true;
}

// A stream on a connection to null: its progressive control plays.
bool playsProgressively(NetStreamEngine* stream) {
    return stream->connection() == nullptr && !stream->control().isServerControl();
}

// The URL a stream on a connection to null plays must be one the running
// content may load: else the URL access error of "NetStream.play".
void checkPlayUrl(PlayerToplevel* toplevel, const std::string& url, bool refuseAsfunction) {
    if (refuseAsfunction && strncasecmp(url.c_str(), "asfunction:", 11) == 0)
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassSecurityError, kErrorAsfunctionStreamUrl,
                                          {toplevel->errorArg(url.c_str())});
    CorePlayer* player = toplevel->playerCore()->player();
    SecurityContext* caller = toplevel->getCurrentSecurityContext();
    const int32_t verdict = player->checkUrlScheme(url.c_str(), caller, CorePlayer::kRequestStream, false);
    if (verdict != CorePlayer::kUrlCheckAllowed)
        throwUrlAccessError(toplevel, verdict, "NetStream.play", caller != nullptr ? caller->getUrl() : "",
                            url.c_str());
}

std::string utf8OfString(Nerith::TaggedValue value) {
    return std::string(Nerith::UTF8Text(Nerith::stringOf(value)).c_str());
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
    // The rendezvous server's own streams run over the connection's engine,
    // and so do those of a far peer, found through that server.
    const bool farPeer = peerToPeer && netConnection->hasRendezvousServer() && namesFarPeer(id);
    // A publisher to peers needs the server to be found by them.
    const bool directPublisher = peerToPeer && netConnection->hasRendezvousServer() && id == kDirectConnections;
    // A stream within a group publishes and plays through the group.
    const bool groupMember = peerToPeer && startsWithGroupMark(id);
    if (peerToPeer && !farPeer && !directPublisher && !groupMember &&
        !(id == kServerPeerID && netConnection->hasRendezvousServer()))
        return;
    CorePlayer* player = playerCore()->player();
    ScriptNetConnection* connectionEngine = netConnection->engine();
    auto* engine = new BoundNetStreamEngine(connectionEngine, this);
    engine->setContentVersion(player->getContentVersion());
    bindScriptEngine(player->newScriptObject(0), engine);
    if (connectionEngine != nullptr) {
        if (farPeer || groupMember)
            engine->takeStreamId(connectionEngine->takeLocalStreamId());
        if (farPeer)
            engine->setPeerRole(BoundNetStreamEngine::kFarPeer);
        if (groupMember)
            engine->setPeerRole(BoundNetStreamEngine::kGroupMember);
        if (directPublisher) {
            engine->setPeerRole(BoundNetStreamEngine::kDirectPublisher);
            // Its id is the server's first stream's too: it adopts nothing
            // held for that id, and the connection routes nothing to it.
            engine->setStreamId(1);
        }
        // Made now so that a close always reaches it: a stream that ran no
        // command of its own may still hold flows to close.
        engine->control();
        connectionEngine->addStream(engine);
        // Its messages go on a session to that peer.
        NetConnectionIO* io = connectionEngine->io();
        if (farPeer && io != nullptr && io->rtmfp() != nullptr)
            io->rtmfp()->setStreamPeer(engine->streamId(), id);
        // A joined stream hears "NetStream.Connect.Success" at the next
        // frame; a refused one fails now.
        if (groupMember && (io == nullptr || io->rtmfp() == nullptr ||
                            !io->rtmfp()->setStreamGroup(engine->streamId(), id)))
            connectionEngine->reportStreamStatus("NetStream.Connect.Failed", "error", engine);
    } else {
        // A connection to null: the stream plays progressively, stepped by
        // the player.
        auto link = std::make_unique<NullConnectionPlayerLink>(player, engine, toplevel->getCurrentSecurityContext());
        engine->setControl(std::make_unique<ProgressiveStreamControl>(*engine, std::move(link), true));
    }
    if (NetMonitor* monitor = player->netMonitor())
        monitor->notifyStreamCreated(this, toplevel->getCurrentSecurityContext());
}

NetStreamObject* NetStreamObject::makePeerSubscriber(NetConnectionObject* connection) {
    PlayerToplevel* toplevel = PlayerToplevel::of(connection);
    Nerith::AvmCore* core = toplevel->core();
    ScriptNetConnection* connectionEngine = connection->engine();
    if (connectionEngine == nullptr)
        return nullptr;
    Nerith::ClassClosure* cls = toplevel->playerClass(PlayerLibraryAbc::NetStream::kClassId);
    NetStreamObject* stream = nullptr;
    Nerith::tryCatch(
        core, Nerith::TryFrame::kReportUncaught,
        [&] {
            // A peer stream that names no peer: the engine is made
            // here, for the peer.
            Nerith::TaggedValue argv[3] = {cls->toValue(), connection->toValue(),
                                           Nerith::stringValue(core->internCString("connectToZIV"))};
            const Nerith::TaggedValue made = cls->construct(2, argv);
            if (isPlayerClassInstance(connection->playerCore(), made, PlayerLibraryAbc::NetStream::kClassId))
                stream = static_cast<NetStreamObject*>(Nerith::scriptObjectOf(made));
            return true;
        },
        [&](Nerith::Exception*) { return false; });
    if (stream == nullptr || stream->engine() != nullptr)
        return nullptr;
    CorePlayer* player = stream->playerCore()->player();
    auto* engine = new BoundNetStreamEngine(connectionEngine, stream);
    engine->setContentVersion(player->getContentVersion());
    stream->bindScriptEngine(player->newScriptObject(0), engine);
    engine->setPeerRole(BoundNetStreamEngine::kPeerSubscriber);
    engine->takeStreamId(connectionEngine->takeLocalStreamId());
    engine->control();
    connectionEngine->addStream(engine);
    return stream;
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
    if (playsProgressively(stream) &&
        (playerCore()->player()->getContentVersion() < 10 || Nerith::isStringValue(args[0])))
        checkPlayUrl(toplevel, Nerith::isStringValue(args[0]) ? utf8OfString(args[0]) : "null", true);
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
    if (stream->connection() != nullptr && stream->connection()->isNullConnection())
        notBuilt("play2");
    const bool progressive = playsProgressively(stream);
    if (stream->connection() == nullptr && !progressive)
        return;
    Nerith::AvmCore* core = toplevel->core();
    const Nerith::TaggedValue name = toplevel->getPublicProperty(options->toValue(), core->internCString("streamName"));
    const Nerith::TaggedValue transition =
        toplevel->getPublicProperty(options->toValue(), core->internCString("transition"));
    const bool hasName = Nerith::isStringValue(name);
    if (Nerith::isStringValue(transition) && strcasecmp(utf8OfString(transition).c_str(), "stop") == 0) {
        // A stop names the stream it stops: its URL is not loaded.
        if (Nerith::isNull(name) || name == Nerith::kUndefinedValue)
            return;
    } else {
        if (!hasName)
            return;
        if (progressive)
            checkPlayUrl(toplevel, utf8OfString(name), false);
    }
    runNative(202, {toValue(), Nerith::stringValue(core->internCString("play2")), Nerith::kNullObjectValue,
                    options->toValue()});
}

void NetStreamObject::preloadEmbeddedData(Nerith::ScriptInstance* options) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    if (options == nullptr)
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError, kErrorTooFewArguments,
                                          {toplevel->errorArg("0"), toplevel->errorArg("1")});
    NetStreamEngine* stream = validEngine();
    if (stream->connection() == nullptr && stream->control().isServerControl())
        return;
    ProgressiveStreamControl* control =
        playsProgressively(stream) ? stream->control().progressiveControl() : nullptr;
    if (control == nullptr)
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassError, kErrorCalledInWrongSequence);
    control->setPreload();
    Nerith::AvmCore* core = toplevel->core();
    runNative(NetStreamOperation::kCall, {toValue(), Nerith::stringValue(core->internCString("loadMetadata")),
                                          Nerith::kNullObjectValue, options->toValue()});
}

ProgressiveStreamControl* NetStreamObject::appendingControl() {
    NetStreamEngine* stream = validEngine();
    if (!stream->appendBytesMode())
        PlayerToplevel::of(this)->throwPlayerErrorOfClass(Nerith::kBuiltinClassTypeError,
                                                          Nerith::kErrorInvalidParameter);
    return stream->control().progressiveControl();
}

void NetStreamObject::appendBytes(Nerith::ScriptInstance* bytes) {
    ProgressiveStreamControl* control = appendingControl();
    if (bytes == nullptr || control == nullptr)
        PlayerToplevel::of(this)->throwPlayerErrorOfClass(Nerith::kBuiltinClassTypeError,
                                                          Nerith::kErrorInvalidParameter);
    const Nerith::ByteArray& store = static_cast<Nerith::ByteArrayObject*>(bytes)->store();
    control->appendBytes(store.bytes(), store.length());
}

void NetStreamObject::appendBytesAction(Nerith::String* action) {
    ProgressiveStreamControl* control = appendingControl();
    if (action == nullptr || control == nullptr ||
        !control->appendBytesAction(std::string(Nerith::UTF8Text(action).c_str())))
        PlayerToplevel::of(this)->throwPlayerErrorOfClass(Nerith::kBuiltinClassTypeError,
                                                          Nerith::kErrorInvalidParameter);
}

Nerith::ScriptInstance* NetStreamObject::get_multicastInfo() {
    BoundNetStreamEngine* stream = scriptEngine();
    P2PGroupHandle::MulticastInfo info;
    if (stream == nullptr || !stream->fillMulticastInfo(&info))
        return nullptr;
    Nerith::AvmCore* vm = core();
    auto count = [vm](uint64_t value) { return vm->doubleToValue(double(value)); };
    Nerith::ClassClosure* infoClass =
        PlayerToplevel::of(this)->playerClass(PlayerLibraryAbc::NetStreamMulticastInfo::kClassId);
    // The receiver first, then the constructor's nineteen arguments.
    Nerith::TaggedValue argv[] = {
        infoClass->toValue(),
        vm->doubleToValue(info.sendDataBytesPerSecond),
        vm->doubleToValue(info.sendControlBytesPerSecond),
        vm->doubleToValue(info.receiveDataBytesPerSecond),
        vm->doubleToValue(info.receiveControlBytesPerSecond),
        count(info.bytesPushedToPeers),
        count(info.fragmentsPushedToPeers),
        count(info.bytesRequestedByPeers),
        count(info.fragmentsRequestedByPeers),
        count(info.bytesPushedFromPeers),
        count(info.fragmentsPushedFromPeers),
        count(info.bytesRequestedFromPeers),
        count(info.fragmentsRequestedFromPeers),
        vm->doubleToValue(info.sendControlBytesPerSecondToServer),
        vm->doubleToValue(info.receiveDataBytesPerSecondFromServer),
        count(info.bytesReceivedFromServer),
        count(info.fragmentsReceivedFromServer),
        vm->doubleToValue(info.receiveDataBytesPerSecondFromIPMulticast),
        count(info.bytesReceivedFromIPMulticast),
        count(info.fragmentsReceivedFromIPMulticast),
    };
    return Nerith::scriptObjectOf(infoClass->construct(19, argv));
}

uint32_t NetStreamObject::get_objectEncoding() {
    NetStreamEngine* stream = engine();
    return stream != nullptr && stream->connection() != nullptr ? stream->connection()->streamObjectEncoding() : 3;
}

Nerith::String* NetStreamObject::peerSessionText(std::string RtmfpConnection::PeerStreamState::*member) {
    BoundNetStreamEngine* stream = scriptEngine();
    ScriptNetConnection* connection = stream != nullptr ? stream->scriptConnection() : nullptr;
    if (connection == nullptr)
        return nullptr;
    NetConnectionObject::connectedOrThrow(connection->vmObject(), this);
    NetConnectionIO* io = connection->io();
    if (io == nullptr || io->rtmfp() == nullptr || stream->streamId() == 0)
        return nullptr;
    const RtmfpConnection::PeerStreamState state = io->rtmfp()->peerStreamState(stream->streamId());
    const std::string& text = state.*member;
    return state.known && !text.empty() ? core()->internStringUTF8(text.c_str()) : nullptr;
}

Nerith::String* NetStreamObject::get_farID() {
    return peerSessionText(&RtmfpConnection::PeerStreamState::farPeerId);
}

Nerith::String* NetStreamObject::get_nearNonce() {
    return peerSessionText(&RtmfpConnection::PeerStreamState::nearNonce);
}

Nerith::String* NetStreamObject::get_farNonce() {
    return peerSessionText(&RtmfpConnection::PeerStreamState::farNonce);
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
    return validEngine()->audioSourceJitterBuffer().value_or(false);
}

void NetStreamObject::set_useJitterBuffer(bool value) {
    validEngine()->setAudioSourceJitterBuffer(value);
}

Nerith::TaggedValue NetStreamObject::get_videoStreamSettings() {
    return Nerith::kNullObjectValue;
}

void NetStreamObject::set_videoStreamSettings(Nerith::TaggedValue) {}

// The six multicast settings of a stream within a group, by index, in
// script units; without an RTMFP engine set does nothing and get reads 0.
double NetStreamObject::multicastSetting(int index) {
    validEngine();
    BoundNetStreamEngine* stream = scriptEngine();
    RtmfpConnection* rtmfp = stream != nullptr ? stream->rtmfp() : nullptr;
    return rtmfp != nullptr ? rtmfp->getMulticastSetting(stream->streamId(), index) : 0;
}

void NetStreamObject::setMulticastSetting(int index, double value) {
    validEngine();
    BoundNetStreamEngine* stream = scriptEngine();
    if (RtmfpConnection* rtmfp = stream != nullptr ? stream->rtmfp() : nullptr)
        rtmfp->setMulticastSetting(stream->streamId(), index, value);
}

double NetStreamObject::get_multicastPushNeighborLimit() {
    return multicastSetting(0);
}

void NetStreamObject::set_multicastPushNeighborLimit(double value) {
    setMulticastSetting(0, value);
}

double NetStreamObject::get_multicastWindowDuration() {
    return multicastSetting(1);
}

void NetStreamObject::set_multicastWindowDuration(double value) {
    setMulticastSetting(1, value);
}

double NetStreamObject::get_multicastRelayMarginDuration() {
    return multicastSetting(2);
}

void NetStreamObject::set_multicastRelayMarginDuration(double value) {
    setMulticastSetting(2, value);
}

double NetStreamObject::get_multicastAvailabilityUpdatePeriod() {
    return multicastSetting(3);
}

void NetStreamObject::set_multicastAvailabilityUpdatePeriod(double value) {
    setMulticastSetting(3, value);
}

double NetStreamObject::get_multicastFetchPeriod() {
    return multicastSetting(4);
}

void NetStreamObject::set_multicastFetchPeriod(double value) {
    setMulticastSetting(4, value);
}

bool NetStreamObject::get_multicastAvailabilitySendToAll() {
    return multicastSetting(5) != 0;
}

void NetStreamObject::set_multicastAvailabilitySendToAll(bool value) {
    setMulticastSetting(5, value ? 1 : 0);
}

bool NetStreamObject::get_audioReliable() {
    return validEngine()->isReliable(NetStreamEngine::kReliableAudio);
}

void NetStreamObject::set_audioReliable(bool reliable) {
    NetStreamEngine* stream = validEngine();
    if (BoundNetStreamEngine* bound = scriptEngine())
        bound->setReliableByScript(NetStreamEngine::kReliableAudio, reliable);
    else
        stream->setReliable(NetStreamEngine::kReliableAudio, reliable);
}

bool NetStreamObject::get_videoReliable() {
    return validEngine()->isReliable(NetStreamEngine::kReliableVideo);
}

void NetStreamObject::set_videoReliable(bool reliable) {
    NetStreamEngine* stream = validEngine();
    if (BoundNetStreamEngine* bound = scriptEngine())
        bound->setReliableByScript(NetStreamEngine::kReliableVideo, reliable);
    else
        stream->setReliable(NetStreamEngine::kReliableVideo, reliable);
}

bool NetStreamObject::get_dataReliable() {
    return validEngine()->isReliable(NetStreamEngine::kReliableData);
}

void NetStreamObject::set_dataReliable(bool reliable) {
    NetStreamEngine* stream = validEngine();
    if (BoundNetStreamEngine* bound = scriptEngine())
        bound->setReliableByScript(NetStreamEngine::kReliableData, reliable);
    else
        stream->setReliable(NetStreamEngine::kReliableData, reliable);
}

// Sample access is what a publisher grants the peers that play it: only a
// stream publishing over an open RTMFP connection has it to give.
NetStreamEngine* NetStreamObject::samplePublisher() {
    BoundNetStreamEngine* stream = scriptEngine();
    ScriptNetConnection* connection = stream != nullptr ? stream->scriptConnection() : nullptr;
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    if (connection == nullptr)
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassError, kErrorStreamInvalid);
    NetConnectionObject::connectedOrThrow(connection->vmObject(), this);
    NetConnectionIO* io = connection->io();
    if (io == nullptr || io->rtmfp() == nullptr || !stream->isPublishing())
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError, kErrorStreamInvalid);
    return stream;
}

bool NetStreamObject::get_audioSampleAccess() {
    return samplePublisher()->audioSampleAccess();
}

void NetStreamObject::set_audioSampleAccess(bool granted) {
    NetStreamEngine* stream = samplePublisher();
    stream->setSampleAccess(granted, stream->videoSampleAccess());
}

bool NetStreamObject::get_videoSampleAccess() {
    return samplePublisher()->videoSampleAccess();
}

void NetStreamObject::set_videoSampleAccess(bool granted) {
    NetStreamEngine* stream = samplePublisher();
    stream->setSampleAccess(stream->audioSampleAccess(), granted);
}

}  // namespace PlayerScript
