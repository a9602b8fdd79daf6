// DisplayObject's properties written and read back by compiled content
// code: twips truncation, NaN, ignored sizes, rotation reduction, alpha,
// visibility and the name's checks.
#include <cmath>
#include <limits>

#include "PlayerLibraryConstants.h"
#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "display/DisplayObject.h"
#include "display/SObject.h"
#include "display/SObjectAuxiliaryData.h"
#include "tests/player/script/events/EventTestSupport.h"
#include "vm/strings/StringText.h"

namespace player_script_testing {
namespace {

namespace DisplayGlobals = EventsBlock::Script_DisplayPropertiesTest::Global::Name;
using PlayerScript::DisplayObject;

class DisplayObjectPropertiesTest : public EventTest {};

// A script-made sprite with one 100 x 50 pixel shape inside.
DisplayObject* spriteWithShape(EventScene& scene) {
    DisplayObject* sprite = scene.newDisplayObject(PlayerScript::PlayerLibraryAbc::Sprite::kClassId);
    SCharacter* shape = SCharacter::create(scene.block.content, 1, SCharacter::kShape, 2);
    shape->bounds = {0, 2000, 0, 1000};
    shape->edgeBounds = shape->bounds;
    SObject* inside = SObject::create(scene.core.gc());
    inside->setCharacter(shape);
    sprite->node()->addChild(inside);
    return sprite;
}

double writeAndRead(EventScene& scene, DisplayObject* target, const char* name, Nerith::TaggedValue value) {
    return scene.core.valueToNumber(
        scene.block.call(DisplayGlobals::writeAndRead, {target->toValue(), scene.string(name), value}));
}

TEST_F(DisplayObjectPropertiesTest, NumericPropertiesReadBackAsStored) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        DisplayObject* sprite = spriteWithShape(scene);
        const double nan = std::numeric_limits<double>::quiet_NaN();
        auto number = [&](double v) { return scene.core.doubleToValue(v); };
        struct Case {
            const char* name;
            double value;
            double reads;
        };
        const double infinity = std::numeric_limits<double>::infinity();
        const Case cases[] = {
            {"x", 10.07, 10.05},  // 201 twips, truncated
            {"x", nan, 0},           {"y", -3.33, -3.3},
            {"rotation", 190, -170}, {"rotation", 720 + 190, -170},
            {"rotation", nan, -170},  // no finite matrix: ignored
            {"rotation", 0, 0},      {"width", 50, 50},
            {"width", -5, 50},  // ignored
            {"width", nan, 50},      {"width", infinity, 50},
            {"height", 100, 100},    {"scaleY", 1, 1},
            {"scaleY", infinity, 1}, {"alpha", 0.5, 0.5},
        };
        for (const Case& c : cases)
            EXPECT_DOUBLE_EQ(writeAndRead(scene, sprite, c.name, number(c.value)), c.reads)
                << c.name << c.value;
        EXPECT_EQ(sprite->node()->matrix().ty, -66);
        EXPECT_EQ(sprite->node()->aux().colorTransform.alphaMultiplier, 128);
        EXPECT_DOUBLE_EQ(scene.core.valueToNumber(scene.property(sprite, "scaleX")), 0.5);
        EXPECT_DOUBLE_EQ(scene.core.valueToNumber(scene.property(sprite, "scaleZ")), 1.0);
        EXPECT_EQ(scene.block.call(DisplayGlobals::writeAndRead,
                                   {sprite->toValue(), scene.string("visible"), Nerith::kFalseValue}),
                  Nerith::kFalseValue);
        EXPECT_FALSE(sprite->node()->hasFlag(SObject::kVisible));
    });
}

TEST_F(DisplayObjectPropertiesTest, WritingZMakesTheObject3D) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        DisplayObject* sprite = spriteWithShape(scene);
        EXPECT_DOUBLE_EQ(scene.core.valueToNumber(scene.property(sprite, "z")), 0);
        const Nerith::TaggedValue z = scene.block.call(
            DisplayGlobals::writeAndRead, {sprite->toValue(), scene.string("z"), Nerith::integerValue(1)});
        EXPECT_EQ(scene.core.valueToNumber(z), 1);
        EXPECT_NE(sprite->node()->transform3D(), nullptr);
    });
}

TEST_F(DisplayObjectPropertiesTest, NameChecksNullThenTheTimeline) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        DisplayObject* sprite = spriteWithShape(scene);
        scene.block.call(DisplayGlobals::rename, {sprite->toValue(), scene.string("board")});
        EXPECT_EQ(sprite->node()->name(), "board");
        EXPECT_STREQ(Nerith::UTF8Text(Nerith::stringOf(scene.property(sprite, "name"))).c_str(), "board");

        DisplayObject* placed = scene.newContainer(nullptr);
        struct Case {
            DisplayObject* target;
            const char* name;
            const char* error;
            int32_t id;
        };
        // 2078 comes as an IllegalOperationError, whose prototype keeps
        // Error's name.
        for (const Case& c : {Case{placed, "tile", "Error", 2078}, Case{placed, nullptr, "TypeError", 2007},
                              Case{sprite, nullptr, "TypeError", 2007}}) {
            const Raised raised =
                scene.raisedBy(DisplayGlobals::rename, {c.target->toValue(), scene.string(c.name)});
            EXPECT_EQ(raised.name, c.error);
            EXPECT_EQ(raised.id, c.id);
        }
        EXPECT_EQ(sprite->node()->name(), "board");
    });
}

TEST_F(DisplayObjectPropertiesTest, RootMaskAndTheApplicationsObjects) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        DisplayObject* timeline = scene.newContainer(nullptr);
        timeline->node()->setThread(scene.block.content);
        scene.block.content->setRootNode(timeline->node());
        DisplayObject* tile = scene.newContainer(timeline->node());
        DisplayObject* loose = scene.newContainer(nullptr);
        EXPECT_EQ(scene.property(tile, "root"), timeline->toValue());
        EXPECT_EQ(scene.property(timeline, "root"), timeline->toValue());
        EXPECT_TRUE(Nerith::isNull(scene.property(loose, "root")));

        auto write = [&](DisplayObject* target, const char* name, Nerith::TaggedValue value) {
            return scene.block.call(DisplayGlobals::writeAndRead, {target->toValue(), scene.string(name), value});
        };
        EXPECT_EQ(write(tile, "mask", loose->toValue()), loose->toValue());
        EXPECT_TRUE(loose->node()->hasFlag(SObject::kIsMask));
        // A mask has no mask of its own.
        EXPECT_TRUE(Nerith::isNull(scene.property(loose, "mask")));
        EXPECT_TRUE(Nerith::isNull(write(tile, "mask", Nerith::kNullObjectValue)));
        EXPECT_FALSE(loose->node()->hasFlag(SObject::kIsMask));

        Nerith::ScriptInstance* data = scene.newLog();
        EXPECT_EQ(write(tile, "metaData", data->toValue()), data->toValue());
        EXPECT_EQ(write(tile, "accessibilityProperties", data->toValue()), data->toValue());
        for (Nerith::TaggedValue refused : {Nerith::kNullObjectValue, Nerith::integerValue(3)}) {
            const Raised raised =
                scene.raisedBy(DisplayGlobals::writeAndRead, {tile->toValue(), scene.string("metaData"), refused});
            EXPECT_EQ(raised.name, "TypeError");
            EXPECT_EQ(raised.id, 2004);
        }
        EXPECT_EQ(scene.property(tile, "metaData"), data->toValue());
    });
}

}  // namespace
}  // namespace player_script_testing
