// The test extension block's generated glue, linked with definitions of all
// its functions (link/TestExtensionDefinitions.cpp): the descriptor describes
// the block it embeds, its compiled-function table reaches the definitions
// through their typed signatures, and the native tables list every native
// method and class.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <fstream>
#include <iterator>
#include <set>

#include "AbcTestReader.h"
#include "TestExtensionConstants.h"
#include "TestExtensionGlue.h"
#include "link/TestExtensionDefinitions.h"
#include "tests/tools/blocks/extension/TestExtensionNatives.h"

namespace {

namespace Extension = TestBlocks::Extension;
namespace Natives = TestBlocks::ExtensionNatives;
using Nerith::TaggedValue;

constexpr uint8_t kNativeFlag = 0x20;

std::vector<uint8_t> generatedAbc() {
    std::ifstream stream(std::string(TEST_BLOCKS_OUTPUT_DIR) + "/TestExtension.abc", std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

AbcTest::Block decodedBlock() {
    std::span<const uint8_t> bytes = Extension::aotAbcDescriptor.abc();
    std::string error;
    std::optional<AbcTest::Block> block = AbcTest::readBlock(bytes, error);
    EXPECT_TRUE(block.has_value()) << error;
    return block.value_or(AbcTest::Block{});
}

TEST(GlueLink, DescriptorDescribesTheBlockItEmbeds) {
    const Nerith::AotAbcDescriptor& descriptor = Extension::aotAbcDescriptor;
    EXPECT_TRUE(std::equal(descriptor.identifier.begin(), descriptor.identifier.end(),
                           std::begin(Extension::kIdentifier)));
    std::span<const uint8_t> abc = descriptor.abc();
    EXPECT_EQ(std::vector<uint8_t>(abc.begin(), abc.end()), generatedAbc());

    AbcTest::Block block = decodedBlock();
    ASSERT_EQ(block.methods.size(), Extension::kMethodCount);
    EXPECT_EQ(descriptor.compiledFunctionCount, Extension::kMethodCount);
    EXPECT_EQ(descriptor.methodCount, Extension::kMethodCount);
    // A compiled function exactly where the block has a body that is not native.
    for (uint32_t m = 0; m < Extension::kMethodCount; ++m) {
        bool compiled = block.bodyOf(m) != nullptr && (block.methods[m].flags & kNativeFlag) == 0;
        EXPECT_EQ(descriptor.compiledFunction(m) != nullptr, compiled) << "method " << m;
        EXPECT_EQ(descriptor.activationTraits[m], nullptr);
        EXPECT_EQ(descriptor.activationInitializers[m].argument, -1);
        EXPECT_EQ(descriptor.activationInitializers[m].initializer, nullptr);
    }
    EXPECT_EQ(descriptor.compiledFunction(Extension::kMethodCount), nullptr);

    // The cells the parser fills start empty; there is no debugging table.
    ASSERT_EQ(block.scripts.size(), Extension::kScriptCount);
    for (uint32_t s = 0; s < Extension::kScriptCount; ++s) {
        EXPECT_EQ(descriptor.scriptTraits[s], nullptr);
    }
    ASSERT_NE(descriptor.firstPoolEnv, nullptr);
    EXPECT_EQ(*descriptor.firstPoolEnv, nullptr);
    EXPECT_EQ(descriptor.pool, nullptr);
    EXPECT_EQ(descriptor.debugTable, nullptr);
}

TEST(GlueLink, CompiledFunctionsAreReachedThroughTheirSignatures) {
    using Function = TaggedValue (*)(Nerith::ScriptInstance*, Nerith::MethodEnv*);
    namespace Defined = TestBlocks::ExtensionDefinitions;
    const struct {
        uint32_t method;
        TaggedValue result;
    } cases[] = {
        {Extension::Vibration::Method::constructor, Defined::kConstructorResult},
        {Extension::Vibration::Method::classInitializer, Defined::kClassInitializerResult},
        {Extension::Script_Vibration::Method::scriptInitializer, Defined::kScriptInitializerResult},
    };
    for (const auto& [method, result] : cases) {
        auto function = reinterpret_cast<Function>(Extension::aotAbcDescriptor.compiledFunction(method));
        ASSERT_NE(function, nullptr) << "method " << method;
        EXPECT_EQ(function(nullptr, nullptr), result) << "method " << method;
    }
}

TEST(GlueLink, NativeMethodTableListsEveryNativeMethodUpToMinusOne) {
    AbcTest::Block block = decodedBlock();
    std::set<int32_t> natives;
    for (uint32_t m = 0; m < block.methods.size(); ++m) {
        if ((block.methods[m].flags & kNativeFlag) != 0) {
            natives.insert(static_cast<int32_t>(m));
        }
    }
    std::vector<int32_t> listed;
    const Nerith::NativeMethodEntry* entry = Extension::nativeMethodTable;
    for (; entry->methodIndex != -1; ++entry) {
        listed.push_back(entry->methodIndex);
        EXPECT_NE(entry->thunk, nullptr);
    }
    EXPECT_EQ(std::set<int32_t>(listed.begin(), listed.end()), natives);
    EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end()));
    EXPECT_EQ(listed.size(), natives.size()) << "a method listed twice";
}

const Nerith::NativeMethodEntry& nativeEntry(uint32_t method) {
    const Nerith::NativeMethodEntry* entry = Extension::nativeMethodTable;
    while (entry->methodIndex != -1 && entry->methodIndex != static_cast<int32_t>(method)) {
        ++entry;
    }
    return *entry;
}

// The handler words turn back into the member they were taken from.
TEST(GlueLink, NativeHandlersAreTheEngineMembers) {
    Natives::VibrationObject vibration;
    auto vibrate = Nerith::nativeHandlerAs<void (Natives::VibrationObject::*)(double)>(
        nativeEntry(Extension::Vibration::Method::vibrate).handler);
    (vibration.*vibrate)(250.0);
    EXPECT_EQ(vibration.engineState[0], std::bit_cast<uint64_t>(250.0));
    auto stop = Nerith::nativeHandlerAs<void (Natives::VibrationObject::*)()>(
        nativeEntry(Extension::Vibration::Method::stop).handler);
    (vibration.*stop)();
    EXPECT_EQ(vibration.engineState[1], 1u);

    Natives::VibrationClass vibrationClass;
    vibrationClass.engineState[0] = 1;
    auto isSupported = Nerith::nativeHandlerAs<bool (Natives::VibrationClass::*)()>(
        nativeEntry(Extension::Vibration::Method::static_get_isSupported).handler);
    EXPECT_TRUE((vibrationClass.*isSupported)());
}

// One thunk per handler signature, one invoker per compiled-function
// signature; whether they call the right routine is the VM tests' concern.
TEST(GlueLink, ThunksAndInvokersAreSharedBySignature) {
    EXPECT_EQ(nativeEntry(Extension::Vibration::Method::stop).thunk,
              nativeEntry(Extension::Vibration::Method::ctor).thunk);
    EXPECT_NE(nativeEntry(Extension::Vibration::Method::stop).thunk,
              nativeEntry(Extension::Vibration::Method::vibrate).thunk);

    const Nerith::AotAbcDescriptor* descriptor = &Extension::aotAbcDescriptor;
    for (uint32_t m = 0; m < Extension::kMethodCount; ++m) {
        EXPECT_EQ(Nerith::findCompiledInvoker(descriptor, m) != nullptr,
                  descriptor->compiledFunction(m) != nullptr)
            << "method " << m;
    }
    EXPECT_EQ(Nerith::findCompiledInvoker(descriptor, Extension::kMethodCount), nullptr);
    // The constructor, the class and the script initializer all take an
    // object and return a value.
    EXPECT_EQ(
        Nerith::findCompiledInvoker(descriptor, Extension::Vibration::Method::constructor),
        Nerith::findCompiledInvoker(descriptor, Extension::Script_Vibration::Method::scriptInitializer));
}

TEST(GlueLink, NativeClassTableGivesTheEngineSizes) {
    const Nerith::NativeClassEntry* entry = Extension::nativeClassTable;
    EXPECT_EQ(entry->classId, static_cast<int32_t>(Extension::Vibration::kClassId));
    EXPECT_EQ(entry->creator, &Natives::VibrationClass::createClassClosure);
    EXPECT_EQ(entry->classSize, sizeof(Natives::VibrationClass));
    EXPECT_EQ(entry->instanceSize, sizeof(Natives::VibrationObject));
    // Neither side declares slots, so neither needs an engine-side slot area.
    EXPECT_EQ(entry->classSlotOffset, 0u);
    EXPECT_EQ(entry->instanceSlotOffset, 0u);
    EXPECT_EQ(entry->constructFlag, 0) << "construct = \"native\" is no construct operation of its own";
    EXPECT_EQ(entry[1].classId, -1);
}

}  // namespace
