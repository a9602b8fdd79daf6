// The legacy Sound class (class 500). A sound object controls the sounds of
// the whole player, of one clip (its target path) or of a sound file loaded
// for it, through that target's sound transform and the mixer; it plays
// library sounds by linkage name and reads their duration, position and
// ID3 data. Durations and positions are counted in 64 bits: a sample
// count times 1000, or a frame time times 44100, passes 2^31 within hours.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "content/ScriptThread.h"
#include "content/StreamSound.h"
#include "content/parsing/SwfRecords.h"
#include "legacy/AuxiliaryData.h"
#include "legacy/NativeCallInfo.h"
#include "legacy/ScriptObject.h"
#include "legacy/natives/LegacyRequestSupport.h"
#include "legacy/natives/LegacySoundRecord.h"
#include "legacy/natives/NativeConventions.h"
#include "legacy/natives/NativeDispatchers.h"
#include "legacy/natives/SoundId3.h"
#include "media/audio/CharacterSound.h"
#include "media/audio/SoundFormat.h"
#include "media/audio/SoundMix.h"
#include "net/SecurityContext.h"
#include "platform/ios/player/CTGlobals.h"
#include "player/CorePlayer.h"
#include "player/PlayerSoundState.h"

namespace {

enum SoundMethod : intptr_t {
    kSoundPan = 0,
    kSoundTransform = 1,
    kSoundVolume = 2,
    kSoundSetPan = 3,
    kSoundSetTransform = 4,
    kSoundSetVolume = 5,
    kSoundStop = 6,
    kSoundAttach = 7,
    kSoundStart = 8,
    kSoundDuration = 9,
    kSoundDurationSetter = 10,
    kSoundPosition = 11,
    kSoundPositionSetter = 12,
    kSoundLoad = 13,
    kSoundBytesLoaded = 14,
    kSoundBytesTotal = 15,
    kSoundInaccessible = 16,
    kSoundConstructor = 17,
    kSoundGetCheckPolicyFile = 18,
    kSoundSetCheckPolicyFile = 19,
    kSoundId3 = 32,
};

constexpr int64_t kMixRate = 44100;

// What a call acts on: the transform it reads or writes, the timeline
// whose sounds it starts and stops, the movie whose characters it plays,
// and the security context that owns them.
struct SoundTarget {
    LegacySoundRecord* record = nullptr;
    ScriptPlayer* loaded = nullptr;
    ScriptThread* clip = nullptr;
    ScriptPlayer* movie = nullptr;
    SecurityContext* context = nullptr;
    SoundXform* clipTransform = nullptr;
};

// False when the target path names no clip the running code reaches: the
// call then does nothing.
bool chooseTarget(NativeCallInfo* call, LegacySoundRecord* record, SoundTarget* target) {
    CorePlayer* player = call->player;
    target->record = record;
    target->loaded = record->loadedMovie(call->player);
    if (target->loaded != nullptr) {
        target->movie = target->loaded;
        target->clipTransform = &target->loaded->getStreamSound()->transform;
        return true;
    }
    if (!record->targetPath.empty()) {
        SObject* start = call->timeline != nullptr ? call->timeline->rootNode() : nullptr;
        target->clip = player->findAccessibleClip(start, record->targetPath.c_str(), 0,
                                                  player->currentSecurityContext());
        if (target->clip == nullptr)
            return false;
        target->movie = target->clip->scriptPlayer();
        ScriptObject* clipObject = target->clip->legacyObject();
        target->context = clipObject != nullptr ? clipObject->securityContext() : nullptr;
        target->clipTransform = &target->clip->getStreamSound()->transform;
        return true;
    }
    target->movie = player->rootPlayer();
    target->context = player->getRootSecurityContext();
    return true;
}

SoundXform readTransform(CorePlayer* player, const SoundTarget& target) {
    return target.clipTransform != nullptr ? *target.clipTransform : player->soundState().transform();
}

void writeTransform(CorePlayer* player, const SoundTarget& target, const SoundXform& xform) {
    if (target.clipTransform == nullptr) {
        player->soundState().setTransform(xform);
        return;
    }
    *target.clipTransform = xform;
    player->refreshClipSoundTransforms();
}

int32_t panOf(const SoundXform& xform) {
    if (xform.leftToLeft == 100)
        return xform.rightToRight != 100 ? std::abs(xform.rightToRight) - 100 : 0;
    return 100 - std::abs(xform.leftToLeft);
}

void setPan(SoundXform& xform, int32_t pan) {
    xform.leftToLeft = 100;
    xform.leftToRight = 0;
    xform.rightToLeft = 0;
    xform.rightToRight = 100;
    if (pan > 0)
        xform.leftToLeft = 100 - pan;
    else if (pan < 0)
        xform.rightToRight = 100 + pan;
}

// The names of the transform members, in the order they are made.
struct TransformMember {
    const char* name;
    int32_t SoundXform::*field;
};
constexpr TransformMember kTransformMembers[] = {
    {"ll", &SoundXform::leftToLeft},
    {"lr", &SoundXform::leftToRight},
    {"rr", &SoundXform::rightToRight},
    {"rl", &SoundXform::rightToLeft},
};

void answerTransform(NativeCallInfo* call, const SoundXform& xform) {
    CorePlayer* player = call->player;
    call->result.setNewObject(player);
    ScriptObject* object = call->result.objectValue();
    player->setClassByName(object, "Object", false);
    for (const TransformMember& member : kTransformMembers)
        object->setNumberMember(member.name, xform.*member.field);
}

void setTransformFrom(NativeCallInfo* call, SoundXform& xform) {
    CorePlayer* player = call->player;
    ScriptObject* source = call->argc == 1 ? player->atomToObject(call->argv[0]) : nullptr;
    if (source == nullptr)
        return;
    for (const TransformMember& member : kTransformMembers) {
        ScriptAtom value;
        if (player->getMemberByName(source, member.name, &value, 0, nullptr) == 1)
            xform.*member.field = player->atomToInt(value);
    }
}

// A sound character of the movie, or null.
SCharacter* soundCharacter(const SoundTarget& target) {
    if (target.movie == nullptr || target.record->soundId < 0)
        return nullptr;
    SCharacter* character = target.movie->findCharacter(uint16_t(target.record->soundId));
    return character != nullptr && character->kind() == SCharacter::kSound ? character : nullptr;
}

// Milliseconds of `samples` at 44100 Hz, rounded.
int64_t millisecondsOf(int64_t samples) {
    return int64_t(double(samples) * 1000.0 / double(kMixRate) + 0.5);
}

// The milliseconds of a sound character, or -1 when it has no sound.
int64_t characterDuration(SCharacter* character) {
    const SoundRecord* sound = CharacterSound::of(character);
    if (sound == nullptr)
        return -1;
    // Counts at 5512, 11025, 22050 and 44100 Hz become 44100 Hz counts.
    const int shift = soundformat::rateShift(uint32_t(sound->format));
    return millisecondsOf(int64_t(sound->sampleCount) << shift);
}

// A loaded file's length: its sound's when loaded whole, else (streamed)
// the time of its frames so far.
int64_t loadedDuration(const SoundTarget& target) {
    if (SCharacter* character = soundCharacter(target))
        return std::max<int64_t>(characterDuration(character), 0);
    return int64_t(target.loaded->soundFileDurationMs() + 0.5);
}

void soundDuration(NativeCallInfo* call, const SoundTarget& target) {
    if (SCharacter* character = soundCharacter(target)) {
        const int64_t milliseconds = characterDuration(character);
        if (milliseconds >= 0)
            call->result.setDouble(call->player, double(milliseconds));
    } else if (target.loaded != nullptr) {
        call->result.setDouble(call->player, double(loadedDuration(target)));
    }
}

void soundPosition(NativeCallInfo* call, ScriptObject* self, const SoundTarget& target) {
    // What the output thread counted becomes the object's counter.
    self->setSoundValue(target.record->position->load(std::memory_order_relaxed));
    const int64_t milliseconds = millisecondsOf(self->auxiliaryData()->soundValue());
    if (target.loaded != nullptr) {
        const int64_t length = loadedDuration(target);
        call->result.setDouble(call->player,
                               double(length != 0 ? std::min(milliseconds, length) : milliseconds));
    } else if (soundCharacter(target) != nullptr) {
        call->result.setDouble(call->player, double(milliseconds));
    }
}

void soundStop(NativeCallInfo* call, const SoundTarget& target) {
    CorePlayer* player = call->player;
    SoundMix* mix = player->globals()->soundMixIfMade();
    const std::string name = call->argc > 0 ? eightBitText(player, call->argv[0]) : std::string();
    const char* exportName = call->argc > 0 ? name.c_str() : nullptr;
    ScriptThread* timeline = target.loaded != nullptr ? target.loaded : target.clip;
    if (target.loaded != nullptr)
        target.loaded->stop();
    if (timeline != nullptr) {
        if (mix != nullptr)
            mix->stopChannelsStartedBy(timeline, exportName);
        if (exportName == nullptr)
            timeline->stopStreamSound();
        return;
    }
    if (mix == nullptr)
        return;
    if (exportName != nullptr)
        mix->stopChannelsStartedBy(player->rootPlayer(), exportName);
    else
        mix->stopAccessibleChannels(player, player->currentSecurityContext());
}

// "id3", "duration" and "position" on the prototype of the object, once.
void addSoundMembers(CorePlayer* player, ScriptObject* self) {
    ScriptMember* protoSlot = self->getProto();
    ScriptObject* proto = protoSlot != nullptr ? protoSlot->value.atom().objectValue() : nullptr;
    if (proto == nullptr || proto->findMemberByName("duration") != nullptr)
        return;
    player->defineNativeFunction(proto, "id3", &SoundNatives::dispatch, kSoundId3);
    proto->addPropertyNamed("duration", &SoundNatives::dispatch, kSoundDuration, kSoundDurationSetter, 0);
    proto->addPropertyNamed("position", &SoundNatives::dispatch, kSoundPosition, kSoundPositionSetter, 0);
}

void soundAttach(NativeCallInfo* call, ScriptObject* self, const SoundTarget& target) {
    if (!hasArguments(call, 1))
        return;
    const std::string name = eightBitText(call->player, call->argv[0]);
    ScriptPlayer* movie = target.clip != nullptr ? target.clip->scriptPlayer() : call->player->rootPlayer();
    if (SCharacter* character = movie != nullptr ? movie->findExportedCharacter(name.c_str()) : nullptr)
        target.record->soundId = character->id();
    addSoundMembers(call->player, self);
}

void soundStart(NativeCallInfo* call, ScriptObject* self, const SoundTarget& target, double offset,
                int32_t loops) {
    if (target.record->soundId < 0)
        return;
    ScriptPlayer* loaded = target.loaded;
    if (loaded != nullptr && loaded->isStreamedSoundFile()) {
        const int64_t frameTime = int64_t(loaded->soundFileFrameMs());
        if (frameTime == 0)
            return;
        // Clamped before the conversion: an offset may be any number.
        const int32_t last = std::max(loaded->soundFileFrames() - 1, 0);
        const double wanted = std::trunc(offset * 1000.0 / double(frameTime)) - 1;
        const int32_t frame = std::isnan(wanted) ? 0 : int32_t(std::clamp(wanted, 0.0, double(last)));
        const int64_t position = frame == 0 ? 0 : frameTime * (frame + 1) * kMixRate / 1000;
        target.record->position->store(position, std::memory_order_relaxed);
        self->setSoundValue(position);
        loaded->gotoFrame(frame);
        loaded->play(false);
        return;
    }
    ScriptThread* timeline = loaded != nullptr        ? loaded
                             : target.clip != nullptr ? target.clip
                                                      : call->player->rootPlayer();
    SCharacter* character = soundCharacter(target);
    if (timeline == nullptr || character == nullptr)
        return;
    SoundInfo info{};
    info.inPoint = offset > 0 ? uint32_t(std::min(offset * double(kMixRate), 4294967295.0)) : 0;
    info.loopCount = uint16_t(std::clamp(loops, 0, 0xFFFF));
    timeline->startEventSound(character, info, self, target.record->position);
}

void soundLoad(NativeCallInfo* call, ScriptObject* self, LegacySoundRecord* record) {
    if (!hasArguments(call, 1))
        return;
    CorePlayer* player = call->player;
    const std::string url = eightBitText(player, call->argv[0]);
    record->soundId = LegacySoundRecord::kLoadingSoundId;
    const bool streaming = call->argc == 2 && call->argv[1].isBoolean() && call->argv[1].booleanValue();
    const uint32_t flags = kSoundFileLoadFlags | (streaming ? kStreamingSoundLoadFlag : 0);
    record->dropLoadedMovie(player);
    record->loadId = player->soundState().nextSoundLoadNumber();
    addSoundMembers(player, self);
    SecurityContext* context = player->currentSecurityContext();
    if (player->checkUrlScheme(url.c_str(), context, CorePlayer::kRequestStream, false) !=
        CorePlayer::kUrlCheckAllowed) {
        ScriptAtom refused;
        refused.setBool(false);
        callScript(player, self, nullptr, player->cStringToStringAtom("onLoad", player->getContentVersion()),
                   &refused, 1);
        return;
    }
    if (record->checkPolicyFile)
        loadSoundFileAfterPolicyCheck(player, url.c_str(), self, flags, context);
    else
        loadSoundFile(player, url.c_str(), self, flags, context);
}

void byteCount(NativeCallInfo* call, const SoundTarget& target, bool total) {
    const ScriptPlayer* movie = target.loaded;
    if (movie == nullptr)
        return;
    const int64_t expected = movie->expectedTotal();
    if (total) {
        if (expected > 0)
            call->result.setDouble(call->player, double(expected));
        return;
    }
    int64_t loaded = std::max<int64_t>(movie->loadedLength(), movie->totalReceived());
    if (movie->isLoadCompleted() || (expected > 0 && loaded > expected))
        loaded = std::max<int64_t>(expected, 0);
    call->result.setDouble(call->player, double(loaded));
}

void soundConstruct(NativeCallInfo* call) {
    ScriptObject* self = call->thisAtom.objectValue();
    if (self == nullptr)
        return;
    const ScriptAtom target = call->argument(0);
    // Read first: the conversion may run script.
    const std::string path = call->argc > 0 && !target.isUndefined() && !target.isNull()
                                 ? eightBitText(call->player, target)
                                 : std::string();
    // Constructed again: the record it had goes, with its loaded file.
    LegacySoundRecord* previous = legacySoundRecordOf(self);
    auto* record = new LegacySoundRecord();
    record->targetPath = path;
    adoptNativeRecord(call, kNativeKindSound, record, &deleteLegacySoundRecord);
    if (previous != nullptr) {
        previous->dropLoadedMovie(call->player);
        delete previous;
    }
}

// Indices 3 to 6 change what the target plays: content that may not reach
// the target's context only has the debugger told.
bool writeRefused(NativeCallInfo* call, intptr_t method, const SoundTarget& target) {
    if (method < kSoundSetPan || method > kSoundStop || target.context == nullptr)
        return false;
    SecurityContext* current = call->player->currentSecurityContext();
    if (current == nullptr || current->canAccessContent(target.context))
        return false;
    call->player->notifyDebuggerSecurityError(target.context->getUrl(), current->getUrl(), 0);
    return true;
}

}  // namespace

