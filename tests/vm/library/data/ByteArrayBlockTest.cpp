// The bytes block (tests/vm/blocks/bytes), loaded over the core library as
// content is: its compiled bodies write, read, index, compress and
// uncompress byte arrays, use one as domain memory and meet the
// concurrency classes of a system without workers.
#if __has_include("BytesBlockGlue.h")

#include <zlib.h>

#include <array>
#include <cstring>
#include <vector>

#include "BytesBlockConstants.h"
#include "BytesBlockGlue.h"
#include "tests/vm/blocks/AbcParserTestSupport.h"
#include "tests/vm/library/BlockTestSupport.h"
#include "tests/vm/library/CoreLibraryTestSupport.h"
#include "vm/core/CodeContext.h"
#include "vm/core/Domain.h"
#include "vm/core/DomainEnv.h"
#include "vm/errors/ErrorIds.h"
#include "vm/exec/PoolEnv.h"
#include "vm/library/data/ByteArrayClass.h"
#include "vm/names/ApiVersions.h"

namespace Nerith::testing {
namespace {

namespace Block = CompiledBlocks::Bytes;
namespace Globals = Block::Script_Bytes::Global;

const AotAbcDescriptor* const kBytesDescriptors[] = {&Block::aotAbcDescriptor};
const AotAbcDescriptorTable kBytesBlocks{kBytesDescriptors, 1};

using Bytes = std::vector<uint8_t>;

// The content version the block's code runs with.
constexpr int32_t kBlockContentVersion = 9;

class ByteArrayBlockTest : public BlockTest {
protected:
    ByteArrayBlockTest() : BlockTest(kBytesBlocks, Block::aotAbcDescriptor, kBlockContentVersion) {}

    static ByteArray& store(TaggedValue value) {
        return static_cast<ByteArrayObject*>(scriptObjectOf(value))->store();
    }
    static Bytes contents(TaggedValue value) {
        const ByteArray& bytes = store(value);
        return Bytes(bytes.bytes(), bytes.bytes() + bytes.length());
    }
    static TaggedValue text(const Loaded& block, const char* characters) {
        return stringValue(block.core->internCString(characters));
    }
    // A byte array of the block's ByteArray class holding `bytes`.
    static TaggedValue byteArrayOf(const Loaded& block, const Bytes& bytes) {
        const TaggedValue array =
            callGlobal(block, Globals::Name::storedAt, {integerValue(0), integerValue(0)});
        ByteArray& target = store(array);
        target.setLength(0);
        target.write(bytes.data(), uint32_t(bytes.size()));
        target.setPosition(0);
        return array;
    }
};

TEST_F(ByteArrayBlockTest, TypedWritesGiveTheirBytesInEitherOrder) {
    runWithBlock([](const Loaded& block) {
        const struct {
            const char* what;
            int32_t kind;
            bool littleEndian;
            Bytes expected;
        } cases[] = {
            {"writeShort(0x1234)", 0, false, {0x12, 0x34}},
            {"writeShort(0x1234) little-endian", 0, true, {0x34, 0x12}},
            {"writeInt(-2)", 1, false, {0xFF, 0xFF, 0xFF, 0xFE}},
            {"writeInt(-2) little-endian", 1, true, {0xFE, 0xFF, 0xFF, 0xFF}},
            {"writeDouble(1.5)", 2, false, {0x3F, 0xF8, 0, 0, 0, 0, 0, 0}},
            {"writeFloat(0.1)", 3, false, {0x3D, 0xCC, 0xCC, 0xCD}},
            {"writeUTF(\"ab\") little-endian", 4, true, {0x02, 0x00, 0x61, 0x62}},
            {"writeUTF(\"ab\")", 4, false, {0x00, 0x02, 0x61, 0x62}},
        };
        for (const auto& c : cases) {
            const TaggedValue b = callGlobal(block, Globals::Name::written,
                                             {integerValue(c.kind), booleanValue(c.littleEndian)});
            EXPECT_EQ(contents(b), c.expected) << c.what;
            EXPECT_EQ(store(b).position(), c.expected.size()) << c.what;
        }
    });
}

TEST_F(ByteArrayBlockTest, IndexedStoresGrowAndIndexedReadsStopAtTheEnd) {
    runWithBlock([](const Loaded& block) {
        const TaggedValue b =
            callGlobal(block, Globals::Name::storedAt, {integerValue(5), integerValue(0x1FF)});
        EXPECT_EQ(contents(b), (Bytes{0, 0, 0, 0, 0, 0xFF}));
        EXPECT_EQ(callGlobal(block, Globals::Name::byteAt, {b, integerValue(5)}), integerValue(255));
        EXPECT_EQ(callGlobal(block, Globals::Name::byteAt, {b, integerValue(10)}), kUndefinedValue);
        EXPECT_FALSE(scriptObjectOf(b)->hasIndexedProperty(10));
        EXPECT_TRUE(scriptObjectOf(b)->hasIndexedProperty(5));
    });
}

TEST_F(ByteArrayBlockTest, ReadingPastTheEndRaisesEOFErrorAndKeepsThePosition) {
    runWithBlock([](const Loaded& block) {
        const TaggedValue b = byteArrayOf(block, {1, 2, 3});
        const Raised error = raised(*block.core, [&] { callGlobal(block, Globals::Name::readIntOf, {b}); });
        EXPECT_EQ(error.id, kErrorEndOfFileEncountered);
        EXPECT_EQ(store(b).position(), 0u);
        const TaggedValue four = byteArrayOf(block, {0xFF, 0xFF, 0xFF, 0xF0});
        EXPECT_EQ(callGlobal(block, Globals::Name::readIntOf, {four}), integerValue(-16));
    });
}

TEST_F(ByteArrayBlockTest, ZlibOutputIsStandardZlib) {
    runWithBlock([](const Loaded& block) {
        const char* const message = "tiles slide, tiles merge, tiles slide again";
        const TaggedValue b =
            callGlobal(block, Globals::Name::compressedText, {text(block, message), text(block, "zlib")});
        const Bytes packed = contents(b);
        ASSERT_GE(packed.size(), 2u);
        EXPECT_EQ(packed[0], 0x78);
        EXPECT_EQ(packed[1], 0xDA);
        EXPECT_EQ(store(b).position(), packed.size());
        std::vector<uint8_t> unpacked(256);
        uLongf unpackedLength = uLongf(unpacked.size());
        ASSERT_EQ(::uncompress(unpacked.data(), &unpackedLength, packed.data(), uLong(packed.size())), Z_OK);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(unpacked.data()), unpackedLength), message);
    });
}

