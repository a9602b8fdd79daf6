// The CameraRoll class object owns the player's media manager, which
// offers both browsing and adding.
#include "PlayerLibraryConstants.h"
#include "media/picker/MediaManager.h"
#include "player/script/media/CameraRollClass.h"
#include "tests/player/script/PlayerScriptTestSupport.h"

namespace player_script_testing {
namespace {

class CameraRollClassTest : public PlayerScriptTest {};

TEST_F(CameraRollClassTest, TheClassOwnsAManagerOfItsPlayerThatOffersBoth) {
    withToplevel(Debugger::kNone, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        auto* cls = static_cast<PlayerScript::CameraRollClass*>(
            toplevel->playerClass(PlayerScript::PlayerLibraryAbc::CameraRoll::kClassId));
        ASSERT_NE(cls->manager(), nullptr);
        EXPECT_EQ(cls->manager()->player(), core.player());
        for (const char* name : {"supportsBrowseForImage", "supportsAddBitmapData"})
            EXPECT_EQ(toplevel->getPublicProperty(cls->toValue(), core.internCString(name)),
                      Nerith::kTrueValue)
                << name;
    });
}

}  // namespace
}  // namespace player_script_testing
