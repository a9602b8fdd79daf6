// The compiled bodies of the statistics records of streams and groups
// (NetStreamInfo, NetStreamMulticastInfo, NetGroupInfo): the engines measure
// every value and pass it to the constructor; the records keep and print
// them.
#include <string>

#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"
#include "vm/core/AvmCore.h"
#include "vm/exec/CompiledBody.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
using Nerith::CompiledFrame;
using Nerith::kUndefinedValue;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::String;
using Nerith::TaggedValue;

namespace NetStreamInfoSlots = Abc::NetStreamInfo::Instance;
constexpr auto kNetStreamInfo_currentBytesPerSecond = Nerith::slotField<double>(
    NetStreamInfoSlots::kAnchor, NetStreamInfoSlots::Offset::m_currentBytesPerSecond);
constexpr auto kNetStreamInfo_byteCount =
    Nerith::slotField<double>(NetStreamInfoSlots::kAnchor, NetStreamInfoSlots::Offset::m_byteCount);
constexpr auto kNetStreamInfo_maxBytesPerSecond =
    Nerith::slotField<double>(NetStreamInfoSlots::kAnchor, NetStreamInfoSlots::Offset::m_maxBytesPerSecond);
constexpr auto kNetStreamInfo_audioBytesPerSecond =
    Nerith::slotField<double>(NetStreamInfoSlots::kAnchor, NetStreamInfoSlots::Offset::m_audioBytesPerSecond);
constexpr auto kNetStreamInfo_audioByteCount =
    Nerith::slotField<double>(NetStreamInfoSlots::kAnchor, NetStreamInfoSlots::Offset::m_audioByteCount);
constexpr auto kNetStreamInfo_videoBytesPerSecond =
    Nerith::slotField<double>(NetStreamInfoSlots::kAnchor, NetStreamInfoSlots::Offset::m_videoBytesPerSecond);
constexpr auto kNetStreamInfo_videoByteCount =
    Nerith::slotField<double>(NetStreamInfoSlots::kAnchor, NetStreamInfoSlots::Offset::m_videoByteCount);
constexpr auto kNetStreamInfo_dataBytesPerSecond =
    Nerith::slotField<double>(NetStreamInfoSlots::kAnchor, NetStreamInfoSlots::Offset::m_dataBytesPerSecond);
constexpr auto kNetStreamInfo_dataByteCount =
    Nerith::slotField<double>(NetStreamInfoSlots::kAnchor, NetStreamInfoSlots::Offset::m_dataByteCount);
constexpr auto kNetStreamInfo_playbackBytesPerSecond = Nerith::slotField<double>(
    NetStreamInfoSlots::kAnchor, NetStreamInfoSlots::Offset::m_playbackBytesPerSecond);
constexpr auto kNetStreamInfo_droppedFrames =
    Nerith::slotField<double>(NetStreamInfoSlots::kAnchor, NetStreamInfoSlots::Offset::m_droppedFrames);
constexpr auto kNetStreamInfo_audioBufferByteLength = Nerith::slotField<double>(
    NetStreamInfoSlots::kAnchor, NetStreamInfoSlots::Offset::m_audioBufferByteLength);
constexpr auto kNetStreamInfo_videoBufferByteLength = Nerith::slotField<double>(
    NetStreamInfoSlots::kAnchor, NetStreamInfoSlots::Offset::m_videoBufferByteLength);
constexpr auto kNetStreamInfo_dataBufferByteLength = Nerith::slotField<double>(
    NetStreamInfoSlots::kAnchor, NetStreamInfoSlots::Offset::m_dataBufferByteLength);
constexpr auto kNetStreamInfo_audioBufferLength =
    Nerith::slotField<double>(NetStreamInfoSlots::kAnchor, NetStreamInfoSlots::Offset::m_audioBufferLength);
constexpr auto kNetStreamInfo_videoBufferLength =
    Nerith::slotField<double>(NetStreamInfoSlots::kAnchor, NetStreamInfoSlots::Offset::m_videoBufferLength);
constexpr auto kNetStreamInfo_dataBufferLength =
    Nerith::slotField<double>(NetStreamInfoSlots::kAnchor, NetStreamInfoSlots::Offset::m_dataBufferLength);
constexpr auto kNetStreamInfo_srtt =
    Nerith::slotField<double>(NetStreamInfoSlots::kAnchor, NetStreamInfoSlots::Offset::m_srtt);
constexpr auto kNetStreamInfo_audioLossRate =
    Nerith::slotField<double>(NetStreamInfoSlots::kAnchor, NetStreamInfoSlots::Offset::m_audioLossRate);
constexpr auto kNetStreamInfo_videoLossRate =
    Nerith::slotField<double>(NetStreamInfoSlots::kAnchor, NetStreamInfoSlots::Offset::m_videoLossRate);
