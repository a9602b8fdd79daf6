#include <gtest/gtest.h>

#include <memory>

#include "display/NodeCacheSurface.h"
#include "display/SObject.h"
#include "display/edges/DrawingCommandBuffer.h"
#include "tests/display/support/DisplayTreeFixture.h"

namespace display_testing {
namespace {

using SObjectGraphicsTest = DisplayTreeTest;

TEST_F(SObjectGraphicsTest, EveryDrawingCallMarksTheNodeAndItsParentChanged) {
    withDisplayList([](CTPlayer& player, DisplayList&) {
        SObject* parent = SObject::create(player.gc());
        SObject* node = SObject::create(player.gc());
        parent->addChild(node);
        EXPECT_EQ(node->graphics(), nullptr);
        DrawingCommandBuffer& drawing = node->ensureGraphics();
        EXPECT_EQ(&node->ensureGraphics(), &drawing);
        struct Call {
            const char* name;
            void (*draw)(DrawingCommandBuffer&, SObject*);
        };
        const Call calls[] = {
            {"lineTo", [](DrawingCommandBuffer& d, SObject*) { d.lineTo(20, 20, 1); }},
            {"beginFill", [](DrawingCommandBuffer& d, SObject*) { d.beginFill(0xFF, 100, false); }},
            {"lineStyle", [](DrawingCommandBuffer& d, SObject*) { d.lineStyle(1, 0, 100, false, 0, 0); }},
            {"endFill", [](DrawingCommandBuffer& d, SObject*) { d.endFill(); }},
            {"clear", [](DrawingCommandBuffer& d, SObject* n) { d.clear(n); }},
        };
        node->ensureCacheSurface().setOption(NodeCacheSurface::kCacheAsBitmap, true);
        for (const Call& call : calls) {
            node->setFlag(SObject::kNeedsRedraw, false);
            parent->setFlag(SObject::kDescendantChanged, false);
            call.draw(drawing, node);
            EXPECT_TRUE(node->hasFlag(SObject::kNeedsRedraw)) << call.name;
            EXPECT_TRUE(parent->hasFlag(SObject::kDescendantChanged)) << call.name;
        }
    });
}

TEST_F(SObjectGraphicsTest, ANodeTakesACopyOfAnotherNodesDrawingOrItsOwn) {
    withDisplayList([](CTPlayer& player, DisplayList&) {
        SObject* source = SObject::create(player.gc());
        SObject* target = SObject::create(player.gc());
        source->ensureGraphics().lineStyle(2, 0, 100, false, 0, 0);
        source->ensureGraphics().lineTo(200, 100, 1);
        target->ensureGraphics().lineTo(-500, -500, 1);
        const DrawingCommandBuffer& from = *source->graphics();
        target->setGraphics(DrawingCommandBuffer::copyFrom(from, target, player.gc(), target->swfVersion()));
        EXPECT_EQ(target->graphics()->count(), 2u);
        EXPECT_EQ(target->graphics()->strokeBounds().xmin, from.strokeBounds().xmin);
        // A node's own drawing copied onto itself keeps the drawing.
        DrawingCommandBuffer* own = target->graphics();
        DrawingCommandBuffer* copy =
            DrawingCommandBuffer::copyFrom(*own, target, player.gc(), target->swfVersion());
        target->setGraphics(copy);
        EXPECT_EQ(target->graphics()->count(), 2u);
        target->setGraphics(nullptr);
        EXPECT_EQ(target->graphics(), nullptr);
    });
}

}  // namespace
}  // namespace display_testing
