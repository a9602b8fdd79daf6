// The base chains the game's classes are defined over: the game's block
// names only the classes it uses, not every class between Object and a base,
// so its script initializers find the chain by qualified name
// (PlayerScript::classbodies::defineOneClassByNames).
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
inline constexpr BaseChain kSpriteChain = PlayerScript::classbodies::kSpriteChainNames;
inline constexpr BaseChain kMovieClipChain = PlayerScript::classbodies::kMovieClipChainNames;
inline constexpr BaseChain kSoundChain = {"zarvo.events.EventDispatcher", "zarvo.media.Sound"};

}  // namespace Game::classdefs

// static initializer {}: the compiled class initializer of a class with no
// static constant to store (a static variable starts at its type's zero).
#define GAME_EMPTY_CLASS_INITIALIZER(Class)                                                        \
    Nerith::TaggedValue Class::classInitializer(Nerith::ScriptInstance*, Nerith::MethodEnv* env) { \
        return PlayerScript::classbodies::initializeNothing(env);                                  \
    }