namespace NetStreamMulticastInfoSlots = Abc::NetStreamMulticastInfo::Instance;
constexpr auto kNetStreamMulticastInfo_sendDataBytesPerSecond = Nerith::slotField<double>(
    NetStreamMulticastInfoSlots::kAnchor, NetStreamMulticastInfoSlots::Offset::m_sendDataBytesPerSecond);
constexpr auto kNetStreamMulticastInfo_sendControlBytesPerSecond = Nerith::slotField<double>(
    NetStreamMulticastInfoSlots::kAnchor, NetStreamMulticastInfoSlots::Offset::m_sendControlBytesPerSecond);
constexpr auto kNetStreamMulticastInfo_receiveDataBytesPerSecond = Nerith::slotField<double>(
    NetStreamMulticastInfoSlots::kAnchor, NetStreamMulticastInfoSlots::Offset::m_receiveDataBytesPerSecond);
constexpr auto kNetStreamMulticastInfo_receiveControlBytesPerSecond =
    Nerith::slotField<double>(NetStreamMulticastInfoSlots::kAnchor,
                              NetStreamMulticastInfoSlots::Offset::m_receiveControlBytesPerSecond);
constexpr auto kNetStreamMulticastInfo_bytesPushedToPeers = Nerith::slotField<double>(
    NetStreamMulticastInfoSlots::kAnchor, NetStreamMulticastInfoSlots::Offset::m_bytesPushedToPeers);
constexpr auto kNetStreamMulticastInfo_fragmentsPushedToPeers = Nerith::slotField<double>(
    NetStreamMulticastInfoSlots::kAnchor, NetStreamMulticastInfoSlots::Offset::m_fragmentsPushedToPeers);
constexpr auto kNetStreamMulticastInfo_bytesRequestedByPeers = Nerith::slotField<double>(
    NetStreamMulticastInfoSlots::kAnchor, NetStreamMulticastInfoSlots::Offset::m_bytesRequestedByPeers);
constexpr auto kNetStreamMulticastInfo_fragmentsRequestedByPeers = Nerith::slotField<double>(
    NetStreamMulticastInfoSlots::kAnchor, NetStreamMulticastInfoSlots::Offset::m_fragmentsRequestedByPeers);
constexpr auto kNetStreamMulticastInfo_bytesPushedFromPeers = Nerith::slotField<double>(
    NetStreamMulticastInfoSlots::kAnchor, NetStreamMulticastInfoSlots::Offset::m_bytesPushedFromPeers);
constexpr auto kNetStreamMulticastInfo_fragmentsPushedFromPeers = Nerith::slotField<double>(
    NetStreamMulticastInfoSlots::kAnchor, NetStreamMulticastInfoSlots::Offset::m_fragmentsPushedFromPeers);
constexpr auto kNetStreamMulticastInfo_bytesRequestedFromPeers = Nerith::slotField<double>(
    NetStreamMulticastInfoSlots::kAnchor, NetStreamMulticastInfoSlots::Offset::m_bytesRequestedFromPeers);
constexpr auto kNetStreamMulticastInfo_fragmentsRequestedFromPeers = Nerith::slotField<double>(
    NetStreamMulticastInfoSlots::kAnchor, NetStreamMulticastInfoSlots::Offset::m_fragmentsRequestedFromPeers);
constexpr auto kNetStreamMulticastInfo_sendControlBytesPerSecondToServer =
    Nerith::slotField<double>(NetStreamMulticastInfoSlots::kAnchor,
                              NetStreamMulticastInfoSlots::Offset::m_sendControlBytesPerSecondToServer);
constexpr auto kNetStreamMulticastInfo_receiveDataBytesPerSecondFromServer =
    Nerith::slotField<double>(NetStreamMulticastInfoSlots::kAnchor,
                              NetStreamMulticastInfoSlots::Offset::m_receiveDataBytesPerSecondFromServer);
constexpr auto kNetStreamMulticastInfo_bytesReceivedFromServer = Nerith::slotField<double>(
    NetStreamMulticastInfoSlots::kAnchor, NetStreamMulticastInfoSlots::Offset::m_bytesReceivedFromServer);
constexpr auto kNetStreamMulticastInfo_fragmentsReceivedFromServer = Nerith::slotField<double>(
    NetStreamMulticastInfoSlots::kAnchor, NetStreamMulticastInfoSlots::Offset::m_fragmentsReceivedFromServer);
constexpr auto kNetStreamMulticastInfo_receiveDataBytesPerSecondFromIPMulticast = Nerith::slotField<double>(
    NetStreamMulticastInfoSlots::kAnchor,
    NetStreamMulticastInfoSlots::Offset::m_receiveDataBytesPerSecondFromIPMulticast);
constexpr auto kNetStreamMulticastInfo_bytesReceivedFromIPMulticast =
    Nerith::slotField<double>(NetStreamMulticastInfoSlots::kAnchor,
                              NetStreamMulticastInfoSlots::Offset::m_bytesReceivedFromIPMulticast);
