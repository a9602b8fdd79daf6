#include "net/script/BoundNetStreamEngine.h"

#include <string>
#include <vector>

#include "media/video/MediaDecodePipeline.h"
#include "net/script/NetStreamObject.h"
#include "net/script/ScriptNetConnection.h"
#include "net/stream/MediaMessage.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/events/DispatchErrors.h"
#include "player/script/events/EngineEventDispatch.h"
#include "player/script/system/ScriptBridge.h"
#include "vm/core/AvmCore.h"
#include "vm/exec/TryFrame.h"
#include "vm/numbers/MathUtils.h"
#include "vm/strings/StringText.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/library/objects/ObjectClass.h"

namespace PlayerScript {

namespace {

// Names a data message may not call on the client: the stream's own
// commands.
constexpr const char* kReservedHandlers[] = {
    "publish", "play",      "receiveAudio",  "receiveVideo", "pause",         "seek",
    "close",   "attachAudio", "attachVideo", "send",         "call",          "onStatus",
    "setBufferTime", "play2", "getBufferInfo", "onPeerConnect", "appendBytes", "appendBytesAction"};

bool isReservedHandler(const std::string& name) {
    for (const char* reserved : kReservedHandlers)
        if (name == reserved)
            return true;
    return false;
}

bool isObject(Nerith::TaggedValue value) {
    return Nerith::isObjectValue(value) && !Nerith::isNull(value) && Nerith::scriptObjectOf(value) != nullptr;
}

std::string textOf(Nerith::TaggedValue value) {
    return Nerith::isStringValue(value) ? std::string(Nerith::UTF8Text(Nerith::stringOf(value)).c_str())
                                        : std::string();
}

MediaComponent* makeStreamDecoderPipeline() {
    return MediaDecodePipeline::make();
}

}  // namespace

BoundNetStreamEngine::BoundNetStreamEngine(ScriptNetConnection* connection, NetStreamObject* object)
    : NetStreamEngine(connection), m_object(object) {
    setPipelineFactory(&makeStreamDecoderPipeline);
}

ScriptNetConnection* BoundNetStreamEngine::scriptConnection() const {
    // Made on a script connection and moved only to another (attach), the
    // engine never has a connection of another kind.
    return static_cast<ScriptNetConnection*>(connection());
}

void BoundNetStreamEngine::dispatchStatus(const char* code, const char* level, const char* description) {
    const bool nested = inStatusDispatch();
    setInStatusDispatch(true);
    PlayerAvmCore* core = m_object->playerCore();
    ScriptBridge::dispatchNetStatus(m_object, code, level,
                                    description != nullptr ? core->internStringUTF8(description) : nullptr,
                                    nullptr, nullptr, {}, false);
    setInStatusDispatch(nested);
}

void BoundNetStreamEngine::dispatchRender() {
    reportingErrors(m_object, [&] {
        return dispatchSimpleEvent(m_object, m_object->playerCore()->internStringUTF8("render"), false, false);
    });
}

Nerith::ArrayObject* BoundNetStreamEngine::valuesOf(const MediaMessage& message) {
    const uint8_t* bytes = message.data();
    int32_t length = int32_t(message.length());
    if (message.type() == kCommandAmf3 || message.type() == 15) {
        if (length < 1 || bytes[0] != 0)
            return nullptr;
        bytes++;
        length--;
    }
    return ScriptNetConnection::decodeCommandValues(PlayerToplevel::of(m_object), bytes, length);
}

bool BoundNetStreamEngine::callClient(Nerith::String* name, Nerith::ArrayObject* values, uint32_t first,
                                      Nerith::TaggedValue* answer) {
    PlayerToplevel* toplevel = PlayerToplevel::of(m_object);
    Nerith::AvmCore* core = toplevel->core();
    const Nerith::TaggedValue target = m_object->get_client();
    return Nerith::tryCatch(
        core, Nerith::TryFrame::kReportUncaught,
        [&] {
            const Nerith::TaggedValue method = toplevel->getPublicProperty(target, name);
            if (!isObject(method))
                return false;
            std::vector<Nerith::TaggedValue> argv(1, target);
            for (uint32_t i = first; i < values->getLength(); i++)
                argv.push_back(values->getIndexedProperty(i));
            *answer = toplevel->callValue(method, uint32_t(argv.size() - 1), argv.data());
            return true;
        },
        [&](Nerith::Exception*) { return false; });
}

void BoundNetStreamEngine::receiveStatus(Nerith::ScriptInstance* info) {
    PlayerToplevel* toplevel = PlayerToplevel::of(m_object);
    Nerith::AvmCore* core = toplevel->core();
    const Nerith::TaggedValue codeValue = toplevel->getPublicProperty(info->toValue(), core->internStringUTF8("code"));
    const std::string code = textOf(codeValue);
    const Nerith::TaggedValue detailsValue =
        toplevel->getPublicProperty(info->toValue(), core->internStringUTF8("details"));
    const std::string details = textOf(detailsValue);
    const bool swallowed = noteServerStatus(code, Nerith::isStringValue(detailsValue) ? &details : nullptr);
    if (!swallowed) {
        const bool nested = inStatusDispatch();
        setInStatusDispatch(true);
        reportingErrors(m_object, [&] {
            return dispatchNetStatusEvent(m_object, m_object->playerCore()->playerString(kPlayerStringNetStatus),
                                          false, false, info);
        });
        setInStatusDispatch(nested);
    }
    if (code == "NetStream.Publish.BadName")
        close(false);
}

void BoundNetStreamEngine::receiveCommand(const MediaMessage& message) {
    Nerith::ArrayObject* values = valuesOf(message);
    if (values == nullptr || values->getLength() < 3 || !Nerith::isStringValue(values->getIndexedProperty(0)))
        return;
    PlayerToplevel* toplevel = PlayerToplevel::of(m_object);
    Nerith::AvmCore* core = toplevel->core();
    Nerith::String* name = core->internString(Nerith::stringOf(values->getIndexedProperty(0)));
    const std::string text = textOf(values->getIndexedProperty(0));
    const Nerith::TaggedValue second = values->getIndexedProperty(1);
    const uint32_t id =
        Nerith::isNumberValue(second) ? Nerith::saturatingDoubleToUint32(core->valueToNumber(second)) : 0;
    const Nerith::TaggedValue fourth =
        values->getLength() > 3 ? values->getIndexedProperty(3) : Nerith::kUndefinedValue;
    if (text == "_result" || text == "_error") {
        if (ScriptNetConnection* connection = scriptConnection())
            connection->onCallAnswer(text == "_result", id, fourth);
        return;
    }
    if (text == "onStatus") {
        if (isObject(fourth))
            receiveStatus(Nerith::scriptObjectOf(fourth));
        return;
    }
    if (receivePeerCommand(text, values))
        return;
    Nerith::TaggedValue answer = Nerith::kUndefinedValue;
    const bool ran = callClient(name, values, 3, &answer);
    if (id == 0 || scriptConnection() == nullptr)
        return;
    std::vector<CommandValue> reply;
    if (ran) {
        // Only plain values go back: an object answer goes as null.
        if (Nerith::isNumberValue(answer))
            reply.push_back(CommandValue::of(core->valueToNumber(answer)));
        else if (Nerith::isStringValue(answer))
            reply.push_back(CommandValue::of(textOf(answer)));
        else if (Nerith::isBooleanValue(answer))
            reply.push_back(CommandValue::of(answer == Nerith::kTrueValue));
        else
            reply.push_back(CommandValue::null());
        sendCommand("_result", id, reply);
    } else {
        sendCommand("_error", id, {CommandValue::null()});
    }
}

void BoundNetStreamEngine::receiveDataMessage(const MediaMessage& message) {
    Nerith::ArrayObject* values = valuesOf(message);
    if (values == nullptr || values->getLength() < 1 || !Nerith::isStringValue(values->getIndexedProperty(0)))
        return;
    const std::string name = textOf(values->getIndexedProperty(0));
    if (name == "onMetaData" || name == "onXMPData") {
        const uint8_t* body = message.data() + (message.type() == 15 ? 1 : 0);
        const size_t length = message.length() - (message.type() == 15 ? 1 : 0);
        storeDataMessage(name == "onMetaData" ? kMetaData : kXmpData, body, length);
    }
    if (name == "|RtmpSampleAccess") {
        setSampleAccess(values->getLength() > 1 && values->getIndexedProperty(1) == Nerith::kTrueValue,
                        values->getLength() > 2 && values->getIndexedProperty(2) == Nerith::kTrueValue);
        return;
    }
    if (isReservedHandler(name))
        return;
    Nerith::TaggedValue answer = Nerith::kUndefinedValue;
    callClient(PlayerToplevel::of(m_object)->core()->internStringUTF8(name.c_str()), values, 1, &answer);
}

}  // namespace PlayerScript
