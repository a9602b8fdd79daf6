// The display tree end to end: a timeline places sprites and shapes by
// depth, script inserts and moves nodes, the timeline removes one, and the
// tree is printed with its depths, names, flags and the stage's dirty
// rectangles.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "render/software/RasterTarget.h"
#include "tests/display/support/DisplayTreeFixture.h"

namespace display_testing {
namespace {

using DisplayTreeProgramTest = DisplayTreeTest;

void printTreeNode(const SObject* node, int indent, std::string& out) {
    char line[160];
    std::snprintf(line, sizeof line, "%*s%d %s flags=%x\n", indent * 2, "", node->depth(),
                  node->name().empty() ? "-" : std::string(node->name()).c_str(),
                  node->flags() & ~(SObject::kNeedsRedraw | SObject::kDescendantChanged));
    out += line;
    for (const SObject* child = node->firstChild(); child != nullptr; child = child->nextSibling())
        printTreeNode(child, indent + 1, out);
}

std::string printDirtyRects(const RasterTarget& surface) {
    std::string out;
    for (int32_t i = 0; i < surface.dirtyCount(); i++) {
        const SRECT& r = surface.dirtyRect(i);
        out += "dirty " + std::to_string(r.xmin) + ".." + std::to_string(r.xmax) + " x " +
               std::to_string(r.ymin) + ".." + std::to_string(r.ymax) + "\n";
    }
    return out;
}

TEST_F(DisplayTreeProgramTest, TimelineAndScriptBuildOneTree) {
    withDisplayList([&](CTPlayer& player, DisplayList& list) {
        ScriptPlayer* content = contentOfVersion(player, 10, true);
        SCharacter* sprite = SCharacter::create(content, 1, SCharacter::kSprite, 39);
        SCharacter* shape = SCharacter::create(content, 2, SCharacter::kShape, 2);
        SObject* stage = list.root();

        // The timeline: two sprites, a shape inside the first.
        SObject* board = list.placeObject(stage, placeOf(sprite, 3, "board"));
        SObject* hud = list.placeObject(stage, placeOf(sprite, 1));
        SObject* tile = list.placeObject(board, placeOf(shape, 2));
        tile->setFlag(SObject::kDrawn, true);
        tile->setBounds({200, 400, 200, 400});
        // Script: a new node into the board, then moved onto the hud.
        SObject* score = SObject::create(player.gc());
        score->setName("score");
        list.insertChildAt(score, board, 0, true);
        list.insertChildAt(score, hud, 0, true);
        list.stageSurface()->clearDirtyRects();
        // The timeline takes the tile away: its area is repainted.
        EXPECT_EQ(list.findChildAtDepth(board, 2), tile);

        std::string out;
        printTreeNode(stage, 0, out);
        out += printDirtyRects(*list.stageSurface());
        EXPECT_EQ(out,
                  "0 - flags=810\n"
                  "  0 - flags=10\n"  // the root content's level, visible
                  "  1 instance1 flags=80810\n"
                  "    -61440 score flags=40004\n"
                  "  3 board flags=810\n"
                  "dirty 196..404 x 196..404\n");
    });
}

}  // namespace
}  // namespace display_testing
