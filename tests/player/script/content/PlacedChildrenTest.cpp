// The display classes as content meets them: children a timeline places are
// built with their parent and land in its declared fields or dynamic
// properties, the classes only the engine makes refuse `new`, and a Scene
// keeps the very array it was given.
#include <string>
#include <vector>

#include "ContentScriptTestsGlue.h"
#include "PlayerLibraryConstants.h"
#include "content/ScriptPlayer.h"
#include "content/SwfTagCodes.h"
#include "display/PlaceInfo.h"
#include "display/SObject.h"
#include "tests/player/script/PlayerScriptTestSupport.h"
#include "tests/player/script/content/ContentScriptTestLog.h"
#include "tools/swfgen/SwfFileWriter.h"
#include "tools/swfgen/SwfTimelineWriter.h"
#include "vm/abc/AotAbcStub.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/objects/ClassClosure.h"
#include "vm/strings/StringText.h"

namespace {

using namespace player_script_testing;
using content_script_testing::contentScriptLog;

const Nerith::AotAbcDescriptor* const kPlacedBlocks[] = {&PlayerTests::ContentScripts::aotAbcDescriptor};
const Nerith::AotAbcDescriptorTable kPlacedBlockTable{kPlacedBlocks, 1};
namespace PlayerAbc = PlayerScript::PlayerLibraryAbc;

// FieldsMain as the document class over a frame that places a one-frame
// sprite (id 1) twice: "board" at depth 1, "tile" at depth 2.
std::vector<uint8_t> placedChildrenSwf() {
    SwfGen::SwfTimelineWriter timeline;
    timeline.fileAttributes(ScriptPlayer::kAttributeScript3);
    const auto stub =
        Nerith::AotAbcStub{0, PlayerTests::ContentScripts::aotAbcDescriptor.identifier}.toBytes();
    timeline.doAbc({stub.begin(), stub.end()});
    SwfGen::SwfTimelineWriter spriteFrames;
    spriteFrames.showFrame();
    spriteFrames.end();
    timeline.defineSprite(1, 1, spriteFrames);
    timeline.symbolClass({{0, "playertest.content.FieldsMain"}});
    for (auto [depth, name] : {std::pair<int, const char*>{1, "board"}, {2, "tile"}}) {
        SwfGen::SwfBuffer place;
        place.ui8(PlaceInfo::kHasCharacter | PlaceInfo::kHasName);
        place.ui16(uint32_t(depth));
        place.ui16(1);
        place.string(name);
        timeline.tag(SwfTag::kPlaceObject2, place);
    }
    timeline.showFrame();
    timeline.end();
    SwfGen::SwfHeader header;
    return SwfGen::writeSwfFile(header, timeline.tags(), SwfGen::SwfCompression::None);
}

class PlacedChildrenTest : public PlayerScriptTest {};

TEST_F(PlacedChildrenTest, DeclaredFieldsAndDynamicNamesHoldPlacedChildren) {
    const std::vector<uint8_t> file = placedChildrenSwf();
    contentScriptLog().clear();
    withCore(Debugger::kAttached, [&](CTPlayer& player, PlayerAvmCore& core) {
        core.setCompiledBlocks(&kPlacedBlockTable);
        ScriptPlayer* root = loadRootContent(player, core, file);
        EXPECT_EQ(player.traceLog, std::vector<std::string>{});
        ASSERT_NE(root->rootNode(), nullptr);
        Nerith::ScriptInstance* main = root->rootNode()->scriptObject();
        ASSERT_NE(main, nullptr);
        // The field held the child while FieldsMain's own constructor ran.
        EXPECT_EQ(contentScriptLog(), std::vector<std::string>{"FieldsMain board=board"});
        SObject* board = root->rootNode()->firstChild();
        ASSERT_NE(board, nullptr);
        SObject* tile = board->nextSibling();
        ASSERT_NE(tile, nullptr);
        PlayerToplevel* toplevel = PlayerToplevel::of(main);
        EXPECT_EQ(toplevel->getPublicProperty(main->toValue(), core.internCString("board")),
                  board->scriptObject()->toValue());
        EXPECT_EQ(toplevel->getPublicProperty(main->toValue(), core.internCString("tile")),
                  tile->scriptObject()->toValue());
        core.setCompiledBlocks(nullptr);
    });
}

TEST_F(PlacedChildrenTest, OnlyTheEngineMakesTheAbstractDisplayClasses) {
    withToplevel(Debugger::kNone, [](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        for (uint32_t classId : {PlayerAbc::DisplayObject::kClassId, PlayerAbc::InteractiveObject::kClassId,
                                 PlayerAbc::DisplayObjectContainer::kClassId}) {
            const Raised error = raised(core, [&] {
                Nerith::ClassClosure* cls = toplevel->playerClass(classId);
                Nerith::TaggedValue argv[] = {cls->toValue()};
                cls->construct(0, argv);
            });
            EXPECT_EQ(error.name, "ArgumentError") << classId;
            EXPECT_EQ(error.id, 2012);
        }
    });
}

TEST_F(PlacedChildrenTest, ASceneKeepsTheArrayItWasGiven) {
    withToplevel(Debugger::kNone, [](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        const Raised error = raised(core, [&] {
            Nerith::ClassClosure* arrayClass = toplevel->builtinClass(Nerith::kBuiltinClassArray);
            Nerith::TaggedValue arrayArgs[] = {arrayClass->toValue()};
            const Nerith::TaggedValue labels = arrayClass->construct(0, arrayArgs);
            Nerith::ClassClosure* scene = toplevel->playerClass(PlayerAbc::Scene::kClassId);
            Nerith::TaggedValue argv[] = {scene->toValue(), Nerith::stringValue(core.newStringUTF8("Intro")),
                                          labels, Nerith::integerValue(7)};
            const Nerith::TaggedValue object = scene->construct(3, argv);
            EXPECT_EQ(toplevel->getPublicProperty(object, core.internCString("labels")), labels);
            EXPECT_EQ(
                core.valueToNumber(toplevel->getPublicProperty(object, core.internCString("numFrames"))), 7);
            EXPECT_EQ(std::string(Nerith::UTF8Text(core.valueToString(toplevel->getPublicProperty(
                                                       object, core.internCString("name"))))
                                      .c_str()),
                      "Intro");
        });
        EXPECT_EQ(error.name, "") << error.message;
    });
}

}  // namespace