constexpr auto kNetStreamMulticastInfo_fragmentsReceivedFromIPMulticast =
    Nerith::slotField<double>(NetStreamMulticastInfoSlots::kAnchor,
                              NetStreamMulticastInfoSlots::Offset::m_fragmentsReceivedFromIPMulticast);
namespace NetGroupInfoSlots = Abc::NetGroupInfo::Instance;
constexpr auto kNetGroupInfo_postingSendDataBytesPerSecond = Nerith::slotField<double>(
    NetGroupInfoSlots::kAnchor, NetGroupInfoSlots::Offset::m_postingSendDataBytesPerSecond);
constexpr auto kNetGroupInfo_postingSendControlBytesPerSecond = Nerith::slotField<double>(
    NetGroupInfoSlots::kAnchor, NetGroupInfoSlots::Offset::m_postingSendControlBytesPerSecond);
constexpr auto kNetGroupInfo_postingReceiveDataBytesPerSecond = Nerith::slotField<double>(
    NetGroupInfoSlots::kAnchor, NetGroupInfoSlots::Offset::m_postingReceiveDataBytesPerSecond);
constexpr auto kNetGroupInfo_postingReceiveControlBytesPerSecond = Nerith::slotField<double>(
    NetGroupInfoSlots::kAnchor, NetGroupInfoSlots::Offset::m_postingReceiveControlBytesPerSecond);
constexpr auto kNetGroupInfo_routingSendBytesPerSecond = Nerith::slotField<double>(
    NetGroupInfoSlots::kAnchor, NetGroupInfoSlots::Offset::m_routingSendBytesPerSecond);
constexpr auto kNetGroupInfo_routingReceiveBytesPerSecond = Nerith::slotField<double>(
    NetGroupInfoSlots::kAnchor, NetGroupInfoSlots::Offset::m_routingReceiveBytesPerSecond);
constexpr auto kNetGroupInfo_objectReplicationSendBytesPerSecond = Nerith::slotField<double>(
    NetGroupInfoSlots::kAnchor, NetGroupInfoSlots::Offset::m_objectReplicationSendBytesPerSecond);
constexpr auto kNetGroupInfo_objectReplicationReceiveBytesPerSecond = Nerith::slotField<double>(
    NetGroupInfoSlots::kAnchor, NetGroupInfoSlots::Offset::m_objectReplicationReceiveBytesPerSecond);
constexpr auto kNetStreamInfo_metaData =
    Nerith::slotField<TaggedValue>(NetStreamInfoSlots::kAnchor, NetStreamInfoSlots::Offset::m_metaData);
constexpr auto kNetStreamInfo_xmpData =
    Nerith::slotField<TaggedValue>(NetStreamInfoSlots::kAnchor, NetStreamInfoSlots::Offset::m_xmpData);
constexpr auto kNetStreamInfo_resourceName =
    Nerith::slotField<String*>(NetStreamInfoSlots::kAnchor, NetStreamInfoSlots::Offset::m_resourceName);
constexpr auto kNetStreamInfo_uri =
    Nerith::slotField<String*>(NetStreamInfoSlots::kAnchor, NetStreamInfoSlots::Offset::m_uri);
constexpr auto kNetStreamInfo_isLive =
    Nerith::slotField<bool>(NetStreamInfoSlots::kAnchor, NetStreamInfoSlots::Offset::m_isLive);

// "name=value" pairs joined by one space, each value by the script string
// conversion.
class RecordText {
public:
    explicit RecordText(CompiledFrame& frame) : m_frame(frame) {}
    void add(const char* name, TaggedValue value) {
        if (!m_text.empty())
            m_text += ' ';
        m_text += name;
        m_text += '=';
        m_text += Nerith::UTF8Text(m_frame.core()->valueToString(value)).c_str();
    }
    void add(const char* name, double value) { add(name, m_frame.core()->doubleToValue(value)); }
    String* text() { return m_frame.core()->newStringUTF8(m_text.c_str(), int32_t(m_text.size())); }

private:
    CompiledFrame& m_frame;
    std::string m_text;
};

TaggedValue textOrNull(String* text) {
    return text != nullptr ? Nerith::stringValue(text) : Nerith::kNullObjectValue;
}

}  // namespace

// ---- NetStreamInfo ----

