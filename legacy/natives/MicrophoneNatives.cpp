// Microphone (class 2104): legacy script's microphones. An object of kind
// 13 stands for one microphone instance of the player's manager (its native
// data); the instance makes it on the first request and keeps it. The
// settings go to the instance's microphone, the readable properties come
// from it.
#include <algorithm>
#include <string>

#include "legacy/AuxiliaryData.h"
#include "legacy/ScriptObject.h"
#include "legacy/natives/NativeConventions.h"
#include "legacy/natives/NativeDispatchers.h"
#include "legacy/natives/NativeTextSupport.h"
#include "media/audio/CoreMicrophone.h"
#include "media/audio/MicrophoneInstance.h"
#include "media/audio/MicrophoneInstanceManager.h"
#include "player/CorePlayer.h"

namespace {

enum MicrophoneMethod : intptr_t {
    kSetSilenceLevel = 0,
    kSetRate = 1,
    kSetGain = 2,
    kSetUseEchoSuppression = 3,
    kSetCodec = 4,
    kSetFramesPerPacket = 5,
    kSetEncodeQuality = 6,
    kFirstReadable = 100,
    kGetMicrophone = 200,
    kMicrophoneNames = 201,
};

enum MicrophoneReadable : intptr_t {
    kReadIndex,
    kReadActivityLevel,
    kReadName,
    kReadSilenceLevel,
    kReadSilenceTimeout,
    kReadRate,
    kReadGain,
    kReadUseEchoSuppression,
    kReadMuted,
    kReadCodec,
    kReadFramesPerPacket,
    kReadEncodeQuality,
};

constexpr uint8_t kNativeKindMicrophone = 13;
// A readable property's setter: no method.
constexpr int kNoSetter = -1;
// The codec, frames-per-packet and quality properties from this version.
constexpr int kCodecPropertiesAfterVersion = 9;
const char* const kReadableNames[] = {
    "index", "activityLevel",      "name",  "silenceLevel", "silenceTimeout",  "rate",
    "gain",  "useEchoSuppression", "muted", "codec",        "framesPerPacket", "encodeQuality"};
constexpr int kReadableCount = 12;
constexpr int kReadableBeforeCodec = 9;

MicrophoneInstance* thisInstance(const NativeCallInfo* call) {
    return MicrophoneNatives::instanceOf(nativeThis(call, kNativeKindMicrophone));
}

// The instance's legacy object: made on the first request, of the global
// "Microphone" class when there is one, its prototype given the readable
// properties once.
ScriptObject* legacyObjectOf(CorePlayer* player, MicrophoneInstance* instance) {
    if (ScriptObject* made = instance->legacyObject())
        return made;
    const int version = player->getContentVersion();
    const bool codecProperties = player->rootPlayer() == nullptr || version > kCodecPropertiesAfterVersion;
    ScriptObject* object = newDeviceObject(player, kNativeKindMicrophone, instance, "Microphone", kReadableNames,
                                           codecProperties ? kReadableCount : kReadableBeforeCodec,
                                           &MicrophoneNatives::dispatch, int(kFirstReadable), kNoSetter);
    if (object != nullptr)
        instance->setLegacyObject(object);
    return object;
}

void getMicrophone(NativeCallInfo* call) {
    CorePlayer* player = call->player;
    MicrophoneInstanceManager* manager = player->microphoneManager();
    call->result.setNull();
    if (manager == nullptr)
        return;
    const bool byDefault = !hasArguments(call, 1) || call->argv[0].isUndefined();
    const int32_t index = byDefault ? -1 : player->atomToInt(call->argv[0]);
    MicrophoneInstance* instance = manager->getMicrophone(index, player->currentSecurityContext());
    if (instance == nullptr)
        return;
    if (ScriptObject* object = legacyObjectOf(player, instance))
        call->result.setObject(object);
}

void answerNames(NativeCallInfo* call) {
    CorePlayer* player = call->player;
    MicrophoneInstanceManager* manager = player->microphoneManager();
    ScriptObject* names = player->newArray(0);
    if (names == nullptr)
        return;
    call->result.setObject(names);
    if (manager == nullptr)
        return;
    for (const std::string& name : manager->names()) {
        ScriptAtom text;
        text.setCString(player, name.c_str(), contentVersion(call));
        names->pushElement(text, 0);
    }
}

void applyMicrophoneSetting(NativeCallInfo* call, CoreMicrophone& microphone) {
    CorePlayer* player = call->player;
    if (!hasArguments(call, 1))
        return;
    const ScriptAtom value = call->argv[0];
    switch (call->methodIndex) {
        case kSetSilenceLevel:
            microphone.setSilenceLevel(player->atomToNumber(value, 0),
                                       hasArguments(call, 2) ? player->atomToInt(call->argv[1]) : -1);
            break;
        case kSetRate:
            microphone.setRate(player->atomToInt(value));
            break;
        case kSetGain:
            microphone.setGain(player->atomToNumber(value, 0));
            break;
        case kSetUseEchoSuppression:
            microphone.setUseEchoSuppression(player->atomToBool(value), true);
            break;
        case kSetCodec:
            // An unknown name changes nothing.
            microphone.setCodec(eightBitText(call, value).c_str());
            break;
        case kSetFramesPerPacket:
            microphone.setFramesPerPacket(player->atomToInt(value));
            break;
        case kSetEncodeQuality:
            microphone.setEncodeQuality(player->atomToInt(value));
            break;
        default:
            break;
    }
}

void readMicrophoneProperty(NativeCallInfo* call, MicrophoneInstance& instance) {
    CorePlayer* player = call->player;
    CoreMicrophone& microphone = *instance.microphone();
    ScriptAtom& result = call->result;
    switch (call->methodIndex - kFirstReadable) {
        case kReadIndex:
            result.setInt(player, microphone.index());
            break;
        case kReadActivityLevel:
            result.setInt(player, microphone.activityLevel());
            break;
        case kReadName: {
            MicrophoneInstanceManager* manager = player->microphoneManager();
            const std::string name = manager != nullptr ? manager->name(microphone.index()) : std::string();
            result.setCString(player, name.c_str(), contentVersion(call));
            break;
        }
        case kReadSilenceLevel:
            result.setDouble(player, microphone.silenceLevel());
            break;
        case kReadSilenceTimeout:
            result.setInt(player, microphone.silenceTimeout());
            break;
        case kReadRate:
            result.setInt(player, microphone.rate());
            break;
        case kReadGain:
            result.setDouble(player, microphone.gain());
            break;
        case kReadUseEchoSuppression:
            result.setBool(microphone.useEchoSuppression());
            break;
        case kReadMuted:
            // The player's privacy check always lets the microphone in.
            result.setBool(false);
            break;
        case kReadCodec:
            result.setCString(player, microphone.codec().c_str(), contentVersion(call));
            break;
        case kReadFramesPerPacket:
            result.setInt(player, microphone.framesPerPacket());
            break;
        case kReadEncodeQuality:
            result.setInt(player, microphone.encodeQuality());
            break;
        default:
            break;
    }
}

}  // namespace

MicrophoneInstance* MicrophoneNatives::instanceOf(const ScriptObject* object) {
    if (object == nullptr || object->kind() != kNativeKindMicrophone)
        return nullptr;
    return static_cast<MicrophoneInstance*>(object->auxiliaryData()->nativeData());
}

void MicrophoneNatives::dispatch(NativeCallInfo* call) {
    switch (call->methodIndex) {
        case kGetMicrophone:
            getMicrophone(call);
            return;
        case kMicrophoneNames:
            answerNames(call);
            return;
        default:
            break;
    }
    MicrophoneInstance* instance = thisInstance(call);
    if (instance == nullptr || instance->microphone() == nullptr)
        return;
    if (call->methodIndex >= kFirstReadable && call->methodIndex < kFirstReadable + kReadableCount)
        readMicrophoneProperty(call, *instance);
    else
        applyMicrophoneSetting(call, *instance->microphone());
}
