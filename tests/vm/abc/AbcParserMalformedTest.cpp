// The parser against blocks assembled by hand: a small valid block, then the
// same block broken one way at a time, each break raising its VerifyError,
// and every truncation of the valid block raising 1107 without a read past
// its end.
#include <functional>
#include <random>
#include <set>
#include <string>

#include "ParserGameGlue.h"

#include "tests/vm/blocks/AbcParserTestSupport.h"
#include "tests/vm/blocks/HandBlock.h"
#include "vm/abc/MethodInfo.h"
#include "vm/names/Namespace.h"
#include "vm/types/Traits.h"

namespace Nerith::testing {
namespace {

// Strings, namespaces and multinames of the base block.
constexpr uint32_t kEmptyText = 1, kMalformedTextC = 2, kMalformedTextM = 3, kTextD = 4;
constexpr uint32_t kMalformedPublicNs = 1;
constexpr uint32_t kMalformedNameC = 1, kMalformedNameM = 2, kNameD = 3;
// Methods: 0 C's constructor, 1 C's class initialiser, 2 the script
// initialiser, 3 C's method m.
constexpr uint32_t kMalformedMethodM = 3;

Raw malformedBody(uint32_t method) {
    // max_stack, local_count, init_scope_depth, max_scope_depth, one byte of
    // code (returnvoid), no handlers, no traits.
    return Raw{method, 1, 1, 0, 1, 1}.u8(0x47).u30(0).u30(0);
}

Raw plainMethod(uint8_t flags = 0) {
    return Raw{0, 0, 0}.u8(flags);
}

// public class C { function C(); function m(); } in one script.
HandBlock baseBlock() {
    HandBlock block;
    block.strings = {"", "C", "m", "D"};
    block.namespaces = {Raw().u8(kHandPackageNs).u30(kEmptyText)};
    block.namespaceSets = {Raw{1, kMalformedPublicNs}};
    block.multinames = {Raw().u8(kHandQName).u30(kMalformedPublicNs).u30(kMalformedTextC),
                        Raw().u8(kHandQName).u30(kMalformedPublicNs).u30(kMalformedTextM),
                        Raw().u8(kHandQName).u30(kMalformedPublicNs).u30(kTextD)};
    block.methods = {plainMethod(), plainMethod(), plainMethod(), plainMethod()};
    // name, super, flags (sealed), interfaces, iinit, traits: m
    block.instances = {Raw{kMalformedNameC, 0}.u8(0x01).u30(0).u30(0).u30(1).u30(kMalformedNameM).u8(1).u30(0).u30(kMalformedMethodM)};
    block.classes = {Raw{1, 0}};
    // init, traits: class C
    block.scripts = {Raw{2, 1}.u30(kMalformedNameC).u8(4).u30(0).u30(0)};
    block.bodies = {malformedBody(0), malformedBody(1), malformedBody(2), malformedBody(3)};
    return block;
}

// A second class D: instance flags, base and interface given.
void addClassD(HandBlock& block, uint8_t flags, uint32_t base, std::vector<uint32_t> interfaces,
               uint32_t init) {
    Raw instance = Raw{kNameD, base}.u8(flags).u30(uint32_t(interfaces.size()));
    for (uint32_t face : interfaces)
        instance.u30(face);
    instance.u30(init).u30(0);
    block.instances.push_back(instance);
    block.methods.push_back(plainMethod());  // 4: D's class initialiser
    block.classes.push_back(Raw{4, 0});
    block.bodies.push_back(malformedBody(4));
}

class AbcParserMalformedTest : public ParserTest {};

TEST_F(AbcParserMalformedTest, ValidBlocksParse) {
    const struct {
        const char* what;
        std::function<void(HandBlock&)> change;
    } cases[] = {
        {"the base block", [](HandBlock&) {}},
        {"version 47.12",
         [](HandBlock& b) {
             b.major = 47;
             b.minor = 12;
         }},
        // The fifth byte of a u30 contributes only its low four bits.
        {"a five-byte name index",
         [](HandBlock& b) {
             b.multinames[1] = Raw().u8(kHandQName).u30(kMalformedPublicNs).raw({0x83, 0x80, 0x80, 0x80, 0xF0});
         }},
        {"a class D extending C and a TypeName",
         [](HandBlock& b) {
             addClassD(b, 0x01, kMalformedNameC, {}, 0);
             b.instances[1] = Raw{kNameD, kMalformedNameC}.u8(0x01).u30(0).u30(4).u30(0);
             b.methods.push_back(plainMethod());
             b.classes[1] = Raw{5, 0};
             b.bodies.push_back(malformedBody(5));
             b.multinames.push_back(Raw().u8(kHandTypeName).u30(kMalformedNameC).u30(1).u30(kNameD));
         }},
        {"a method with two optional parameters",
         [](HandBlock& b) {
             b.ints = {7};
             b.methods[3] = Raw{2, 0, 0, 0}.u30(0).u8(0x08).u30(2).u30(1).u8(0x03).u30(0).u8(0x0C);
         }},
    };
    run([&](AvmCore& core) {
        for (const auto& c : cases) {
            HandBlock block = baseBlock();
            c.change(block);
            const ExactBytes& bytes = exact(block.bytes());
            PoolObject* pool = nullptr;
            EXPECT_EQ(raisedVerifyErrorId(core, [&] { pool = parseContentBlock(core, bytes); }), 0) << c.what;
            ASSERT_NE(pool, nullptr) << c.what;
            Traits* c0 = pool->classTraits(0);
            ASSERT_NE(c0, nullptr) << c.what;
            Traits* instance = c0->instanceTraits();
            EXPECT_EQ(textOf(instance->name()), u"C") << c.what;
            EXPECT_EQ(textOf(c0->name()), u"C$") << c.what;
            EXPECT_EQ(pool->getMethodInfo(kMalformedMethodM)->declaringTraits(), instance) << c.what;
            EXPECT_EQ(pool->getMethodInfo(0)->declaringTraits(), instance) << c.what;
            EXPECT_TRUE(pool->getMethodInfo(kMalformedMethodM)->hasBytecodeBody()) << c.what;
            EXPECT_NE(pool->getMethodInfo(kMalformedMethodM)->bodyPosition(), 0u) << c.what;
            ASSERT_EQ(pool->scriptCount(), 1u) << c.what;
            EXPECT_EQ(pool->scriptTraits(0)->initializer(), pool->getMethodInfo(2)) << c.what;
            EXPECT_TRUE(pool->getMethodInfo(1)->hasFlag(MethodInfo::kTypeInitializer)) << c.what;
        }
    });
}

TEST_F(AbcParserMalformedTest, EachBreakRaisesItsError) {
    const struct {
        const char* what;
        std::function<void(HandBlock&)> change;
        int32_t id;
    } cases[] = {
        {"version 46.15", [](HandBlock& b) { b.minor = 15; }, 1042},
        {"version 48.0",
         [](HandBlock& b) {
             b.major = 48;
             b.minor = 0;
         },
         1042},
        {"a u30 of 2^30", [](HandBlock& b) { b.methods[0] = Raw{1u << 30}; }, 1107},
        {"a string index beyond the strings",
         [](HandBlock& b) { b.multinames[0] = Raw().u8(kHandQName).u30(kMalformedPublicNs).u30(9); }, 1032},
        {"a namespace index beyond the namespaces",
         [](HandBlock& b) { b.multinames[0] = Raw().u8(kHandQName).u30(5).u30(kMalformedTextC); }, 1032},
        {"a namespace of unknown kind", [](HandBlock& b) { b.namespaces[0] = Raw().u8(0x42).u30(1); }, 1033},
        {"a namespace set holding namespace 0",
         [](HandBlock& b) {
             b.namespaceSets[0] = Raw{2, 1, 0};
         },
         1080},
        {"a multiname of unknown kind", [](HandBlock& b) { b.multinames[2] = Raw().u8(0x42); }, 1033},
        {"a multiname over namespace set 0",
         [](HandBlock& b) { b.multinames[2] = Raw().u8(kHandMultiname).u30(kTextD).u30(0); }, 1032},
        {"a TypeName with two parameters",
         [](HandBlock& b) {
             b.multinames.push_back(Raw().u8(kHandTypeName).u30(kMalformedNameC).u30(2).u30(1).u30(2));
         },
         1107},
        {"a TypeName whose base is a TypeName",
         [](HandBlock& b) {
             b.multinames.push_back(Raw().u8(kHandTypeName).u30(kMalformedNameC).u30(1).u30(0));
             b.multinames.push_back(Raw().u8(kHandTypeName).u30(4).u30(1).u30(0));
         },
         1107},
        {"two TypeNames naming each other",
         [](HandBlock& b) {
             b.multinames.push_back(Raw().u8(kHandTypeName).u30(kMalformedNameC).u30(1).u30(5));
             b.multinames.push_back(Raw().u8(kHandTypeName).u30(kMalformedNameC).u30(1).u30(4));
         },
         1107},
        {"a TypeName naming itself",
         [](HandBlock& b) { b.multinames.push_back(Raw().u8(kHandTypeName).u30(kMalformedNameC).u30(1).u30(4)); },
         1107},
        {"no optional values",
         [](HandBlock& b) {
             b.methods[3] = Raw{1, 0, 0, 0}.u8(0x08).u30(0);
         },
         1107},
        {"more optional values than parameters",
         [](HandBlock& b) {
             b.methods[3] = Raw{1, 0, 0, 0}.u8(0x08).u30(2).u30(0).u8(0).u30(0).u8(0);
         },
         1107},
        {"a parameter type beyond the multinames",
         [](HandBlock& b) {
             b.methods[3] = Raw{1, 0, 9, 0}.u8(0);
         },
         1032},
        {"a native method in a content block", [](HandBlock& b) { b.methods[3] = plainMethod(0x20); }, 1079},
        {"a metadata entry without name",
         [](HandBlock& b) {
             b.metadata = {Raw{0, 0}};
         },
         1032},
        {"a metadata index beyond the metadata",
         [](HandBlock& b) {
             b.instances[0] = Raw{kMalformedNameC, 0}
                                  .u8(0x01)
                                  .u30(0)
                                  .u30(0)
                                  .u30(1)
                                  .u30(kMalformedNameM)
                                  .u8(0x41)
                                  .u30(0)
                                  .u30(kMalformedMethodM)
                                  .u30(1)
                                  .u30(0);
         },
         1107},
        {"an initialiser beyond the methods",
         [](HandBlock& b) {
             b.instances[0] = Raw{kMalformedNameC, 0}.u8(0x01).u30(0).u30(9).u30(0);
         },
         1027},
        {"a class name that is not a qualified name",
         [](HandBlock& b) { b.multinames[0] = Raw().u8(0x0F).u30(kMalformedTextC); }, 1033},
        {"a trait of kind function",
         [](HandBlock& b) {
             b.instances[0] =
                 Raw{kMalformedNameC, 0}.u8(0x01).u30(0).u30(0).u30(1).u30(kMalformedNameM).u8(5).u30(0).u30(kMalformedMethodM);
         },
         1045},
        {"a class trait beyond the classes",
         [](HandBlock& b) {
             b.scripts[0] = Raw{2, 1}.u30(kMalformedNameC).u8(4).u30(0).u30(3);
         },
         1060},
        {"a class trait naming a later class",
         [](HandBlock& b) {
             addClassD(b, 0x01, 0, {}, 4);
             b.methods.push_back(plainMethod());  // 5: D's class initialiser
             b.classes[1] = Raw{5, 0};
             b.bodies.push_back(malformedBody(5));
             b.classes[0] = Raw{1, 1}.u30(kNameD).u8(4).u30(0).u30(1);
         },
         1059},
        {"two classes with one initialiser", [](HandBlock& b) { addClassD(b, 0x01, 0, {}, 0); }, 1071},
        {"a script initialiser that is a class initialiser",
         [](HandBlock& b) {
             b.scripts[0] = Raw{1, 0};
         },
         1071},
        {"a method bound to two types",
         [](HandBlock& b) {
             b.classes[0] = Raw{1, 1}.u30(kMalformedNameM).u8(1).u30(0).u30(kMalformedMethodM);
         },
         1107},
        {"a base that is not a type",
         [](HandBlock& b) {
             b.methods.push_back(plainMethod());
             addClassD(b, 0x01, kMalformedNameM, {}, 5);
         },
         1014},
        {"a base that is final",
         [](HandBlock& b) {
             b.instances[0] = Raw{kMalformedNameC, 0}.u8(0x03).u30(0).u30(0).u30(0);
             b.methods.push_back(plainMethod());
             addClassD(b, 0x01, kMalformedNameC, {}, 5);
         },
         1103},
        {"an interface with a base",
         [](HandBlock& b) {
             b.methods.push_back(plainMethod());
             addClassD(b, 0x05, kMalformedNameC, {}, 5);
         },
         1110},
        {"a class implementing a class",
         [](HandBlock& b) {
             b.methods.push_back(plainMethod());
             addClassD(b, 0x01, 0, {kMalformedNameC}, 5);
         },
         1111},
        {"an interface method with a body",
         [](HandBlock& b) {
             b.instances[0] =
                 Raw{kMalformedNameC, 0}.u8(0x05).u30(0).u30(0).u30(1).u30(kMalformedNameM).u8(1).u30(0).u30(kMalformedMethodM);
             b.bodies = {malformedBody(1), malformedBody(2), malformedBody(kMalformedMethodM)};
         },
         1122},
        {"a second body", [](HandBlock& b) { b.bodies.push_back(malformedBody(kMalformedMethodM)); }, 1121},
        {"a body whose code passes the end", [](HandBlock& b) { b.bodies[3] = Raw{3, 1, 1, 0, 1, 200}; },
         1107},
        {"a handler's variable name beyond the multinames",
         [](HandBlock& b) {
             b.bodies[3] = Raw{3, 1, 1, 0, 1, 1}.u8(0x47).u30(1).u30(0).u30(1).u30(0).u30(0).u30(9).u30(0);
         },
         1032},
    };
    run([&](AvmCore& core) {
        for (const auto& c : cases) {
            HandBlock block = baseBlock();
            c.change(block);
            const ExactBytes& bytes = exact(block.bytes());
            EXPECT_EQ(raisedVerifyErrorId(core, [&] { parseContentBlock(core, bytes); }), c.id) << c.what;
        }
    });
}

TEST_F(AbcParserMalformedTest, AStringReachingTheEndOfTheBlockIsCorrupt) {
    // Version, no numbers, then one string whose bytes are the last ones.
    const std::vector<uint8_t> block = {16, 0, 46, 0, 0, 0, 0, 2, 3, 'a', 'b', 'c'};
    run([&](AvmCore& core) {
        const ExactBytes& bytes = exact(block);
        EXPECT_EQ(raisedVerifyErrorId(core, [&] { parseContentBlock(core, bytes); }), 1107);
    });
}

TEST_F(AbcParserMalformedTest, EveryTruncationIsCorruptAndReadsNothingBeyond) {
    const std::vector<uint8_t> whole = baseBlock().bytes();
    run([&](AvmCore& core) {
        for (size_t length = 0; length < whole.size(); length++) {
            const ExactBytes& bytes = exact(std::span<const uint8_t>(whole.data(), length));
            EXPECT_EQ(raisedVerifyErrorId(core, [&] { parseContentBlock(core, bytes); }), 1107) << length;
        }
    });
}

// Random damage to a real block: each parse either succeeds or raises one of
// the parser's errors, and never reads outside the block (AddressSanitizer
// watches the exact-size buffer).
TEST_F(AbcParserMalformedTest, DamagedBlocksFailCleanly) {
    const AotAbcDescriptor& game = ParserBlocks::Game::aotAbcDescriptor;
    const std::vector<uint8_t> whole(game.abcBytes, game.abcBytes + game.abcLength);
    const std::set<int32_t> parserErrors = {0,    1014, 1027, 1032, 1033, 1042, 1045, 1046, 1059, 1060,
                                            1071, 1079, 1080, 1103, 1107, 1110, 1111, 1121, 1122};
    std::mt19937 random(20261213);
    run([&](AvmCore& core) {
        for (int round = 0; round < 300; round++) {
            std::vector<uint8_t> damaged = whole;
            const int changes = 1 + int(random() % 3);
            for (int i = 0; i < changes; i++)
                damaged[4 + random() % (damaged.size() - 4)] = uint8_t(random());
            const ExactBytes& bytes = exact(damaged);
            const int32_t id = raisedVerifyErrorId(core, [&] { parseContentBlock(core, bytes); });
            EXPECT_TRUE(parserErrors.count(id) != 0) << "round " << round << " raised " << id;
        }
    });
}

TEST_F(AbcParserMalformedTest, NamespaceConstantsWithoutName) {
    run([&](AvmCore& core) {
        HandBlock block = baseBlock();
        // 2: public, name 0; 3 and 4: private, name 0; 5: private "C".
        block.namespaces.push_back(Raw().u8(kHandPackageNs).u30(0));
        block.namespaces.push_back(Raw().u8(kHandPrivateNs).u30(0));
        block.namespaces.push_back(Raw().u8(kHandPrivateNs).u30(0));
        block.namespaces.push_back(Raw().u8(kHandPrivateNs).u30(kMalformedTextC));
        const ExactBytes& bytes = exact(block.bytes());
        PoolObject* pool = parseContentBlock(core, bytes);
        EXPECT_EQ(textOf(pool->namespaceAt(2)->uri()), u"undefined");
        EXPECT_EQ(pool->namespaceAt(2)->kind(), Namespace::kPublic);
        Namespace* first = pool->namespaceAt(3);
        Namespace* second = pool->namespaceAt(4);
        EXPECT_EQ(textOf(first->uri()), u"");
        EXPECT_EQ(first->kind(), Namespace::kPrivate);
        EXPECT_NE(first, second);
        EXPECT_FALSE(first->equals(second));
        EXPECT_EQ(textOf(pool->namespaceAt(5)->uri()), u"C");
        // A content block's public names take its own API version.
        EXPECT_EQ(pool->namespaceAt(kMalformedPublicNs)->apiVersion(), 36);
    });
}

}  // namespace
}  // namespace Nerith::testing
