// The test blocks that the build generates with add_abc_block: their byte code
// reads back cleanly, and the generated C++ constants (compiled into this
// test) name exactly what the byte code holds.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

#include "AbcTestReader.h"
#include "TestCoreConstants.h"
#include "TestExtensionConstants.h"
#include "TestGameConstants.h"
#include "tools/abcgen/BlockStub.h"

namespace {

using AbcTest::Block;

std::vector<uint8_t> readOutput(const std::string& name) {
    std::ifstream stream(std::string(TEST_BLOCKS_OUTPUT_DIR) + "/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

Block readGenerated(const std::string& blockName) {
    std::string error;
    std::optional<Block> block = AbcTest::readBlock(readOutput(blockName + ".abc"), error);
    EXPECT_TRUE(block.has_value()) << blockName << ": " << error;
    return block.value_or(Block{});
}

uint32_t traitMethod(const Block& block, const std::vector<AbcTest::Trait>& traits, const std::string& name) {
    const AbcTest::Trait* trait = block.findTrait(traits, name);
    EXPECT_NE(trait, nullptr) << name;
    return trait != nullptr ? trait->methodIndex : ~0u;
}

// Every method that is neither native nor bound to an interface has a body:
// the VM binds each such method to its compiled function.
void expectBodiesWhereNeeded(const Block& block) {
    std::set<uint32_t> withoutBody;
    for (uint32_t m = 0; m < block.methods.size(); ++m) {
        if ((block.methods[m].flags & 0x20) != 0) {
            withoutBody.insert(m);
        }
    }
    for (const AbcTest::Instance& instance : block.instances) {
        if ((instance.flags & 0x04) != 0) {
            withoutBody.insert(instance.initializer);
            for (const AbcTest::Trait& trait : instance.traits) {
                withoutBody.insert(trait.methodIndex);
            }
        }
    }
    for (uint32_t m = 0; m < block.methods.size(); ++m) {
        EXPECT_EQ(block.bodyOf(m) == nullptr, withoutBody.contains(m)) << "method " << m;
    }
}

TEST(GeneratedBlocks, CoreKeepsTheFixedClassOrder) {
    namespace Core = TestBlocks::Core;
    Block block = readGenerated("TestCore");
    EXPECT_EQ(block.instances.size(), Core::kClassCount);
    EXPECT_EQ(block.methods.size(), Core::kMethodCount);
    EXPECT_EQ(block.scripts.size(), Core::kScriptCount);
    EXPECT_EQ(Core::Object::kClassId, 0u);
    EXPECT_EQ(Core::Class::kClassId, 1u);
    EXPECT_EQ(Core::String::kClassId, 8u);
    EXPECT_EQ(Core::Vector::kClassId, 10u);
    EXPECT_EQ(block.classNamed("String"), static_cast<int>(Core::String::kClassId));
    EXPECT_EQ(block.classNamed("__AS3__.vec::Vector"), static_cast<int>(Core::Vector::kClassId));
    EXPECT_EQ(block.classNamed("zarvo.errors::IOError"), static_cast<int>(Core::IOError::kClassId));
    EXPECT_EQ(block.instances[Core::Object::kClassId].superName, 0u) << "Object has no base";
    EXPECT_EQ(block.multinameText(block.instances[Core::IOError::kClassId].superName), "Error");

    // The builtin script is the manifest's second file.
    EXPECT_EQ(Core::Script_Builtin::kScriptId, 1u);
    const std::vector<AbcTest::Trait>& global = block.scripts[1].traits;
    EXPECT_EQ(block.multinameText(global.at(Core::Script_Builtin::Global::Slot::AS3).name), "AS3");
    EXPECT_EQ(Core::Script_Builtin::Global::Name::parseInt, block.findTrait(global, "parseInt")->name);
    uint32_t parseInt = traitMethod(block, global, "parseInt");
    EXPECT_EQ(parseInt, Core::Script_Builtin::Method::parseInt);
    EXPECT_EQ(block.methods[parseInt].flags & 0x28, 0x28) << "native, with optional parameters";

    const AbcTest::Trait* maxValue =
        block.findTrait(block.classes[Core::Number::kClassId].traits, "MAX_VALUE");
    ASSERT_NE(maxValue, nullptr);
    EXPECT_EQ(maxValue->name, Core::Number::Static::Name::MAX_VALUE);
    EXPECT_EQ(block.doubles.at(maxValue->value.index), 1.79769313486231e+308);

    // Error's slots lie in its native instance's slot area; a subclass's
    // slots would follow that area.
    EXPECT_EQ(Core::Error::Instance::kAnchor, Core::SlotAnchor::NativeInstanceSlots);
    EXPECT_EQ(Core::Error::Instance::Offset::_errorID, 0u);
    EXPECT_EQ(Core::Error::Instance::Offset::message, 8u);
    EXPECT_EQ(Core::Error::Instance::Offset::name, 16u);
    EXPECT_EQ(Core::RangeError::Instance::kAnchor, Core::SlotAnchor::AfterNativeInstance);
    EXPECT_EQ(Core::RangeError::Instance::kSlotCount, 3u);
    EXPECT_EQ(Core::Error::Static::kAnchor, Core::SlotAnchor::NativeClassSlots);
    EXPECT_EQ(Core::RangeError::Static::kAnchor, Core::SlotAnchor::PlainClass);

    EXPECT_EQ(block.stringAt(block.methods.at(Core::Error::Method::static_getErrorMessage_f).name), "f");
    EXPECT_EQ(Core::Error::Activation::static_getErrorMessage::kSlotCount, 4u);
    expectBodiesWhereNeeded(block);
}

TEST(GeneratedBlocks, GameConstantsNameWhatTheByteCodeHolds) {
    namespace Game = TestBlocks::Game;
    Block block = readGenerated("TestGame");
    EXPECT_EQ(block.instances.size(), Game::kClassCount);
    EXPECT_EQ(block.methods.size(), Game::kMethodCount);
    EXPECT_EQ(block.classNamed("zarvo.game::Tile"), static_cast<int>(Game::Tile::kClassId));
    EXPECT_EQ(block.classNamed("Main"), static_cast<int>(Game::Main::kClassId));
    EXPECT_EQ(block.instances[Game::Tile::kClassId].name, Game::Tile::kName);

    const std::vector<AbcTest::Trait>& tile = block.instances[Game::Tile::kClassId].traits;
    EXPECT_EQ(traitMethod(block, tile, "addPoints"), Game::Tile::Method::addPoints);
    EXPECT_EQ(block.instances[Game::Tile::kClassId].initializer, Game::Tile::Method::constructor);
    EXPECT_EQ(block.classes[Game::Tile::kClassId].initializer, Game::Tile::Method::classInitializer);
    EXPECT_EQ(block.multinameText(Game::Tile::Instance::Name::history), "zarvo.game::history");
    EXPECT_EQ(block.multinameText(Game::Tile::Instance::Name::owner), "zarvo.game:Tile::owner");

    // int and Boolean first, references on a word boundary, Numbers last.
    EXPECT_EQ(Game::Tile::Instance::kAnchor, Game::SlotAnchor::PlainObject);
    EXPECT_EQ(Game::Tile::Instance::Slot::value, 0u);
    EXPECT_EQ(Game::Tile::Instance::Slot::_score, 7u);
    EXPECT_EQ(Game::Tile::Instance::Offset::value, 0u);
    EXPECT_EQ(Game::Tile::Instance::Offset::merged, 4u);
    EXPECT_EQ(Game::Tile::Instance::Offset::_score, 8u);
    EXPECT_EQ(Game::Tile::Instance::Offset::label, 16u);
    EXPECT_EQ(Game::Tile::Instance::Offset::owner, 24u);
    EXPECT_EQ(Game::Tile::Instance::Offset::history, 32u);
    EXPECT_EQ(Game::Tile::Instance::Offset::x, 40u);
    EXPECT_EQ(Game::Tile::Instance::Offset::y, 48u);
    EXPECT_EQ(Game::Tile::Instance::kAreaEnd, 56u);
    // A subclass's slots follow its base's, and count the inherited ones.
    EXPECT_EQ(Game::BonusTile::Instance::Slot::multiplier, 8u);
    EXPECT_EQ(Game::BonusTile::Instance::Offset::multiplier, 56u);
    EXPECT_EQ(Game::Tile::Static::Offset::created, 4u);

    uint32_t slide = traitMethod(block, block.instances[Game::Board::kClassId].traits, "slide");
    EXPECT_EQ(slide, Game::Board::Method::slide);
    EXPECT_EQ(block.methods[slide].flags, 0x02 | 0x04 | 0x08);
    EXPECT_EQ(block.stringAt(block.methods[Game::Board::Method::slide_merge].name), "merge");
    EXPECT_EQ(Game::Board::Method::slide_merge_function1, Game::Board::Method::slide_merge + 1);
    EXPECT_EQ(Game::Board::Activation::slide::Offset::moved, 0u);
    EXPECT_EQ(Game::Board::Activation::slide::Offset::changed, 8u);
    const AbcTest::Body* body = block.bodyOf(slide);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->traits.at(1).name, Game::Board::Activation::slide::Name::changed);

    // Package variables, then the class Main, in the script of Main.as.
    EXPECT_EQ(Game::Script_Main::Global::Slot::VERSION, 0u);
    EXPECT_EQ(Game::Script_Main::Global::Slot::Main, 2u);
    EXPECT_EQ(Game::Script_Main::Global::Offset::highScore, 0u);
    EXPECT_EQ(Game::Script_Main::Global::Offset::VERSION, 8u);
    EXPECT_EQ(block.scripts.at(Game::Script_Main::kScriptId).initializer,
              Game::Script_Main::Method::scriptInitializer);
    expectBodiesWhereNeeded(block);

    const AbcTest::Trait* mainClass =
        block.findTrait(block.scripts.at(Game::Script_Main::kScriptId).traits, "Main");
    ASSERT_NE(mainClass, nullptr);
    ASSERT_EQ(mainClass->metadata.size(), 1u);
    EXPECT_EQ(block.stringAt(block.metadata.at(mainClass->metadata[0]).name), "SWF");
}

TEST(GeneratedBlocks, ExtensionIsANativeLibraryWithVersionedNames) {
    namespace Extension = TestBlocks::Extension;
    Block block = readGenerated("TestExtension");
    const AbcTest::Instance& vibration = block.instances.at(Extension::Vibration::kClassId);
    EXPECT_EQ(block.multinameText(vibration.name), "zarvo.ext\xEE\x8A\x94::Vibration");
    EXPECT_EQ(Extension::Vibration::Instance::kAnchor, Extension::SlotAnchor::NativeInstanceSlots);
    EXPECT_EQ(Extension::Vibration::Static::kAnchor, Extension::SlotAnchor::NativeClassSlots);
    uint32_t vibrate = traitMethod(block, vibration.traits, "\xEE\x8A\xA2::vibrate");
    EXPECT_EQ(vibrate, Extension::Vibration::Method::vibrate);
    EXPECT_EQ(block.methods[vibrate].flags, 0x20 | 0x08);
    expectBodiesWhereNeeded(block);
}

TEST(GeneratedBlocks, StubIsVersionZeroFollowedByTheIdentifier) {
    std::vector<uint8_t> stub = readOutput("TestGame.stub");
    ASSERT_EQ(stub.size(), AbcGen::kBlockStubSize);
    EXPECT_EQ(std::vector<uint8_t>(stub.begin(), stub.begin() + 4), (std::vector<uint8_t>{0, 0, 0, 0}));
    const std::string identifier = "zarvo.game.test";
    for (size_t i = 0; i < 20; ++i) {
        uint8_t expected = i < identifier.size() ? static_cast<uint8_t>(identifier[i]) : 0;
        EXPECT_EQ(stub[4 + i], expected) << i;
        EXPECT_EQ(TestBlocks::Game::kIdentifier[i], expected) << i;
    }

    std::array<uint8_t, AbcGen::kBlockIdentifierSize> id{};
    id.fill(0xAB);
    std::array<uint8_t, AbcGen::kBlockStubSize> made = AbcGen::makeBlockStub(id);
    EXPECT_EQ(made[0] | made[1] | made[2] | made[3], 0);
    EXPECT_EQ(made[4], 0xAB);
    EXPECT_EQ(made[23], 0xAB);
}

}  // namespace