TaggedValue NetStreamInfo::constructor(
    ScriptInstance* self, double currentBytesPerSecond, double byteCount, double maxBytesPerSecond,
    double audioBytesPerSecond, double audioByteCount, double videoBytesPerSecond, double videoByteCount,
    double dataBytesPerSecond, double dataByteCount, double playbackBytesPerSecond, double droppedFrames,
    double audioBufferByteLength, double videoBufferByteLength, double dataBufferByteLength,
    double audioBufferLength, double videoBufferLength, double dataBufferLength, double srtt,
    double audioLossRate, double videoLossRate, TaggedValue metaData, TaggedValue xmpData, String* uri,
    String* resourceName, bool isLive, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    kNetStreamInfo_currentBytesPerSecond.set(self, currentBytesPerSecond);
    kNetStreamInfo_byteCount.set(self, byteCount);
    kNetStreamInfo_maxBytesPerSecond.set(self, maxBytesPerSecond);
    kNetStreamInfo_audioBytesPerSecond.set(self, audioBytesPerSecond);
    kNetStreamInfo_audioByteCount.set(self, audioByteCount);
    kNetStreamInfo_videoBytesPerSecond.set(self, videoBytesPerSecond);
    kNetStreamInfo_videoByteCount.set(self, videoByteCount);
    kNetStreamInfo_dataBytesPerSecond.set(self, dataBytesPerSecond);
    kNetStreamInfo_dataByteCount.set(self, dataByteCount);
    kNetStreamInfo_playbackBytesPerSecond.set(self, playbackBytesPerSecond);
    kNetStreamInfo_droppedFrames.set(self, droppedFrames);
    kNetStreamInfo_audioBufferByteLength.set(self, audioBufferByteLength);
    kNetStreamInfo_videoBufferByteLength.set(self, videoBufferByteLength);
    kNetStreamInfo_dataBufferByteLength.set(self, dataBufferByteLength);
    kNetStreamInfo_audioBufferLength.set(self, audioBufferLength);
    kNetStreamInfo_videoBufferLength.set(self, videoBufferLength);
    kNetStreamInfo_dataBufferLength.set(self, dataBufferLength);
    kNetStreamInfo_srtt.set(self, srtt);
    kNetStreamInfo_audioLossRate.set(self, audioLossRate);
    kNetStreamInfo_videoLossRate.set(self, videoLossRate);
    kNetStreamInfo_metaData.set(self, metaData);
    kNetStreamInfo_xmpData.set(self, xmpData);
    kNetStreamInfo_uri.set(self, uri);
    kNetStreamInfo_resourceName.set(self, resourceName);
    kNetStreamInfo_isLive.set(self, isLive);
    return kUndefinedValue;
}

TaggedValue NetStreamInfo::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

double NetStreamInfo::get_currentBytesPerSecond(ScriptInstance* self, MethodEnv*) {
    return kNetStreamInfo_currentBytesPerSecond.get(self);
}

double NetStreamInfo::get_byteCount(ScriptInstance* self, MethodEnv*) {
    return kNetStreamInfo_byteCount.get(self);
}

double NetStreamInfo::get_maxBytesPerSecond(ScriptInstance* self, MethodEnv*) {
    return kNetStreamInfo_maxBytesPerSecond.get(self);
}

double NetStreamInfo::get_audioBytesPerSecond(ScriptInstance* self, MethodEnv*) {
    return kNetStreamInfo_audioBytesPerSecond.get(self);
}

double NetStreamInfo::get_audioByteCount(ScriptInstance* self, MethodEnv*) {
    return kNetStreamInfo_audioByteCount.get(self);
}

double NetStreamInfo::get_videoBytesPerSecond(ScriptInstance* self, MethodEnv*) {
    return kNetStreamInfo_videoBytesPerSecond.get(self);
}

double NetStreamInfo::get_videoByteCount(ScriptInstance* self, MethodEnv*) {
    return kNetStreamInfo_videoByteCount.get(self);
}

double NetStreamInfo::get_dataBytesPerSecond(ScriptInstance* self, MethodEnv*) {
    return kNetStreamInfo_dataBytesPerSecond.get(self);
}

double NetStreamInfo::get_dataByteCount(ScriptInstance* self, MethodEnv*) {
    return kNetStreamInfo_dataByteCount.get(self);
}

double NetStreamInfo::get_playbackBytesPerSecond(ScriptInstance* self, MethodEnv*) {
    return kNetStreamInfo_playbackBytesPerSecond.get(self);
}

double NetStreamInfo::get_droppedFrames(ScriptInstance* self, MethodEnv*) {
    return kNetStreamInfo_droppedFrames.get(self);
}

double NetStreamInfo::get_audioBufferByteLength(ScriptInstance* self, MethodEnv*) {
    return kNetStreamInfo_audioBufferByteLength.get(self);
}

double NetStreamInfo::get_videoBufferByteLength(ScriptInstance* self, MethodEnv*) {
    return kNetStreamInfo_videoBufferByteLength.get(self);
}

double NetStreamInfo::get_dataBufferByteLength(ScriptInstance* self, MethodEnv*) {
    return kNetStreamInfo_dataBufferByteLength.get(self);
}

double NetStreamInfo::get_audioBufferLength(ScriptInstance* self, MethodEnv*) {
    return kNetStreamInfo_audioBufferLength.get(self);
}

