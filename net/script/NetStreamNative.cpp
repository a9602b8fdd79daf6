// The id-dispatched operations of a script NetStream: its getters and
// setters, its named commands (handed to the stream's control, and to the
// server when the control leaves them), and close.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "PlayerLibraryConstants.h"
#include "media/audio/SoundMix.h"
#include "net/script/BoundNetStreamEngine.h"
#include "net/script/NetConnectionObject.h"
#include "net/script/NetStreamDeviceAttach.h"
#include "net/script/NetStreamObject.h"
#include "net/script/NetStreamOperation.h"
#include "net/script/ResponderObject.h"
#include "net/script/ScriptNetConnection.h"
#include "net/stream/media/ProgressiveStreamControl.h"
#include "net/stream/rtmp/TagRecordWriter.h"
#include "platform/ios/player/CTGlobals.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/events/PlayerClassCheck.h"
#include "storage/amf/script/Amf0ScriptCodec.h"
#include "vm/core/AvmCore.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/strings/StringText.h"

namespace PlayerScript {

namespace {

// Seconds from script, milliseconds inside: truncated, never negative.
uint32_t millisecondsOf(double seconds) {
    const double ms = seconds * 1000;
    if (!(ms > 0))
        return 0;
    return ms >= 4294967295.0 ? 4294967295u : uint32_t(ms);
}

// A call whose values are script values.
class ScriptStreamCall final : public StreamCall {
public:
    ScriptStreamCall(PlayerToplevel* toplevel, std::vector<Nerith::TaggedValue> values)
        : m_toplevel(toplevel), m_values(std::move(values)) {}

    int32_t count() const override { return int32_t(m_values.size()); }
    CommandValue::Kind kind(int32_t index) const override { return kindOf(at(index)); }
    CommandValue valueAt(int32_t index) const override { return convert(at(index)); }
    CommandValue member(int32_t index, const char* name) const override {
        const Nerith::TaggedValue object = at(index);
        if (kindOf(object) != CommandValue::kObject)
            return {};
        return convert(m_toplevel->getPublicProperty(object, m_toplevel->core()->internStringUTF8(name)));
    }
    void setMemberNumber(int32_t index, const char* name, double value) override {
        const Nerith::TaggedValue object = at(index);
        if (kindOf(object) == CommandValue::kObject)
            m_toplevel->setPublicProperty(object, m_toplevel->core()->internStringUTF8(name),
                                          m_toplevel->core()->doubleToValue(value));
    }
    const std::vector<Nerith::TaggedValue>& values() const { return m_values; }

private:
    Nerith::TaggedValue at(int32_t index) const {
        return index >= 0 && index < count() ? m_values[size_t(index)] : Nerith::kUndefinedValue;
    }
    static CommandValue::Kind kindOf(Nerith::TaggedValue value) {
        if (value == Nerith::kUndefinedValue)
            return CommandValue::kUndefined;
        if (Nerith::isNull(value))
            return CommandValue::kNull;
        if (Nerith::isBooleanValue(value))
            return CommandValue::kBoolean;
        if (Nerith::isNumberValue(value))
            return CommandValue::kNumber;
        if (Nerith::isStringValue(value))
            return CommandValue::kString;
        return CommandValue::kObject;
    }
    CommandValue convert(Nerith::TaggedValue value) const {
        switch (kindOf(value)) {
            case CommandValue::kBoolean:
                return CommandValue::of(value == Nerith::kTrueValue);
            case CommandValue::kNumber:
                return CommandValue::of(m_toplevel->core()->valueToNumber(value));
            case CommandValue::kString:
                return CommandValue::of(std::string(Nerith::UTF8Text(Nerith::stringOf(value)).c_str()));
            default:
                return CommandValue{kindOf(value), false, 0, {}};
        }
    }

