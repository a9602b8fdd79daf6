// The compiled bodies of the game-service records, its scope constants and
// its tables of status levels and function names.
#include <cmath>
#include <cstdint>

#include "GameServiceLibraryConstants.h"
#include "GameServiceLibraryGlue.h"
#include "game/extensions/support/ExtensionScripts.h"
#include "player/script/events/ClassDefinition.h"
#include "vm/exec/CompiledBody.h"
#include "vm/objects/ScriptInstance.h"

namespace GameServiceExtension::GameServiceLibraryAbc::Compiled {

namespace {

namespace Abc = GameServiceExtension::GameServiceLibraryAbc;
using namespace scriptbodies;
using extensionscripts::storeInts;
using extensionscripts::storeTexts;

// class C {} at script level, for each class of the script.
struct ScriptClass {
    uint32_t classId;
    uint32_t bindName;
};
TaggedValue defineClasses(ScriptInstance* global, MethodEnv* env,
                          std::initializer_list<ScriptClass> classes) {
    CompiledFrame frame(env);
    for (const ScriptClass& each : classes)
        PlayerScript::definePlayerClass(frame, global, each.classId, each.bindName,
                                        {Abc::Referenced::Object});
    return kUndefinedValue;
}

}  // namespace

// ---- The records: their fields keep their types' defaults ----

TaggedValue GCPlayer::constructor(ScriptInstance* self, MethodEnv* env) {
    return constructBase(self, env);
}

TaggedValue GCPlayer::classInitializer(ScriptInstance*, MethodEnv* env) {
    return initializeNothing(env);
}

TaggedValue GCLocalPlayer::constructor(ScriptInstance* self, MethodEnv* env) {
    return constructBase(self, env);
}

TaggedValue GCLocalPlayer::classInitializer(ScriptInstance*, MethodEnv* env) {
    return initializeNothing(env);
}

TaggedValue GCScore::constructor(ScriptInstance* self, MethodEnv* env) {
    return constructBase(self, env);
}

TaggedValue GCScore::classInitializer(ScriptInstance*, MethodEnv* env) {
    return initializeNothing(env);
}

TaggedValue GCLeaderboard::constructor(ScriptInstance* self, MethodEnv* env) {
    return constructBase(self, env);
}

TaggedValue GCLeaderboard::classInitializer(ScriptInstance*, MethodEnv* env) {
    return initializeNothing(env);
}

TaggedValue GCAchievement::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    namespace Slots = Abc::GCAchievement::Instance;
    Nerith::slotField<double>(Slots::kAnchor, Slots::Offset::value).set(self, std::nan(""));
    frame.constructSuper(self);
    return kUndefinedValue;
}

TaggedValue GCAchievement::classInitializer(ScriptInstance*, MethodEnv* env) {
    return initializeNothing(env);
}

TaggedValue GCLeaderboardPlayerScope::constructor(ScriptInstance* self, MethodEnv* env) {
    return constructBase(self, env);
}

TaggedValue GCLeaderboardPlayerScope::classInitializer(ScriptInstance* cls, MethodEnv* env) {
    CompiledFrame frame(env);
    namespace Static = Abc::GCLeaderboardPlayerScope::Static;
    storeInts<Static::kAnchor>(cls, {{Static::Offset::global, 0}, {Static::Offset::friends, 1}});
    return kUndefinedValue;
}

TaggedValue GCLeaderboardTimeScope::constructor(ScriptInstance* self, MethodEnv* env) {
    return constructBase(self, env);
}

TaggedValue GCLeaderboardTimeScope::classInitializer(ScriptInstance* cls, MethodEnv* env) {
    CompiledFrame frame(env);
    namespace Static = Abc::GCLeaderboardTimeScope::Static;
    storeInts<Static::kAnchor>(
        cls, {{Static::Offset::today, 0}, {Static::Offset::week, 1}, {Static::Offset::allTime, 2}});
    return kUndefinedValue;
}

TaggedValue InternalMessages::constructor(ScriptInstance* self, MethodEnv* env) {
    return constructBase(self, env);
}