double NetStreamInfo::get_videoBufferLength(ScriptInstance* self, MethodEnv*) {
    return kNetStreamInfo_videoBufferLength.get(self);
}

double NetStreamInfo::get_dataBufferLength(ScriptInstance* self, MethodEnv*) {
    return kNetStreamInfo_dataBufferLength.get(self);
}

double NetStreamInfo::get_SRTT(ScriptInstance* self, MethodEnv*) {
    return kNetStreamInfo_srtt.get(self);
}

double NetStreamInfo::get_audioLossRate(ScriptInstance* self, MethodEnv*) {
    return kNetStreamInfo_audioLossRate.get(self);
}

double NetStreamInfo::get_videoLossRate(ScriptInstance* self, MethodEnv*) {
    return kNetStreamInfo_videoLossRate.get(self);
}

String* NetStreamInfo::toString(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    RecordText text(frame);
    text.add("currentBytesPerSecond", kNetStreamInfo_currentBytesPerSecond.get(self));
    text.add("byteCount", kNetStreamInfo_byteCount.get(self));
    text.add("maxBytesPerSecond", kNetStreamInfo_maxBytesPerSecond.get(self));
    text.add("audioBytesPerSecond", kNetStreamInfo_audioBytesPerSecond.get(self));
    text.add("audioByteCount", kNetStreamInfo_audioByteCount.get(self));
    text.add("videoBytesPerSecond", kNetStreamInfo_videoBytesPerSecond.get(self));
    text.add("videoByteCount", kNetStreamInfo_videoByteCount.get(self));
    text.add("dataBytesPerSecond", kNetStreamInfo_dataBytesPerSecond.get(self));
    text.add("dataByteCount", kNetStreamInfo_dataByteCount.get(self));
    text.add("playbackBytesPerSecond", kNetStreamInfo_playbackBytesPerSecond.get(self));
    text.add("droppedFrames", kNetStreamInfo_droppedFrames.get(self));
    text.add("audioBufferLength", kNetStreamInfo_audioBufferLength.get(self));
    text.add("videoBufferLength", kNetStreamInfo_videoBufferLength.get(self));
    text.add("dataBufferLength", kNetStreamInfo_dataBufferLength.get(self));
    text.add("audioBufferByteLength", kNetStreamInfo_audioBufferByteLength.get(self));
    text.add("videoBufferByteLength", kNetStreamInfo_videoBufferByteLength.get(self));
    text.add("dataBufferByteLength", kNetStreamInfo_dataBufferByteLength.get(self));
    text.add("srtt", kNetStreamInfo_srtt.get(self));
    text.add("audioLossRate", kNetStreamInfo_audioLossRate.get(self));
    text.add("videoLossRate", kNetStreamInfo_videoLossRate.get(self));
    text.add("metaData", kNetStreamInfo_metaData.get(self));
    text.add("xmpData", kNetStreamInfo_xmpData.get(self));
    text.add("uri", textOrNull(kNetStreamInfo_uri.get(self)));
    text.add("resourceName", textOrNull(kNetStreamInfo_resourceName.get(self)));
    text.add("isLive", kNetStreamInfo_isLive.get(self) ? Nerith::kTrueValue : Nerith::kFalseValue);
    return text.text();
}

TaggedValue Script_NetStreamInfo::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::NetStreamInfo::kClassId,
                                       Abc::Script_NetStreamInfo::Global::Name::NetStreamInfo,
                                       {Abc::Referenced::Object}, env);
}

TaggedValue NetStreamInfo::get_metaData(ScriptInstance* self, MethodEnv*) {
    return kNetStreamInfo_metaData.get(self);
}

TaggedValue NetStreamInfo::get_xmpData(ScriptInstance* self, MethodEnv*) {
    return kNetStreamInfo_xmpData.get(self);
}

String* NetStreamInfo::get_resourceName(ScriptInstance* self, MethodEnv*) {
    return kNetStreamInfo_resourceName.get(self);
}

String* NetStreamInfo::get_uri(ScriptInstance* self, MethodEnv*) {
    return kNetStreamInfo_uri.get(self);
}

bool NetStreamInfo::get_isLive(ScriptInstance* self, MethodEnv*) {
    return kNetStreamInfo_isLive.get(self);
}

// ---- NetStreamMulticastInfo ----

