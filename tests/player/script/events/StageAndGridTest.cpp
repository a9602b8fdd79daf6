// The display members added last: a display object's scale-9 grid over
// its content, the Stage's context-menu switch, soft keyboard area,
// display-context text and native window, and the accessibility classes,
// which are declared only.
#include <string>

#include "PlayerLibraryConstants.h"
#include "display/DisplayList.h"
#include "display/DisplayObject.h"
#include "display/StageObject.h"
#include "player/CorePlayer.h"
#include "tests/player/script/events/EventTestSupport.h"

namespace player_script_testing {
namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
namespace GridTestGlobals = EventsBlock::Script_DisplayPropertiesTest::Global::Name;

class StageAndGridTest : public EventTest {
protected:
    static std::string textOfValue(EventScene& scene, Nerith::TaggedValue value) {
        return Nerith::testing::text(scene.core.valueToString(value));
    }
    static Nerith::TaggedValue rectangle(EventScene& scene, double x, double y, double width, double height) {
        return scene
            .construct(Abc::Rectangle::kClassId,
                       {scene.core.doubleToValue(x), scene.core.doubleToValue(y),
                        scene.core.doubleToValue(width), scene.core.doubleToValue(height)})
            ->toValue();
    }
    // target[name] = value as content code; the error id it raised, 0 for none.
    static int32_t assign(EventScene& scene, Nerith::TaggedValue target, const char* name,
                          Nerith::TaggedValue value) {
        const Raised raised = scene.raisedBy(GridTestGlobals::assign, {target, scene.string(name), value});
        return raised.name.empty() ? 0 : raised.id;
    }
    // The same, answering what target[name] reads afterwards.
    static Nerith::TaggedValue assignAndRead(EventScene& scene, Nerith::TaggedValue target, const char* name,
                                             Nerith::TaggedValue value) {
        return scene.block.call(GridTestGlobals::assign, {target, scene.string(name), value});
    }
};

struct GridCase {
    double x, y, width, height;
    int32_t raised;
    const char* reads;
};

// A sprite whose drawing covers (0, 0, 100, 100).
TEST_F(StageAndGridTest, AScale9GridReadsInWholePixelsAndMustLieInsideTheContent) {
    const GridCase cases[] = {
        {10.5, 10, 50, 50, 0, "(x=10, y=10, w=50, h=50)"},
        {0, 10, 50, 50, 2004, "(x=0, y=10, w=50, h=50)"},  // on the content's edge: kept all the same
        {20, 20, 100, 10, 2004, "(x=20, y=20, w=100, h=10)"},
    };
    withEvents(Debugger::kNone, [&](EventScene& scene) {
        PlayerScript::DisplayObject* sprite = scene.newDisplayObject(Abc::Sprite::kClassId);
        const Nerith::TaggedValue graphics = scene.property(sprite, "graphics");
        scene.callMethod(Nerith::scriptObjectOf(graphics), "beginFill", {scene.core.intToValue(0)});
        scene.callMethod(Nerith::scriptObjectOf(graphics), "drawRect",
                         {scene.core.intToValue(0), scene.core.intToValue(0), scene.core.intToValue(100),
                          scene.core.intToValue(100)});
        EXPECT_EQ(scene.property(sprite, "scale9Grid"), Nerith::kNullObjectValue);
        for (const GridCase& c : cases) {
            const Nerith::TaggedValue grid = rectangle(scene, c.x, c.y, c.width, c.height);
            EXPECT_EQ(assign(scene, sprite->toValue(), "scale9Grid", grid), c.raised) << c.reads;
            EXPECT_EQ(textOfValue(scene, scene.property(sprite, "scale9Grid")), c.reads);
        }
        EXPECT_EQ(assign(scene, sprite->toValue(), "scale9Grid", Nerith::kNullObjectValue), 0);
        EXPECT_EQ(scene.property(sprite, "scale9Grid"), Nerith::kNullObjectValue);
    });
}

TEST_F(StageAndGridTest, TheStagesContextMenuSwitchWindowAndKeyboardArea) {
    withEvents(Debugger::kNone, [&](EventScene& scene) {
        Nerith::ScriptInstance* stage = scene.stage();
        EXPECT_TRUE(scene.player.displayList()->showMenu());
        EXPECT_EQ(assignAndRead(scene, stage->toValue(), "showDefaultContextMenu", Nerith::kFalseValue),
                  Nerith::kFalseValue);
        EXPECT_FALSE(scene.player.displayList()->showMenu());
        EXPECT_EQ(textOfValue(scene, scene.property(stage, "displayContextInfo")), "null");
        EXPECT_EQ(scene.property(stage, "nativeWindow"), Nerith::kNullObjectValue);
        EXPECT_EQ(textOfValue(scene, scene.property(stage, "softKeyboardRect")), "(x=0, y=0, w=0, h=0)");
        const Nerith::TaggedValue menu = scene.construct(Abc::ContextMenu::kClassId, {})->toValue();
        EXPECT_EQ(assign(scene, stage->toValue(), "contextMenu", menu), 2071);
        EXPECT_EQ(assign(scene, stage->toValue(), "scale9Grid", Nerith::kNullObjectValue), 2071);
    });
}

TEST_F(StageAndGridTest, TheAccessibilityClassesAreDeclaredOnly) {
    withEvents(Debugger::kNone, [&](EventScene& scene) {
        PlayerScript::DisplayObject* sprite = scene.newDisplayObject(Abc::Sprite::kClassId);
        EXPECT_EQ(scene.property(sprite, "accessibilityImplementation"), Nerith::kNullObjectValue);
        EXPECT_EQ(
            raised(scene.core, [&] { scene.construct(Abc::AccessibilityImplementation::kClassId, {}); }).id,
            1001);
        EXPECT_EQ(raised(scene.core, [&] { scene.construct(Abc::AccessibilityProperties::kClassId, {}); }).id,
                  1001);
    });
}

}  // namespace
}  // namespace player_script_testing