TaggedValue InternalMessages::classInitializer(ScriptInstance* cls, MethodEnv* env) {
    CompiledFrame frame(env);
    namespace Static = Abc::InternalMessages::Static;
    storeTexts<Static::kAnchor>(
        frame, cls,
        {{Static::Offset::notAuthenticated, "NotAuthenticated"},
         {Static::Offset::localPlayerAuthenticated, "LocalPlayerAuthenticated"},
         {Static::Offset::localPlayerNotAuthenticated, "LocalPlayerNotAuthenticated"},
         {Static::Offset::scoreReported, "ScoreReported"},
         {Static::Offset::scoreNotReported, "ScoreNotReported"},
         {Static::Offset::achievementReported, "AchievementReported"},
         {Static::Offset::achievementNotReported, "AchievementNotReported"},
         {Static::Offset::loadFriendsComplete, "LoadFriendsComplete"},
         {Static::Offset::loadFriendsFailed, "LoadFriendsFailed"},
         {Static::Offset::loadLocalPlayerScoreComplete, "LoadLocalPlayerScoreComplete"},
         {Static::Offset::loadLocalPlayerScoreFailed, "LoadLocalPlayerScoreFailed"},
         {Static::Offset::loadLeaderboardComplete, "LoadLeaderboardComplete"},
         {Static::Offset::loadLeaderboardFailed, "LoadLeaderboardFailed"},
         {Static::Offset::loadAchievementsComplete, "LoadAchievementsComplete"},
         {Static::Offset::loadAchievementsFailed, "LoadAchievementsFailed"},
         {Static::Offset::gameServiceViewRemoved, "GameServiceViewRemoved"},
         {Static::Offset::notSupportedError, "Game Kit is not supported on this device."},
         {Static::Offset::authenticationNotAttempted,
          "You must call authenticateLocalPlayer to get the local player's Game Kit credentials."},
         {Static::Offset::notAuthenticatedError, "The local player is not authenticated on Game Kit."}});
    return kUndefinedValue;
}

TaggedValue NativeMethods::constructor(ScriptInstance* self, MethodEnv* env) {
    return constructBase(self, env);
}

TaggedValue NativeMethods::classInitializer(ScriptInstance* cls, MethodEnv* env) {
    CompiledFrame frame(env);
    namespace Static = Abc::NativeMethods::Static;
    storeTexts<Static::kAnchor>(
        frame, cls,
        {{Static::Offset::isSupported, "GC_isSupported"},
         {Static::Offset::authenticateLocalPlayer, "GC_authenticateLocalPlayer"},
         {Static::Offset::getLocalPlayer, "GC_getLocalPlayer"},
         {Static::Offset::reportScore, "GC_reportScore"},
         {Static::Offset::reportAchievement, "GC_reportAchievement"},
         {Static::Offset::showStandardLeaderboard, "GC_showStandardLeaderboard"},
         {Static::Offset::showStandardLeaderboardWithCategory, "GC_showStandardLeaderboardWithCategory"},
         {Static::Offset::showStandardLeaderboardWithTimescope, "GC_showStandardLeaderboardWithTimescope"},
         {Static::Offset::showStandardLeaderboardWithCategoryAndTimescope,
          "GC_showStandardLeaderboardWithCategoryAndTimescope"},
         {Static::Offset::showStandardAchievements, "GC_showStandardAchievements"},
         {Static::Offset::getLocalPlayerFriends, "GC_getLocalPlayerFriends"},
         {Static::Offset::getLocalPlayerScore, "GC_getLocalPlayerScore"},
         {Static::Offset::getLeaderboard, "GC_getLeaderboard"},
         {Static::Offset::getStoredLeaderboard, "GC_getStoredLeaderboard"},
         {Static::Offset::getStoredLocalPlayerScore, "GC_getStoredLocalPlayerScore"},
         {Static::Offset::getStoredPlayers, "GC_getStoredPlayers"},
         {Static::Offset::getAchievements, "GC_getAchievements"},
         {Static::Offset::getStoredAchievements, "GC_getStoredAchievements"}});
    return kUndefinedValue;
}

TaggedValue Script_GCRecords::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return defineClasses(global, env,
                         {{Abc::GCPlayer::kClassId, Abc::Script_GCRecords::Global::Name::GCPlayer},
                          {Abc::GCLocalPlayer::kClassId, Abc::Script_GCRecords::Global::Name::GCLocalPlayer},
                          {Abc::GCScore::kClassId, Abc::Script_GCRecords::Global::Name::GCScore},
                          {Abc::GCLeaderboard::kClassId, Abc::Script_GCRecords::Global::Name::GCLeaderboard},
                          {Abc::GCAchievement::kClassId, Abc::Script_GCRecords::Global::Name::GCAchievement},
                          {Abc::GCLeaderboardPlayerScope::kClassId,
                           Abc::Script_GCRecords::Global::Name::GCLeaderboardPlayerScope},
                          {Abc::GCLeaderboardTimeScope::kClassId,
                           Abc::Script_GCRecords::Global::Name::GCLeaderboardTimeScope}});
}

TaggedValue Script_GCNames::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return defineClasses(
        global, env,
        {{Abc::InternalMessages::kClassId, Abc::Script_GCNames::Global::Name::InternalMessages},
         {Abc::NativeMethods::kClassId, Abc::Script_GCNames::Global::Name::NativeMethods}});
}

}  // namespace GameServiceExtension::GameServiceLibraryAbc::Compiled