    PlayerToplevel* m_toplevel;
    std::vector<Nerith::TaggedValue> m_values;
};

// The command as the script gave it: name, the responder's transaction id
// (0 without one), null, then its arguments.
void sendAsGiven(NetStreamObject* stream, BoundNetStreamEngine& engine, const ScriptStreamCall& call) {
    ScriptNetConnection* connection = engine.scriptConnection();
    if (connection == nullptr || connection->isNullConnection())
        return;
    PlayerToplevel* toplevel = PlayerToplevel::of(stream);
    Nerith::AvmCore* core = toplevel->core();
    const std::vector<Nerith::TaggedValue>& values = call.values();
    uint32_t id = 0;
    if (values.size() > 2 && Nerith::isObjectValue(values[2]) && !Nerith::isNull(values[2]))
        id = connection->addResponder(Nerith::scriptObjectOf(values[2]));
    TagRecordWriter buffer;
    Amf0ScriptWriter writer(toplevel, buffer, false);
    writer.writeAmf0ScriptValue(values[1]);
    writer.writeAmf0ScriptValue(core->doubleToValue(id));
    writer.writeAmf0ScriptValue(Nerith::kNullObjectValue);
    for (size_t i = 3; i < values.size(); i++)
        writer.writeAmf0ScriptValue(values[i]);
    engine.sendCommandBody(buffer.data(), buffer.position(), connection->streamObjectEncoding() > 2);
}

void runCall(NetStreamObject* stream, BoundNetStreamEngine& engine, const std::vector<Nerith::TaggedValue>& args) {
    if (args.size() < 2 || !Nerith::isStringValue(args[1]))
        return;
    ScriptStreamCall call(PlayerToplevel::of(stream), args);
    const std::string name = call.valueAt(1).text;
    // A publisher to peers sends the server nothing.
    if (engine.peerRole() == BoundNetStreamEngine::kDirectPublisher) {
        if (name == "publish")
            engine.publishToPeers(args);
        return;
    }
    // Nor does a stream within a group.
    if (engine.peerRole() == BoundNetStreamEngine::kGroupMember) {
        if (name == "publish")
            engine.publishToGroup(args);
        else if (name == "play")
            engine.playFromGroup(args);
        return;
    }
    const bool handled = engine.runNamedCommand(name, call);
    if (!handled)
        sendAsGiven(stream, engine, call);
}

// send(): the values as one data message, from a stream that publishes
// (to its server, or to every subscriber of a direct publisher), that
// serves a peer, or that belongs to a group; a server stream that does not
// publish sends nothing.
void sendData(NetStreamObject* stream, BoundNetStreamEngine& engine, const std::vector<Nerith::TaggedValue>& args) {
    if (engine.peerRole() == BoundNetStreamEngine::kFarPeer)
        stream->notBuilt("send on a stream that plays a far peer's");
    const bool toServer = engine.peerRole() == BoundNetStreamEngine::kNoPeerRole;
    if (toServer && engine.streamMode() != NetStreamEngine::kPublishingMode)
        return;
    if (args.empty() || engine.connection() == nullptr || engine.connection()->isNullConnection())
        return;
    TagRecordWriter buffer;
    Amf0ScriptWriter writer(PlayerToplevel::of(stream), buffer, false);
    for (const Nerith::TaggedValue& value : args)
        writer.writeAmf0ScriptValue(value);
    if (toServer)
        engine.sendDataMessage(buffer.data(), buffer.position(), uint32_t(engine.publishClock()));
    else if (engine.peerRole() == BoundNetStreamEngine::kGroupMember)
        engine.sendDataToGroup(buffer.data(), buffer.position());
    else
        engine.sendDataToPeers(buffer.data(), buffer.position());
    engine.refreshTime();
}

// attach(): the stream goes on over the given connection when both
// servers keep streams across connections; the player's sound output
// starts again, and the new connection's server is then asked for the
// stream's id.
void moveToConnection(NetStreamObject* stream, BoundNetStreamEngine& engine,
                      const std::vector<Nerith::TaggedValue>& args) {
    const Nerith::TaggedValue target = args.size() > 1 ? args[1] : Nerith::kUndefinedValue;
    auto* connection =
        isPlayerClassInstance(stream->playerCore(), target, PlayerLibraryAbc::NetConnection::kClassId)
            ? static_cast<NetConnectionObject*>(Nerith::scriptObjectOf(target))
            : nullptr;
    ScriptNetConnection* next = connection != nullptr ? connection->engine() : nullptr;
    if (next == nullptr || !engine.moveToConnection(next))
        return;
    next->addStream(&engine);
    CorePlayer* player = stream->playerCore()->player();
    if (SoundMix* mix = player->globals()->soundMixIfMade())
        mix->resumePlayer(player);
}

}  // namespace

Nerith::TaggedValue NetStreamObject::runNative(uint32_t code, const std::vector<Nerith::TaggedValue>& args) {
    BoundNetStreamEngine* engine = scriptEngine();
    Nerith::AvmCore* core = this->core();
    auto number = [&](double value) { return core->doubleToValue(value); };
    auto argument = [&](size_t index) {
        return index < args.size() ? core->valueToNumber(args[index]) : 0.0;
    };
    if (engine == nullptr)
        return code >= NetStreamOperation::kGetTime ? number(0) : Nerith::kUndefinedValue;
    switch (code) {
        case NetStreamOperation::kClose:
            engine->closeToPeers();
            if (engine->peerRole() == BoundNetStreamEngine::kGroupMember)
                engine->leaveGroup();
            if (engine->inStatusDispatch())
                engine->setPendingClose(true);
            else
                engine->close(false);
            return Nerith::kUndefinedValue;
        case NetStreamOperation::kSetBufferTime: {
            uint32_t ms = millisecondsOf(argument(0));
            if (engine->connection() == nullptr || engine->connection()->isNullConnection())
                ms = std::max(ms, engine->minBufferTime());
            engine->setBufferTime(ms);
            return Nerith::kUndefinedValue;
        }
        case NetStreamOperation::kCall:
            runCall(this, *engine, args);
            return Nerith::kUndefinedValue;
        case NetStreamOperation::kGetTime:
            return number(engine->time());
        case NetStreamOperation::kGetBufferTime:
            return number(engine->bufferTime() / 1000.0);
        case NetStreamOperation::kGetBufferLength:
            return number(engine->bufferedLength() / 1000.0);
        case NetStreamOperation::kGetCurrentFps:
            return number(engine->currentFps());
        case NetStreamOperation::kGetTotalFrames:
            return number(engine->decodedFrames());
        case NetStreamOperation::kGetLiveDelay:
            return number(engine->arrivalQueue().span() / 1000.0);
        case NetStreamOperation::kGetBytesLoaded:
        case NetStreamOperation::kGetBytesTotal: {
            // The progressive loader's counts; a stream without one has
            // loaded nothing.
            const ProgressiveStreamControl* control = engine->progressiveControl();
            if (control == nullptr)
                return number(0);
            return number(double(code == NetStreamOperation::kGetBytesLoaded ? control->bytesLoaded()
                                                                             : control->bytesTotal()));
        }
        case NetStreamOperation::kGetBackBufferLength:
            return number(engine->backBufferLength() / 1000.0);
        case NetStreamOperation::kSetTotalFrames:
        case NetStreamOperation::kSetVideoCodecID:
        case NetStreamOperation::kSetAudioCodecID:
        case NetStreamOperation::kGetMulticastInfo:
            return Nerith::kUndefinedValue;
        case NetStreamOperation::kGetVideoCodecID:
            return number(engine->videoCodecId());
        case NetStreamOperation::kGetAudioCodecID:
            return number(engine->audioCodecByte() >> 4);
        case NetStreamOperation::kGetMaxPauseBufferTime:
            return number(engine->maxPauseBufferTime() / 1000.0);
        case NetStreamOperation::kSetMaxPauseBufferTime:
            engine->setMaxPauseBufferTime(millisecondsOf(argument(0)));
            return Nerith::kUndefinedValue;
        case NetStreamOperation::kGetBufferTimeMax:
            return number(engine->bufferTimeMax() / 1000.0);
        case NetStreamOperation::kSetBufferTimeMax:
            if (engine->bufferTime() != 0 && !engine->playbackBuffer().recorded())
                engine->setBufferTimeMax(millisecondsOf(argument(0)));
            return Nerith::kUndefinedValue;
        case NetStreamOperation::kGetBackBufferTime:
            return number(engine->backBufferTime() / 1000.0);
        case NetStreamOperation::kSetBackBufferTime:
            engine->setBackBufferTime(millisecondsOf(argument(0)));
            return Nerith::kUndefinedValue;
        case NetStreamOperation::kGetInBufferSeek:
            return Nerith::booleanValue(engine->inBufferSeekActive());
        case NetStreamOperation::kSetInBufferSeek:
            engine->setInBufferSeekSetting(args.size() > 0 && args[0] == Nerith::kTrueValue);
            return Nerith::kUndefinedValue;
        case NetStreamOperation::kAttachAudio:
            attachStreamMicrophone(this, *engine, args.empty() ? Nerith::kUndefinedValue : args[0]);
            return Nerith::kUndefinedValue;
        case NetStreamOperation::kAttachVideo:
            attachStreamCamera(this, *engine, args.empty() ? Nerith::kUndefinedValue : args[0],
                               args.size() > 1 ? core->valueToInt32(args[1]) : -1);
            return Nerith::kUndefinedValue;
        case NetStreamOperation::kSend:
            sendData(this, *engine, args);
            return Nerith::kUndefinedValue;
        case NetStreamOperation::kAttach:
            moveToConnection(this, *engine, args);
            return Nerith::kUndefinedValue;
        case NetStreamOperation::kStep:
            // The frames come after the stream, the name and the responder.
            engine->step(int32_t(argument(3)));
            return Nerith::kUndefinedValue;
        default:
            return Nerith::kUndefinedValue;
    }
}

}  // namespace PlayerScript
