#include <gtest/gtest.h>

#include <string>

#include "tests/display/support/DisplayTreeFixture.h"

namespace display_testing {
namespace {

using DisplayListRewindTest = DisplayTreeTest;

std::string rewindTestChildren(const SObject* parent) {
    std::string out;
    for (const SObject* child = parent->firstChild(); child != nullptr; child = child->nextSibling())
        out += (out.empty() ? "" : " ") + std::to_string(child->depth()) + std::string(child->name());
    return out;
}

PlaceInfo movedPlace(SCharacter* character, int32_t depth, const char* name, double x) {
    PlaceInfo info;
    info.flags = PlaceInfo::kHasCharacter | PlaceInfo::kHasMatrix | PlaceInfo::kHasName;
    info.character = character;
    info.depth = depth;
    info.name = name;
    info.matrix.setIdentity(MatrixForm::Float);
    info.matrix.tx = int32_t(x * 20);
    return info;
}

// Before the rewind: a script child, a sprite (1), a shape that the replay
// moves (2), one it places alike (3), one it no longer places (5) and a
// node at a dynamic depth. The replay's nodes are named "new".
TEST_F(DisplayListRewindTest, TheMergeKeepsWhatTheReplayPlacedAlikeAndWhatNoTimelineOwns) {
    for (const bool script : {false, true}) {
        withDisplayList([&](CTPlayer& player, DisplayList& list) {
            ScriptPlayer* content = contentOfVersion(player, script ? 10 : 8, script);
            SCharacter* sprite = SCharacter::create(content, 1, SCharacter::kSprite, 39);
            SCharacter* shape = SCharacter::create(content, 2, SCharacter::kShape, 2);
            SObject* parent = list.placeObject(list.root(), placeOf(sprite, 1, "parent"));
            SObject* scripted = list.placeObject(parent, shape, SObject::kScriptDepth, "script");
            SObject* keptSprite = list.placeObject(parent, movedPlace(sprite, 1, "sprite", 0));
            list.placeObject(parent, movedPlace(shape, 2, "moved", 0));
            SObject* alike = list.placeObject(parent, movedPlace(shape, 3, "alike", 5));
            list.placeObject(parent, movedPlace(shape, 5, "unused", 0));
            SObject* dynamic = list.placeObject(parent, movedPlace(shape, 16384, "dynamic", 0));

            SObject* held = list.beginRewind(parent);
            EXPECT_EQ(parent->firstChild(), nullptr);
            list.placeObject(parent, movedPlace(sprite, 1, "new", 7));
            list.placeObject(parent, movedPlace(shape, 2, "new", 9));
            list.placeObject(parent, movedPlace(shape, 3, "new", 5));
            list.placeObject(parent, movedPlace(shape, 4, "new", 0));
            list.endRewind(parent, held);

            EXPECT_EQ(rewindTestChildren(parent), "-61440script 1sprite 2new 3alike 4new 16384dynamic")
                << (script ? "script content" : "legacy content");
            EXPECT_EQ(parent->firstChild(), scripted);
            EXPECT_EQ(keptSprite->matrix().tx, 7 * 20) << "the kept sprite takes the replayed placement";
            EXPECT_EQ(alike->nextSibling()->depth(), 4);
            EXPECT_EQ(dynamic->parent(), parent);
            for (const SObject* child = parent->firstChild(); child != nullptr; child = child->nextSibling())
                EXPECT_EQ(child->parent(), parent);
        });
    }
}

TEST_F(DisplayListRewindTest, AScriptControlledSpriteKeepsItsOwnPlacement) {
    withDisplayList([&](CTPlayer& player, DisplayList& list) {
        ScriptPlayer* content = contentOfVersion(player, 8, false);
        SCharacter* sprite = SCharacter::create(content, 1, SCharacter::kSprite, 39);
        SObject* parent = list.placeObject(list.root(), placeOf(sprite, 1, "parent"));
        SObject* kept = list.placeObject(parent, movedPlace(sprite, 1, "kept", 3));
        kept->setFlag(SObject::kScriptControlled, true);
        SObject* held = list.beginRewind(parent);
        list.placeObject(parent, movedPlace(sprite, 1, "new", 8));
        list.endRewind(parent, held);
        EXPECT_EQ(parent->firstChild(), kept);
        EXPECT_EQ(kept->nextSibling(), nullptr);
        EXPECT_EQ(kept->matrix().tx, 3 * 20);
    });
}

struct InitClipCase {
    int version;
    bool script;
    bool initialised;
};

TEST_F(DisplayListRewindTest, InitClipMarksLegacyNodesFromVersion6DownTheirSubtreeOnce) {
    const InitClipCase cases[] = {{5, false, false}, {6, false, true}, {10, false, true}, {10, true, false}};
    withDisplayList([&](CTPlayer& player, DisplayList& list) {
        for (const InitClipCase& c : cases) {
            ScriptPlayer* content = contentOfVersion(player, c.version, c.script);
            SCharacter* sprite = SCharacter::create(content, 1, SCharacter::kSprite, 39);
            SCharacter* text = SCharacter::create(content, 2, SCharacter::kEditText, 37);
            SObject* parent = SObject::create(player.gc());
            SObject* holder = list.placeObject(parent, placeOf(sprite, 1, "holder"));
            SObject* field = list.placeObject(holder, placeOf(text, 1, "field"));
            list.initClip(holder);
            list.initClip(holder);
            EXPECT_EQ(holder->hasFlag(SObject::kInitialised), c.initialised) << "SWF " << c.version;
            EXPECT_EQ(field->hasFlag(SObject::kInitialised), c.initialised) << "SWF " << c.version;
            EXPECT_FALSE(field->hasFlag(SObject::kBusy) || holder->hasFlag(SObject::kBusy));
        }
    });
}

}  // namespace
}  // namespace display_testing
