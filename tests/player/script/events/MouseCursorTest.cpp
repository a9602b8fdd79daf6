// zarvo.ui.Mouse: without a pointer cursor (this platform) the cursor
// reads null and setting it does nothing; a platform with one (its
// component factory switched in here) keeps the kind the name gives and has
// every view show it.
#include <cmath>
#include <string>

#include "PlayerLibraryConstants.h"
#include "display/DisplayList.h"
#include "display/cursor/MouseClass.h"
#include "display/cursor/PlatformCursor.h"
#include "memory/GCBase.h"
#include "player/ComponentFactory.h"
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

// Its factory answers that cursor.
class PointerComponentFactory final : public ComponentFactory {
public:
    PlayerScript::PlatformCursor* createCursorManager(TXgc::GC* gc, PlayerScript::PlayerToplevel* toplevel) override {
        return PointerPlatformCursor::create(gc, toplevel);
    }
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
        scene.player.setComponentFactory(new PointerComponentFactory());
        EXPECT_EQ(scene.property(mouse, "supportsCursor"), Nerith::kTrueValue);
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

// The cursor data keeps what it is given: a negative frame rate as 0, NaN
// as it is, and a hot spot whose Points are copies both ways.
TEST_F(MouseCursorTest, CursorDataKeepsItsFrameRateAndCopiesItsHotSpot) {
    withEvents(Debugger::kAttached, [&](EventScene& scene) {
        Nerith::ScriptInstance* data = scene.construct(Abc::MouseCursorData::kClassId, {});
        auto assign = [&](const char* name, Nerith::TaggedValue value) {
            return scene.raisedBy(CursorTestGlobals::assign, {data->toValue(), scene.string(name), value});
        };
        auto number = [&](Nerith::TaggedValue value) { return scene.core.valueToNumber(value); };
        EXPECT_EQ(number(scene.property(data, "frameRate")), 0);
        const struct {
            double set;
            double read;
        } rates[] = {{-5, 0}, {24, 24}, {-0.5, 0}, {1e300, 1e300}};
        for (const auto& rate : rates) {
            EXPECT_EQ(assign("frameRate", scene.core.doubleToValue(rate.set)).name, "");
            EXPECT_EQ(number(scene.property(data, "frameRate")), rate.read) << rate.set;
        }
        EXPECT_EQ(assign("frameRate", scene.core.doubleToValue(std::nan(""))).name, "");
        EXPECT_TRUE(std::isnan(number(scene.property(data, "frameRate"))));

        Nerith::ScriptInstance* point =
            scene.construct(Abc::Point::kClassId, {scene.core.doubleToValue(3), scene.core.doubleToValue(-4)});
        EXPECT_EQ(assign("hotSpot", point->toValue()).name, "");
        scene.callMethod(point, "offset", {scene.core.doubleToValue(10), scene.core.doubleToValue(10)});
        const Nerith::TaggedValue first = scene.property(data, "hotSpot");
        const Nerith::TaggedValue second = scene.property(data, "hotSpot");
        EXPECT_NE(first, second) << "a new Point on every read";
        EXPECT_EQ(number(scene.property(Nerith::scriptObjectOf(first), "x")), 3);
        EXPECT_EQ(number(scene.property(Nerith::scriptObjectOf(second), "y")), -4);
        const Raised null = assign("hotSpot", Nerith::kNullObjectValue);
        EXPECT_EQ(null.id, 2007);
        EXPECT_EQ(null.message, "Error #2007: Parameter hotSpot must be non-null.");
    });
}

}  // namespace
}  // namespace player_script_testing
