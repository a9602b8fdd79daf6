// The compiled bodies of SoundManager: the effect table and the music made
// from the content's sound classes, at most eight effect channels at once
// (the oldest stopped first), and the music started once, looping.
#include "CoreLibraryConstants.h"
#include "GameGlue.h"
#include "game/GameBodySupport.h"
#include "player/script/PlayerToplevel.h"
#include "vm/core/Toplevel.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/objects/ClassClosure.h"

namespace Game::GameAbc::Compiled {

namespace {

using namespace Game::bodies;
namespace SoundNames = Abc::SoundManager::Instance::Name;

constexpr int32_t kMaxSoundChannels = 8;
constexpr int32_t kMusicLoops = 999;

// new SoundTransform(volume, 0)
TaggedValue soundTransform(CompiledFrame& frame, double volume) {
    const TaggedValue cls = static_cast<PlayerScript::PlayerToplevel*>(frame.toplevel())
                                ->getDefinitionByName(frame.text("zarvo.media.SoundTransform"));
    return frame.construct(cls, volume, 0.0);
}

TaggedValue completionHandler(CompiledFrame& frame, ScriptInstance* self) {
    return frame.getProperty(SoundNames::OnSFXComplete, self);
}

}  // namespace

TaggedValue SoundManager::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    sounds::MAX_SOUND_CHANNELS.set(self, kMaxSoundChannels);
    frame.constructSuper(self);
    if (!sounds::_allowInstance.get(classOf(frame, Abc::SoundManager::kName))) {
        Nerith::ClassClosure* errorClass =
            frame.toplevel()->builtinClass(Nerith::CoreLibraryAbc::Error::kClassId);
        frame.throwValue(
            frame.construct(errorClass->toValue(),
                            frame.text("Error: Use SoundManager.getInstance() instead of the new keyword.")));
    }
    frame.callMethod<TaggedValue(ScriptInstance*)>(SoundNames::initSounds, self);
    return kUndefinedValue;
}

ScriptInstance* SoundManager::static_getInstance(ScriptInstance* cls, MethodEnv* env) {
    CompiledFrame frame(env);
    if (sounds::_instance.get(cls) == nullptr) {
        sounds::_allowInstance.set(cls, true);
        sounds::_instance.set(cls, construct(frame, Abc::SoundManager::kName));
        sounds::_allowInstance.set(cls, false);
    }
    return sounds::_instance.get(cls);
}

TaggedValue SoundManager::initSounds(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    sounds::allowSounds.set(self, true);
    sounds::allowSFX.set(self, true);
    sounds::mSoundChannels.set(self, newArray(frame));
    ScriptInstance* table = newObject(frame);
    sounds::sound.set(self, frame.value(table));
    put(frame, frame.value(table), "move1", frame.value(construct(frame, Abc::snd_move1::kName)));
    put(frame, frame.value(table), "move2", frame.value(construct(frame, Abc::snd_move2::kName)));
    put(frame, frame.value(table), "stack", frame.value(construct(frame, Abc::snd_stack::kName)));
    sounds::music.set(self, construct(frame, Abc::musicingame::kName));
    return kUndefinedValue;
}

TaggedValue SoundManager::playMove(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.callMethod<TaggedValue(ScriptInstance*, String*, double)>(SoundNames::playSFX, self,
                                                                    frame.text("move1"), 0.2);
    return kUndefinedValue;
}

TaggedValue SoundManager::playSFX(ScriptInstance* self, String* name, double volume, MethodEnv* env) {
    CompiledFrame frame(env);
    if (!sounds::allowSFX.get(self))
        return kUndefinedValue;
    const TaggedValue table = sounds::sound.get(self);
    const TaggedValue effect =
        Nerith::isNullOrUndefined(table) ? kNullObjectValue : getKey(frame, table, frame.value(name));
    const TaggedValue sound =
        Nerith::aotAsType(frame.rec(), effect, frame.getDefinition(Abc::Referenced::Sound));
    if (Nerith::isNullOrUndefined(table))
        return kUndefinedValue;
    Nerith::ArrayObject* channels = arrayOf(sounds::mSoundChannels.get(self));
    if (channels == nullptr)
        Nerith::aotThrowNullReference(env);
    if (int32_t(lengthOf(channels)) >= sounds::MAX_SOUND_CHANNELS.get(self)) {
        const TaggedValue oldest = callPublic(frame, frame.value(sounds::mSoundChannels.get(self)), "shift");
        callPublic(frame, oldest, "stop");
    }
    const TaggedValue channel =
        callPublic(frame, sound, "play", frame.value(0.0), frame.value(1), soundTransform(frame, volume));
    push(channels, channel);
    callPublic(frame, channel, "addEventListener", frame.value(frame.text("soundComplete")),
               completionHandler(frame, self));
    return kUndefinedValue;
}

// A channel leaves the list only when it is in it: splice at -1 would drop
// the newest.
TaggedValue SoundManager::OnSFXComplete(ScriptInstance* self, ScriptInstance* event, MethodEnv* env) {
    CompiledFrame frame(env);
    if (event == nullptr)
        Nerith::aotThrowNullReference(env);
    const TaggedValue channel = get(frame, frame.value(event), "currentTarget");
    callPublic(frame, channel, "removeEventListener", frame.value(frame.text("soundComplete")),
               completionHandler(frame, self));
    Nerith::ArrayObject* channels = arrayOf(sounds::mSoundChannels.get(self));
    if (channels == nullptr)
        Nerith::aotThrowNullReference(env);
    for (uint32_t i = 0; i < lengthOf(channels); i++) {
        if (Nerith::aotStrictEquals(at(channels, i), channel)) {
            removeAt(frame, channels, i);
            break;
        }
    }
    return kUndefinedValue;
}

TaggedValue SoundManager::playMusic(ScriptInstance* self, double volume, MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue transform = soundTransform(frame, volume);
    if (!sounds::allowSounds.get(self))
        put(frame, transform, "volume", frame.value(0.0));
    if (ScriptInstance* playing = sounds::mMusicChannel.get(self)) {
        put(frame, frame.value(playing), "soundTransform", transform);
        return kUndefinedValue;
    }
    const TaggedValue channel = callPublic(frame, frame.value(sounds::music.get(self)), "play",
                                           frame.value(0.0), frame.value(kMusicLoops), transform);
    sounds::mMusicChannel.set(self, Nerith::scriptObjectOf(objectSlotValue(channel)));
    return kUndefinedValue;
}

TaggedValue SoundManager::mute(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    ScriptInstance* manager = soundManager(frame);
    sounds::allowSounds.set(manager, false);
    frame.callMethod<TaggedValue(ScriptInstance*, double)>(SoundNames::playMusic, soundManager(frame), 0.25);
    return kUndefinedValue;
}

TaggedValue SoundManager::unmute(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    sounds::allowSounds.set(soundManager(frame), true);
    frame.callMethod<TaggedValue(ScriptInstance*, double)>(SoundNames::playMusic, self, 0.25);
    return kUndefinedValue;
}

TaggedValue SoundManager::muteSFX(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    sounds::allowSFX.set(soundManager(frame), false);
    return kUndefinedValue;
}

TaggedValue SoundManager::unmuteSFX(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    sounds::allowSFX.set(soundManager(frame), true);
    return kUndefinedValue;
}

}  // namespace Game::GameAbc::Compiled
