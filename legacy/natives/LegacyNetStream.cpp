#include "legacy/natives/LegacyNetStream.h"

#include <cstring>
#include <vector>

#include "legacy/AuxiliaryData.h"
#include "legacy/CurrentSecurityContextScope.h"
#include "legacy/ScriptAtom.h"
#include "legacy/ScriptMember.h"
#include "legacy/ScriptObject.h"
#include "legacy/natives/LegacyNetConnection.h"
#include "legacy/natives/NativeConventions.h"
#include "media/video/MediaDecodePipeline.h"
#include "memory/RCList.h"
#include "memory/SystemMalloc.h"
#include "net/stream/MediaMessage.h"
#include "net/stream/connection/NetStreamEngineBinding.h"
#include "player/CorePlayer.h"
#include "storage/amf/Amf0Serializer.h"

namespace {

// A command or data message holds at most this many values; the rest is
// not read.
constexpr int32_t kLegacyStreamValues = 64;

// Names a data message may not call on the object: the stream's own
// commands.
constexpr const char* kLegacyReservedHandlers[] = {
    "publish",       "play",        "receiveAudio",  "receiveVideo",  "pause",       "seek",
    "close",         "attachAudio", "attachVideo",   "send",          "call",        "onStatus",
    "setBufferTime", "play2",       "getBufferInfo", "onPeerConnect", "appendBytes", "appendBytesAction"};

bool isLegacyReservedHandler(const std::string& name) {
    for (const char* reserved : kLegacyReservedHandlers)
        if (name == reserved)
            return true;
    return false;
}

ScriptAtom legacyStreamAtom(CorePlayer* player, const char* text) {
    return player->cStringToStringAtom(text, player->getContentVersion());
}

std::string legacyStreamString(CorePlayer* player, ScriptAtom value) {
    char* text = player->atomToCString(value);
    std::string copy = text != nullptr ? text : "";
    TXgc::systemFree(text);
    return copy;
}

std::string legacyStreamMember(CorePlayer* player, ScriptObject* object, const char* name) {
    ScriptAtom value;
    if (player->getMemberByName(object, name, &value, 0, nullptr) != 1 || value.isUndefined())
        return {};
    return legacyStreamString(player, value);
}

MediaComponent* makeLegacyStreamPipeline() {
    return MediaDecodePipeline::make();
}

// The values of an AMF0 body (a type 15 or 17 body starts with one 0 byte),
// kept in `values` (reachable while script runs); false when the body
// cannot be read.
bool readLegacyStreamValues(CorePlayer* player, const MediaMessage& message, ScriptObject* values) {
    const uint8_t* bytes = message.data();
    int32_t length = int32_t(message.length());
    if (message.type() == 15 || message.type() == 17) {
        if (length < 1 || bytes[0] != 0)
            return false;
        bytes++;
        length--;
    }
    Amf0Serializer reader(bytes, length, player, false);
    for (int32_t count = 0; reader.buffer().position() < length && count < kLegacyStreamValues; count++) {
        ScriptAtom value;
        reader.readValue(&value, false);
        if (reader.inputError())
            return false;
        values->pushElement(value, 0);
    }
    return true;
}

ScriptAtom legacyStreamElement(ScriptObject* values, int32_t index) {
    ScriptAtom value;
    if (index < values->getArrayLength())
        values->getElement(index, &value);
    return value;
}

std::vector<ScriptAtom> legacyStreamElementsFrom(ScriptObject* values, int32_t first) {
    std::vector<ScriptAtom> out;
    for (int32_t i = first; i < values->getArrayLength(); i++)
        out.push_back(legacyStreamElement(values, i));
    return out;
}

}  // namespace

LegacyNetStream::LegacyNetStream(CorePlayer* player, LegacyNetConnection* connection, ScriptObject* object)
    : NetStreamEngine(connection), m_player(player), m_object(object) {
    setPipelineFactory(&makeLegacyStreamPipeline);
}

