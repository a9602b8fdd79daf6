// The growable text buffer and the string builder over it: growth, the
// bytes kept, the barrier of a buffer inside a collected object, and the
// text of the string that comes out.
#include "vm/strings/StringBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "memory/GC.h"
#include "memory/GCObject.h"
#include "tests/memory/GCTestSupport.h"
#include "tests/vm/support/TaggedValueTestSupport.h"
#include "vm/strings/VmStringBuilder.h"
#include "vm/strings/VmString.h"

namespace Nerith::testing {
namespace {

using TXgc::GC;

class StringBufferTest : public TXgc::testing::GCTest {};

// Each append keeps the block while the bytes and the terminating zero fit
// it, else moves to a block of twice the need plus two, with the old bytes.
TEST_F(StringBufferTest, GrowsOnlyWhenTheBytesAndTheZeroDoNotFit) {
    ASSERT_TRUE(TXgc::testing::runWithGC([](GC& gc) {
        StringBuffer buffer(&gc);
        EXPECT_STREQ(buffer.data(), "");
        EXPECT_EQ(buffer.capacity(), 0u);

        const size_t sizes[] = {0, 1, 3, 5, 6, 1, 40, 7, 100, 300, 2, 5000, 1};
        std::string expected;
        int moves = 0;
        for (size_t n : sizes) {
            const std::string piece(n, char('a' + expected.size() % 26));
            const char* before = buffer.data();
            const size_t capacityBefore = buffer.capacity();
            const bool fits = capacityBefore > buffer.length() + n;
            const size_t needed = buffer.length() + n;
            buffer.append(piece.data(), n);
            expected += piece;

            EXPECT_EQ(buffer.data() == before, fits) << n;
            if (!fits) {
                moves++;
                EXPECT_GE(buffer.capacity(), 2 * needed + 2) << n;
            }
            ASSERT_EQ(buffer.length(), expected.size());
            EXPECT_EQ(std::string(buffer.data(), buffer.length()), expected);
            EXPECT_EQ(buffer.data()[buffer.length()], 0);
        }
        // Doubling: a 5.5 KB text is copied a handful of times, not per piece.
        EXPECT_LE(moves, 6);
    }));
}

TEST_F(StringBufferTest, ReserveMakesRoomWithoutWriting) {
    ASSERT_TRUE(TXgc::testing::runWithGC([](GC& gc) {
        StringBuffer buffer(&gc);
        buffer.writeCString("head");
        buffer.reserve(1000);
        const char* block = buffer.data();
        EXPECT_GT(buffer.capacity(), 1004u);
        EXPECT_STREQ(buffer.data(), "head");
        std::string rest(1000, 'x');
        buffer.writeBytes(rest.data(), rest.size());
        EXPECT_EQ(buffer.data(), block);
        EXPECT_EQ(std::string(buffer.data()), "head" + rest);
    }));
}

// A collected object that holds a buffer and is scanned as a whole.
class BufferOwner : public TXgc::GCObject {
public:
    static BufferOwner* make(GC& gc) {
        return new (&gc, TXgc::gcFlagHasPointers | TXgc::gcFlagFinalize) BufferOwner(gc);
    }
    explicit BufferOwner(GC& gc) : buffer(&gc) {}
    StringBuffer buffer;
};

// The owner is already scanned when the buffer moves to a new block; only
// the barrier makes the mark see it (the stack is not scanned at the end).
TEST_F(StringBufferTest, ABlockMadeDuringIncrementalMarkingSurvivesInACollectedOwner) {
    ASSERT_TRUE(TXgc::testing::runWithGC([](GC& gc) {
        auto* root = new TXgc::testing::TestRoot<1>(&gc);
        BufferOwner* owner = BufferOwner::make(gc);
        root->slots[0] = owner;
        owner->buffer.writeCString("first");

        gc.startIncrementalMark();
        for (int slice = 0; slice < 1000 && !GC::isBlack(owner); slice++)
            gc.incrementalMark();
        ASSERT_TRUE(GC::isBlack(owner));
        const std::string more(50, 'm');
        owner->buffer.writeBytes(more.data(), more.size());
        const size_t blockSize = owner->buffer.capacity();
        owner = nullptr;
        TXgc::testing::scrubStack();
        gc.finishIncrementalMark(false, true);
        gc.collect(false);

        // A block the sweep took back would be handed out again here.
        for (int i = 0; i < 64; i++)
            std::memset(gc.alloc(blockSize, 0), 'Z', blockSize);
        owner = static_cast<BufferOwner*>(root->slots[0]);
        EXPECT_EQ(std::string(owner->buffer.data()), "first" + more);
        delete root;
    }));
}

class VmStringBuilderTest : public CoreTest {};

// The writer's bytes are read back as UTF-8; bytes that start no valid
// sequence are Latin-1 characters.
TEST_F(VmStringBuilderTest, TheStringReadsTheBytesAsUtf8OrElseLatin1) {
    const struct {
        const char* bytes;
        std::u16string text;
    } cases[] = {
        {"", u""},
        {"a", u"a"},
        {"plain ascii", u"plain ascii"},
        {"caf\xC3\xA9", u"caf\u00E9"},
        {"caf\xE9", u"caf\u00E9"},
        {"\xE4\xB8\xAD\xE6\x96\x87", u"\u4E2D\u6587"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},
        {"\xFF\xFE", u"\u00FF\u00FE"},
    };
    run([&](AvmCore& core) {
        for (const auto& c : cases) {
            VmStringBuilder out(&core);
            out.writeCString(c.bytes);
            String* text = out.toString();
            EXPECT_EQ(textOf(text), c.text) << c.bytes;
        }
        VmStringBuilder empty(&core);
        EXPECT_EQ(empty.toString(), core.emptyString());
    });
}

// What the writer formats ends up in the string, characters above 127
// included, and the bytes written so far stay in the buffer.
TEST_F(VmStringBuilderTest, WriterOutputBecomesOneString) {
    run([&](AvmCore& core) {
        String* wide = String::createUTF16(core.gc(), core.sharedStrings(), u"\u00E9\u4E2D");
        VmStringBuilder out(&core);
        out.writeCString("n=");
        out.writeInt(-42);
        out.writeChar(' ');
        out.writeString(wide);
        out.writeCodePoint(0x1F600);
        EXPECT_EQ(out.buffer().length(), 2u + 3u + 1u + 5u + 4u);
        String* text = out.toString();
        EXPECT_EQ(textOf(text), u"n=-42 \u00E9\u4E2D\U0001F600");
    });
}

}  // namespace
}  // namespace Nerith::testing
