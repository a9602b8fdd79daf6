// zarvo.ui.Mouse: without a pointer cursor (this platform) the cursor
// reads null and setting it does nothing; a platform with one (switched
// in here) keeps the kind the name gives and has every view show it.
#include <string>

#include "PlayerLibraryConstants.h"
#include "display/DisplayList.h"
#include "display/cursor/MouseClass.h"
#include "display/cursor/PlatformCursor.h"
#include "memory/GCBase.h"
#include "player/CorePlayer.h"
#include "player/view/View.h"
#include "tests/display/support/HeadlessViewClient.h"
#include "tests/player/script/events/EventTestSupport.h"

namespace player_script_testing {
namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
namespace CursorTestGlobals = EventsBlock::Script_DisplayPropertiesTest::Global::Name;

// A platform that has a pointer cursor.
class PointerPlatformCursor final : public PlayerScript::PlatformCursor {
public:
    static PointerPlatformCursor* create(TXgc::GC* gc, PlayerScript::PlayerToplevel* toplevel) {
        return new (gc, TXgc::gcFlagZero | TXgc::gcFlagHasPointers | TXgc::gcFlagFinalize)
            PointerPlatformCursor(toplevel);
    }
    bool supportsCursor() override { return true; }

private:
    explicit PointerPlatformCursor(PlayerScript::PlayerToplevel* toplevel) : PlatformCursor(toplevel) {}
};

class MouseCursorTest : public EventTest {
protected:
    static PlayerScript::MouseClass* mouseClass(EventScene& scene) {
        return static_cast<PlayerScript::MouseClass*>(scene.toplevel->playerClass(Abc::Mouse::kClassId));
    }
    // Mouse.cursor = name; what it raised ("" nothing).
    static std::string setCursor(EventScene& scene, const char* name) {
        const Raised raised =
            scene.raisedBy(CursorTestGlobals::assign,
                           {mouseClass(scene)->toValue(), scene.string("cursor"), scene.string(name)});
        return raised.name.empty() ? "" : raised.name + " " + std::to_string(raised.id);
    }
    static std::string cursorName(EventScene& scene) {
        return Nerith::testing::text(scene.core.valueToString(scene.property(mouseClass(scene), "cursor")));
    }
};

TEST_F(MouseCursorTest, WithoutAPointerCursorTheCursorReadsNullAndStaysAsItIs) {
    withEvents(Debugger::kNone, [&](EventScene& scene) {
        for (const char* name : {"hand", "Hand", static_cast<const char*>(nullptr)}) {
            EXPECT_EQ(setCursor(scene, name), "") << (name != nullptr ? name : "null");
            EXPECT_EQ(scene.player.cursorCode(), 0);
        }
        EXPECT_EQ(cursorName(scene), "null");
        EXPECT_EQ(scene.property(mouseClass(scene), "supportsCursor"), Nerith::kFalseValue);
        EXPECT_EQ(scene.property(mouseClass(scene), "supportsNativeCursor"), Nerith::kFalseValue);
        scene.callMethod(mouseClass(scene), "hide");
        EXPECT_TRUE(scene.player.isCursorHidden());
        scene.callMethod(mouseClass(scene), "show");
        EXPECT_FALSE(scene.player.isCursorHidden());
    });
}

struct CursorNameCase {
    const char* name;
    const char* raised;
    int32_t code;  // the kind kept afterwards (3 before each case)
};

TEST_F(MouseCursorTest, APointerCursorKeepsTheKindANameGivesAndEveryViewShowsIt) {
    const CursorNameCase cases[] = {
        {"hand", "", 3},
        {"arrow", "", 1},
        {"button", "", 2},
        {"ibeam", "", 4},
        {"auto", "", 0},
        {"Hand", "ArgumentError 2008", 3},
        {nullptr, "TypeError 2007", 3},
    };
    withEvents(Debugger::kNone, [&](EventScene& scene) {
        PlayerScript::MouseClass* mouse = mouseClass(scene);
        mouse->setCursorManager(PointerPlatformCursor::create(TXgc::GCBase::gcOf(mouse), scene.toplevel));
        display_testing::HeadlessViewClient client(320, 240);
        coreplayer::View view(scene.player.displayList(), &client);
        for (const CursorNameCase& c : cases) {
            scene.player.setCursorCode(3);
            view.updateCursor(3);
            EXPECT_EQ(setCursor(scene, c.name), c.raised) << (c.name != nullptr ? c.name : "null");
            EXPECT_EQ(scene.player.cursorCode(), c.code);
            EXPECT_EQ(view.cursorKind(), c.code);
        }
        scene.player.setCursorCode(3);
        EXPECT_EQ(cursorName(scene), "hand");
        scene.player.setCursorCode(9);
        EXPECT_EQ(cursorName(scene), "auto") << "an unknown kind reads as auto";
        EXPECT_EQ(scene.player.cursorCode(), 0);
    });
}

}  // namespace
}  // namespace player_script_testing
