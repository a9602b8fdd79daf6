// The byte store and the natives of ByteArray on the core library's first
// global environment: growth and lengths, borrowed bytes, the typed streams'
// edge cases, compression failures, atomics, the property natives and text.
#include <cstring>
#include <string>
#include <vector>

#include "tests/vm/library/CoreLibraryTestSupport.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/data/ByteArrayClass.h"
#include "vm/library/data/Compression.h"

namespace Nerith::testing {
namespace {

using Bytes = std::vector<uint8_t>;

class ByteArrayTest : public CoreLibraryTest {
protected:
    static ByteArrayClass* byteArrayClass(Toplevel* toplevel) {
        return static_cast<ByteArrayClass*>(toplevel->builtinClass(CoreLibraryAbc::ByteArray::kClassId));
    }
    static ByteArrayObject* newByteArray(Toplevel* toplevel, const Bytes& bytes = {}) {
        auto* array = static_cast<ByteArrayObject*>(byteArrayClass(toplevel)->constructNoArguments());
        if (!bytes.empty()) {
            array->store().write(bytes.data(), uint32_t(bytes.size()));
            array->store().setPosition(0);
        }
        return array;
    }
    static Bytes contents(ByteArrayObject* array) {
        const ByteArray& store = array->store();
        return Bytes(store.bytes(), store.bytes() + store.length());
    }
    // The id of the error `body` raised, -1 when it returned.
    template <class Body>
    static int32_t raisedId(AvmCore& core, Body&& body) {
        return raised(core, std::forward<Body>(body)).id;
    }
};

TEST_F(ByteArrayTest, CapacityFollowsTheGrowthRules) {
    runWithEnvironment([](TestCore&, Toplevel* toplevel) {
        ByteArrayObject* exact = newByteArray(toplevel);
        exact->set_length(10);
        EXPECT_EQ(exact->store().capacity(), 10u) << "a first script length is allocated exactly";
        ByteArrayObject* appended = newByteArray(toplevel);
        appended->writeByte(1);
        EXPECT_EQ(appended->store().capacity(), 4096u);
        ByteArrayObject* large = newByteArray(toplevel);
        large->set_length(0x1800000 + 1);
        EXPECT_EQ(large->store().capacity(), 0x3000000u) << "24 MiB steps";
        large->set_length(100);
        EXPECT_EQ(large->store().capacity(), 0x1800000u) << "shrinks to one step";
        large->set_length(0);
        EXPECT_EQ(large->get_length(), 0u) << "a zero length releases the storage, not out of memory";
    });
}

TEST_F(ByteArrayTest, ShorterLengthsDropTheBytesAndThePositionFollows) {
    runWithEnvironment([](TestCore&, Toplevel* toplevel) {
        ByteArrayObject* array = newByteArray(toplevel, {1, 2, 3, 4, 5, 6, 7, 8});
        array->set_position(7);
        array->set_length(2);
        EXPECT_EQ(array->get_position(), 2u);
        array->set_length(8);
        EXPECT_EQ(contents(array), (Bytes{1, 2, 0, 0, 0, 0, 0, 0}));

        ByteArrayObject* gap = newByteArray(toplevel);
        gap->set_position(5);
        gap->writeByte(9);
        EXPECT_EQ(contents(gap), (Bytes{0, 0, 0, 0, 0, 9}));
        ByteArrayObject* four = newByteArray(toplevel, {1, 2, 3, 4});
        four->set_position(2);
        four->writeInt(0x05060708);
        EXPECT_EQ(contents(four), (Bytes{1, 2, 5, 6, 7, 8}));
    });
}

// However the length grows again, the bytes it reaches are zeros, never
// what the storage held before (or what a codec left unwritten).
TEST_F(ByteArrayTest, GrowingTheLengthShowsOnlyZeros) {
    runWithEnvironment([](TestCore& core, Toplevel* toplevel) {
        const auto cutToNothing = [](ByteArrayObject* array) { array->set_length(0); };
        const auto swapToNothing = [](ByteArrayObject* array) { array->atomicCompareAndSwapLength(4, 0); };
        const auto lengthEight = [](ByteArrayObject* array) { array->set_length(8); };
        const auto byteAtFour = [](ByteArrayObject* array) {
            array->set_position(4);
            array->writeByte(9);
        };
        const auto indexFive = [](ByteArrayObject* array) { array->setIndexedProperty(5, integerValue(7)); };
        const auto swapToFour = [](ByteArrayObject* array) { array->atomicCompareAndSwapLength(0, 4); };
        const struct {
            const char* what;
            void (*shorten)(ByteArrayObject*);
            void (*lengthen)(ByteArrayObject*);
            Bytes expected;
        } cases[] = {
            {"length 0, then 8", cutToNothing, lengthEight, Bytes(8)},
            {"a byte written past the end", cutToNothing, byteAtFour, {0, 0, 0, 0, 9}},
            {"an indexed store past the end", cutToNothing, indexFive, {0, 0, 0, 0, 0, 7}},
            {"length compare-and-swap", swapToNothing, swapToFour, Bytes(4)},
        };
        for (const auto& c : cases) {
            ByteArrayObject* array = newByteArray(toplevel);
            array->writeInt(0x01020304);
            c.shorten(array);
            c.lengthen(array);
            EXPECT_EQ(contents(array), c.expected) << c.what;
        }

        // Script lengths of 24 MiB and more shrink the storage, copying it.
        ByteArrayObject* large = newByteArray(toplevel);
        large->set_length(0x1800001);
        large->setIndexedProperty(150, integerValue(7));
        large->set_length(100);
        large->set_length(200);
        EXPECT_EQ(contents(large), Bytes(200));

        // A borrowed view narrows to its length.
        uint8_t owned[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        ByteArrayObject* borrowed = newByteArray(toplevel);
        borrowed->store().setCopyOnWriteArray(toplevel, owned, sizeof owned);
        borrowed->set_length(2);
        borrowed->set_length(8);
        EXPECT_EQ(contents(borrowed), (Bytes{1, 2, 0, 0, 0, 0, 0, 0}));
        EXPECT_EQ(Bytes(owned, owned + 8), (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));

        // The codecs' output storage is larger than what they wrote.
        for (const char* algorithm : {"zlib", "deflate", "lzma"}) {
            ByteArrayObject* packed = newByteArray(toplevel, Bytes(3000, 'x'));
            packed->_compress(core.internCString(algorithm));
            const uint32_t compressed = packed->get_length();
            ASSERT_GT(packed->store().capacity(), compressed) << algorithm;
            packed->set_length(packed->store().capacity());
            EXPECT_EQ(
                Bytes(packed->store().bytes() + compressed, packed->store().bytes() + packed->get_length()),
                Bytes(packed->get_length() - compressed))
                << algorithm << " compressed";
            packed->set_length(compressed);
            packed->_uncompress(core.internCString(algorithm));
            EXPECT_EQ(contents(packed), Bytes(3000, 'x')) << algorithm;
            packed->set_length(packed->store().capacity());
            EXPECT_EQ(Bytes(packed->store().bytes() + 3000, packed->store().bytes() + packed->get_length()),
                      Bytes(packed->get_length() - 3000))
                << algorithm << " uncompressed";
        }
        // An LZMA header that announces no bytes decodes to no storage.
        ByteArrayObject* nothing = newByteArray(toplevel, Bytes(20));
        nothing->_uncompress(core.internCString("lzma"));
        EXPECT_EQ(nothing->get_length(), 0u);
        nothing->set_length(4);
        EXPECT_EQ(contents(nothing), Bytes(4));
    });
}

TEST_F(ByteArrayTest, WritesNeverReachBorrowedBytes) {
    runWithEnvironment([](TestCore&, Toplevel* toplevel) {
        uint8_t owned[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        const auto write = [](ByteArrayObject* array) { array->setIndexedProperty(0, integerValue(0x55)); };
        const auto writeShort = [](ByteArrayObject* array) {
            array->set_position(2);
            array->writeShort(0x7777);
        };
        const auto swap = [](ByteArrayObject* array) { array->atomicCompareAndSwapIntAt(4, 0, 1); };
        const auto compress = [](ByteArrayObject* array) { array->store().compress(CompressionAlgorithmId::kZlib); };
        const struct {
            const char* what;
            void (*operation)(ByteArrayObject*);
        } cases[] = {{"indexed store", write}, {"typed write", writeShort}, {"atomic swap", swap},
                     {"compression", compress}};
        for (const auto& c : cases) {
            ByteArrayObject* array = newByteArray(toplevel);
            array->store().setCopyOnWriteArray(toplevel, owned, sizeof owned);
            EXPECT_EQ(array->store().ownedCapacity(), 0u) << c.what;
            EXPECT_EQ(array->readUnsignedByte(), 1u) << c.what << ": reads see the borrowed bytes";
            c.operation(array);
            EXPECT_EQ(Bytes(owned, owned + 8), (Bytes{1, 2, 3, 4, 5, 6, 7, 8})) << c.what;
            EXPECT_GT(array->store().ownedCapacity(), 0u) << c.what;
        }
    });
}

TEST_F(ByteArrayTest, AtomicsCheckTheirRange) {
    runWithEnvironment([](TestCore& core, Toplevel* toplevel) {
        ByteArrayObject* array = newByteArray(toplevel, Bytes(16));
        const struct {
            int32_t index;
            int32_t expectedError;
        } cases[] = {{6, kErrorInvalidRange}, {12, -1}, {16, kErrorInvalidRange}, {-4, kErrorInvalidRange}};
        for (const auto& c : cases)
            EXPECT_EQ(raisedId(core, [&] { array->atomicCompareAndSwapIntAt(c.index, 0, 9); }), c.expectedError)
                << c.index;
        EXPECT_EQ(array->atomicCompareAndSwapIntAt(12, 0, 5), 9) << "the word found when not swapped";
        EXPECT_EQ(array->atomicCompareAndSwapIntAt(12, 9, 5), 9);
        ByteArrayObject* eight = newByteArray(toplevel, Bytes(8));
        EXPECT_EQ(eight->atomicCompareAndSwapLength(5, 20), 8);
        EXPECT_EQ(eight->get_length(), 8u);
        EXPECT_EQ(eight->atomicCompareAndSwapLength(8, 20), 8);
        EXPECT_EQ(eight->get_length(), 20u);
    });
}

TEST_F(ByteArrayTest, TextReadsFollowTheirRules) {
    runWithEnvironment([](TestCore& core, Toplevel* toplevel) {
        const struct {
            Bytes bytes;
            const char* text;
        } cases[] = {
            {{0xEF, 0xBB, 0xBF, 0x41, 0x42}, "AB"},
            {{0x41, 0x00, 0x42, 0x43, 0x44}, "A"},
            {{0xC3, 0xA9}, "\xC3\xA9"},
        };
        for (const auto& c : cases) {
            ByteArrayObject* array = newByteArray(toplevel, c.bytes);
            EXPECT_EQ(text(array->readUTFBytes(uint32_t(c.bytes.size()))), c.text);
            EXPECT_EQ(array->get_bytesAvailable(), 0u) << "every byte is consumed";
        }
        ByteArrayObject* array = newByteArray(toplevel, {0x41, 0x42});
        EXPECT_EQ(raisedId(core, [&] { array->readUTFBytes(3); }), kErrorEndOfFileEncountered);
        EXPECT_EQ(array->get_position(), 0u);
        EXPECT_EQ(text(array->readMultiByte(2, core.internCString("UTF-8"))), "AB");
        array->set_position(0);
        EXPECT_EQ(raisedId(core, [&] { array->readMultiByte(2, core.internCString("iso-8859-1")); }),
                  kErrorParameterNotAcceptedValue)
            << "an unknown character set is refused, not read as nothing";
        EXPECT_EQ(raisedId(core, [&] { array->readMultiByte(2, nullptr); }), kErrorNullParameter);
    });
}

TEST_F(ByteArrayTest, TextWritesFollowTheirRules) {
    runWithEnvironment([](TestCore& core, Toplevel* toplevel) {
        ByteArrayObject* array = newByteArray(toplevel);
        const std::string tooLong(65536, 'x');
        EXPECT_EQ(raisedId(core, [&] { array->writeUTF(core.internCString(tooLong.c_str())); }),
                  kErrorIndexOutOfBounds);
        EXPECT_EQ(array->get_length(), 0u) << "nothing written";
        const std::string longest(65535, 'x');
        array->writeUTF(core.internCString(longest.c_str()));
        EXPECT_EQ(array->get_length(), 65537u);
        ByteArrayObject* multi = newByteArray(toplevel);
        multi->writeMultiByte(core.internCString("ab"), core.internCString("utf8"));
        EXPECT_EQ(contents(multi), (Bytes{'a', 'b'}));
        EXPECT_EQ(raisedId(core, [&] { multi->writeMultiByte(core.internCString("ab"), core.internCString("gb2312")); }),
                  kErrorParameterNotAcceptedValue);
        EXPECT_EQ(raisedId(core, [&] { multi->writeUTFBytes(nullptr); }), kErrorNullParameter);
    });
}

TEST_F(ByteArrayTest, LoneSurrogatesLoseNothingAroundThem) {
    runWithEnvironment([](TestCore& core, Toplevel* toplevel) {
        const char16_t units[] = {char16_t(0xD800), u'a'};
        String* lone = core.newStringUTF16(units, 2);
        ByteArrayObject* bytes = newByteArray(toplevel);
        bytes->writeUTFBytes(lone);
        EXPECT_EQ(contents(bytes), (Bytes{0xEF, 0xBF, 0xBD, 'a'}));
        ByteArrayObject* prefixed = newByteArray(toplevel);
        prefixed->writeUTF(lone);
        EXPECT_EQ(contents(prefixed), (Bytes{0, 4, 0xEF, 0xBF, 0xBD, 'a'}));
        const char16_t trailing[] = {u'a', char16_t(0xD800)};
        ByteArrayObject* last = newByteArray(toplevel);
        last->writeUTFBytes(core.newStringUTF16(trailing, 2));
        EXPECT_EQ(contents(last), (Bytes{'a', 0xEF, 0xBF, 0xBD}));
    });
}

TEST_F(ByteArrayTest, BlockCopiesCheckTheirRanges) {
    runWithEnvironment([](TestCore& core, Toplevel* toplevel) {
        ByteArrayObject* source = newByteArray(toplevel, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
        ByteArrayObject* target = newByteArray(toplevel);
        EXPECT_EQ(raisedId(core, [&] { target->writeBytes(source, 12, 0); }), kErrorIndexOutOfBounds);
        target->writeBytes(source, 10, 0);
        EXPECT_EQ(target->get_length(), 0u);
        target->writeBytes(source, 8, 0);
        EXPECT_EQ(contents(target), (Bytes{8, 9}));
        EXPECT_EQ(raisedId(core, [&] { target->writeBytes(source, 8, 3); }), kErrorIndexOutOfBounds);
        // Into itself: the bytes it held before.
        source->set_position(10);
        source->writeBytes(source, 0, 0);
        EXPECT_EQ(contents(source), (Bytes{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));

        ByteArrayObject* reader = newByteArray(toplevel, {1, 2, 3});
        ByteArrayObject* into = newByteArray(toplevel);
        reader->readBytes(into, 4, 0);
        EXPECT_EQ(contents(into), (Bytes{0, 0, 0, 0, 1, 2, 3}));
        EXPECT_EQ(raisedId(core, [&] { reader->readBytes(into, 0, 1); }), kErrorEndOfFileEncountered);
        EXPECT_EQ(raisedId(core, [&] { reader->readBytes(nullptr, 0, 0); }), kErrorNullParameter);
    });
}

TEST_F(ByteArrayTest, EncodingsAndByteOrdersAreChecked) {
    runWithEnvironment([](TestCore& core, Toplevel* toplevel) {
        ByteArrayClass* cls = byteArrayClass(toplevel);
        ByteArrayObject* before = newByteArray(toplevel);
        cls->set_defaultObjectEncoding(0);
        ByteArrayObject* after = newByteArray(toplevel);
        EXPECT_EQ(after->get_objectEncoding(), 0u);
        EXPECT_EQ(before->get_objectEncoding(), 3u);
        for (const uint32_t refused : {1u, 2u, 4u}) {
            EXPECT_EQ(raisedId(core, [&] { cls->set_defaultObjectEncoding(refused); }), kErrorParameterNotAcceptedValue);
            EXPECT_EQ(raisedId(core, [&] { after->set_objectEncoding(refused); }), kErrorParameterNotAcceptedValue);
        }
        EXPECT_EQ(cls->get_defaultObjectEncoding(), 0u);
        EXPECT_EQ(text(after->get_endian()), "bigEndian");
        after->set_endian(core.internCString("littleEndian"));
        EXPECT_EQ(text(after->get_endian()), "littleEndian");
        EXPECT_EQ(raisedId(core, [&] { after->set_endian(core.internCString("BIGENDIAN")); }),
                  kErrorParameterNotAcceptedValue);
        EXPECT_EQ(raisedId(core, [&] { after->set_endian(nullptr); }), kErrorNullParameter);
    });
}

TEST_F(ByteArrayTest, ToStringReadsByteOrderMarks) {
    runWithEnvironment([](TestCore&, Toplevel* toplevel) {
        const struct {
            Bytes bytes;
            const char* text;
        } cases[] = {
            {{0xFF, 0xFE, 0x41, 0x00}, "A"}, {{0xFE, 0xFF, 0x00, 0x41}, "A"}, {{0xEF, 0xBB, 0xBF, 0x41}, "A"},
            {{0x41, 0x42}, "AB"},             {{}, ""},
            // A mark with one byte after it holds no unit.
            {{0xFE, 0xFF, 0x03}, ""},
        };
        for (const auto& c : cases)
            EXPECT_EQ(text(newByteArray(toplevel, c.bytes)->_toString()), c.text);
    });
}

TEST_F(ByteArrayTest, FailedCompressionKeepsTheContents) {
    runWithEnvironment([](TestCore& core, Toplevel* toplevel) {
        for (uint32_t length = 1; length < kLzmaHeaderSize; length++) {
            ByteArrayObject* array = newByteArray(toplevel, Bytes(length, 0x5D));
            array->set_position(1);
            EXPECT_EQ(raisedId(core, [&] { array->_uncompress(core.internCString("lzma")); }),
                      kErrorDecompressionFailed)
                << length;
            EXPECT_EQ(contents(array), Bytes(length, 0x5D));
            EXPECT_EQ(array->get_position(), 1u);
        }
        ByteArrayObject* announcing = newByteArray(toplevel, {0x5D, 0, 0, 0x10, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0});
        EXPECT_EQ(raisedId(core, [&] { announcing->_uncompress(core.internCString("lzma")); }), kErrorOutOfMemory)
            << "a length past 32 bits";
        EXPECT_EQ(announcing->get_length(), 14u);
        EXPECT_EQ(raisedId(core, [&] { announcing->_compress(nullptr); }), kErrorNullParameter);
        ByteArrayObject* empty = newByteArray(toplevel);
        empty->_compress(core.internCString("lzma"));
        EXPECT_EQ(empty->get_length(), 0u) << "an empty array gets no header";
    });
}

TEST_F(ByteArrayTest, ClearResetsThePosition) {
    runWithEnvironment([](TestCore&, Toplevel* toplevel) {
        ByteArrayObject* array = newByteArray(toplevel, {1, 2, 3});
        array->set_position(40);
        array->clear();
        EXPECT_EQ(array->get_length(), 0u);
        EXPECT_EQ(array->get_position(), 0u);
        EXPECT_EQ(array->store().capacity(), 0u);
    });
}

// The compiled side: the methods that hand over to the natives, the
// prototype's toJSON and the names of the algorithms.
TEST_F(ByteArrayTest, CompiledMembersHandOverToTheNatives) {
    runWithEnvironment([](TestCore& core, Toplevel* toplevel) {
      const Raised escaped = raised(core, [&] {
        const auto callPublic = [&](TaggedValue receiver, const char* name, std::vector<TaggedValue> args = {}) {
            const TaggedValue function = toplevel->getPublicProperty(receiver, core.internCString(name));
            args.insert(args.begin(), receiver);
            return toplevel->callValue(function, uint32_t(args.size() - 1), args.data());
        };
        const Bytes sample{'2', '0', '4', '8', ' ', '2', '0', '4', '8'};
        ByteArrayObject* array = newByteArray(toplevel, sample);
        callPublic(array->toValue(), "compress", {stringValue(core.internCString("deflate"))});
        EXPECT_NE(contents(array), sample);
        callPublic(array->toValue(), "uncompress", {stringValue(core.internCString("deflate"))});
        EXPECT_EQ(contents(array), sample);
        callPublic(array->toValue(), "compress");
        EXPECT_EQ(contents(array)[0], 0x78) << "zlib without an argument";
        callPublic(array->toValue(), "uncompress", {stringValue(core.internCString("zlib"))});
        EXPECT_EQ(text(stringOf(callPublic(array->toValue(), "toString"))), "2048 2048");

        ScriptInstance* prototype = byteArrayClass(toplevel)->prototype();
        EXPECT_TRUE(isStringValue(callPublic(prototype->toValue(), "toJSON", {stringValue(core.internCString("k"))})));
        EXPECT_EQ(text(stringOf(callPublic(array->toValue(), "toJSON", {kUndefinedValue}))), "ByteArray");
        EXPECT_FALSE(prototype->isNamedPropertyEnumerable(stringValue(core.internCString("toJSON"))));

        // Using ByteArray ran its script, which defined the algorithm names.
        ClassClosure* algorithms = toplevel->builtinClass(CoreLibraryAbc::CompressionAlgorithm::kClassId);
        const struct {
            const char* name;
            const char* value;
        } names[] = {{"ZLIB", "zlib"}, {"DEFLATE", "deflate"}, {"LZMA", "lzma"}};
        for (const auto& n : names)
            EXPECT_EQ(text(stringOf(toplevel->getPublicProperty(algorithms->toValue(), core.internCString(n.name)))),
                      n.value);
        ScriptInstance* made = algorithms->constructNoArguments();
        EXPECT_EQ(made->nextNameIndex(0), 0u) << "a new CompressionAlgorithm has no properties";
      });
      EXPECT_EQ(escaped.name, "") << escaped.message;
    });
}

}  // namespace
}  // namespace Nerith::testing