LegacyNetStream* LegacyNetStream::of(ScriptObject* object) {
    if (object == nullptr || object->kind() != kObjectKindNetStream || object->auxiliaryData() == nullptr)
        return nullptr;
    auto* engine = static_cast<NetStreamEngine*>(object->auxiliaryData()->nativeData());
    return engine != nullptr && engine->isLegacyStream() ? static_cast<LegacyNetStream*>(engine) : nullptr;
}

LegacyNetConnection* LegacyNetStream::legacyConnection() const {
    NetStreamConnectionLink* link = connection();
    return link != nullptr && link->isLegacyConnection() ? static_cast<LegacyNetConnection*>(link) : nullptr;
}

bool LegacyNetStream::hasMethod(ScriptObject* target, const char* name) const {
    ScriptAtom value;
    return m_player->getMemberByName(target, name, &value, 0, nullptr) == 1 && value.isObject();
}

void LegacyNetStream::dispatchStatus(const char* code, const char* level, const char* description) {
    ScriptObject* info = m_player->newScriptObject(0);
    if (info == nullptr)
        return;
    info->setStringMember("code", code);
    info->setStringMember("level", std::strcmp(level, "error") == 0 ? "error" : level);
    if (description != nullptr)
        info->setStringMember("description", description);
    dispatchStatusInfo(ScriptAtom::ofObject(info));
}

int LegacyNetStream::dispatchStatusInfo(ScriptAtom info) {
    ScriptObject* infoObject = info.isObject() ? info.objectValue() : nullptr;
    if (infoObject == nullptr)
        return 0;
    // Kept reachable while the handlers run.
    TXgc::RCList<ScriptObject> keep(m_player->gc(), 0);
    keep.add(infoObject);
    const bool isError = legacyStreamMember(m_player, infoObject, "level") == "error";
    CurrentSecurityContextScope scope(m_player, m_object->securityContext());
    const bool nested = inStatusDispatch();
    setInStatusDispatch(true);
    const bool handled = hasMethod(m_object, "onStatus");
    ScriptAtom answer;
    if (handled)
        answer = callScript(m_player, m_object, nullptr, legacyStreamAtom(m_player, "onStatus"), &info, 1);
    const bool answeredTrue = answer.isBoolean() && answer.booleanValue();
    int result = answeredTrue ? 1 : 0;
    LegacyNetConnection* link = legacyConnection();
    ScriptObject* connectionObject = link != nullptr ? link->object() : nullptr;
    if (!handled && isError && !answeredTrue && connectionObject != nullptr &&
        hasMethod(connectionObject, "onStatus")) {
        const ScriptAtom returned =
            callScript(m_player, connectionObject, nullptr, legacyStreamAtom(m_player, "onStatus"), &info, 1);
        result = returned.isBoolean() && returned.booleanValue() ? 1 : 0;
    }
    setInStatusDispatch(nested);
    return result;
}

void LegacyNetStream::callHandler(const char* name, const ScriptAtom* arguments, int32_t count) {
    if (!hasMethod(m_object, name))
        return;
    CurrentSecurityContextScope scope(m_player, m_object->securityContext());
    callScript(m_player, m_object, nullptr, legacyStreamAtom(m_player, name), arguments, count);
}

void LegacyNetStream::seekScriptTo(double seconds) {
    if (!hasMethod(m_object, "seek"))
        return;
    ScriptAtom time;
    time.setDouble(m_player, seconds);
    callScript(m_player, m_object, nullptr, legacyStreamAtom(m_player, "seek"), &time, 1);
}

void LegacyNetStream::receiveStatus(ScriptObject* info) {
    const std::string code = legacyStreamMember(m_player, info, "code");
    ScriptAtom detailsValue;
    const bool hasDetails =
        m_player->getMemberByName(info, "details", &detailsValue, 0, nullptr) == 1 && detailsValue.isString();
    const std::string details = hasDetails ? legacyStreamString(m_player, detailsValue) : std::string();
    if (!noteServerStatus(code, hasDetails ? &details : nullptr))
        dispatchStatusInfo(ScriptAtom::ofObject(info));
    if (code == "NetStream.Publish.BadName")
        close(false);
}