TaggedValue NetStreamMulticastInfo::constructor(
    ScriptInstance* self, double sendDataBytesPerSecond, double sendControlBytesPerSecond,
    double receiveDataBytesPerSecond, double receiveControlBytesPerSecond, double bytesPushedToPeers,
    double fragmentsPushedToPeers, double bytesRequestedByPeers, double fragmentsRequestedByPeers,
    double bytesPushedFromPeers, double fragmentsPushedFromPeers, double bytesRequestedFromPeers,
    double fragmentsRequestedFromPeers, double sendControlBytesPerSecondToServer,
    double receiveDataBytesPerSecondFromServer, double bytesReceivedFromServer,
    double fragmentsReceivedFromServer, double receiveDataBytesPerSecondFromIPMulticast,
    double bytesReceivedFromIPMulticast, double fragmentsReceivedFromIPMulticast, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    kNetStreamMulticastInfo_sendDataBytesPerSecond.set(self, sendDataBytesPerSecond);
    kNetStreamMulticastInfo_sendControlBytesPerSecond.set(self, sendControlBytesPerSecond);
    kNetStreamMulticastInfo_receiveDataBytesPerSecond.set(self, receiveDataBytesPerSecond);
    kNetStreamMulticastInfo_receiveControlBytesPerSecond.set(self, receiveControlBytesPerSecond);
    kNetStreamMulticastInfo_bytesPushedToPeers.set(self, bytesPushedToPeers);
    kNetStreamMulticastInfo_fragmentsPushedToPeers.set(self, fragmentsPushedToPeers);
    kNetStreamMulticastInfo_bytesRequestedByPeers.set(self, bytesRequestedByPeers);
    kNetStreamMulticastInfo_fragmentsRequestedByPeers.set(self, fragmentsRequestedByPeers);
    kNetStreamMulticastInfo_bytesPushedFromPeers.set(self, bytesPushedFromPeers);
    kNetStreamMulticastInfo_fragmentsPushedFromPeers.set(self, fragmentsPushedFromPeers);
    kNetStreamMulticastInfo_bytesRequestedFromPeers.set(self, bytesRequestedFromPeers);
    kNetStreamMulticastInfo_fragmentsRequestedFromPeers.set(self, fragmentsRequestedFromPeers);
    kNetStreamMulticastInfo_sendControlBytesPerSecondToServer.set(self, sendControlBytesPerSecondToServer);
    kNetStreamMulticastInfo_receiveDataBytesPerSecondFromServer.set(self,
                                                                    receiveDataBytesPerSecondFromServer);
    kNetStreamMulticastInfo_bytesReceivedFromServer.set(self, bytesReceivedFromServer);
    kNetStreamMulticastInfo_fragmentsReceivedFromServer.set(self, fragmentsReceivedFromServer);
    kNetStreamMulticastInfo_receiveDataBytesPerSecondFromIPMulticast.set(
        self, receiveDataBytesPerSecondFromIPMulticast);
    kNetStreamMulticastInfo_bytesReceivedFromIPMulticast.set(self, bytesReceivedFromIPMulticast);
    kNetStreamMulticastInfo_fragmentsReceivedFromIPMulticast.set(self, fragmentsReceivedFromIPMulticast);
    return kUndefinedValue;
}

TaggedValue NetStreamMulticastInfo::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

double NetStreamMulticastInfo::get_sendDataBytesPerSecond(ScriptInstance* self, MethodEnv*) {
    return kNetStreamMulticastInfo_sendDataBytesPerSecond.get(self);
}

double NetStreamMulticastInfo::get_sendControlBytesPerSecond(ScriptInstance* self, MethodEnv*) {
    return kNetStreamMulticastInfo_sendControlBytesPerSecond.get(self);
}

double NetStreamMulticastInfo::get_receiveDataBytesPerSecond(ScriptInstance* self, MethodEnv*) {
    return kNetStreamMulticastInfo_receiveDataBytesPerSecond.get(self);
}

double NetStreamMulticastInfo::get_receiveControlBytesPerSecond(ScriptInstance* self, MethodEnv*) {
    return kNetStreamMulticastInfo_receiveControlBytesPerSecond.get(self);
}

double NetStreamMulticastInfo::get_bytesPushedToPeers(ScriptInstance* self, MethodEnv*) {
    return kNetStreamMulticastInfo_bytesPushedToPeers.get(self);
}

double NetStreamMulticastInfo::get_fragmentsPushedToPeers(ScriptInstance* self, MethodEnv*) {
    return kNetStreamMulticastInfo_fragmentsPushedToPeers.get(self);
}

double NetStreamMulticastInfo::get_bytesRequestedByPeers(ScriptInstance* self, MethodEnv*) {
    return kNetStreamMulticastInfo_bytesRequestedByPeers.get(self);
}

double NetStreamMulticastInfo::get_fragmentsRequestedByPeers(ScriptInstance* self, MethodEnv*) {
    return kNetStreamMulticastInfo_fragmentsRequestedByPeers.get(self);
}

double NetStreamMulticastInfo::get_bytesPushedFromPeers(ScriptInstance* self, MethodEnv*) {
    return kNetStreamMulticastInfo_bytesPushedFromPeers.get(self);
}

double NetStreamMulticastInfo::get_fragmentsPushedFromPeers(ScriptInstance* self, MethodEnv*) {
    return kNetStreamMulticastInfo_fragmentsPushedFromPeers.get(self);
}

