// The compiled bodies of GameService: the context opened once, the support,
// sign-in and guard checks, the requests by function name and the status
// listener that turns the extension's answers into signals.
#include "GameServiceLibraryConstants.h"
#include "GameServiceLibraryGlue.h"
#include "game/support/ScriptBodySupport.h"
#include "vm/core/Toplevel.h"
#include "vm/exec/CompiledBody.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/objects/ClassClosure.h"
#include "vm/strings/StringText.h"
#include "vm/strings/VmString.h"

#include <string>

namespace GameServiceExtension::GameServiceLibraryAbc::Compiled {

namespace {

namespace Abc = GameServiceExtension::GameServiceLibraryAbc;
using namespace scriptbodies;

namespace GameServiceStatic = Abc::GameService::Static;
#define GAME_SERVICE_FIELD(T, name) Nerith::slotField<T>(GameServiceStatic::kAnchor, GameServiceStatic::Offset::name)
constexpr auto kIsAuthenticating = GAME_SERVICE_FIELD(bool, isAuthenticating);
constexpr auto kIsSupported = GAME_SERVICE_FIELD(bool, _isSupported);
constexpr auto kIsSupportedTested = GAME_SERVICE_FIELD(bool, _isSupportedTested);
constexpr auto kIsAuthenticated = GAME_SERVICE_FIELD(bool, _isAuthenticated);
constexpr auto kIsAuthenticatedTested = GAME_SERVICE_FIELD(bool, _isAuthenticatedTested);
constexpr auto kLocalPlayer = GAME_SERVICE_FIELD(ScriptInstance*, _localPlayer);
constexpr auto kLocalPlayerTested = GAME_SERVICE_FIELD(bool, _localPlayerTested);
constexpr auto kExtensionContext = GAME_SERVICE_FIELD(ScriptInstance*, extensionContext);
constexpr auto kInitialised = GAME_SERVICE_FIELD(bool, initialised);

constexpr const char* kExtensionId = "com.courtside.nativeExtensions.GameService";
constexpr const char* kNotSupported = "Game Kit is not supported on this device.";
constexpr const char* kAuthenticationNotAttempted =
    "You must call authenticateLocalPlayer to get the local player's Game Kit credentials.";
constexpr const char* kNotAuthenticated = "The local player is not authenticated on Game Kit.";

// The fifteen signals in declared order, with the value class of the
// signals of one value (0 for none).
using Signal = Nerith::SlotField<ScriptInstance*>;
struct SignalField {
    Signal slot;
    uint32_t valueClass;
};
constexpr SignalField kSignals[] = {
    {GAME_SERVICE_FIELD(ScriptInstance*, localPlayerAuthenticated), 0},
    {GAME_SERVICE_FIELD(ScriptInstance*, localPlayerNotAuthenticated), 0},
    {GAME_SERVICE_FIELD(ScriptInstance*, localPlayerFriendsLoadComplete), Abc::Referenced::Array},
    {GAME_SERVICE_FIELD(ScriptInstance*, localPlayerFriendsLoadFailed), 0},
    {GAME_SERVICE_FIELD(ScriptInstance*, leaderboardLoadComplete), Abc::GCLeaderboard::kName},
    {GAME_SERVICE_FIELD(ScriptInstance*, leaderboardLoadFailed), 0},
    {GAME_SERVICE_FIELD(ScriptInstance*, localPlayerScoreLoadComplete), Abc::GCLeaderboard::kName},
    {GAME_SERVICE_FIELD(ScriptInstance*, localPlayerScoreLoadFailed), 0},
    {GAME_SERVICE_FIELD(ScriptInstance*, localPlayerScoreReported), 0},
    {GAME_SERVICE_FIELD(ScriptInstance*, localPlayerScoreReportFailed), 0},
    {GAME_SERVICE_FIELD(ScriptInstance*, localPlayerAchievementReported), 0},
    {GAME_SERVICE_FIELD(ScriptInstance*, localPlayerAchievementReportFailed), 0},
    {GAME_SERVICE_FIELD(ScriptInstance*, achievementsLoadComplete), Abc::Referenced::Vector},
    {GAME_SERVICE_FIELD(ScriptInstance*, achievementsLoadFailed), 0},
    {GAME_SERVICE_FIELD(ScriptInstance*, gameServiceViewRemoved), 0},
};

// The signals by their place in kSignals.
enum SignalIndex : size_t {
    kLocalPlayerAuthenticated,
    kLocalPlayerNotAuthenticated,
    kLocalPlayerFriendsLoadComplete,
    kLocalPlayerFriendsLoadFailed,
    kLeaderboardLoadComplete,
    kLeaderboardLoadFailed,
    kLocalPlayerScoreLoadComplete,
    kLocalPlayerScoreLoadFailed,
    kLocalPlayerScoreReported,
    kLocalPlayerScoreReportFailed,
    kLocalPlayerAchievementReported,
    kLocalPlayerAchievementReportFailed,
    kAchievementsLoadComplete,
    kAchievementsLoadFailed,
    kGameServiceViewRemoved,
};
#undef GAME_SERVICE_FIELD

ScriptInstance* signal(ScriptInstance* cls, SignalIndex index) {
    return kSignals[index].slot.get(cls);
}

// throw new Error(text)
[[noreturn]] void raise(CompiledFrame& frame, const char* text) {
    Nerith::ClassClosure* error = frame.toplevel()->builtinClass(Nerith::kBuiltinClassError);
    frame.throwValue(frame.construct(error->toValue(), frame.text(text)));
}

// extensionContext.call(name, args...)
template <class... A>
TaggedValue callExtension(CompiledFrame& frame, ScriptInstance* cls, const char* name, A... args) {
    ScriptInstance* context = kExtensionContext.get(cls);
    if (context == nullptr)
        Nerith::aotThrowNullReference(frame.env());
    return frame.call(get(frame, context->toValue(), "call"), context->toValue(), frame.text(name), args...);
}

// value as T (null when it is not one)
ScriptInstance* asClass(CompiledFrame& frame, TaggedValue value, uint32_t className) {
    const TaggedValue typed = Nerith::aotAsType(frame.rec(), value, frame.getDefinition(className));
    return Nerith::isObjectValue(typed) ? Nerith::scriptObjectOf(typed) : nullptr;
}

void dispatch(CompiledFrame& frame, ScriptInstance* cls, SignalIndex index) {
    frame.callProperty(Abc::GCSignal0::Instance::Name::dispatch, frame.value(signal(cls, index)));
}

void dispatchValue(CompiledFrame& frame, ScriptInstance* cls, SignalIndex index, ScriptInstance* value) {
    frame.callProperty(Abc::GCSignal1::Instance::Name::dispatch, frame.value(signal(cls, index)), value);
}

// The result of a completed load, or its failure signal.
void complete(CompiledFrame& frame, ScriptInstance* cls, ScriptInstance* result, SignalIndex completed,
              SignalIndex failed) {
    if (result != nullptr)
        dispatchValue(frame, cls, completed, result);
    else
        dispatch(frame, cls, failed);
}

bool isSupported(CompiledFrame& frame, ScriptInstance* cls) {
    return Nerith::aotToBoolean(frame.getProperty(GameServiceStatic::Name::isSupported, cls));
}

void assertIsSupported(CompiledFrame& frame, ScriptInstance* cls) {
    if (!isSupported(frame, cls))
        raise(frame, kNotSupported);
}

void assertIsAuthenticatedTested(CompiledFrame& frame, ScriptInstance* cls) {
    assertIsSupported(frame, cls);
    if (!kIsAuthenticatedTested.get(cls))
        raise(frame, kAuthenticationNotAttempted);
}

void assertIsAuthenticated(CompiledFrame& frame, ScriptInstance* cls) {
    assertIsAuthenticatedTested(frame, cls);
    if (!kIsAuthenticated.get(cls))
        raise(frame, kNotAuthenticated);
}

// The guard of every request: signed in, with a local player record.
bool mayRequest(CompiledFrame& frame, ScriptInstance* cls) {
    assertIsAuthenticated(frame, cls);
    return Nerith::isObjectValue(frame.getProperty(GameServiceStatic::Name::localPlayer, cls));
}

void signIn(ScriptInstance* cls, bool authenticated) {
    kIsAuthenticating.set(cls, false);
    kIsAuthenticated.set(cls, authenticated);
    kIsAuthenticatedTested.set(cls, true);
    kLocalPlayerTested.set(cls, false);
}

// What a fetch answers: the result as the class, or null.
ScriptInstance* fetch(CompiledFrame& frame, ScriptInstance* cls, const char* function, Nerith::String* key,
                      uint32_t className) {
    return asClass(frame, callExtension(frame, cls, function, key), className);
}

}  // namespace

TaggedValue GameService::constructor(ScriptInstance* self, MethodEnv* env) {
    return constructBase(self, env);
}

TaggedValue GameService::classInitializer(ScriptInstance* cls, MethodEnv* env) {
    CompiledFrame frame(env);
    for (const SignalField& entry : kSignals) {
        const TaggedValue made = entry.valueClass == 0
                                     ? frame.construct(frame.getDefinition(Abc::GCSignal0::kName))
                                     : frame.construct(frame.getDefinition(Abc::GCSignal1::kName),
                                                       frame.getDefinition(entry.valueClass));
        entry.slot.set(cls, Nerith::scriptObjectOf(made));
    }
    return kUndefinedValue;
}

// Unlike the platform's copy, a missing extension leaves no context to
// listen to: the service is then not supported.
TaggedValue GameService::static_init(ScriptInstance* cls, MethodEnv* env) {
    CompiledFrame frame(env);
    if (kInitialised.get(cls))
        return kUndefinedValue;
    kInitialised.set(cls, true);
    const TaggedValue contextClass = frame.getDefinition(Abc::Referenced::ExtensionContext);
    const TaggedValue context = frame.call(get(frame, contextClass, "createExtensionContext"), contextClass,
                                           frame.text(kExtensionId), Nerith::kNullStringValue);
    kExtensionContext.set(cls, Nerith::isObjectValue(context) ? Nerith::scriptObjectOf(context) : nullptr);
    if (Nerith::isObjectValue(context))
        frame.call(get(frame, context, "addEventListener"), context, frame.text("status"),
                   frame.getProperty(GameServiceStatic::Name::handleStatusEvent, cls));
    return kUndefinedValue;
}

TaggedValue GameService::static_handleStatusEvent(ScriptInstance* cls, ScriptInstance* event,
                                                  MethodEnv* env) {
    CompiledFrame frame(env);
    const Nerith::UTF8Text levelText(
        Nerith::aotValueToString(frame.rec(), get(frame, frame.value(event), "level")));
    const std::string level(levelText.c_str(), size_t(levelText.length()));
    Nerith::String* code = Nerith::aotCoerceToString(frame.rec(), get(frame, frame.value(event), "code"));
    if (level == "LocalPlayerAuthenticated") {
        signIn(cls, true);
        dispatch(frame, cls, kLocalPlayerAuthenticated);
    } else if (level == "LocalPlayerNotAuthenticated") {
        signIn(cls, false);
        dispatch(frame, cls, kLocalPlayerNotAuthenticated);
    } else if (level == "NotAuthenticated") {
        raise(frame, kNotAuthenticated);
    } else if (level == "ScoreReported") {
        dispatch(frame, cls, kLocalPlayerScoreReported);
    } else if (level == "ScoreNotReported") {
        dispatch(frame, cls, kLocalPlayerScoreReportFailed);
    } else if (level == "AchievementReported") {
        dispatch(frame, cls, kLocalPlayerAchievementReported);
    } else if (level == "AchievementNotReported") {
        dispatch(frame, cls, kLocalPlayerAchievementReportFailed);
    } else if (level == "LoadFriendsComplete") {
        complete(frame, cls, static_getReturnedPlayers(cls, code, env), kLocalPlayerFriendsLoadComplete,
                 kLocalPlayerFriendsLoadFailed);
    } else if (level == "LoadFriendsFailed") {
        dispatch(frame, cls, kLocalPlayerFriendsLoadFailed);
    } else if (level == "LoadLocalPlayerScoreComplete") {
        complete(frame, cls, static_getReturnedLocalPlayerScore(cls, code, env),
                 kLocalPlayerScoreLoadComplete, kLocalPlayerScoreLoadFailed);
    } else if (level == "LoadLocalPlayerScoreFailed") {
        dispatch(frame, cls, kLocalPlayerScoreLoadFailed);
    } else if (level == "GameServiceViewRemoved") {
        dispatch(frame, cls, kGameServiceViewRemoved);
    } else if (level == "LoadLeaderboardComplete") {
        complete(frame, cls, static_getStoredLeaderboard(cls, code, env), kLeaderboardLoadComplete,
                 kLeaderboardLoadFailed);
    } else if (level == "LoadLeaderboardFailed") {
        dispatch(frame, cls, kLeaderboardLoadFailed);
    } else if (level == "LoadAchievementsComplete") {
        complete(frame, cls, static_getStoredAchievements(cls, code, env), kAchievementsLoadComplete,
                 kAchievementsLoadFailed);
    } else if (level == "LoadAchievementsFailed") {
        dispatch(frame, cls, kAchievementsLoadFailed);
    }
    return kUndefinedValue;
}

bool GameService::static_get_isSupported(ScriptInstance* cls, MethodEnv* env) {
    CompiledFrame frame(env);
    if (!kIsSupportedTested.get(cls)) {
        kIsSupportedTested.set(cls, true);
        frame.callProperty(GameServiceStatic::Name::init, cls->toValue());
        if (kExtensionContext.get(cls) != nullptr) {
            const TaggedValue answer = callExtension(frame, cls, "GC_isSupported");
            kIsSupported.set(cls, Nerith::isBooleanValue(answer) && Nerith::booleanOf(answer));
        }
    }
    return kIsSupported.get(cls);
}

TaggedValue GameService::static_assertIsSupported(ScriptInstance* cls, MethodEnv* env) {
    CompiledFrame frame(env);
    assertIsSupported(frame, cls);
    return kUndefinedValue;
}

TaggedValue GameService::static_authenticateLocalPlayer(ScriptInstance* cls, MethodEnv* env) {
    CompiledFrame frame(env);
    assertIsSupported(frame, cls);
    kIsAuthenticating.set(cls, true);
    callExtension(frame, cls, "GC_authenticateLocalPlayer");
    return kUndefinedValue;
}

bool GameService::static_get_isAuthenticated(ScriptInstance* cls, MethodEnv* env) {
    CompiledFrame frame(env);
    return kIsAuthenticated.get(cls);
}

TaggedValue GameService::static_assertIsAuthenticatedTested(ScriptInstance* cls, MethodEnv* env) {
    CompiledFrame frame(env);
    assertIsAuthenticatedTested(frame, cls);
    return kUndefinedValue;
}

TaggedValue GameService::static_assertIsAuthenticated(ScriptInstance* cls, MethodEnv* env) {
    CompiledFrame frame(env);
    assertIsAuthenticated(frame, cls);
    return kUndefinedValue;
}

ScriptInstance* GameService::static_get_localPlayer(ScriptInstance* cls, MethodEnv* env) {
    CompiledFrame frame(env);
    assertIsAuthenticatedTested(frame, cls);
    if (kIsAuthenticated.get(cls) && !kLocalPlayerTested.get(cls)) {
        kLocalPlayer.set(
            cls, asClass(frame, callExtension(frame, cls, "GC_getLocalPlayer"), Abc::GCLocalPlayer::kName));
        kLocalPlayerTested.set(cls, true);
    }
    return kLocalPlayer.get(cls);
}

TaggedValue GameService::static_reportScore(ScriptInstance* cls, Nerith::String* category, int32_t value,
                                            MethodEnv* env) {
    CompiledFrame frame(env);
    if (mayRequest(frame, cls))
        callExtension(frame, cls, "GC_reportScore", category, value);
    return kUndefinedValue;
}

TaggedValue GameService::static_reportAchievement(ScriptInstance* cls, Nerith::String* category, double value,
                                                  bool banner, MethodEnv* env) {
    CompiledFrame frame(env);
    if (mayRequest(frame, cls))
        callExtension(frame, cls, "GC_reportAchievement", category, value, banner);
    return kUndefinedValue;
}

TaggedValue GameService::static_showStandardLeaderboard(ScriptInstance* cls, Nerith::String* category,
                                                        int32_t timeScope, MethodEnv* env) {
    CompiledFrame frame(env);
    if (!mayRequest(frame, cls))
        return kUndefinedValue;
    const bool noCategory = category == nullptr || category->length() == 0;
    if (!noCategory && timeScope == -1)
        callExtension(frame, cls, "GC_showStandardLeaderboardWithCategory", category);
    else if (!noCategory)
        callExtension(frame, cls, "GC_showStandardLeaderboardWithCategoryAndTimescope", category, timeScope);
    else if (timeScope == -1)
        callExtension(frame, cls, "GC_showStandardLeaderboard");
    else
        callExtension(frame, cls, "GC_showStandardLeaderboardWithTimescope", timeScope);
    return kUndefinedValue;
}

TaggedValue GameService::static_showStandardAchievements(ScriptInstance* cls, MethodEnv* env) {
    CompiledFrame frame(env);
    if (mayRequest(frame, cls))
        callExtension(frame, cls, "GC_showStandardAchievements");
    return kUndefinedValue;
}

TaggedValue GameService::static_getLocalPlayerFriends(ScriptInstance* cls, MethodEnv* env) {
    CompiledFrame frame(env);
    if (mayRequest(frame, cls))
        callExtension(frame, cls, "GC_getLocalPlayerFriends");
    return kUndefinedValue;
}

TaggedValue GameService::static_getLocalPlayerScore(ScriptInstance* cls, Nerith::String* category,
                                                    int32_t playerScope, int32_t timeScope, MethodEnv* env) {
    CompiledFrame frame(env);
    if (mayRequest(frame, cls))
        callExtension(frame, cls, "GC_getLocalPlayerScore", category, playerScope, timeScope);
    return kUndefinedValue;
}

TaggedValue GameService::static_getLeaderboard(ScriptInstance* cls, Nerith::String* category,
                                               int32_t playerScope, int32_t timeScope, int32_t rangeStart,
                                               int32_t rangeLength, MethodEnv* env) {
    CompiledFrame frame(env);
    if (mayRequest(frame, cls))
        callExtension(frame, cls, "GC_getLeaderboard", category, playerScope, timeScope, rangeStart,
                      rangeLength);
    return kUndefinedValue;
}

TaggedValue GameService::static_getAchievements(ScriptInstance* cls, MethodEnv* env) {
    CompiledFrame frame(env);
    if (mayRequest(frame, cls))
        callExtension(frame, cls, "GC_getAchievements");
    return kUndefinedValue;
}

ScriptInstance* GameService::static_getStoredLeaderboard(ScriptInstance* cls, Nerith::String* key,
                                                         MethodEnv* env) {
    CompiledFrame frame(env);
    return fetch(frame, cls, "GC_getStoredLeaderboard", key, Abc::GCLeaderboard::kName);
}

ScriptInstance* GameService::static_getStoredAchievements(ScriptInstance* cls, Nerith::String* key,
                                                          MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue result = callExtension(frame, cls, "GC_getStoredAchievements", key);
    // Vector.<GCAchievement>
    TaggedValue applied[] = {frame.getDefinition(Abc::Referenced::Vector),
                             frame.getDefinition(Abc::GCAchievement::kName)};
    const TaggedValue typed =
        Nerith::aotAsType(frame.rec(), result, Nerith::aotApplyType(frame.rec(), 2, applied));
    return Nerith::isObjectValue(typed) ? Nerith::scriptObjectOf(typed) : nullptr;
}

ScriptInstance* GameService::static_getReturnedLocalPlayerScore(ScriptInstance* cls, Nerith::String* key,
                                                                MethodEnv* env) {
    CompiledFrame frame(env);
    return fetch(frame, cls, "GC_getStoredLocalPlayerScore", key, Abc::GCLeaderboard::kName);
}

ScriptInstance* GameService::static_getReturnedPlayers(ScriptInstance* cls, Nerith::String* key,
                                                       MethodEnv* env) {
    CompiledFrame frame(env);
    return fetch(frame, cls, "GC_getStoredPlayers", key, Abc::Referenced::Array);
}

TaggedValue GameService::static_dispose(ScriptInstance* cls, MethodEnv* env) {
    CompiledFrame frame(env);
    if (ScriptInstance* context = kExtensionContext.get(cls)) {
        frame.call(get(frame, context->toValue(), "dispose"), context->toValue());
        kExtensionContext.set(cls, nullptr);
    }
    for (const SignalField& entry : kSignals)
        frame.callProperty(Abc::SignalBase::Instance::Name::removeAll, frame.value(entry.slot.get(cls)));
    kInitialised.set(cls, false);
    return kUndefinedValue;
}

TaggedValue Script_GameService::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return PlayerScript::classbodies::defineOneClass(global, Abc::GameService::kClassId,
                                                     Abc::Script_GameService::Global::Name::GameService,
                                                     {Abc::Referenced::Object}, env);
}

}  // namespace GameServiceExtension::GameServiceLibraryAbc::Compiled