void LegacyNetStream::receiveCommand(const MediaMessage& message) {
    ScriptObject* values = m_player->newArray(0);
    if (values == nullptr)
        return;
    TXgc::RCList<ScriptObject> keep(m_player->gc(), 0);
    keep.add(values);
    if (!readLegacyStreamValues(m_player, message, values) || values->getArrayLength() < 3 ||
        !legacyStreamElement(values, 0).isString())
        return;
    const std::string name = legacyStreamString(m_player, legacyStreamElement(values, 0));
    const ScriptAtom second = legacyStreamElement(values, 1);
    const double number = second.isNumber() ? m_player->atomToNumber(second, 0) : 0;
    // A server's number may be anything: out of range it saturates (NaN is 0).
    const uint32_t id = number > 0 ? (number >= 4294967295.0 ? UINT32_MAX : uint32_t(number)) : 0;
    ScriptAtom fourth = legacyStreamElement(values, 3);
    if (name == "_result" || name == "_error") {
        LegacyNetConnection* link = legacyConnection();
        ScriptObject* responder = link != nullptr && id != 0 ? link->pendingResponder(id) : nullptr;
        if (responder == nullptr)
            return;
        keep.add(responder);
        link->removePendingCall(id);
        const char* method = name == "_result" ? "onResult" : "onStatus";
        if (hasMethod(responder, method))
            callScript(m_player, responder, nullptr, legacyStreamAtom(m_player, method), &fourth, 1);
        else if (name == "_error")
            dispatchStatusInfo(fourth);
        return;
    }
    if (name == "onStatus") {
        if (fourth.isObject())
            receiveStatus(fourth.objectValue());
        return;
    }
    // A path names no method of the object.
    const bool ran = std::strchr(name.c_str(), '/') == nullptr && hasMethod(m_object, name.c_str());
    ScriptAtom answer;
    if (ran) {
        const std::vector<ScriptAtom> arguments = legacyStreamElementsFrom(values, 3);
        answer = callScript(m_player, m_object, nullptr, legacyStreamAtom(m_player, name.c_str()),
                            arguments.data(), int32_t(arguments.size()));
    }
    if (id == 0 || connection() == nullptr)
        return;
    std::vector<CommandValue> reply;
    if (!ran)
        reply.push_back(CommandValue::null());
    else if (answer.isNumber())
        reply.push_back(CommandValue::of(m_player->atomToNumber(answer, 0)));
    else if (answer.isString())
        reply.push_back(CommandValue::of(legacyStreamString(m_player, answer)));
    else if (answer.isBoolean())
        reply.push_back(CommandValue::of(answer.booleanValue()));
    else
        // Only plain values go back: an object answer goes as null.
        reply.push_back(CommandValue::null());
    sendCommand(ran ? "_result" : "_error", id, reply);
}

void LegacyNetStream::receiveDataMessage(const MediaMessage& message) {
    ScriptObject* values = m_player->newArray(0);
    if (values == nullptr)
        return;
    TXgc::RCList<ScriptObject> keep(m_player->gc(), 0);
    keep.add(values);
    if (!readLegacyStreamValues(m_player, message, values) || values->getArrayLength() < 1 ||
        !legacyStreamElement(values, 0).isString())
        return;
    const std::string name = legacyStreamString(m_player, legacyStreamElement(values, 0));
    if (name == "onMetaData" || name == "onXMPData") {
        const size_t skipped = message.type() == 15 ? 1 : 0;
        storeDataMessage(name == "onMetaData" ? kMetaData : kXmpData, message.data() + skipped,
                         message.length() - skipped);
    }
    if (name == "|RtmpSampleAccess") {
        const ScriptAtom audio = legacyStreamElement(values, 1);
        const ScriptAtom video = legacyStreamElement(values, 2);
        setSampleAccess(audio.isBoolean() && audio.booleanValue(), video.isBoolean() && video.booleanValue());
        return;
    }
    if (isLegacyReservedHandler(name) || !hasMethod(m_object, name.c_str()))
        return;
    const std::vector<ScriptAtom> arguments = legacyStreamElementsFrom(values, 1);
    CurrentSecurityContextScope scope(m_player, m_object->securityContext());
    callScript(m_player, m_object, nullptr, legacyStreamAtom(m_player, name.c_str()), arguments.data(),
               int32_t(arguments.size()));
}