double NetStreamMulticastInfo::get_bytesRequestedFromPeers(ScriptInstance* self, MethodEnv*) {
    return kNetStreamMulticastInfo_bytesRequestedFromPeers.get(self);
}

double NetStreamMulticastInfo::get_fragmentsRequestedFromPeers(ScriptInstance* self, MethodEnv*) {
    return kNetStreamMulticastInfo_fragmentsRequestedFromPeers.get(self);
}

double NetStreamMulticastInfo::get_sendControlBytesPerSecondToServer(ScriptInstance* self, MethodEnv*) {
    return kNetStreamMulticastInfo_sendControlBytesPerSecondToServer.get(self);
}

double NetStreamMulticastInfo::get_receiveDataBytesPerSecondFromServer(ScriptInstance* self, MethodEnv*) {
    return kNetStreamMulticastInfo_receiveDataBytesPerSecondFromServer.get(self);
}

double NetStreamMulticastInfo::get_bytesReceivedFromServer(ScriptInstance* self, MethodEnv*) {
    return kNetStreamMulticastInfo_bytesReceivedFromServer.get(self);
}

double NetStreamMulticastInfo::get_fragmentsReceivedFromServer(ScriptInstance* self, MethodEnv*) {
    return kNetStreamMulticastInfo_fragmentsReceivedFromServer.get(self);
}

double NetStreamMulticastInfo::get_receiveDataBytesPerSecondFromIPMulticast(ScriptInstance* self,
                                                                            MethodEnv*) {
    return kNetStreamMulticastInfo_receiveDataBytesPerSecondFromIPMulticast.get(self);
}

double NetStreamMulticastInfo::get_bytesReceivedFromIPMulticast(ScriptInstance* self, MethodEnv*) {
    return kNetStreamMulticastInfo_bytesReceivedFromIPMulticast.get(self);
}

double NetStreamMulticastInfo::get_fragmentsReceivedFromIPMulticast(ScriptInstance* self, MethodEnv*) {
    return kNetStreamMulticastInfo_fragmentsReceivedFromIPMulticast.get(self);
}

String* NetStreamMulticastInfo::toString(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    RecordText text(frame);
    text.add("sendDataBytesPerSecond", kNetStreamMulticastInfo_sendDataBytesPerSecond.get(self));
    text.add("sendControlBytesPerSecond", kNetStreamMulticastInfo_sendControlBytesPerSecond.get(self));
    text.add("receiveDataBytesPerSecond", kNetStreamMulticastInfo_receiveDataBytesPerSecond.get(self));
    text.add("receiveControlBytesPerSecond", kNetStreamMulticastInfo_receiveControlBytesPerSecond.get(self));
    text.add("bytesPushedToPeers", kNetStreamMulticastInfo_bytesPushedToPeers.get(self));
    text.add("fragmentsPushedToPeers", kNetStreamMulticastInfo_fragmentsPushedToPeers.get(self));
    text.add("bytesRequestedByPeers", kNetStreamMulticastInfo_bytesRequestedByPeers.get(self));
    text.add("fragmentsRequestedByPeers", kNetStreamMulticastInfo_fragmentsRequestedByPeers.get(self));
    text.add("bytesPushedFromPeers", kNetStreamMulticastInfo_bytesPushedFromPeers.get(self));
    text.add("fragmentsPushedFromPeers", kNetStreamMulticastInfo_fragmentsPushedFromPeers.get(self));
    text.add("bytesRequestedFromPeers", kNetStreamMulticastInfo_bytesRequestedFromPeers.get(self));
    text.add("fragmentsRequestedFromPeers", kNetStreamMulticastInfo_fragmentsRequestedFromPeers.get(self));
    text.add("sendControlBytesPerSecondToServer",
             kNetStreamMulticastInfo_sendControlBytesPerSecondToServer.get(self));
    text.add("receiveDataBytesPerSecondFromServer",
             kNetStreamMulticastInfo_receiveDataBytesPerSecondFromServer.get(self));
    text.add("bytesReceivedFromServer", kNetStreamMulticastInfo_bytesReceivedFromServer.get(self));
    text.add("fragmentsReceivedFromServer", kNetStreamMulticastInfo_fragmentsReceivedFromServer.get(self));
    text.add("receiveDataBytesPerSecondFromIPMulticast",
             kNetStreamMulticastInfo_receiveDataBytesPerSecondFromIPMulticast.get(self));
    text.add("bytesReceivedFromIPMulticast", kNetStreamMulticastInfo_bytesReceivedFromIPMulticast.get(self));
    text.add("fragmentsReceivedFromIPMulticast",
             kNetStreamMulticastInfo_fragmentsReceivedFromIPMulticast.get(self));
    return text.text();
}

