// The script initializers of the game's own classes, each defining its one
// class over its base chain, and their class initializers, which have no
// static constant to store (a static variable starts at its type's zero,
// which is its declared value).
#include "GameConstants.h"
#include "GameGlue.h"
#include "game/GameClassDefinition.h"

namespace Game::GameAbc::Compiled {

namespace {

using classdefs::defineGameClass;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;
namespace Abc = Game::GameAbc;

TaggedValue defineOne(ScriptInstance* global, uint32_t classId, uint32_t name, classdefs::BaseChain chain,
                      MethodEnv* env) {
    defineGameClass(global, classId, name, chain, env);
    return Nerith::kUndefinedValue;
}

}  // namespace

TaggedValue Script_Grid::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return defineOne(global, Abc::Grid::kClassId, Abc::Script_Grid::Global::Name::Grid,
                     classdefs::kObjectChain, env);
}

TaggedValue Script_Cell::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return defineOne(global, Abc::Cell::kClassId, Abc::Script_Cell::Global::Name::Cell,
                     classdefs::kMovieClipChain, env);
}

TaggedValue Script_GameManager::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return defineOne(global, Abc::GameManager::kClassId, Abc::Script_GameManager::Global::Name::GameManager,
                     classdefs::kObjectChain, env);
}

TaggedValue Script_ScreenManager::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return defineOne(global, Abc::ScreenManager::kClassId,
                     Abc::Script_ScreenManager::Global::Name::ScreenManager, classdefs::kObjectChain, env);
}

TaggedValue Script_SoundManager::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return defineOne(global, Abc::SoundManager::kClassId,
                     Abc::Script_SoundManager::Global::Name::SoundManager, classdefs::kObjectChain, env);
}

TaggedValue Script_AdManager::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return defineOne(global, Abc::AdManager::kClassId, Abc::Script_AdManager::Global::Name::AdManager,
                     classdefs::kObjectChain, env);
}

TaggedValue Script_Controller::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return defineOne(global, Abc::Controller::kClassId, Abc::Script_Controller::Global::Name::Controller,
                     classdefs::kObjectChain, env);
}

TaggedValue Script_Main::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return defineOne(global, Abc::Main::kClassId, Abc::Script_Main::Global::Name::Main,
                     classdefs::kSpriteChain, env);
}

TaggedValue Script_Preloader::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return defineOne(global, Abc::Preloader::kClassId, Abc::Script_Preloader::Global::Name::Preloader,
                     classdefs::kMovieClipChain, env);
}

GAME_EMPTY_CLASS_INITIALIZER(Grid)
GAME_EMPTY_CLASS_INITIALIZER(Cell)
GAME_EMPTY_CLASS_INITIALIZER(GameManager)
GAME_EMPTY_CLASS_INITIALIZER(ScreenManager)
GAME_EMPTY_CLASS_INITIALIZER(SoundManager)
GAME_EMPTY_CLASS_INITIALIZER(Controller)
GAME_EMPTY_CLASS_INITIALIZER(Main)
GAME_EMPTY_CLASS_INITIALIZER(Preloader)

}  // namespace Game::GameAbc::Compiled
