// The legacy NetStream (class 2101): one dispatcher for every numbered
// operation of a stream (the script class's numbers). Construction (200)
// makes a LegacyNetStream engine on a legacy NetConnection to a server, or
// on one connected to null (it plays files and downloads itself), and
// installs the legacy getters on the object's prototype; the server's
// createStream answer (201) gives it its stream id; the call operation
// (202) hands play2, play, seek, pause and publish to the stream's control
// and sends any other command to the server; the rest are the engine's
// getters and setters. attachAudio and attachVideo give a publishing
// stream the microphone and the camera a legacy object stands for, as a
// script stream takes them; send, attach and the info object answer as a
// script stream's. Streams to a peer or a group are not built for legacy
// content: they say so once.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "legacy/AuxiliaryData.h"
#include "legacy/ScriptAtom.h"
#include "legacy/ScriptMember.h"
#include "legacy/ScriptObject.h"
#include "legacy/natives/LegacyNetConnection.h"
#include "legacy/natives/LegacyNetStream.h"
#include "legacy/natives/LegacyNullConnectionLink.h"
#include "legacy/natives/NativeConventions.h"
#include "legacy/natives/NativeDispatchers.h"
#include "media/audio/SoundMix.h"
#include "media/audio/StreamSoundSource.h"
#include "media/camera/CameraInstanceManager.h"
#include "media/video/StreamVideoOutput.h"
#include "memory/SystemMalloc.h"
#include "net/stream/connection/NetStreamEngineBinding.h"
#include "net/stream/connection/PublishedDeviceAttach.h"
#include "net/stream/media/ProgressiveStreamControl.h"
#include "platform/ios/player/CTGlobals.h"
#include "player/CorePlayer.h"
#include "storage/amf/Amf0Serializer.h"

namespace {

enum LegacyStreamOperation : intptr_t {
    kStreamClose = 0,
    kStreamAttachAudio = 1,
    kStreamAttachVideo = 2,
    kStreamSend = 3,
    kStreamSetBufferTime = 4,
    kStreamGetCheckPolicyFile = 5,
    kStreamSetCheckPolicyFile = 6,
    kStreamConstruct = 200,
    kStreamOnResult = 201,
    kStreamCall = 202,
    kStreamGetTime = 300,
    kStreamGetCurrentFps = 301,
    kStreamGetBufferTime = 302,
    kStreamGetBufferLength = 303,
    kStreamGetLiveDelay = 304,
    kStreamGetBytesLoaded = 305,
    kStreamGetBytesTotal = 306,
    kStreamGetDecodedFrames = 307,
    kStreamGetVideoCodec = 311,
    kStreamGetAudioCodec = 313,
    kStreamGetInfo = 343,
    kStreamAttach = 345,
    kStreamGetMaxPauseBufferTime = 400,
    kStreamSetMaxPauseBufferTime = 401,
    kStreamGetBufferTimeMax = 410,
    kStreamSetBufferTimeMax = 411,
    kStreamGetBackBufferTime = 450,
    kStreamSetBackBufferTime = 451,
    kStreamGetBackBufferLength = 452,
    kStreamStep = 453,
    kStreamGetInBufferSeek = 454,
    kStreamSetInBufferSeek = 455,
    // What a legacy getter's assignment reaches: no operation.
    kStreamIgnoredAssignment = -1,
};

// The getters construction installs on the prototype, with their operations.
struct LegacyStreamGetter {
    const char* name;
    intptr_t operation;
};
constexpr LegacyStreamGetter kLegacyStreamGetters[] = {
    {"time", kStreamGetTime},
    {"currentFps", kStreamGetCurrentFps},
    {"bufferTime", kStreamGetBufferTime},
    {"bufferLength", kStreamGetBufferLength},
    {"liveDelay", kStreamGetLiveDelay},
    {"bytesLoaded", kStreamGetBytesLoaded},
    {"bytesTotal", kStreamGetBytesTotal},
    {"decodedFrames", kStreamGetDecodedFrames},
    {"videocodec", kStreamGetVideoCodec},
    {"audiocodec", kStreamGetAudioCodec},
};

// Peer specifications that name the server's own stream.
constexpr const char* kServerStreamSpecs[] = {"connectToQTL", "connectToZIV", "LocalPublisher"};

void sayLegacyStreamNotBuilt(const char* what) {
    std::fprintf(stderr, "not built yet: the legacy NetStream's %s\n", what);
}

std::string legacyStreamTextOf(CorePlayer* player, ScriptAtom value) {
    char* text = player->atomToCString(value);
    std::string copy = text != nullptr ? text : "";
    TXgc::systemFree(text);
    return copy;
}

// Seconds from script, milliseconds inside: truncated, never negative.
uint32_t legacyMilliseconds(CorePlayer* player, ScriptAtom seconds) {
    const double ms = player->atomToNumber(seconds, 0) * 1000;
    if (!(ms > 0))
        return 0;
    return ms >= 4294967295.0 ? 4294967295u : uint32_t(ms);
}

// A call whose values are legacy values.
class LegacyStreamCall final : public StreamCall {
public:
    LegacyStreamCall(CorePlayer* player, std::vector<ScriptAtom> values)
        : m_player(player), m_values(std::move(values)) {}

