// The DoABC stub that selects a compiled-in block, and the search of the
// descriptor table by the stub's identifier.
#include <gtest/gtest.h>

#include <vector>

#include "vm/abc/AotAbcDescriptor.h"
#include "vm/abc/AotAbcStub.h"

namespace {

using Nerith::AotAbcDescriptor;
using Nerith::AotAbcIdentifier;
using Nerith::AotAbcStub;

AotAbcIdentifier identifierOf(const char* text) {
    AotAbcIdentifier identifier{};
    for (size_t i = 0; text[i] != '\0' && i < identifier.size(); ++i) {
        identifier[i] = static_cast<uint8_t>(text[i]);
    }
    return identifier;
}

std::vector<uint8_t> stubPayload(const char* name) {
    AotAbcStub stub;
    stub.identifier = identifierOf(name);
    std::array<uint8_t, Nerith::kAotAbcStubSize> bytes = stub.toBytes();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

TEST(AotAbcStub, AVersionZeroPayloadOfExactly24BytesIsAStub) {
    std::vector<uint8_t> payload = stubPayload("zarvo.game.main");
    ASSERT_EQ(payload.size(), 24u);
    EXPECT_EQ(payload[0] | payload[1] | payload[2] | payload[3], 0) << "version word 0";
    EXPECT_EQ(payload[4], 'z');
    std::optional<AotAbcStub> stub = AotAbcStub::parse(payload);
    ASSERT_TRUE(stub.has_value());
    EXPECT_EQ(stub->identifier, identifierOf("zarvo.game.main"));
}

TEST(AotAbcStub, AnyOtherPayloadIsNoStub) {
    std::vector<uint8_t> shorter = stubPayload("zarvo.game.main");
    shorter.pop_back();
    std::vector<uint8_t> longer = stubPayload("zarvo.game.main");
    longer.push_back(0);
    std::vector<uint8_t> byteCode = stubPayload("zarvo.game.main");
    byteCode[0] = 16;  // version 46.16: a real block, even when 24 bytes long
    byteCode[2] = 46;
    for (const std::vector<uint8_t>& payload : {shorter, longer, byteCode}) {
        EXPECT_FALSE(AotAbcStub::parse(payload).has_value()) << payload.size() << " bytes";
    }
}

AotAbcDescriptor descriptorNamed(const char* name) {
    AotAbcDescriptor descriptor{};
    descriptor.identifier = identifierOf(name);
    return descriptor;
}

TEST(AotAbcDescriptorTable, FindsTheFirstEqualIdentifierWithinTheCount) {
    AotAbcDescriptor game = descriptorNamed("zarvo.game.main");
    AotAbcDescriptor extension = descriptorNamed("zarvo.ext.vibration");
    AotAbcDescriptor sameName = descriptorNamed("zarvo.ext.vibration");
    AotAbcDescriptor beyondCount = descriptorNamed("zarvo.ext.hidden");
    const AotAbcDescriptor* entries[] = {&game, &extension, &sameName, &beyondCount, nullptr};
    Nerith::AotAbcDescriptorTable table{entries, 3};

    EXPECT_EQ(table.find(identifierOf("zarvo.game.main")), &game);
    EXPECT_EQ(table.find(identifierOf("zarvo.ext.vibration")), &extension);
    EXPECT_EQ(table.find(identifierOf("zarvo.ext.hidden")), nullptr) << "the count bounds the search";
    AotAbcIdentifier changed = identifierOf("zarvo.game.main");
    changed[19] = 1;  // one byte of the zero padding differs
    EXPECT_EQ(table.find(changed), nullptr);
}

TEST(AotAbcDescriptor, CompiledFunctionsBeyondTheTableAreNone) {
    static void (*const functions[])() = {nullptr, [] {}};
    AotAbcDescriptor descriptor = descriptorNamed("zarvo.game.main");
    descriptor.compiledFunctions = functions;
    descriptor.compiledFunctionCount = 2;
    EXPECT_EQ(descriptor.compiledFunction(0), nullptr);
    EXPECT_EQ(descriptor.compiledFunction(1), functions[1]);
    EXPECT_EQ(descriptor.compiledFunction(2), nullptr);
}

}  // namespace