namespace SoundNatives {

void dispatch(NativeCallInfo* call) {
    const intptr_t method = call->methodIndex;
    if (method == kSoundConstructor) {
        if (call->construct)
            soundConstruct(call);
        return;
    }
    ScriptObject* self = nativeThis(call, kNativeKindSound);
    LegacySoundRecord* record = legacySoundRecordOf(self);
    if (record == nullptr)
        return;
    CorePlayer* player = call->player;
    const double first = call->argc > 0 ? player->atomToNumber(call->argv[0], 0) : 0;
    const int32_t loops = call->argc > 1 ? player->atomToInt(call->argv[1]) : 0;
    SoundTarget target;
    if (!chooseTarget(call, record, &target) || writeRefused(call, method, target))
        return;
    SoundXform xform = readTransform(player, target);
    switch (method) {
        case kSoundPan:
            call->result.setInt(player, panOf(xform));
            break;
        case kSoundTransform:
            answerTransform(call, xform);
            break;
        case kSoundVolume:
            call->result.setInt(player, xform.volume);
            break;
        case kSoundSetPan:
            setPan(xform, player->atomToInt(call->argument(0)));
            writeTransform(player, target, xform);
            break;
        case kSoundSetTransform:
            setTransformFrom(call, xform);
            writeTransform(player, target, xform);
            break;
        case kSoundSetVolume:
            xform.volume = player->atomToInt(call->argument(0));
            writeTransform(player, target, xform);
            break;
        case kSoundStop:
            soundStop(call, target);
            break;
        case kSoundAttach:
            soundAttach(call, self, target);
            break;
        case kSoundStart:
            soundStart(call, self, target, first, loops);
            break;
        case kSoundDuration:
            soundDuration(call, target);
            break;
        case kSoundPosition:
            soundPosition(call, self, target);
            break;
        case kSoundLoad:
            soundLoad(call, self, record);
            break;
        case kSoundBytesLoaded:
        case kSoundBytesTotal:
            byteCount(call, target, method == kSoundBytesTotal);
            break;
        case kSoundInaccessible: {
            SoundMix* mix = player->globals()->soundMixIfMade();
            call->result.setBool(mix != nullptr &&
                                 mix->hasInaccessibleChannel(player->currentSecurityContext()));
            break;
        }
        case kSoundGetCheckPolicyFile:
            call->result.setBool(record->checkPolicyFile);
            break;
        case kSoundSetCheckPolicyFile:
            record->checkPolicyFile = player->atomToBool(call->argument(0));
            break;
        case kSoundId3:
            answerId3(call, target.record, soundCharacter(target));
            break;
        default:
            break;
    }
}

}  // namespace SoundNatives
