// The game-service wrapper over a probe of its extension: the support test
// asked once, the sign-in guards before any request, the function each
// leaderboard request chooses, and the service without its extension.
#include "tests/game/extensions/GameExtensionTestSupport.h"

namespace game_extension_testing {
namespace {

using Strings = std::vector<std::string>;
using GameServiceTest = LibraryTest;

constexpr const char* kGameService = "com.courtside.nativeExtensions.gameService.GameService";
constexpr const char* kExtensionId = "com.courtside.nativeExtensions.GameService";

bool flag(LibraryScene& scene, const char* name) {
    return scene.property(scene.definition(kGameService), name) == Nerith::kTrueValue;
}

TEST_F(GameServiceTest, TheSupportTestAsksTheExtensionOnce) {
    withLibrary(gameServiceLibrary(), [](LibraryScene& scene) {
        scene.registerExtension(kExtensionId, "GameServiceProbeInitializer");
        EXPECT_TRUE(flag(scene, "isSupported"));
        EXPECT_TRUE(flag(scene, "isSupported"));
        EXPECT_EQ(probeCalls, Strings{"GC_isSupported"});
    });
}

// Without the extension there is no context: the service is not supported
// (the platform's wrapper raised TypeError 1009 inside the game's start-up).
TEST_F(GameServiceTest, WithoutTheExtensionTheServiceIsNotSupported) {
    withLibrary(gameServiceLibrary(), [](LibraryScene& scene) {
        EXPECT_FALSE(flag(scene, "isSupported"));
        const Raised error = raised(
            scene.core, [&] { scene.call(scene.definition(kGameService), "authenticateLocalPlayer"); });
        EXPECT_EQ(error.id, 0);
        EXPECT_NE(error.message.find("Game Kit is not supported on this device."), std::string::npos)
            << error.message;
    });
}

TEST_F(GameServiceTest, ARequestBeforeTheSignInAnswerRaisesAndCallsNothing) {
    withLibrary(gameServiceLibrary(), [](LibraryScene& scene) {
        scene.registerExtension(kExtensionId, "GameServiceProbeInitializer");
        const TaggedValue service = scene.definition(kGameService);
        const Raised error = raised(scene.core, [&] {
            scene.call(service, "reportScore", {scene.string("Vantorel"), scene.core.intToValue(5)});
        });
        EXPECT_NE(error.message.find("You must call authenticateLocalPlayer"), std::string::npos)
            << error.message;
        EXPECT_EQ(probeCalls, Strings{"GC_isSupported"});
    });
}

TEST_F(GameServiceTest, AfterSignInTheLeaderboardRequestChoosesItsFunctionByItsArguments) {
    withLibrary(gameServiceLibrary(), [](LibraryScene& scene) {
        scene.registerExtension(kExtensionId, "GameServiceProbeInitializer");
        const TaggedValue service = scene.definition(kGameService);
        scene.call(service, "authenticateLocalPlayer");
        EXPECT_TRUE(flag(scene, "isAuthenticating"));
        EXPECT_FALSE(flag(scene, "isAuthenticated"));
        scene.drain();
        EXPECT_TRUE(flag(scene, "isAuthenticated"));
        EXPECT_FALSE(flag(scene, "isAuthenticating"));
        probeCalls.clear();
        scene.call(service, "showStandardLeaderboard");
        scene.call(service, "showStandardLeaderboard", {scene.string("abc"), scene.core.intToValue(1)});
        scene.call(service, "showStandardLeaderboard", {scene.string("abc")});
        scene.call(service, "showStandardLeaderboard", {scene.string(""), scene.core.intToValue(2)});
        EXPECT_EQ(probeCalls, (Strings{"GC_getLocalPlayer", "GC_showStandardLeaderboard",
                                       "GC_showStandardLeaderboardWithCategoryAndTimescope abc,1",
                                       "GC_showStandardLeaderboardWithCategory abc",
                                       "GC_showStandardLeaderboardWithTimescope 2"}));
    });
}

TEST_F(GameServiceTest, TheStandInSignsInAndReportsScores) {
    withLibrary(gameServiceLibrary(), [](LibraryScene& scene) {
        scene.registerExtension(kExtensionId, "GameServiceExtInitializer");
        const TaggedValue service = scene.definition(kGameService);
        EXPECT_TRUE(flag(scene, "isSupported"));
        scene.call(service, "authenticateLocalPlayer");
        scene.drain();
        EXPECT_TRUE(flag(scene, "isAuthenticated"));
        const TaggedValue player = scene.property(service, "localPlayer");
        EXPECT_EQ(text(scene.core.valueToString(scene.property(player, "alias"))), "Player");
        scene.call(service, "reportScore", {scene.string("Vantorel"), scene.core.intToValue(2048)});
        scene.drain();
    });
}

}  // namespace
}  // namespace game_extension_testing
