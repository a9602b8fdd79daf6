// GameService: the platform's game service as a device without it would
// answer were it always signed in locally: sign-in succeeds with one local
// player, scores are logged and reported, the leaderboard views are logged
// and closed at once, and every load request fails.
#include <string>

#include "extensions/standins/StandInExtensions.h"
#include "extensions/standins/StandInSupport.h"

namespace standins {

namespace gameservice {
namespace {

constexpr const char* kLog = "GameService";
constexpr const char* kLocalPlayerClass = "com.courtside.nativeExtensions.gameService.GCLocalPlayer";

struct GameServiceState {
    bool signedIn = false;
};

using Args = ExtensionObjectHandle[];

ExtensionObjectHandle isSupported(GameServiceState&, ExtensionContextHandle*, uint32_t, Args) {
    return answerBool(true);
}

ExtensionObjectHandle authenticate(GameServiceState& state, ExtensionContextHandle* context, uint32_t, Args) {
    state.signedIn = true;
    sendStatus(context, "", "LocalPlayerAuthenticated");
    return 0;
}

void setText(ExtensionObjectHandle object, const char* name, const char* text) {
    extSetObjectProperty(object, reinterpret_cast<const uint8_t*>(name), answerText(text), nullptr);
}

// The one local player, a GCLocalPlayer of the game's library.
ExtensionObjectHandle localPlayer(GameServiceState& state, ExtensionContextHandle*, uint32_t, Args) {
    if (!state.signedIn)
        return 0;
    ExtensionObjectHandle player = 0;
    if (extNewObject(reinterpret_cast<const uint8_t*>(kLocalPlayerClass), 0, nullptr, &player, nullptr) !=
        kExtOk)
        return 0;
    setText(player, "id", "local");
    setText(player, "alias", "Player");
    return player;
}

ExtensionObjectHandle reportScore(GameServiceState&, ExtensionContextHandle* context, uint32_t argc,
                                  Args argv) {
    logLine(kLog, "score " + std::to_string(intArgument(argc, argv, 1)) + " in \"" +
                      textArgument(argc, argv, 0) + "\"");
    sendStatus(context, "", "ScoreReported");
    return 0;
}

ExtensionObjectHandle reportAchievement(GameServiceState&, ExtensionContextHandle* context, uint32_t argc,
                                        Args argv) {
    logLine(kLog, "achievement \"" + textArgument(argc, argv, 0) + "\"");
    sendStatus(context, "", "AchievementReported");
    return 0;
}

template <const char* kView>
ExtensionObjectHandle showView(GameServiceState&, ExtensionContextHandle* context, uint32_t, Args) {
    logLine(kLog, std::string("show ") + kView);
    sendStatus(context, "", "GameServiceViewRemoved");
    return 0;
}

template <const char* kLevel>
ExtensionObjectHandle failLoad(GameServiceState&, ExtensionContextHandle* context, uint32_t, Args) {
    sendStatus(context, "", kLevel);
    return 0;
}

// Nothing is stored under any key.
ExtensionObjectHandle storedNothing(GameServiceState&, ExtensionContextHandle*, uint32_t, Args) {
    return 0;
}

constexpr char kLeaderboard[] = "leaderboard";
constexpr char kAchievements[] = "achievements";
constexpr char kFriendsFailed[] = "LoadFriendsFailed";
constexpr char kScoreFailed[] = "LoadLocalPlayerScoreFailed";
constexpr char kLeaderboardFailed[] = "LoadLeaderboardFailed";
constexpr char kAchievementsFailed[] = "LoadAchievementsFailed";

template <ExtensionObjectHandle (*Answer)(GameServiceState&, ExtensionContextHandle*, uint32_t, Args)>
constexpr ExtensionFunction fn = &stateFunction<GameServiceState, Answer>;

std::vector<ContextStates<GameServiceState>::Named> functions() {
    return {
        {"GC_isSupported", fn<isSupported>},
        {"GC_authenticateLocalPlayer", fn<authenticate>},
        {"GC_getLocalPlayer", fn<localPlayer>},
        {"GC_reportScore", fn<reportScore>},
        {"GC_reportAchievement", fn<reportAchievement>},
        {"GC_showStandardLeaderboard", fn<showView<kLeaderboard>>},
        {"GC_showStandardLeaderboardWithCategory", fn<showView<kLeaderboard>>},
        {"GC_showStandardLeaderboardWithTimescope", fn<showView<kLeaderboard>>},
        {"GC_showStandardLeaderboardWithCategoryAndTimescope", fn<showView<kLeaderboard>>},
        {"GC_showStandardAchievements", fn<showView<kAchievements>>},
        {"GC_getLocalPlayerFriends", fn<failLoad<kFriendsFailed>>},
        {"GC_getLocalPlayerScore", fn<failLoad<kScoreFailed>>},
        {"GC_getLeaderboard", fn<failLoad<kLeaderboardFailed>>},
        {"GC_getAchievements", fn<failLoad<kAchievementsFailed>>},
        {"GC_getStoredLeaderboard", fn<storedNothing>},
        {"GC_getStoredLocalPlayerScore", fn<storedNothing>},
        {"GC_getStoredPlayers", fn<storedNothing>},
        {"GC_getStoredAchievements", fn<storedNothing>},
    };
}

}  // namespace
}  // namespace gameservice

void gameServiceInitializer(void** extensionData, ExtensionContextInitializer* contextInitializer,
                            ExtensionContextFinalizer* contextFinalizer) {
    StandInEntryPoints<gameservice::GameServiceState, &gameservice::functions>::initializer(extensionData, contextInitializer,
                                                                  contextFinalizer);
}

}  // namespace standins
