// How the game's script initializers define their classes: `class C extends
// B` with the base chain found by qualified name from the player class
// library (the game's block names only the classes it uses, not every class
// between Object and a base), pushed above the script's global object as the
// class's scope, and the class bound under its name in the global object.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "player/script/ClassBodies.h"
#include "vm/values/TaggedValue.h"

namespace Nerith {
class MethodEnv;
class ScriptInstance;
}  // namespace Nerith

namespace Game::classdefs {

using BaseChain = std::initializer_list<const char*>;

// Below Object, down to the base itself.
inline constexpr BaseChain kObjectChain = {};
inline constexpr BaseChain kSpriteChain = {"zarvo.events.EventDispatcher", "zarvo.display.DisplayObject",
                                           "zarvo.display.InteractiveObject",
                                           "zarvo.display.DisplayObjectContainer", "zarvo.display.Sprite"};
inline constexpr BaseChain kMovieClipChain = {
    "zarvo.events.EventDispatcher",         "zarvo.display.DisplayObject", "zarvo.display.InteractiveObject",
    "zarvo.display.DisplayObjectContainer", "zarvo.display.Sprite",        "zarvo.display.MovieClip"};
inline constexpr BaseChain kSoundChain = {"zarvo.events.EventDispatcher", "zarvo.media.Sound"};

// Defines the class `classId` over `chain` and binds it as `bindName` (a
// multiname index of the game's block) in `global`.
void defineGameClass(Nerith::ScriptInstance* global, uint32_t classId, uint32_t bindName, BaseChain chain,
                     Nerith::MethodEnv* env);

}  // namespace Game::classdefs

// static initializer {}: the compiled class initializer of a class with no
// static constant to store (a static variable starts at its type's zero).
#define GAME_EMPTY_CLASS_INITIALIZER(Class)                                                        \
    Nerith::TaggedValue Class::classInitializer(Nerith::ScriptInstance*, Nerith::MethodEnv* env) { \
        return PlayerScript::classbodies::initializeNothing(env);                                  \
    }
