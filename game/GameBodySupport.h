// What the compiled bodies of the game share: the typed slot fields of its
// classes, the singletons they reach by class (`GameManager.getInstance()`
// and the others), and the few definitions of other blocks they call by
// name. The dynamic-object helpers (properties by name, arrays, callbacks)
// are the tweening library's, which every compiled block of the content
// uses alike.
#pragma once

#include <cstdint>

#include "GameConstants.h"
#include "display/MovieClipObject.h"
#include "game/tween/TweenBodySupport.h"
#include "vm/exec/CompiledBody.h"

namespace Game::bodies {

namespace Abc = Game::GameAbc;
using namespace Tweening::bodies;
using Nerith::CompiledFrame;
using Nerith::kNullObjectValue;
using Nerith::kUndefinedValue;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::String;
using Nerith::TaggedValue;

#define GAME_SLOT(Type, Class, Area, field) \
    inline constexpr auto field =           \
        Nerith::slotField<Type>(Abc::Class::Area::kAnchor, Abc::Class::Area::Offset::field)

namespace grid {
GAME_SLOT(ScriptInstance*, Grid, Instance, cells);
}  // namespace grid

namespace manager {
GAME_SLOT(ScriptInstance*, GameManager, Instance, so);
GAME_SLOT(ScriptInstance*, GameManager, Instance, grid);
GAME_SLOT(int32_t, GameManager, Instance, score);
GAME_SLOT(int32_t, GameManager, Instance, maxscore);
GAME_SLOT(int32_t, GameManager, Instance, numMoves);
GAME_SLOT(bool, GameManager, Instance, isPause);
GAME_SLOT(int32_t, GameManager, Instance, grade);
GAME_SLOT(ScriptInstance*, GameManager, Static, _instance);
}  // namespace manager

namespace screens {
GAME_SLOT(ScriptInstance*, ScreenManager, Instance, cells);
}  // namespace screens

namespace sounds {
GAME_SLOT(int32_t, SoundManager, Instance, MAX_SOUND_CHANNELS);
GAME_SLOT(bool, SoundManager, Instance, allowSounds);
GAME_SLOT(bool, SoundManager, Instance, allowSFX);
GAME_SLOT(TaggedValue, SoundManager, Instance, sound);
GAME_SLOT(ScriptInstance*, SoundManager, Instance, music);
GAME_SLOT(ScriptInstance*, SoundManager, Instance, mSoundChannels);
GAME_SLOT(ScriptInstance*, SoundManager, Instance, mMusicChannel);
GAME_SLOT(ScriptInstance*, SoundManager, Static, _instance);
GAME_SLOT(bool, SoundManager, Static, _allowInstance);
}  // namespace sounds

// A tile is a MovieClip: its fields follow the engine object, whose class
// names no slot offset of its own.
template <class T>
constexpr Nerith::SlotField<T> clipSlot(Abc::SlotAnchor anchor, uint32_t offset) {
    if (anchor != Abc::SlotAnchor::AfterNativeInstance)
        throw "clipSlot: a MovieClip subclass's fields follow the engine object";
    return Nerith::SlotField<T>(Nerith::compiledbody::alignSlotArea(sizeof(PlayerScript::MovieClipObject)) +
                                offset);
}
#define GAME_CLIP_SLOT(Type, Class, field) \
    inline constexpr auto field =          \
        clipSlot<Type>(Abc::Class::Instance::kAnchor, Abc::Class::Instance::Offset::field)

#undef GAME_SLOT

namespace cell {
GAME_CLIP_SLOT(int32_t, Cell, posX);
GAME_CLIP_SLOT(int32_t, Cell, posY);
GAME_CLIP_SLOT(TaggedValue, Cell, isMoving);
GAME_CLIP_SLOT(bool, Cell, isStacked);
GAME_CLIP_SLOT(ScriptInstance*, Cell, mc);
GAME_CLIP_SLOT(int32_t, Cell, value);
GAME_CLIP_SLOT(ScriptInstance*, Cell, positions);
GAME_CLIP_SLOT(ScriptInstance*, Cell, positionsY);
GAME_CLIP_SLOT(ScriptInstance*, Cell, clips);
GAME_CLIP_SLOT(ScriptInstance*, Cell, numbers);
}  // namespace cell

#undef GAME_CLIP_SLOT

// ---- The singletons, as `C.getInstance()` ----
ScriptInstance* gameManager(CompiledFrame& frame);
ScriptInstance* screenManager(CompiledFrame& frame);
ScriptInstance* soundManager(CompiledFrame& frame);

// ---- Definitions of other blocks, by qualified name ----
// zarvo.utils.setTimeout(closure, delay, rest...).
void setTimeout(CompiledFrame& frame, TaggedValue closure, double delay, TaggedValue first,
                TaggedValue second);
// com.tweening.FullTween.to(target, duration, vars).
void tweenTo(CompiledFrame& frame, ScriptInstance* target, double duration, ScriptInstance* vars);
// Math.random().
double random(CompiledFrame& frame);

// object.name(args...) for a public method of a player class.
TaggedValue callPublic(CompiledFrame& frame, TaggedValue object, const char* name,
                       std::initializer_list<TaggedValue> args = {});
// A new instance of one of this block's classes, without arguments.
ScriptInstance* construct(CompiledFrame& frame, uint32_t className);

}  // namespace Game::bodies
