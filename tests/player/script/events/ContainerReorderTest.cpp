// DisplayObjectContainer's reordering and bulk natives called by compiled
// content code: setChildIndex, swapChildren(At), removeChildren with its
// range errors, a "removed" listener that takes a child still to be
// removed elsewhere, and mouseChildren.
#include <string>

#include "PlayerLibraryConstants.h"
#include "display/DisplayObject.h"
#include "display/SObject.h"
#include "tests/player/script/events/EventTestSupport.h"

namespace player_script_testing {
namespace {

namespace ReorderGlobals = EventsBlock::Script_DisplayPropertiesTest::Global::Name;
using PlayerScript::DisplayObject;

class ContainerReorderTest : public EventTest {};

constexpr uint32_t kReorderSprite = PlayerScript::PlayerLibraryAbc::Sprite::kClassId;

// The names of the container's children in order, "a b c".
std::string reorderNames(DisplayObject* container) {
    std::string out;
    for (SObject* n = container->node()->firstChild(); n != nullptr; n = n->nextSibling())
        out += (out.empty() ? "" : " ") + std::string(n->name());
    return out;
}

Nerith::TaggedValue reorderCall(EventScene& scene, DisplayObject* target, const char* name,
                                Nerith::TaggedValue arg, Nerith::TaggedValue second) {
    return scene.block.call(ReorderGlobals::invoke2, {target->toValue(), scene.string(name), arg, second});
}

TEST_F(ContainerReorderTest, ChildrenMoveAndSwapByIndexAndByObject) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        DisplayObject* board = scene.newDisplayObject(kReorderSprite, "board");
        DisplayObject* a = scene.newDisplayObject(kReorderSprite, "a");
        DisplayObject* b = scene.newDisplayObject(kReorderSprite, "b");
        DisplayObject* c = scene.newDisplayObject(kReorderSprite, "c");
        for (DisplayObject* child : {a, b, c})
            scene.block.call(ReorderGlobals::invoke1,
                             {board->toValue(), scene.string("addChild"), child->toValue()});
        using Nerith::integerValue;
        reorderCall(scene, board, "setChildIndex", a->toValue(), integerValue(2));
        EXPECT_EQ(reorderNames(board), "b c a");
        reorderCall(scene, board, "swapChildren", b->toValue(), a->toValue());
        EXPECT_EQ(reorderNames(board), "a c b");
        reorderCall(scene, board, "swapChildrenAt", integerValue(0), integerValue(1));
        EXPECT_EQ(reorderNames(board), "c a b");
        reorderCall(scene, board, "swapChildrenAt", integerValue(2), integerValue(2));
        EXPECT_EQ(reorderNames(board), "c a b");
        reorderCall(scene, board, "removeChildren", integerValue(1), integerValue(2));
        EXPECT_EQ(reorderNames(board), "c");
        EXPECT_EQ(a->node()->parent(), nullptr);
    });
}

TEST_F(ContainerReorderTest, RangesAndStrangersAreRefusedBeforeAnythingChanges) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        DisplayObject* board = scene.newDisplayObject(kReorderSprite, "board");
        DisplayObject* empty = scene.newDisplayObject(kReorderSprite, "empty");
        DisplayObject* a = scene.newDisplayObject(kReorderSprite, "a");
        DisplayObject* stranger = scene.newDisplayObject(kReorderSprite, "stranger");
        scene.block.call(ReorderGlobals::invoke1, {board->toValue(), scene.string("addChild"), a->toValue()});
        using Nerith::integerValue;
        struct Case {
            DisplayObject* target;
            const char* method;
            Nerith::TaggedValue arg;
            Nerith::TaggedValue second;
            int32_t id;
        };
        const Case cases[] = {
            {board, "setChildIndex", a->toValue(), integerValue(1), 2006},
            // The index is checked before the child is looked for.
            {board, "setChildIndex", stranger->toValue(), integerValue(1), 2006},
            {board, "setChildIndex", stranger->toValue(), integerValue(0), 2025},
            {board, "setChildIndex", Nerith::kNullObjectValue, integerValue(0), 2007},
            {board, "swapChildren", a->toValue(), stranger->toValue(), 2025},
            {board, "swapChildrenAt", integerValue(0), integerValue(1), 2006},
            {board, "removeChildren", integerValue(-1), integerValue(0), 2006},
            {board, "removeChildren", integerValue(1), integerValue(0), 2006},
            {board, "removeChildren", integerValue(0), integerValue(1), 2006},
            {empty, "removeChildren", integerValue(0), integerValue(0), 2006},
            {board, "addChildAt", stranger->toValue(), integerValue(2), 2006},
        };
        for (const Case& c : cases) {
            const Raised raised = scene.raisedBy(
                ReorderGlobals::invoke2, {c.target->toValue(), scene.string(c.method), c.arg, c.second});
            EXPECT_EQ(raised.id, c.id) << c.method;
        }
        EXPECT_EQ(reorderNames(board), "a");
        // The defaults remove nothing from an empty container, and raise nothing.
        EXPECT_EQ(
            scene.raisedBy(ReorderGlobals::invoke0, {empty->toValue(), scene.string("removeChildren")}).name,
            "");
    });
}

TEST_F(ContainerReorderTest, RemoveChildrenLeavesAChildThatAListenerMovedElsewhere) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        DisplayObject* from = scene.newDisplayObject(kReorderSprite, "from");
        DisplayObject* aside = scene.newDisplayObject(kReorderSprite, "aside");
        DisplayObject* a = scene.newDisplayObject(kReorderSprite, "a");
        DisplayObject* b = scene.newDisplayObject(kReorderSprite, "b");
        DisplayObject* c = scene.newDisplayObject(kReorderSprite, "c");
        for (DisplayObject* child : {a, b, c})
            scene.block.call(ReorderGlobals::invoke1,
                             {from->toValue(), scene.string("addChild"), child->toValue()});
        Nerith::ScriptInstance* taker = Nerith::scriptObjectOf(
            scene.block.call(ReorderGlobals::newTaker, {aside->toValue(), b->toValue()}));
        scene.keep(taker);
        scene.listen(a, "removed", scene.method(taker, "take"));
        scene.block.call(ReorderGlobals::invoke0, {from->toValue(), scene.string("removeChildren")});
        EXPECT_EQ(reorderNames(from), "");
        EXPECT_EQ(reorderNames(aside), "b");
        EXPECT_EQ(c->node()->parent(), nullptr);
    });
}

TEST_F(ContainerReorderTest, MouseChildrenIsStoredPerContainer) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        DisplayObject* board = scene.newDisplayObject(kReorderSprite, "board");
        DisplayObject* other = scene.newDisplayObject(kReorderSprite, "other");
        EXPECT_EQ(scene.property(board, "mouseChildren"), Nerith::kTrueValue);
        EXPECT_EQ(scene.block.call(ReorderGlobals::writeAndRead,
                                   {board->toValue(), scene.string("mouseChildren"), Nerith::kFalseValue}),
                  Nerith::kFalseValue);
        EXPECT_EQ(scene.property(other, "mouseChildren"), Nerith::kTrueValue);
    });
}

}  // namespace
}  // namespace player_script_testing