TEST_F(ByteArrayBlockTest, LzmaOfAbcIsItsExactBytes) {
    runWithBlock([](const Loaded& block) {
        const TaggedValue b =
            callGlobal(block, Globals::Name::compressedText, {text(block, "abc"), text(block, "lzma")});
        EXPECT_EQ(contents(b), (Bytes{0x5D, 0x00, 0x00, 0x10, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00,
                                      0x00, 0x00, 0x00, 0x30, 0x98, 0x88, 0x90, 0x77, 0x4E, 0xA0}));
    });
}

TEST_F(ByteArrayBlockTest, EveryAlgorithmReadsBackWhatItWrote) {
    runWithBlock([](const Loaded& block) {
        for (const char* algorithm : {"zlib", "deflate", "lzma"}) {
            const TaggedValue b = callGlobal(block, Globals::Name::compressedText,
                                             {text(block, "2048 2048 2048 2048"), text(block, algorithm)});
            const TaggedValue back =
                callGlobal(block, Globals::Name::uncompressedText, {b, text(block, algorithm)});
            EXPECT_EQ(textOf(stringOf(back)), u"2048 2048 2048 2048") << algorithm;
            EXPECT_EQ(store(b).position(), 0u) << algorithm;
        }
    });
}

TEST_F(ByteArrayBlockTest, GarbageDoesNotUncompressAndStaysAsItWas) {
    runWithBlock([](const Loaded& block) {
        // For LZMA: properties, a length of 16, the zero high half, then no
        // stream.
        const Bytes garbage{0x13, 0x37, 0x00, 0xFF, 0x42, 0x10, 0, 0, 0, 0, 0, 0, 0, 0x42, 0x42, 0x42};
        for (const char* algorithm : {"zlib", "deflate", "lzma"}) {
            const TaggedValue b = byteArrayOf(block, garbage);
            store(b).setPosition(3);
            const Raised error = raised(*block.core, [&] {
                callGlobal(block, Globals::Name::uncompressedText, {b, text(block, algorithm)});
            });
            EXPECT_EQ(error.id, kErrorDecompressionFailed) << algorithm;
            EXPECT_EQ(contents(b), garbage) << algorithm;
            EXPECT_EQ(store(b).position(), 3u) << algorithm;
        }
        // Unknown names, whatever the case, are refused the same way.
        const Raised unknown = raised(*block.core, [&] {
            callGlobal(block, Globals::Name::compressedText, {text(block, "abc"), text(block, "ZLIB")});
        });
        EXPECT_EQ(unknown.id, kErrorDecompressionFailed);
    });
}

