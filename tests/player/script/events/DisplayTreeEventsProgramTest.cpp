// The display tree end to end with its script objects: the timeline places
// sprites by depth, script inserts a display object and moves it, the
// timeline removes a placed node; the tree is printed with its depths,
// names and flags, the stage's dirty rectangles and the log of the display
// events the objects heard.
#include <cstdio>
#include <string>
#include <vector>

#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "display/DisplayList.h"
#include "display/DisplayObject.h"
#include "display/PlaceInfo.h"
#include "display/SObject.h"
#include "display/StageObject.h"
#include "render/software/RasterTarget.h"
#include "tests/player/script/events/EventTestSupport.h"

namespace player_script_testing {
namespace {

using PlayerScript::DisplayObject;

void printEventTree(const SObject* node, int indent, std::string& out) {
    char line[160];
    std::snprintf(line, sizeof line, "%*s%d %s flags=%x%s\n", indent * 2, "", node->depth(),
                  node->name().empty() ? "-" : std::string(node->name()).c_str(),
                  node->flags() & ~(SObject::kNeedsRedraw | SObject::kDescendantChanged),
                  node->scriptObject() != nullptr ? " object" : "");
    out += line;
    for (const SObject* child = node->firstChild(); child != nullptr; child = child->nextSibling())
        printEventTree(child, indent + 1, out);
}

class DisplayTreeEventsProgramTest : public EventTest {};

TEST_F(DisplayTreeEventsProgramTest, TimelineAndScriptBuildOneTreeAndTellItsObjects) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        PlayerScript::StageObject* stage = scene.stage();
        DisplayList* list = stage->node()->getDisplayList();
        ScriptPlayer* content = scene.block.content;
        content->setScriptVersion3(true);
        SCharacter* sprite = SCharacter::create(content, 1, SCharacter::kSprite, 39);
        SCharacter* shape = SCharacter::create(content, 2, SCharacter::kShape, 2);
        Nerith::ScriptInstance* log = scene.newLog();
        auto listenAll = [&](DisplayObject* object, const char* name) {
            for (const char* type : {"added", "addedToStage", "removed", "removedFromStage"}) {
                const std::string label = std::string(name) + "." + type;
                scene.listen(object, type, scene.method(scene.newRecorder(label.c_str(), log), "record"));
            }
        };
        // The timeline places two sprites and a shape in the first; the
        // sprites get their script objects as placed nodes do.
        auto placed = [&](SObject* parent, SCharacter* character, int32_t depth, const char* name) {
            PlaceInfo info;
            info.flags = PlaceInfo::kHasCharacter | (name != nullptr ? PlaceInfo::kHasName : 0);
            info.character = character;
            info.depth = depth;
            info.name = name;
            return list->placeObject(parent, info);
        };
        SObject* board = placed(stage->node(), sprite, 3, "board");
        SObject* hud = placed(stage->node(), sprite, 1, nullptr);
        SObject* tile = placed(board, shape, 2, nullptr);
        DisplayObject* boardObject = scene.newContainer(nullptr);
        DisplayObject::bindSObject(boardObject, board);
        DisplayObject* hudObject = scene.newContainer(nullptr);
        DisplayObject::bindSObject(hudObject, hud);
        listenAll(boardObject, "board");
        listenAll(hudObject, "hud");
        tile->setFlag(SObject::kDrawn, true);
        tile->setBounds({200, 400, 200, 400});

        // Script: a new display object into the board, then onto the hud.
        DisplayObject* score = scene.newContainer(nullptr);
        score->node()->setName("score");
        listenAll(score, "score");
        list->insertChildAt(score->node(), board, 0, true);
        list->insertChildAt(score->node(), hud, 0, true);
        list->stageSurface()->clearDirtyRects();
        // The timeline takes the tile away: its area is repainted.
        EXPECT_EQ(list->findChildAtDepth(board, 2), tile);

        std::string out;
        printEventTree(stage->node(), 0, out);
        const RasterTarget& surface = *list->stageSurface();
        for (int32_t i = 0; i < surface.dirtyCount(); i++) {
            const SRECT& r = surface.dirtyRect(i);
            out += "dirty " + std::to_string(r.xmin) + ".." + std::to_string(r.xmax) + " x " +
                   std::to_string(r.ymin) + ".." + std::to_string(r.ymax) + "\n";
        }
        for (const std::string& entry : scene.entries(log))
            out += entry + "\n";
        EXPECT_EQ(out,
                  "0 - flags=810 object\n"
                  "  0 - flags=10\n"  // the root content's level, visible
                  "  1 instance1 flags=80810 object\n"
                  "    -61440 score flags=40004 object\n"
                  "  3 board flags=810 object\n"
                  "dirty 196..404 x 196..404\n"
                  // Into the board: "added" bubbles up to it.
                  "score.added@2\n"
                  "board.added@3\n"
                  "score.addedToStage@2\n"
                  // Onto the hud: out of the board first.
                  "score.removed@2\n"
                  "board.removed@3\n"
                  "score.removedFromStage@2\n"
                  "score.added@2\n"
                  "hud.added@3\n"
                  "score.addedToStage@2\n");
    });
}

}  // namespace
}  // namespace player_script_testing
