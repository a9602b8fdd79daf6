// The compiled bodies of the game-service records, its scope constants and
// its tables of status levels and function names.
#include <cmath>
#include <initializer_list>
#include <utility>

#include "GameServiceLibraryConstants.h"
#include "GameServiceLibraryGlue.h"
#include "game/support/ScriptBodySupport.h"
#include "player/script/events/ClassDefinition.h"
#include "vm/exec/CompiledBody.h"
#include "vm/objects/ScriptInstance.h"

namespace GameServiceExtension::GameServiceLibraryAbc::Compiled {

namespace {

namespace Abc = GameServiceExtension::GameServiceLibraryAbc;
using namespace scriptbodies;

using TextConstant = std::pair<Nerith::SlotField<Nerith::String*>, const char*>;
using IntConstant = std::pair<Nerith::SlotField<int32_t>, int32_t>;

void storeTexts(CompiledFrame& frame, ScriptInstance* cls, std::initializer_list<TextConstant> constants) {
    for (const auto& [slot, text] : constants)
        slot.set(cls, frame.text(text));
}

void storeInts(ScriptInstance* cls, std::initializer_list<IntConstant> constants) {
    for (const auto& [slot, value] : constants)
        slot.set(cls, value);
}

}  // namespace

// ---- The records: their fields keep their types' defaults ----

TaggedValue GCPlayer::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    return kUndefinedValue;
}

TaggedValue GCPlayer::classInitializer(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return kUndefinedValue;
}

TaggedValue GCLocalPlayer::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    return kUndefinedValue;
}

TaggedValue GCLocalPlayer::classInitializer(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return kUndefinedValue;
}

TaggedValue GCScore::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    return kUndefinedValue;
}

TaggedValue GCScore::classInitializer(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return kUndefinedValue;
}

TaggedValue GCLeaderboard::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    return kUndefinedValue;
}

TaggedValue GCLeaderboard::classInitializer(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return kUndefinedValue;
}

TaggedValue GCAchievement::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    namespace Slots = Abc::GCAchievement::Instance;
    Nerith::slotField<double>(Slots::kAnchor, Slots::Offset::value).set(self, std::nan(""));
    frame.constructSuper(self);
    return kUndefinedValue;
}

TaggedValue GCAchievement::classInitializer(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return kUndefinedValue;
}

TaggedValue GCLeaderboardPlayerScope::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    return kUndefinedValue;
}

TaggedValue GCLeaderboardPlayerScope::classInitializer(ScriptInstance* cls, MethodEnv* env) {
    CompiledFrame frame(env);
    namespace Static = Abc::GCLeaderboardPlayerScope::Static;
    storeInts(cls, {{Nerith::slotField<int32_t>(Static::kAnchor, Static::Offset::global), 0},
                    {Nerith::slotField<int32_t>(Static::kAnchor, Static::Offset::friends), 1}});
    return kUndefinedValue;
}

TaggedValue GCLeaderboardTimeScope::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    return kUndefinedValue;
}

TaggedValue GCLeaderboardTimeScope::classInitializer(ScriptInstance* cls, MethodEnv* env) {
    CompiledFrame frame(env);
    namespace Static = Abc::GCLeaderboardTimeScope::Static;
    storeInts(cls, {{Nerith::slotField<int32_t>(Static::kAnchor, Static::Offset::today), 0},
                    {Nerith::slotField<int32_t>(Static::kAnchor, Static::Offset::week), 1},
                    {Nerith::slotField<int32_t>(Static::kAnchor, Static::Offset::allTime), 2}});
    return kUndefinedValue;
}

TaggedValue InternalMessages::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    return kUndefinedValue;
}

