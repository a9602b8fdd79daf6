#include <gtest/gtest.h>

#include <map>
#include <string>

#include "render/software/RasterTarget.h"
#include "tests/display/support/DisplayTreeFixture.h"

namespace display_testing {
namespace {

using DisplayListPlaceTest = DisplayTreeTest;

std::string placeTestDepths(const SObject* parent) {
    std::string out;
    for (const SObject* child = parent->firstChild(); child != nullptr; child = child->nextSibling())
        out += (out.empty() ? "" : " ") + std::to_string(child->depth()) + std::string(child->name());
    return out;
}

struct DuplicateDepthCase {
    int version;
    const char* depths;
    bool placed;
};

TEST_F(DisplayListPlaceTest, ADuplicateDepthInsertsBeforeTheOldNodeOnlyBeforeVersion6) {
    const DuplicateDepthCase cases[] = {{5, "1a 3c 3b", true}, {6, "1a 3b", false}};
    withDisplayList([&](CTPlayer& player, DisplayList& list) {
        for (const DuplicateDepthCase& c : cases) {
            SCharacter* shape = SCharacter::create(contentOfVersion(player, c.version, false), 1, 0, 2);
            SObject* parent = SObject::create(player.gc());
            list.placeObject(parent, placeOf(shape, 3, "b"));
            list.placeObject(parent, placeOf(shape, 1, "a"));
            EXPECT_EQ(list.placeObject(parent, placeOf(shape, 3, "c")) != nullptr, c.placed);
            EXPECT_EQ(placeTestDepths(parent), c.depths) << "SWF " << c.version;
        }
    });
}

TEST_F(DisplayListPlaceTest, APlaceWithoutCharacterIsAContentError) {
    withDisplayList([&](CTPlayer& player, DisplayList& list) {
        EXPECT_EQ(list.placeObject(list.root(), placeOf(nullptr, 1)), nullptr);
        EXPECT_TRUE(player.contentError());
    });
}

TEST_F(DisplayListPlaceTest, GeneratedNamesCountFromOneForScriptContent) {
    withDisplayList([&](CTPlayer& player, DisplayList& list) {
        ScriptPlayer* content = contentOfVersion(player, 10, true);
        SCharacter* sprite = SCharacter::create(content, 1, SCharacter::kSprite, 39);
        SCharacter* shape = SCharacter::create(content, 2, SCharacter::kShape, 2);
        SObject* first = list.placeObject(list.root(), placeOf(sprite, 1));
        SObject* unnamedShape = list.placeObject(list.root(), placeOf(shape, 2));
        SObject* second = list.placeObject(list.root(), placeOf(sprite, 3));
        SObject* named = list.placeObject(list.root(), placeOf(sprite, 4, "given"));
        EXPECT_EQ(first->name(), "instance1");
        EXPECT_TRUE(first->hasFlag(SObject::kGeneratedName));
        EXPECT_EQ(unnamedShape->name(), "");
        EXPECT_EQ(second->name(), "instance2");
        EXPECT_EQ(named->name(), "given");
        EXPECT_FALSE(named->hasFlag(SObject::kGeneratedName));
        EXPECT_TRUE(first->hasFlag(SObject::kVisible));
        EXPECT_EQ(first->xScale(), 100.0);
    });
}

struct MoveKindCase {
    uint8_t placed, replacement;
    bool replaced;
};

TEST_F(DisplayListPlaceTest, MovesKeepSpritesButSwapShapesAndSkipScriptDepths) {
    const MoveKindCase cases[] = {
        {SCharacter::kSprite, SCharacter::kShape, false},
        {SCharacter::kShape, SCharacter::kSprite, false},
        {SCharacter::kShape, SCharacter::kShape, true},
        {SCharacter::kShape, SCharacter::kMorphShape, true},
    };
    withDisplayList([&](CTPlayer& player, DisplayList& list) {
        ScriptPlayer* content = contentOfVersion(player, 9, true);
        for (const MoveKindCase& c : cases) {
            SObject* parent = SObject::create(player.gc());
            SCharacter* placed = SCharacter::create(content, 1, c.placed, 2);
            SCharacter* replacement = SCharacter::create(content, 2, c.replacement, 2);
            SObject* node = list.placeObject(parent, placeOf(placed, 5));
            EXPECT_EQ(list.moveObject(parent, placeOf(replacement, 5)), node);
            EXPECT_EQ(node->character(), c.replaced ? replacement : placed);
            EXPECT_EQ(node->characterKind(), c.replaced ? c.replacement : c.placed);
        }
        SObject* parent = SObject::create(player.gc());
        SObject* node = list.placeObject(parent, placeOf(SCharacter::create(content, 3, 0, 2), 7));
        node->setFlag(SObject::kScriptControlled, true);
        PlaceInfo move = placeOf(nullptr, 7);
        move.flags = PlaceInfo::kMove | PlaceInfo::kHasMatrix;
        move.matrix.setIdentity(MatrixForm::Float);
        move.matrix.setA(3);
        EXPECT_EQ(list.moveObject(parent, move), nullptr);
        EXPECT_EQ(node->matrix().getA(), 1.0);
        EXPECT_EQ(list.moveObject(parent, placeOf(nullptr, 8)), nullptr) << "no node at that depth";
    });
}

struct PlacedVisibilityCase {
    int contentVersion;
    uint8_t visible;
    bool shown;           // after placing and after moving with the same byte
    bool markedAsPlaced;  // the place record decided the visibility
};

// A place record's visibility byte counts from content version 11, placing
// and moving alike; only placing marks the node.
TEST_F(DisplayListPlaceTest, APlaceRecordsVisibilityCountsFromVersion11) {
    const PlacedVisibilityCase cases[] = {{10, 0, true, false}, {11, 0, false, true}, {11, 1, true, true}};
    withDisplayList([&](CTPlayer& player, DisplayList& list) {
        ScriptPlayer* content = contentOfVersion(player, 11, true);
        const int rootVersion = player.rootPlayer()->getSwfVersion();
        for (const PlacedVisibilityCase& c : cases) {
            player.rootPlayer()->setSwfVersion(c.contentVersion);
            SObject* parent = SObject::create(player.gc());
            PlaceInfo place = placeOf(SCharacter::create(content, 1, SCharacter::kShape, 2), 4);
            place.flags |= PlaceInfo::kHasVisible;
            place.visible = c.visible;
            SObject* node = list.placeObject(parent, place);
            ASSERT_NE(node, nullptr);
            EXPECT_EQ(node->hasFlag(SObject::kVisible), c.shown) << "version " << c.contentVersion;
            EXPECT_EQ(node->hasFlag(SObject::kPlacedVisibility), c.markedAsPlaced);
            node->setFlag(SObject::kVisible | SObject::kPlacedVisibility, false);
            PlaceInfo move = placeOf(nullptr, 4);
            move.flags = PlaceInfo::kMove | PlaceInfo::kHasVisible;
            move.visible = c.visible;
            EXPECT_EQ(list.moveObject(parent, move), node);
            EXPECT_EQ(node->hasFlag(SObject::kVisible), c.contentVersion >= 11 && c.visible != 0);
            EXPECT_FALSE(node->hasFlag(SObject::kPlacedVisibility));
        }
        player.rootPlayer()->setSwfVersion(rootVersion);
    });
}

TEST_F(DisplayListPlaceTest, ASpriteWithAnUnloadHandlerIsParkedBelowZero) {
    withDisplayList([&](CTPlayer& player, DisplayList& list) {
        ScriptPlayer* content = contentOfVersion(player, 6, false);
        SCharacter* sprite = SCharacter::create(content, 1, SCharacter::kSprite, 39);
        SObject* parent = list.placeObject(list.root(), placeOf(sprite, 1, "parent"));
        PlaceInfo withUnload = placeOf(sprite, 4, "leaving");
        withUnload.clipEvents = PlaceInfo::kClipEventUnload;
        SObject* leaving = list.placeObject(parent, withUnload);
        PlaceInfo withEnterFrame = placeOf(sprite, 3, "entering");
        withEnterFrame.clipEvents = PlaceInfo::kClipEventEnterFrame;
        SObject* entering = list.placeObject(parent, withEnterFrame);
        SObject* plain = list.placeObject(parent, placeOf(sprite, 2, "plain"));
        EXPECT_EQ(list.findChildAtDepth(parent, 4), nullptr) << "kept for its handler";
        EXPECT_EQ(list.findChildAtDepth(parent, 3), entering) << "an enter-frame handler keeps nothing";
        EXPECT_EQ(entering->parent(), nullptr);
        EXPECT_EQ(leaving->depth(), -5);
        EXPECT_EQ(leaving->parent(), parent);
        EXPECT_EQ(list.findChildAtDepth(parent, 2), plain);
        EXPECT_EQ(plain->parent(), nullptr);
        EXPECT_EQ(plain->character(), nullptr) << "destroyed: its links are released";
        EXPECT_EQ(placeTestDepths(parent), "-5leaving");
    });
}

TEST_F(DisplayListPlaceTest, ScriptMovesKeepTheTreeAndTheChildCounts) {
    withDisplayList([&](CTPlayer& player, DisplayList& list) {
        SCharacter* shape = SCharacter::create(contentOfVersion(player, 10, true), 1, 0, 2);
        SObject* a = list.placeObject(list.root(), placeOf(shape, 1, "a"));
        SObject* b = list.placeObject(list.root(), placeOf(shape, 2, "b"));
        SObject* child = SObject::create(player.gc());
        child->setName("c");
        list.insertChildAt(child, a, 0, true);
        EXPECT_EQ(child->parent(), a);
        EXPECT_EQ(child->depth(), SObject::kScriptDepth);
        EXPECT_EQ(a->childCount(), 1);
        EXPECT_EQ(child->renderSurface(), list.stageSurface());
        list.insertChildAt(child, b, 99, true);  // past the end appends
        EXPECT_EQ(a->firstChild(), nullptr);
        EXPECT_EQ(a->childCount(), 0);
        EXPECT_EQ(b->firstChild(), child);
        SObject* other = SObject::create(player.gc());
        list.insertChildAt(other, b, 1, true);
        list.insertChildAt(other, b, 0, true);  // reordering
        EXPECT_EQ(placeTestDepths(b), "-61440 -61440c");
        EXPECT_TRUE(b->hasFlag(SObject::kChildIndexStale));
        list.removeObject(child, true);
        EXPECT_EQ(child->parent(), nullptr);
        EXPECT_EQ(child->nextSibling(), nullptr);
        EXPECT_EQ(child->depth(), SObject::kScriptDepth);
        EXPECT_TRUE(child->hasFlag(SObject::kScriptControlled | SObject::kOrphan));
        EXPECT_EQ(child->renderSurface(), nullptr);
        EXPECT_EQ(placeTestDepths(b), "-61440");
    });
}

TEST_F(DisplayListPlaceTest, ADrawnNodeLeavesItsAreaOnTheStageSurface) {
    withDisplayList([&](CTPlayer& player, DisplayList& list) {
        SCharacter* shape = SCharacter::create(contentOfVersion(player, 10, true), 1, 0, 2);
        SObject* node = list.placeObject(list.root(), placeOf(shape, 1));
        list.stageSurface()->clearDirtyRects();
        node->setFlag(SObject::kDrawn, true);
        node->setBounds({100, 200, 40, 80});
        list.removeObject(node, false);  // a timeline node script removes
        ASSERT_EQ(list.stageSurface()->dirtyCount(), 1);
        EXPECT_EQ(list.stageSurface()->dirtyRect(0).xmin, 96);
        EXPECT_EQ(list.stageSurface()->dirtyRect(0).ymax, 84);
    });
}

struct ChildIndexCase {
    int32_t index;
    bool staysValid;
    const char* order;
};

TEST_F(DisplayListPlaceTest, TheChildIndexStaysValidOnlyForAppends) {
    const ChildIndexCase cases[] = {
        {3, true, "a b c new"},
        {99, true, "a b c new"},  // past the end appends
        {0, false, "new a b c"},
        {2, false, "a b new c"},
    };
    withDisplayList([&](CTPlayer& player, DisplayList& list) {
        for (const ChildIndexCase& c : cases) {
            SObject* parent = SObject::create(player.gc());
            for (const char* name : {"a", "b", "c"}) {
                SObject* child = SObject::create(player.gc());
                child->setName(name);
                list.insertChildAt(child, parent, 99, false);
            }
            parent->rebuildChildIndex();
            ASSERT_EQ(parent->indexedChildCount(), 3);
            SObject* added = SObject::create(player.gc());
            added->setName("new");
            list.insertChildAt(added, parent, c.index, false);
            EXPECT_EQ(parent->indexedChildCount() >= 0, c.staysValid) << c.index;
            EXPECT_EQ(parent->childCount(), 4) << c.index;
            std::string order;
            for (int32_t i = 0; SObject* child = parent->childAt(i); i++)
                order += (i ? " " : "") + std::string(child->name());
            EXPECT_EQ(order, c.order) << c.index;
        }
    });
}

struct BackgroundCase {
    int32_t color, priority;
    int32_t expected;
    bool repaints;
};

TEST_F(DisplayListPlaceTest, BackgroundColoursFollowTheirPriorities) {
    const BackgroundCase steps[] = {
        {0xFF0000, 7, 0xFF0000, true},
        {0x00FF00, 5, 0xFF0000, false},   // a lower priority after a higher one
        {0xFF0000, -1, 0xFF0000, false},  // the same colour repaints nothing
        {0x0000FF, -1, 0x0000FF, true},   // the Stage's own setter always applies
    };
    withDisplayList([&](CTPlayer&, DisplayList& list) {
        EXPECT_EQ(list.backgroundColor(), -1);
        for (const BackgroundCase& step : steps) {
            list.stageSurface()->clearDirtyRects();
            list.setBackgroundColor(step.color, step.priority);
            EXPECT_EQ(list.backgroundColor(), step.expected) << step.priority;
            EXPECT_EQ(list.stageSurface()->dirtyCount() == 1, step.repaints) << step.priority;
        }
        // Without a platform view the surface is 2000 × 2000 pixels at the
        // anti-aliasing factor of 2.
        EXPECT_EQ(list.stageSurface()->surfaceRect().xmax, 4000);
        EXPECT_EQ(list.stageSurface()->dirtyRect(0).xmin, 0);
    });
}

// Whatever order a timeline places, moves and removes in, the children stay
// in depth order and each depth finds its own node: rising runs (searched
// on from the last placed node), falling runs into the gaps, and random
// depths with removals between.
TEST_F(DisplayListPlaceTest, ManyChildrenStayInDepthOrderWhateverOrderTheyComeIn) {
    withDisplayList([&](CTPlayer& player, DisplayList& list) {
        SCharacter* shape = SCharacter::create(contentOfVersion(player, 10, false), 1, SCharacter::kShape, 2);
        SObject* parent = SObject::create(player.gc());
        std::map<int32_t, SObject*> expected;
        auto place = [&](int32_t depth) {
            SObject* node = list.placeObject(parent, placeOf(shape, depth));
            EXPECT_EQ(node != nullptr, expected.count(depth) == 0) << "depth " << depth;
            if (node != nullptr)
                expected[depth] = node;
        };
        for (int32_t depth = 1; depth <= 3000; depth += 2)
            place(depth);
        for (int32_t depth = 3000; depth >= 2; depth -= 2)
            place(depth);
        uint32_t seed = 7;
        for (int i = 0; i < 3000; i++) {
            seed = seed * 1103515245u + 12345u;
            const int32_t depth = 1 + int32_t(seed >> 16) % 5000;
            if (i % 3 == 0 && expected.count(depth) != 0) {
                EXPECT_EQ(list.findChildAtDepth(parent, depth), expected[depth]) << "depth " << depth;
                expected.erase(depth);
            } else {
                place(depth);
            }
        }
        for (auto [depth, node] : expected) {
            PlaceInfo move = placeOf(nullptr, depth);
            move.flags = PlaceInfo::kMove;
            ASSERT_EQ(list.moveObject(parent, move), node) << "depth " << depth;
        }
        auto next = expected.begin();
        for (SObject* child = parent->firstChild(); child != nullptr; child = child->nextSibling(), ++next) {
            ASSERT_NE(next, expected.end());
            ASSERT_EQ(child, next->second) << "depth " << child->depth() << " where " << next->first << " belongs";
        }
        EXPECT_EQ(next, expected.end());
    });
}

}  // namespace
}  // namespace display_testing
