// The CameraRoll class object owns the player's camera-roll service, which
// on the stand-in phone offers neither browsing nor adding.
#include "PlayerLibraryConstants.h"
#include "player/script/CameraRollService.h"
#include "player/script/media/CameraRollClass.h"
#include "tests/player/script/PlayerScriptTestSupport.h"

namespace player_script_testing {
namespace {

class CameraRollClassTest : public PlayerScriptTest {};

TEST_F(CameraRollClassTest, TheClassOwnsAServiceOfItsPlayerThatOffersNothing) {
    withToplevel(Debugger::kNone, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        auto* cls = static_cast<PlayerScript::CameraRollClass*>(
            toplevel->playerClass(PlayerScript::PlayerLibraryAbc::CameraRoll::kClassId));
        ASSERT_NE(cls->service(), nullptr);
        EXPECT_EQ(cls->service()->player(), core.player());
        for (const char* name : {"supportsBrowseForImage", "supportsAddBitmapData"})
            EXPECT_EQ(toplevel->getPublicProperty(cls->toValue(), core.internCString(name)),
                      Nerith::kFalseValue)
                << name;
        Nerith::ScriptInstance* roll = nullptr;
        const Raised making = raised(core, [&] { roll = cls->constructNoArguments(); });
        EXPECT_EQ(making.name, "") << making.message;
        EXPECT_NE(roll, nullptr);
    });
}

}  // namespace
}  // namespace player_script_testing