TaggedValue Script_NetStreamMulticastInfo::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(
        global, Abc::NetStreamMulticastInfo::kClassId,
        Abc::Script_NetStreamMulticastInfo::Global::Name::NetStreamMulticastInfo, {Abc::Referenced::Object},
        env);
}

// ---- NetGroupInfo ----

TaggedValue NetGroupInfo::constructor(ScriptInstance* self, double postingSendDataBytesPerSecond,
                                      double postingSendControlBytesPerSecond,
                                      double postingReceiveDataBytesPerSecond,
                                      double postingReceiveControlBytesPerSecond,
                                      double routingSendBytesPerSecond, double routingReceiveBytesPerSecond,
                                      double objectReplicationSendBytesPerSecond,
                                      double objectReplicationReceiveBytesPerSecond, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    kNetGroupInfo_postingSendDataBytesPerSecond.set(self, postingSendDataBytesPerSecond);
    kNetGroupInfo_postingSendControlBytesPerSecond.set(self, postingSendControlBytesPerSecond);
    kNetGroupInfo_postingReceiveDataBytesPerSecond.set(self, postingReceiveDataBytesPerSecond);
    kNetGroupInfo_postingReceiveControlBytesPerSecond.set(self, postingReceiveControlBytesPerSecond);
    kNetGroupInfo_routingSendBytesPerSecond.set(self, routingSendBytesPerSecond);
    kNetGroupInfo_routingReceiveBytesPerSecond.set(self, routingReceiveBytesPerSecond);
    kNetGroupInfo_objectReplicationSendBytesPerSecond.set(self, objectReplicationSendBytesPerSecond);
    kNetGroupInfo_objectReplicationReceiveBytesPerSecond.set(self, objectReplicationReceiveBytesPerSecond);
    return kUndefinedValue;
}

TaggedValue NetGroupInfo::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

double NetGroupInfo::get_postingSendDataBytesPerSecond(ScriptInstance* self, MethodEnv*) {
    return kNetGroupInfo_postingSendDataBytesPerSecond.get(self);
}

double NetGroupInfo::get_postingSendControlBytesPerSecond(ScriptInstance* self, MethodEnv*) {
    return kNetGroupInfo_postingSendControlBytesPerSecond.get(self);
}

double NetGroupInfo::get_postingReceiveDataBytesPerSecond(ScriptInstance* self, MethodEnv*) {
    return kNetGroupInfo_postingReceiveDataBytesPerSecond.get(self);
}

double NetGroupInfo::get_postingReceiveControlBytesPerSecond(ScriptInstance* self, MethodEnv*) {
    return kNetGroupInfo_postingReceiveControlBytesPerSecond.get(self);
}

double NetGroupInfo::get_routingSendBytesPerSecond(ScriptInstance* self, MethodEnv*) {
    return kNetGroupInfo_routingSendBytesPerSecond.get(self);
}

double NetGroupInfo::get_routingReceiveBytesPerSecond(ScriptInstance* self, MethodEnv*) {
    return kNetGroupInfo_routingReceiveBytesPerSecond.get(self);
}

double NetGroupInfo::get_objectReplicationSendBytesPerSecond(ScriptInstance* self, MethodEnv*) {
    return kNetGroupInfo_objectReplicationSendBytesPerSecond.get(self);
}

double NetGroupInfo::get_objectReplicationReceiveBytesPerSecond(ScriptInstance* self, MethodEnv*) {
    return kNetGroupInfo_objectReplicationReceiveBytesPerSecond.get(self);
}

String* NetGroupInfo::toString(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    RecordText text(frame);
    text.add("postingSendDataBytesPerSecond", kNetGroupInfo_postingSendDataBytesPerSecond.get(self));
    text.add("postingSendControlBytesPerSecond", kNetGroupInfo_postingSendControlBytesPerSecond.get(self));
    text.add("postingReceiveDataBytesPerSecond", kNetGroupInfo_postingReceiveDataBytesPerSecond.get(self));
    text.add("postingReceiveControlBytesPerSecond",
             kNetGroupInfo_postingReceiveControlBytesPerSecond.get(self));
    text.add("routingSendBytesPerSecond", kNetGroupInfo_routingSendBytesPerSecond.get(self));
    text.add("routingReceiveBytesPerSecond", kNetGroupInfo_routingReceiveBytesPerSecond.get(self));
    text.add("objectReplicationSendBytesPerSecond",
             kNetGroupInfo_objectReplicationSendBytesPerSecond.get(self));
    text.add("objectReplicationReceiveBytesPerSecond",
             kNetGroupInfo_objectReplicationReceiveBytesPerSecond.get(self));
    return text.text();
}

TaggedValue Script_NetGroupInfo::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::NetGroupInfo::kClassId,
                                       Abc::Script_NetGroupInfo::Global::Name::NetGroupInfo,
                                       {Abc::Referenced::Object}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