    int32_t count() const override { return int32_t(m_values.size()); }
    CommandValue::Kind kind(int32_t index) const override { return kindOf(at(index)); }
    CommandValue valueAt(int32_t index) const override { return convert(at(index)); }
    CommandValue member(int32_t index, const char* name) const override {
        const ScriptAtom object = at(index);
        if (kindOf(object) != CommandValue::kObject)
            return {};
        ScriptAtom value;
        if (m_player->getMemberByName(object.objectValue(), name, &value, 0, nullptr) != 1)
            return {};
        return convert(value);
    }
    void setMemberNumber(int32_t index, const char* name, double value) override {
        const ScriptAtom object = at(index);
        if (kindOf(object) != CommandValue::kObject)
            return;
        ScriptAtom number;
        number.setDouble(m_player, value);
        object.objectValue()->setMemberByName(name, number, 0);
    }
    const std::vector<ScriptAtom>& values() const { return m_values; }

private:
    ScriptAtom at(int32_t index) const {
        return index >= 0 && index < count() ? m_values[size_t(index)] : ScriptAtom::undefined();
    }
    static CommandValue::Kind kindOf(ScriptAtom value) {
        if (value.isUndefined())
            return CommandValue::kUndefined;
        if (value.isNull())
            return CommandValue::kNull;
        if (value.isBoolean())
            return CommandValue::kBoolean;
        if (value.isNumber())
            return CommandValue::kNumber;
        if (value.isString())
            return CommandValue::kString;
        return value.isObject() ? CommandValue::kObject : CommandValue::kUndefined;
    }
    CommandValue convert(ScriptAtom value) const {
        switch (kindOf(value)) {
            case CommandValue::kBoolean:
                return CommandValue::of(value.booleanValue());
            case CommandValue::kNumber:
                return CommandValue::of(m_player->atomToNumber(value, 0));
            case CommandValue::kString:
                return CommandValue::of(legacyStreamTextOf(m_player, value));
            default:
                return CommandValue{kindOf(value), false, 0, {}};
        }
    }

