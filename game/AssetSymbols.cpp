// The compiled bodies of the asset classes: each constructor only runs its
// base constructor, each class initializer does nothing, and each script
// defines its classes over their base chains.
#include "GameConstants.h"
#include "GameGlue.h"
#include "game/GameClassDefinition.h"
#include "player/script/ClassBodies.h"

namespace Game::GameAbc::Compiled {

namespace {

using classdefs::kMovieClipChain;
using classdefs::kSoundChain;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;
using PlayerScript::classbodies::defineOneClassByNames;
namespace Abc = Game::GameAbc;

}  // namespace

// public function C() { super(); } and an empty static initializer.
#define GAME_ASSET_CLASS(Class)                                            \
    TaggedValue Class::constructor(ScriptInstance* self, MethodEnv* env) { \
        return PlayerScript::classbodies::constructBase(self, env);        \
    }                                                                      \
    GAME_EMPTY_CLASS_INITIALIZER(Class)

GAME_ASSET_CLASS(mc2)
GAME_ASSET_CLASS(mc4)
GAME_ASSET_CLASS(mc8)
GAME_ASSET_CLASS(mc16)
GAME_ASSET_CLASS(mc32)
GAME_ASSET_CLASS(mc64)
GAME_ASSET_CLASS(mc128)
GAME_ASSET_CLASS(mc256)
GAME_ASSET_CLASS(mc512)
GAME_ASSET_CLASS(mc1024)
GAME_ASSET_CLASS(mc2048)
GAME_ASSET_CLASS(mcOther)
GAME_ASSET_CLASS(mcGrid)
GAME_ASSET_CLASS(window_info)
GAME_ASSET_CLASS(window_win)
GAME_ASSET_CLASS(window_lose)
GAME_ASSET_CLASS(window_preloader)
GAME_ASSET_CLASS(snd_move1)
GAME_ASSET_CLASS(snd_move2)
GAME_ASSET_CLASS(snd_stack)
GAME_ASSET_CLASS(musicingame)

#undef GAME_ASSET_CLASS

TaggedValue Script_TileArt::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    namespace Name = Abc::Script_TileArt::Global::Name;
    const std::pair<uint32_t, uint32_t> classes[] = {
        {Abc::mc2::kClassId, Name::mc2},       {Abc::mc4::kClassId, Name::mc4},
        {Abc::mc8::kClassId, Name::mc8},       {Abc::mc16::kClassId, Name::mc16},
        {Abc::mc32::kClassId, Name::mc32},     {Abc::mc64::kClassId, Name::mc64},
        {Abc::mc128::kClassId, Name::mc128},   {Abc::mc256::kClassId, Name::mc256},
        {Abc::mc512::kClassId, Name::mc512},   {Abc::mc1024::kClassId, Name::mc1024},
        {Abc::mc2048::kClassId, Name::mc2048}, {Abc::mcOther::kClassId, Name::mcOther}};
    for (const auto& [classId, name] : classes)
        defineOneClassByNames(global, classId, name, kMovieClipChain, env);
    return Nerith::kUndefinedValue;
}

TaggedValue Script_Windows::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    namespace Name = Abc::Script_Windows::Global::Name;
    const std::pair<uint32_t, uint32_t> classes[] = {
        {Abc::mcGrid::kClassId, Name::mcGrid},
        {Abc::window_info::kClassId, Name::window_info},
        {Abc::window_win::kClassId, Name::window_win},
        {Abc::window_lose::kClassId, Name::window_lose},
        {Abc::window_preloader::kClassId, Name::window_preloader}};
    for (const auto& [classId, name] : classes)
        defineOneClassByNames(global, classId, name, kMovieClipChain, env);
    return Nerith::kUndefinedValue;
}

TaggedValue Script_Sounds::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    namespace Name = Abc::Script_Sounds::Global::Name;
    const std::pair<uint32_t, uint32_t> classes[] = {{Abc::snd_move1::kClassId, Name::snd_move1},
                                                     {Abc::snd_move2::kClassId, Name::snd_move2},
                                                     {Abc::snd_stack::kClassId, Name::snd_stack},
                                                     {Abc::musicingame::kClassId, Name::musicingame}};
    for (const auto& [classId, name] : classes)
        defineOneClassByNames(global, classId, name, kSoundChain, env);
    return Nerith::kUndefinedValue;
}

}  // namespace Game::GameAbc::Compiled