TaggedValue InternalMessages::classInitializer(ScriptInstance* cls, MethodEnv* env) {
    CompiledFrame frame(env);
    namespace Static = Abc::InternalMessages::Static;
    storeTexts(
        frame, cls,
        {{Nerith::slotField<Nerith::String*>(Static::kAnchor, Static::Offset::notAuthenticated),
          "NotAuthenticated"},
         {Nerith::slotField<Nerith::String*>(Static::kAnchor, Static::Offset::localPlayerAuthenticated),
          "LocalPlayerAuthenticated"},
         {Nerith::slotField<Nerith::String*>(Static::kAnchor, Static::Offset::localPlayerNotAuthenticated),
          "LocalPlayerNotAuthenticated"},
         {Nerith::slotField<Nerith::String*>(Static::kAnchor, Static::Offset::scoreReported),
          "ScoreReported"},
         {Nerith::slotField<Nerith::String*>(Static::kAnchor, Static::Offset::scoreNotReported),
          "ScoreNotReported"},
         {Nerith::slotField<Nerith::String*>(Static::kAnchor, Static::Offset::achievementReported),
          "AchievementReported"},
         {Nerith::slotField<Nerith::String*>(Static::kAnchor, Static::Offset::achievementNotReported),
          "AchievementNotReported"},
         {Nerith::slotField<Nerith::String*>(Static::kAnchor, Static::Offset::loadFriendsComplete),
          "LoadFriendsComplete"},
         {Nerith::slotField<Nerith::String*>(Static::kAnchor, Static::Offset::loadFriendsFailed),
          "LoadFriendsFailed"},
         {Nerith::slotField<Nerith::String*>(Static::kAnchor, Static::Offset::loadLocalPlayerScoreComplete),
          "LoadLocalPlayerScoreComplete"},
         {Nerith::slotField<Nerith::String*>(Static::kAnchor, Static::Offset::loadLocalPlayerScoreFailed),
          "LoadLocalPlayerScoreFailed"},
         {Nerith::slotField<Nerith::String*>(Static::kAnchor, Static::Offset::loadLeaderboardComplete),
          "LoadLeaderboardComplete"},
         {Nerith::slotField<Nerith::String*>(Static::kAnchor, Static::Offset::loadLeaderboardFailed),
          "LoadLeaderboardFailed"},
         {Nerith::slotField<Nerith::String*>(Static::kAnchor, Static::Offset::loadAchievementsComplete),
          "LoadAchievementsComplete"},
         {Nerith::slotField<Nerith::String*>(Static::kAnchor, Static::Offset::loadAchievementsFailed),
          "LoadAchievementsFailed"},
         {Nerith::slotField<Nerith::String*>(Static::kAnchor, Static::Offset::gameServiceViewRemoved),
          "GameServiceViewRemoved"},
         {Nerith::slotField<Nerith::String*>(Static::kAnchor, Static::Offset::notSupportedError),
          "Game Kit is not supported on this device."},
         {Nerith::slotField<Nerith::String*>(Static::kAnchor, Static::Offset::authenticationNotAttempted),
          "You must call authenticateLocalPlayer to get the local player's Game Kit credentials."},
         {Nerith::slotField<Nerith::String*>(Static::kAnchor, Static::Offset::notAuthenticatedError),
          "The local player is not authenticated on Game Kit."}});
    return kUndefinedValue;
}

TaggedValue NativeMethods::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    return kUndefinedValue;
}

