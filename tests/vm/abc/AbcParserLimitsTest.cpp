// Blocks at and past the parser's limits: each is parsed or refused with a
// VerifyError, in time linear in its size, through both kinds of installer.
// The blocks in fixtures/ were found by fuzzing: a frame size past 2^31,
// TypeName chains thousands of links long, and class and interface chains
// thousands of types deep.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/vm/blocks/AbcParserTestSupport.h"
#include "tests/vm/blocks/HandBlock.h"
#include "vm/abc/MethodInfo.h"
#include "vm/abc/MethodSignature.h"
#include "vm/names/Multiname.h"
#include "vm/types/Traits.h"

namespace Nerith::testing {
namespace {

std::vector<uint8_t> fixture(const std::string& name) {
    std::ifstream in(std::string(TILERUNNER_ABC_FIXTURES) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << name;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

enum class Installer { Content, Library };

PoolObject* parseWith(AvmCore& core, const ExactBytes& bytes, Installer kind) {
    if (kind == Installer::Content)
        return parseContentBlock(core, bytes);
    static const char* const packages[] = {"test.limits", nullptr};
    NativeBindingInstaller installer(&core, packages, nullptr, 16, 16);
    return AbcParser::decode(testEnvironment(core), bytes.wrap(core), &installer);
}

// What a parsed pool reads on demand: every type name, signature and type's
// bindings.
void readLazily(PoolObject* pool) {
    for (uint32_t i = 1; i < pool->multinameCount(); i++)
        pool->typeFromNameIndex(i, nullptr, true);
    // The tables keep room for one entry even when the block has none.
    for (uint32_t i = 0; i < pool->methodCount(); i++) {
        if (MethodInfo* method = pool->getMethodInfo(i))
            method->signature();
    }
    for (uint32_t i = 0; i < pool->classCount(); i++) {
        if (Traits* type = pool->classTraits(i)) {
            type->getTraitsBindings();
            type->instanceTraits()->getTraitsBindings();
        }
    }
}

class AbcParserLimitsTest : public ParserTest {};

TEST_F(AbcParserLimitsTest, FixtureBlocksParseOrRaiseTheirError) {
    const struct {
        const char* file;
        int32_t id;  // 0: parsed
    } cases[] = {
        // max stack, local count and scope depths summing past 2^31.
        {"frame-size-overflow.abc", 1107},
        // A class whose base is the last of a chain of TypeNames over a
        // base that is not Vector: it names no type, found without following
        // the chain.
        {"typename-parameter-chain-5000.abc", 1014},
        {"typename-parameter-chain-25000.abc", 1014},
        // Deeper than any secondary supertype list may be.
        {"interface-chain-2000.abc", 1111},
        {"interface-chain-6000.abc", 1111},
        {"class-chain-6000.abc", 1110},
    };
    for (const auto& c : cases) {
        for (Installer kind : {Installer::Content, Installer::Library}) {
            run([&](AvmCore& core) {
                const ExactBytes& bytes = exact(fixture(c.file));
                EXPECT_EQ(raisedVerifyErrorId(core,
                                        [&] {
                                            PoolObject* pool = parseWith(core, bytes, kind);
                                            ASSERT_NE(pool, nullptr);
                                            readLazily(pool);
                                        }),
                          c.id)
                    << c.file << (kind == Installer::Content ? " as content" : " as a library");
            });
        }
    }
}

// n types named T0 ... T(n-1), each extending (classes) or implementing
// (interfaces) the one before, in one script; no bodies.
HandBlock chainBlock(uint32_t n, bool interfaces) {
    HandBlock block;
    block.strings = {""};
    block.namespaces = {Raw().u8(kHandPackageNs).u30(1)};
    for (uint32_t k = 0; k < n; k++) {
        block.strings.push_back("T" + std::to_string(k));
        block.multinames.push_back(Raw().u8(kHandQName).u30(1).u30(k + 2));
        // Instance initialiser 2k, class initialiser 2k + 1.
        block.methods.push_back(Raw{0, 0, 0}.u8(0));
        block.methods.push_back(Raw{0, 0, 0}.u8(0));
        const uint32_t name = k + 1;
        const uint32_t previous = k == 0 ? 0 : k;
        Raw instance = interfaces ? Raw{name, 0}.u8(0x01 | 0x04).u30(previous == 0 ? 0 : 1)
                                  : Raw{name, previous}.u8(0x01).u30(0);
        if (interfaces && previous != 0)
            instance.u30(previous);
        block.instances.push_back(instance.u30(2 * k).u30(0));
        block.classes.push_back(Raw{2 * k + 1, 0});
    }
    block.methods.push_back(Raw{0, 0, 0}.u8(0));
    block.scripts = {Raw{2 * n, 0}};
    return block;
}

TEST_F(AbcParserLimitsTest, SupertypeChainsUpToTheBound) {
    // A class chain lists one secondary supertype for each level past the
    // display; an interface chain one for each interface it extends.
    constexpr uint32_t kMaxClassChain = Traits::kMaxPrimaryDepth + Traits::kMaxSecondaryCount + 1;
    constexpr uint32_t kMaxInterfaceChain = Traits::kMaxSecondaryCount + 1;
    const struct {
        const char* what;
        uint32_t length;
        bool interfaces;
        int32_t id;
    } cases[] = {
        {"the longest class chain", kMaxClassChain, false, 0},
        {"one class more", kMaxClassChain + 1, false, 1110},
        {"the longest interface chain", kMaxInterfaceChain, true, 0},
        {"one interface more", kMaxInterfaceChain + 1, true, 1111},
    };
    for (const auto& c : cases) {
        run([&](AvmCore& core) {
            const ExactBytes& bytes = exact(chainBlock(c.length, c.interfaces).bytes());
            PoolObject* pool = nullptr;
            EXPECT_EQ(raisedVerifyErrorId(core, [&] { pool = parseContentBlock(core, bytes); }), c.id) << c.what;
            if (c.id != 0)
                return;
            Traits* first = pool->classTraits(0)->instanceTraits();
            Traits* last = pool->classTraits(c.length - 1)->instanceTraits();
            Traits* middle = pool->classTraits(c.length / 2)->instanceTraits();
            EXPECT_TRUE(last->subtypeof(first)) << c.what;
            EXPECT_TRUE(last->subtypeof(middle)) << c.what;
            EXPECT_FALSE(middle->subtypeof(last)) << c.what;
            EXPECT_EQ(last->secondaryCount(), Traits::kMaxSecondaryCount) << c.what;
        });
    }
}

TEST_F(AbcParserLimitsTest, FrameSizesUpToTheBound) {
    // max_stack, local_count, init and max scope depth of the one body.
    const struct {
        const char* what;
        uint32_t sizes[4];
        int32_t id;
        int32_t frameSize;
    } cases[] = {
        {"the largest frame", {1000, 1u << 19, 0, (1u << 19) - 1001}, 0, int32_t(1) << 20},
        {"one slot more", {1001, 1u << 19, 0, (1u << 19) - 1001}, 1107, 0},
        {"every size the largest u30", {(1u << 30) - 1, (1u << 30) - 1, 0, (1u << 30) - 1}, 1107, 0},
    };
    for (const auto& c : cases) {
        run([&](AvmCore& core) {
            HandBlock block = chainBlock(1, false);
            block.bodies = {Raw{0, c.sizes[0], c.sizes[1], c.sizes[2], c.sizes[3], 1}.u8(0x47).u30(0).u30(0)};
            const ExactBytes& bytes = exact(block.bytes());
            PoolObject* pool = nullptr;
            EXPECT_EQ(raisedVerifyErrorId(core, [&] { pool = parseContentBlock(core, bytes); }), c.id) << c.what;
            if (c.id == 0) {
                EXPECT_EQ(pool->getMethodInfo(0)->signature()->frameSize(), c.frameSize) << c.what;
            }
        });
    }
}

}  // namespace
}  // namespace Nerith::testing