TEST_F(ByteArrayBlockTest, DomainMemoryFollowsItsByteArray) {
    runWithBlock([](const Loaded& block) {
        const TaggedValue shortArray = byteArrayOf(block, Bytes(1023));
        const TaggedValue memory = byteArrayOf(block, Bytes(1024));
        auto* memoryObject = static_cast<ByteArrayObject*>(scriptObjectOf(memory));
        EXPECT_FALSE(block.domainEnv->setDomainMemory(static_cast<ByteArrayObject*>(scriptObjectOf(shortArray))));
        EXPECT_EQ(block.domainEnv->memorySize(), 1024u) << "the environment's own memory stays";
        ASSERT_TRUE(block.domainEnv->setDomainMemory(memoryObject));
        EXPECT_EQ(block.domainEnv->memoryBase(), store(memory).bytes());

        // Growth through script is seen by the memory operations at once.
        callGlobal(block, Globals::Name::resize, {memory, integerValue(4096)});
        EXPECT_EQ(block.domainEnv->memorySize(), 4096u);
        EXPECT_EQ(block.domainEnv->memoryBase(), store(memory).bytes());
        EXPECT_EQ(callGlobal(block, Globals::Name::swapWord,
                             {integerValue(4092), integerValue(0), integerValue(77)}),
                  integerValue(0));
        int32_t word;
        std::memcpy(&word, store(memory).bytes() + 4092, 4);
        EXPECT_EQ(word, 77);
        EXPECT_EQ(callGlobal(block, Globals::Name::swapWord,
                             {integerValue(4092), integerValue(0), integerValue(1)}),
                  integerValue(77))
            << "a wrong expected value answers the word and changes nothing";

        const struct {
            const char* what;
            int32_t address;
        } outside[] = {{"past the end", 4096}, {"unaligned", 2}, {"negative", -4}};
        for (const auto& c : outside) {
            const Raised error = raised(*block.core, [&] {
                callGlobal(block, Globals::Name::swapWord,
                           {integerValue(c.address), integerValue(0), integerValue(1)});
            });
            EXPECT_EQ(error.id, kErrorInvalidRange) << c.what;
        }
        // Domain memory is never shortened below its minimum nor cleared.
        const Raised shrink = raised(*block.core, [&] {
            callGlobal(block, Globals::Name::resize, {memory, integerValue(1000)});
        });
        EXPECT_EQ(shrink.id, kErrorInvalidRange);
        const Raised clearing = raised(*block.core, [&] { memoryObject->clear(); });
        EXPECT_EQ(clearing.id, kErrorInvalidRange);
        EXPECT_EQ(store(memory).length(), 4096u);

        // Back to the environment's own zero-filled memory.
        EXPECT_TRUE(block.domainEnv->setDomainMemory(nullptr));
        EXPECT_EQ(block.domainEnv->memorySize(), 1024u);
        callGlobal(block, Globals::Name::resize, {memory, integerValue(10)});
        EXPECT_EQ(block.domainEnv->memorySize(), 1024u) << "a byte array left behind tells nobody";
    });
}

TEST_F(ByteArrayBlockTest, ConcurrencyIsNotSupported) {
    runWithBlock([](const Loaded& block) {
        EXPECT_EQ(callGlobal(block, Globals::Name::mutexSupported), kFalseValue);
        const Raised error = raised(*block.core, [&] { callGlobal(block, Globals::Name::newMutex); });
        EXPECT_EQ(error.name, "Error");
        EXPECT_EQ(error.id, kErrorMutexInitialization);
    });
}

}  // namespace
}  // namespace Nerith::testing

#endif