TaggedValue NativeMethods::classInitializer(ScriptInstance* cls, MethodEnv* env) {
    CompiledFrame frame(env);
    namespace Static = Abc::NativeMethods::Static;
    storeTexts(
        frame, cls,
        {{Nerith::slotField<Nerith::String*>(Static::kAnchor, Static::Offset::isSupported), "GC_isSupported"},
         {Nerith::slotField<Nerith::String*>(Static::kAnchor, Static::Offset::authenticateLocalPlayer),
          "GC_authenticateLocalPlayer"},
         {Nerith::slotField<Nerith::String*>(Static::kAnchor, Static::Offset::getLocalPlayer),
          "GC_getLocalPlayer"},
         {Nerith::slotField<Nerith::String*>(Static::kAnchor, Static::Offset::reportScore), "GC_reportScore"},
         {Nerith::slotField<Nerith::String*>(Static::kAnchor, Static::Offset::reportAchievement),
          "GC_reportAchievement"},
         {Nerith::slotField<Nerith::String*>(Static::kAnchor, Static::Offset::showStandardLeaderboard),
          "GC_showStandardLeaderboard"},
         {Nerith::slotField<Nerith::String*>(Static::kAnchor,
                                             Static::Offset::showStandardLeaderboardWithCategory),
          "GC_showStandardLeaderboardWithCategory"},
         {Nerith::slotField<Nerith::String*>(Static::kAnchor,
                                             Static::Offset::showStandardLeaderboardWithTimescope),
          "GC_showStandardLeaderboardWithTimescope"},
         {Nerith::slotField<Nerith::String*>(Static::kAnchor,
                                             Static::Offset::showStandardLeaderboardWithCategoryAndTimescope),
          "GC_showStandardLeaderboardWithCategoryAndTimescope"},
         {Nerith::slotField<Nerith::String*>(Static::kAnchor, Static::Offset::showStandardAchievements),
          "GC_showStandardAchievements"},
         {Nerith::slotField<Nerith::String*>(Static::kAnchor, Static::Offset::getLocalPlayerFriends),
          "GC_getLocalPlayerFriends"},
         {Nerith::slotField<Nerith::String*>(Static::kAnchor, Static::Offset::getLocalPlayerScore),
          "GC_getLocalPlayerScore"},
         {Nerith::slotField<Nerith::String*>(Static::kAnchor, Static::Offset::getLeaderboard),
          "GC_getLeaderboard"},
         {Nerith::slotField<Nerith::String*>(Static::kAnchor, Static::Offset::getStoredLeaderboard),
          "GC_getStoredLeaderboard"},
         {Nerith::slotField<Nerith::String*>(Static::kAnchor, Static::Offset::getStoredLocalPlayerScore),
          "GC_getStoredLocalPlayerScore"},
         {Nerith::slotField<Nerith::String*>(Static::kAnchor, Static::Offset::getStoredPlayers),
          "GC_getStoredPlayers"},
         {Nerith::slotField<Nerith::String*>(Static::kAnchor, Static::Offset::getAchievements),
          "GC_getAchievements"},
         {Nerith::slotField<Nerith::String*>(Static::kAnchor, Static::Offset::getStoredAchievements),
          "GC_getStoredAchievements"}});
    return kUndefinedValue;
}

TaggedValue Script_GCRecords::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    CompiledFrame frame(env);
    PlayerScript::definePlayerClass(frame, global, Abc::GCPlayer::kClassId,
                                    Abc::Script_GCRecords::Global::Name::GCPlayer, {Abc::Referenced::Object});
    PlayerScript::definePlayerClass(frame, global, Abc::GCLocalPlayer::kClassId,
                                    Abc::Script_GCRecords::Global::Name::GCLocalPlayer,
                                    {Abc::Referenced::Object});
    PlayerScript::definePlayerClass(frame, global, Abc::GCScore::kClassId,
                                    Abc::Script_GCRecords::Global::Name::GCScore, {Abc::Referenced::Object});
    PlayerScript::definePlayerClass(frame, global, Abc::GCLeaderboard::kClassId,
                                    Abc::Script_GCRecords::Global::Name::GCLeaderboard,
                                    {Abc::Referenced::Object});
    PlayerScript::definePlayerClass(frame, global, Abc::GCAchievement::kClassId,
                                    Abc::Script_GCRecords::Global::Name::GCAchievement,
                                    {Abc::Referenced::Object});
    PlayerScript::definePlayerClass(frame, global, Abc::GCLeaderboardPlayerScope::kClassId,
                                    Abc::Script_GCRecords::Global::Name::GCLeaderboardPlayerScope,
                                    {Abc::Referenced::Object});
    PlayerScript::definePlayerClass(frame, global, Abc::GCLeaderboardTimeScope::kClassId,
                                    Abc::Script_GCRecords::Global::Name::GCLeaderboardTimeScope,
                                    {Abc::Referenced::Object});
    return kUndefinedValue;
}

TaggedValue Script_GCNames::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    CompiledFrame frame(env);
    PlayerScript::definePlayerClass(frame, global, Abc::InternalMessages::kClassId,
                                    Abc::Script_GCNames::Global::Name::InternalMessages,
                                    {Abc::Referenced::Object});
    PlayerScript::definePlayerClass(frame, global, Abc::NativeMethods::kClassId,
                                    Abc::Script_GCNames::Global::Name::NativeMethods,
                                    {Abc::Referenced::Object});
    return kUndefinedValue;
}

}  // namespace GameServiceExtension::GameServiceLibraryAbc::Compiled
