// The script initializers of the game's own classes, each defining its one
// class over its base chain, and their class initializers, which have no
// static constant to store (a static variable starts at its type's zero,
// which is its declared value).
#include "GameConstants.h"
#include "GameGlue.h"
#include "game/GameClassDefinition.h"

namespace Game::GameAbc::Compiled {

namespace {

using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;
using PlayerScript::classbodies::defineOneClassByNames;
namespace Abc = Game::GameAbc;

}  // namespace

// The script of the game's class `Class`, which defines it over its base
// chain (GameClassDefinition.h).
#define GAME_CLASS_SCRIPT(Class, chain)                                                                      \
    TaggedValue Script_##Class::scriptInitializer(ScriptInstance* global, MethodEnv* env) {                  \
        return defineOneClassByNames(global, Abc::Class::kClassId, Abc::Script_##Class::Global::Name::Class, \
                                     classdefs::chain, env);                                                 \
    }

GAME_CLASS_SCRIPT(Grid, kObjectChain)
GAME_CLASS_SCRIPT(Cell, kMovieClipChain)
GAME_CLASS_SCRIPT(GameManager, kObjectChain)
GAME_CLASS_SCRIPT(ScreenManager, kObjectChain)
GAME_CLASS_SCRIPT(SoundManager, kObjectChain)
GAME_CLASS_SCRIPT(AdManager, kObjectChain)
GAME_CLASS_SCRIPT(Controller, kObjectChain)
GAME_CLASS_SCRIPT(Main, kSpriteChain)
GAME_CLASS_SCRIPT(Preloader, kMovieClipChain)

#undef GAME_CLASS_SCRIPT

GAME_EMPTY_CLASS_INITIALIZER(Grid)
GAME_EMPTY_CLASS_INITIALIZER(Cell)
GAME_EMPTY_CLASS_INITIALIZER(GameManager)
GAME_EMPTY_CLASS_INITIALIZER(ScreenManager)
GAME_EMPTY_CLASS_INITIALIZER(SoundManager)
GAME_EMPTY_CLASS_INITIALIZER(Controller)
GAME_EMPTY_CLASS_INITIALIZER(Main)
GAME_EMPTY_CLASS_INITIALIZER(Preloader)

}  // namespace Game::GameAbc::Compiled