    CorePlayer* m_player;
    std::vector<ScriptAtom> m_values;
};

// The command as the content gave it: name, the responder's transaction id
// (0 without one), null, then its arguments, in AMF0.
void sendLegacyCommand(LegacyNetStream& stream, const LegacyStreamCall& call) {
    LegacyNetConnection* connection = stream.legacyConnection();
    if (connection == nullptr)
        return;
    CorePlayer* player = stream.player();
    const std::vector<ScriptAtom>& values = call.values();
    ScriptObject* responder = values.size() > 2 && values[2].isObject() ? values[2].objectValue() : nullptr;
    const uint32_t id = responder != nullptr ? connection->addPendingCall(responder) : 0;
    Amf0Serializer writer(player, false);
    writer.writeValue(values[1], false);
    ScriptAtom number;
    number.setDouble(player, id);
    writer.writeValue(number, false);
    writer.writeValue(ScriptAtom::null(), false);
    for (size_t i = 3; i < values.size(); i++)
        writer.writeValue(values[i], false);
    if (writer.outputError()) {
        if (responder != nullptr)
            connection->removePendingCall(id);
        return;
    }
    stream.sendCommandBody(writer.buffer().data(), writer.buffer().position(), false);
}

void runLegacyCall(NativeCallInfo* call, LegacyNetStream& stream) {
    if (call->argc < 2 || !call->argv[1].isString())
        return;
    LegacyStreamCall command(call->player, std::vector<ScriptAtom>(call->argv, call->argv + call->argc));
    const std::string name = command.valueAt(1).text;
    if (!stream.runNamedCommand(name, command))
        sendLegacyCommand(stream, command);
}

void installLegacyGetters(CorePlayer* player, ScriptObject* object) {
    ScriptObject* prototype = object->prototypeCache();
    if (prototype == nullptr)
        return;
    const ScriptAtom first =
        player->cStringToStringAtom(kLegacyStreamGetters[0].name, player->getContentVersion());
    if (prototype->findMemberExact(first) != nullptr)
        return;
    for (const LegacyStreamGetter& getter : kLegacyStreamGetters)
        prototype->addPropertyNamed(getter.name, &NetStreamNatives::dispatch, int(getter.operation),
                                    int(kStreamIgnoredAssignment), 0);
}

// new NetStream(connection[, peer]): argument 0 is the stream object.
void constructLegacyStream(NativeCallInfo* call) {
    CorePlayer* player = call->player;
    ScriptObject* object = call->argument(0).isObject() ? call->argument(0).objectValue() : nullptr;
    ScriptObject* connectionObject = call->argument(1).isObject() ? call->argument(1).objectValue() : nullptr;
    if (object == nullptr || connectionObject == nullptr || object->kind() == kObjectKindNetStream)
        return;
    // A connection to null has no engine: its streams play files and
    // downloads themselves.
    LegacyNetConnection* connection = LegacyNetConnection::of(connectionObject);
    if (connection == nullptr && !LegacyNetConnection::isConnectedMember(connectionObject))
        return;
    const ScriptAtom peer = call->argument(2);
    if (peer.isString()) {
        const std::string spec = legacyStreamTextOf(player, peer);
        bool server = false;
        for (const char* name : kServerStreamSpecs)
            server = server || spec == name;
        if (!server) {
            sayLegacyStreamNotBuilt("peer and group streams");
            return;
        }
    }
    auto* engine = new LegacyNetStream(player, connection, object);
    engine->setContentVersion(player->getContentVersion());
    bindNetStreamEngine(object, engine);
    engine->setVideoOutput(std::make_unique<StreamVideoOutput>(*engine, player->videoActivity()));
    engine->setSoundOutput(std::make_unique<MixerStreamSound>(player, object->securityContext(), engine));
    if (connection != nullptr) {
        connection->addStream(engine);
    } else {
        // Its URLs are checked for the code that made it.
        SecurityContext* maker = player->currentSecurityContext();
        auto link = std::make_unique<LegacyNullConnectionLink>(
            player, engine, maker != nullptr ? maker : object->securityContext());
        engine->setControl(std::make_unique<ProgressiveStreamControl>(*engine, std::move(link), false));
    }
    installLegacyGetters(player, object);
}

// attachAudio(microphone): anything that is no object lets the attached
// microphone go.
void attachLegacyMicrophone(NativeCallInfo* call, LegacyNetStream& stream) {
    const ScriptAtom argument = call->argument(0);
    if (argument.isObject())
        attachPublishedMicrophone(stream, MicrophoneNatives::instanceOf(argument.objectValue()));
    else
        detachPublishedMicrophone(stream);
}

// attachVideo(camera[, snapshotMilliseconds]): any second argument asks for
// a snapshot (a negative one for the single frame without trailer); anything
// that is no object lets the attached camera go.
void attachLegacyCamera(NativeCallInfo* call, LegacyNetStream& stream) {
    const ScriptAtom argument = call->argument(0);
    if (!argument.isObject()) {
        detachPublishedCamera(stream);
        return;
    }
    CameraInstanceManager* cameras = call->player->cameraManager();
    CameraInstance* camera = cameras != nullptr ? cameras->findCamera(argument.objectValue()) : nullptr;
    const int32_t snapshot = hasArguments(call, 2) ? std::max(call->player->atomToInt(call->argv[1]), 0) : -1;
    attachPublishedCamera(stream, camera, snapshot);
}

// send(handler, ...): the values as one data message, while the stream
// publishes to its server.
void sendLegacyData(NativeCallInfo* call, LegacyNetStream& stream) {
    if (stream.streamMode() != NetStreamEngine::kPublishingMode || call->argc < 1)
        return;
    Amf0Serializer writer(call->player, false);
    for (int i = 0; i < call->argc; i++)
        writer.writeValue(call->argv[i], false);
    if (writer.outputError())
        return;
    stream.sendDataMessage(writer.buffer().data(), writer.buffer().position(), uint32_t(stream.publishClock()));
    stream.refreshTime();
}

// attach(stream, connection): the stream goes on over that connection when
// both servers keep streams across connections.
void moveLegacyStream(NativeCallInfo* call, LegacyNetStream& stream) {
    ScriptObject* target = call->argument(1).isObject() ? call->argument(1).objectValue() : nullptr;
    LegacyNetConnection* next = target != nullptr ? LegacyNetConnection::of(target) : nullptr;
    if (next == nullptr || !stream.moveToConnection(next))
        return;
    next->addStream(&stream);
    if (SoundMix* mix = call->player->globals()->soundMixIfMade())
        mix->resumePlayer(call->player);
}

// The stream's info: an object with the figures as members.
void answerLegacyInfo(NativeCallInfo* call, LegacyNetStream& stream) {
    ScriptObject* info = call->player->newScriptObject(0);
    if (info == nullptr)
        return;
    for (const NetStreamEngine::InfoFigure& figure : stream.infoFigures())
        info->setNumberMember(figure.name, figure.value);
    call->result.setObject(info);
}

// Getters answer 0 (false for a flag) on a stream without an engine.
void answerWithoutEngine(NativeCallInfo* call) {
    if (call->methodIndex == kStreamGetInBufferSeek || call->methodIndex == kStreamGetCheckPolicyFile)
        call->result = ScriptAtom::boolean(false);
    else if (call->methodIndex >= kStreamGetTime)
        call->result.setDouble(call->player, 0);
}

void runLegacyOperation(NativeCallInfo* call, LegacyNetStream& stream) {
    CorePlayer* player = call->player;
    auto answer = [&](double value) { call->result.setDouble(player, value); };
    switch (call->methodIndex) {
        case kStreamClose:
            // A close asked while a status is delivered runs at the next play.
            if (stream.inStatusDispatch())
                stream.setPendingClose(true);
            else
                stream.close(false);
            return;
        case kStreamSetBufferTime:
            if (hasArguments(call, 1))
                stream.setBufferTime(legacyMilliseconds(player, call->argv[0]));
            return;
        case kStreamGetCheckPolicyFile:
            call->result = ScriptAtom::boolean(stream.checkPolicyFile());
            return;
        case kStreamSetCheckPolicyFile:
            stream.setCheckPolicyFile(call->argument(0).isBoolean() && call->argument(0).booleanValue());
            return;
        case kStreamOnResult:
            if (call->argument(1).isNumber())
                stream.takeStreamId(uint32_t(player->atomToNumber(call->argv[1], 0)));
            return;
        case kStreamCall:
            runLegacyCall(call, stream);
            return;
        case kStreamGetTime:
            answer(stream.time());
            return;
        case kStreamGetCurrentFps:
            answer(stream.currentFps());
            return;
        case kStreamGetBufferTime:
            answer(stream.bufferTime() / 1000.0);
            return;
        case kStreamGetBufferLength:
            answer(stream.bufferedLength() / 1000.0);
            return;
        case kStreamGetLiveDelay:
            answer(stream.arrivalQueue().span() / 1000.0);
            return;
        case kStreamGetBytesLoaded:
        case kStreamGetBytesTotal:
            answer(0);
            return;
        case kStreamGetDecodedFrames:
            answer(stream.decodedFrames());
            return;
        case kStreamGetVideoCodec:
            answer(stream.videoCodecId());
            return;
        case kStreamGetAudioCodec:
            answer(stream.audioCodecByte() >> 4);
            return;
        case kStreamGetMaxPauseBufferTime:
            answer(stream.maxPauseBufferTime() / 1000.0);
            return;
        case kStreamSetMaxPauseBufferTime:
            stream.setMaxPauseBufferTime(legacyMilliseconds(player, call->argument(0)));
            return;
        case kStreamGetBufferTimeMax:
            answer(stream.bufferTimeMax() / 1000.0);
            return;
        case kStreamSetBufferTimeMax:
            if (stream.bufferTime() != 0 && !stream.playbackBuffer().recorded())
                stream.setBufferTimeMax(legacyMilliseconds(player, call->argument(0)));
            return;
        case kStreamGetBackBufferTime:
            answer(stream.backBufferTime() / 1000.0);
            return;
        case kStreamSetBackBufferTime:
            stream.setBackBufferTime(legacyMilliseconds(player, call->argument(0)));
            return;
        case kStreamGetBackBufferLength:
            answer(stream.inBufferSeekActive() ? stream.backBufferLength() / 1000.0 : 0);
            return;
        case kStreamStep:
            // The frames come after the stream, the name and the responder.
            stream.step(int32_t(player->atomToNumber(call->argument(3), 0)));
            return;
        case kStreamGetInBufferSeek:
            call->result = ScriptAtom::boolean(stream.inBufferSeekActive());
            return;
        case kStreamSetInBufferSeek:
            stream.setInBufferSeekSetting(call->argument(0).isBoolean() && call->argument(0).booleanValue());
            return;
        case kStreamAttachAudio:
            attachLegacyMicrophone(call, stream);
            return;
        case kStreamAttachVideo:
            attachLegacyCamera(call, stream);
            return;
        case kStreamSend:
            sendLegacyData(call, stream);
            return;
        case kStreamAttach:
            moveLegacyStream(call, stream);
            return;
        case kStreamGetInfo:
            answerLegacyInfo(call, stream);
            return;
        default:
            return;
    }
}

}  // namespace

namespace NetStreamNatives {

void dispatch(NativeCallInfo* call) {
    if (call->methodIndex == kStreamConstruct) {
        constructLegacyStream(call);
        return;
    }
    // These name the stream in argument 0, the rest are its methods.
    const bool streamFirst = call->methodIndex == kStreamOnResult || call->methodIndex == kStreamCall ||
                             call->methodIndex == kStreamAttach;
    ScriptObject* object = streamFirst
                               ? (call->argument(0).isObject() ? call->argument(0).objectValue() : nullptr)
                               : thisObject(call);
    if (object == nullptr)
        return;
    LegacyNetStream* stream = LegacyNetStream::of(object);
    if (stream == nullptr) {
        answerWithoutEngine(call);
        return;
    }
    runLegacyOperation(call, *stream);
}

}  // namespace NetStreamNatives
