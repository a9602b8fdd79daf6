// What the compiled bodies of the game share: the typed slot fields of its
// classes, the singletons they reach by class (`GameManager.getInstance()`
// and the others), and the few definitions of other blocks they call by
// name. The dynamic-object helpers (properties and calls by name, arrays,
// callbacks, listeners, timers) are those every compiled block of the
// content shares (game/support/ScriptBodySupport.h).
#pragma once

#include <cstdint>

#include "GameConstants.h"
#include "display/MovieClipObject.h"
#include "display/SpriteObject.h"
#include "game/support/ScriptBodySupport.h"

namespace Game::bodies {

namespace Abc = Game::GameAbc;
using namespace scriptbodies;

namespace grid {
SCRIPT_SLOT(ScriptInstance*, Grid, Instance, cells);
}  // namespace grid

namespace manager {
SCRIPT_SLOT(ScriptInstance*, GameManager, Instance, so);
SCRIPT_SLOT(ScriptInstance*, GameManager, Instance, grid);
SCRIPT_SLOT(int32_t, GameManager, Instance, score);
SCRIPT_SLOT(int32_t, GameManager, Instance, maxscore);
SCRIPT_SLOT(int32_t, GameManager, Instance, numMoves);
SCRIPT_SLOT(bool, GameManager, Instance, isPause);
SCRIPT_SLOT(int32_t, GameManager, Instance, grade);
SCRIPT_SLOT(ScriptInstance*, GameManager, Static, _instance);
}  // namespace manager

namespace screens {
SCRIPT_SLOT(ScriptInstance*, ScreenManager, Instance, main);
SCRIPT_SLOT(ScriptInstance*, ScreenManager, Instance, grid);
SCRIPT_SLOT(ScriptInstance*, ScreenManager, Instance, cells);
SCRIPT_SLOT(ScriptInstance*, ScreenManager, Instance, info);
SCRIPT_SLOT(ScriptInstance*, ScreenManager, Instance, win);
SCRIPT_SLOT(ScriptInstance*, ScreenManager, Instance, lose);
SCRIPT_SLOT(ScriptInstance*, ScreenManager, Static, _instance);
}  // namespace screens

namespace controller {
SCRIPT_SLOT(ScriptInstance*, Controller, Instance, main);
SCRIPT_SLOT(TaggedValue, Controller, Instance, up_pressed);
SCRIPT_SLOT(TaggedValue, Controller, Instance, left_pressed);
SCRIPT_SLOT(TaggedValue, Controller, Instance, right_pressed);
SCRIPT_SLOT(TaggedValue, Controller, Instance, down_pressed);
SCRIPT_SLOT(ScriptInstance*, Controller, Static, _instance);
}  // namespace controller

namespace ads {
SCRIPT_SLOT(bool, AdManager, Static, isAdnetInit);
SCRIPT_SLOT(bool, AdManager, Static, isPromoboardInit);
SCRIPT_SLOT(bool, AdManager, Static, isAdnetBottom);
SCRIPT_SLOT(ScriptInstance*, AdManager, Static, failCallback);
SCRIPT_SLOT(String*, AdManager, Static, ios_adnet_id);
SCRIPT_SLOT(String*, AdManager, Static, ios_promoboard_id);
SCRIPT_SLOT(String*, AdManager, Static, ios_promoboard_signature);
SCRIPT_SLOT(String*, AdManager, Static, ios_rateprompt_id);
SCRIPT_SLOT(String*, AdManager, Static, android_adnet_id);
SCRIPT_SLOT(String*, AdManager, Static, android_package_id);
}  // namespace ads

namespace preloader {
SCRIPT_SLOT(bool, Preloader, Static, is_cn);
}  // namespace preloader

namespace mainscreen {
SCRIPT_SLOT(ScriptInstance*, Main, Static, _instance);
}  // namespace mainscreen

namespace sounds {
SCRIPT_SLOT(int32_t, SoundManager, Instance, MAX_SOUND_CHANNELS);
SCRIPT_SLOT(bool, SoundManager, Instance, allowSounds);
SCRIPT_SLOT(bool, SoundManager, Instance, allowSFX);
SCRIPT_SLOT(TaggedValue, SoundManager, Instance, sound);
SCRIPT_SLOT(ScriptInstance*, SoundManager, Instance, music);
SCRIPT_SLOT(ScriptInstance*, SoundManager, Instance, mSoundChannels);
SCRIPT_SLOT(ScriptInstance*, SoundManager, Instance, mMusicChannel);
SCRIPT_SLOT(ScriptInstance*, SoundManager, Static, _instance);
SCRIPT_SLOT(bool, SoundManager, Static, _allowInstance);
}  // namespace sounds

// A tile is a MovieClip and the main object a Sprite: their fields follow
// the engine object.
#define GAME_CLIP_SLOT(Type, Class, field)                                                \
    inline constexpr auto field = Nerith::slotField<Type, PlayerScript::MovieClipObject>( \
        Abc::Class::Instance::kAnchor, Abc::Class::Instance::Offset::field)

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

namespace mainscreen {
inline constexpr auto ldr = Nerith::slotField<ScriptInstance*, PlayerScript::SpriteObject>(
    Abc::Main::Instance::kAnchor, Abc::Main::Instance::Offset::ldr);
inline constexpr auto isTweening = Nerith::slotField<bool, PlayerScript::SpriteObject>(
    Abc::Main::Instance::kAnchor, Abc::Main::Instance::Offset::isTweening);
inline constexpr auto isFirstClick = Nerith::slotField<bool, PlayerScript::SpriteObject>(
    Abc::Main::Instance::kAnchor, Abc::Main::Instance::Offset::isFirstClick);
}  // namespace mainscreen

#undef GAME_CLIP_SLOT

// ---- The singletons, as `C.getInstance()` ----
ScriptInstance* gameManager(CompiledFrame& frame);
ScriptInstance* screenManager(CompiledFrame& frame);
ScriptInstance* soundManager(CompiledFrame& frame);
ScriptInstance* mainObject(CompiledFrame& frame);
ScriptInstance* controllerObject(CompiledFrame& frame);
// Preloader.is_cn: the texts in Chinese.
bool isChinese(CompiledFrame& frame);

// ---- Definitions of other blocks, by qualified name ----
// com.tweening.FullTween.to(target, duration, vars).
void tweenTo(CompiledFrame& frame, ScriptInstance* target, double duration, ScriptInstance* vars);

// grid.getCellAt(x, y): the tile on a square, or null.
ScriptInstance* tileAt(CompiledFrame& frame, ScriptInstance* grid, int32_t x, int32_t y);
// tile.getValue(): the number a tile shows.
int32_t tileValue(CompiledFrame& frame, ScriptInstance* tile);

// ---- Display objects ----
// object.text = text
void setText(CompiledFrame& frame, TaggedValue field, String* text);
// The main object's stage.
TaggedValue mainStage(CompiledFrame& frame);
// stage.focus = stage, for the keys of a game.
void focusStage(CompiledFrame& frame);

}  // namespace Game::bodies
