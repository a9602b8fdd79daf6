// A morph shape that a script content's timeline places gets its script
// object, of class MorphShape, made while the player binds its node: the
// constructor runs the base constructor and nothing else. Script's own
// `new MorphShape()` stays refused (2012).
#include <string>
#include <vector>

#include "PlayerLibraryConstants.h"
#include "content/ScriptPlayer.h"
#include "content/SwfTagCodes.h"
#include "display/PlaceInfo.h"
#include "display/SObject.h"
#include "display/geometry/Rect.h"
#include "tests/player/script/PlayerScriptTestSupport.h"
#include "tools/swfgen/SwfFileWriter.h"
#include "tools/swfgen/SwfShapeWriter.h"
#include "tools/swfgen/SwfTimelineWriter.h"
#include "vm/objects/ClassClosure.h"

namespace {

using namespace player_script_testing;
namespace PlayerAbc = PlayerScript::PlayerLibraryAbc;

constexpr uint16_t kMorphId = 1;
constexpr int32_t kStartSide = 200;
constexpr int32_t kEndSide = 400;

// DefineMorphShape2 of a square growing from 10 to 20 pixels, red to blue.
SwfGen::SwfBuffer morphSquare() {
    auto outline = [](SwfGen::SwfBuffer& out, int32_t side, bool withFill) {
        SwfGen::ShapeRecordWriter records(out, withFill ? 1 : 0, 0);
        records.styleChange(
            {.moveTo = SPOINT{0, 0}, .fill1 = withFill ? std::optional<uint32_t>(1) : std::nullopt});
        records.line(side, 0);
        records.line(0, side);
        records.line(-side, 0);
        records.line(0, -side);
        records.end();
    };
    SwfGen::SwfBuffer styles;
    SwfGen::writeMorphFillStyles(styles, {SwfGen::MorphFillStyle::solid(0xFFFF0000, 0xFF0000FF)});
    SwfGen::writeMorphLineStyles(styles, {}, SwfGen::LineStyleRecord::LineStyle2);
    SwfGen::SwfBuffer start;
    outline(start, kStartSide, true);
    SwfGen::SwfBuffer end;
    outline(end, kEndSide, false);
    SwfGen::SwfBuffer tag;
    tag.ui16(kMorphId);
    const SRECT startBounds{0, kStartSide, 0, kStartSide};
    const SRECT endBounds{0, kEndSide, 0, kEndSide};
    tag.rect(startBounds);
    tag.rect(endBounds);
    tag.rect(startBounds);
    tag.rect(endBounds);
    // Reserved bits, no non-scaling and no scaling strokes.
    tag.ui8(0);
    // The end outline's offset counts from after the offset field.
    tag.ui32(uint32_t(styles.size() + start.size()));
    tag.append(styles);
    tag.append(start);
    tag.append(end);
    return tag;
}

// A script content (no code of its own) whose first frame places the morph
// shape at depth 1, a third of the way from start to end.
std::vector<uint8_t> placedMorphSwf() {
    SwfGen::SwfTimelineWriter timeline;
    timeline.fileAttributes(ScriptPlayer::kAttributeScript3);
    timeline.tag(SwfTag::kDefineMorphShape2, morphSquare());
    SwfGen::SwfBuffer place;
    place.ui8(PlaceInfo::kHasCharacter | PlaceInfo::kHasRatio);
    place.ui16(1);
    place.ui16(kMorphId);
    place.ui16(0x5555);
    timeline.tag(SwfTag::kPlaceObject2, place);
    timeline.showFrame();
    timeline.end();
    SwfGen::SwfHeader header;
    return SwfGen::writeSwfFile(header, timeline.tags(), SwfGen::SwfCompression::None);
}

class PlacedMorphShapeTest : public PlayerScriptTest {};

TEST_F(PlacedMorphShapeTest, APlacedMorphShapeGetsAMorphShapeObject) {
    const std::vector<uint8_t> file = placedMorphSwf();
    withCore(Debugger::kAttached, [&](CTPlayer& player, PlayerAvmCore& core) {
        ScriptPlayer* root = loadRootContent(player, core, file);
        // Nothing was raised while the frame placed it.
        EXPECT_EQ(player.traceLog, std::vector<std::string>{});
        ASSERT_NE(root->rootNode(), nullptr);
        SObject* morph = root->rootNode()->firstChild();
        ASSERT_NE(morph, nullptr);
        Nerith::ScriptInstance* object = morph->scriptObject();
        ASSERT_NE(object, nullptr);
        PlayerToplevel* toplevel = PlayerToplevel::of(object);
        Nerith::ClassClosure* morphClass = toplevel->playerClass(PlayerAbc::MorphShape::kClassId);
        EXPECT_TRUE(morphClass->isInstance(object->toValue()));
        // Its node is the placed one, reached from script as any child is.
        EXPECT_EQ(toplevel->getPublicProperty(root->rootNode()->scriptObject()->toValue(),
                                              core.internCString("numChildren")),
                  Nerith::integerValue(1));
        // Script still may not make one.
        const Raised refused = raised(core, [&] {
            Nerith::TaggedValue argv[] = {morphClass->toValue()};
            morphClass->construct(0, argv);
        });
        EXPECT_EQ(refused.name, "ArgumentError");
        EXPECT_EQ(refused.id, 2012);
    });
}

}  // namespace
