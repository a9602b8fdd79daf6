// The text writer: where its text goes, and the fixed forms of characters,
// numbers, strings and values.
#include "vm/strings/TextWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "memory/GC.h"
#include "memory/GCObject.h"
#include "tests/memory/GCTestSupport.h"
#include "tests/vm/support/VmTestSupport.h"
#include "vm/values/TaggedValue.h"
#include "vm/strings/VmString.h"

namespace Nerith::testing {
namespace {

using TXgc::GC;

// Records what reaches it, and through which operation.
class Capture : public TextOutput {
public:
    void writeCString(const char* text) override {
        this->text += text;
        cStrings++;
    }
    void writeBytes(const char* bytes, size_t length) override { text.append(bytes, length); }

    std::string text;
    int cStrings = 0;
};

// The text one call writes to a writer with a fresh sink.
std::string written(const std::function<void(TextWriter&)>& write) {
    Capture sink;
    TextWriter writer;
    writer.setSink(&sink);
    write(writer);
    return sink.text;
}

TEST(TextWriterTest, TheSinkWinsOverTheFallbackAndWithoutEitherTextIsDropped) {
    Capture sink;
    Capture fallback;

    TextWriter nowhere;
    nowhere.writeCString("lost");
    nowhere.writeBytes("lost", 4);
    nowhere.writeInt(12);

    TextWriter buffered(&fallback);
    buffered.writeCString("one ");
    buffered.writeBytes("two", 3);
    EXPECT_EQ(fallback.text, "one two");
    EXPECT_EQ(fallback.cStrings, 1);

    // Binding a sink forgets the fallback for good.
    buffered.setSink(&sink);
    buffered.writeCString("three");
    buffered.setSink(nullptr);
    buffered.writeCString("four");
    EXPECT_EQ(sink.text, "three");
    EXPECT_EQ(sink.cStrings, 1);
    EXPECT_EQ(fallback.text, "one two");
}

TEST(TextWriterTest, CharactersAboveSevenBitsLeaveAsUtf8) {
    const struct {
        const char* what;
        std::function<void(TextWriter&)> write;
        std::string expected;
    } cases[] = {
        {"code point 0", [](TextWriter& w) { w.writeCodePoint(0); }, ""},
        {"ASCII code point", [](TextWriter& w) { w.writeCodePoint('A'); }, "A"},
        {"Latin-1 code point", [](TextWriter& w) { w.writeCodePoint(0xE9); }, "\xC3\xA9"},
        {"three-byte code point", [](TextWriter& w) { w.writeCodePoint(0x20AC); }, "\xE2\x82\xAC"},
        {"four-byte code point", [](TextWriter& w) { w.writeCodePoint(0x1F600); }, "\xF0\x9F\x98\x80"},
        {"char 0", [](TextWriter& w) { w.writeChar(0); }, ""},
        {"char above 127 stays one byte", [](TextWriter& w) { w.writeChar(char(0xE9)); }, "\xE9"},
        {"surrogate pair as two sequences",
         [](TextWriter& w) {
             const char16_t units[] = {u'a', 0xD83D, 0xDE00, 0, u'b'};
             w.writeUTF16(units, 5);
         },
         "a\xED\xA0\xBD\xED\xB8\x80"
         "b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(written(c.write), c.expected) << c.what;
}

TEST(TextWriterTest, NumbersInDecimalAndHexadecimal) {
    const struct {
        std::function<void(TextWriter&)> write;
        std::string expected;
    } cases[] = {
        {[](TextWriter& w) { w.writeInt(0); }, "0"},
        {[](TextWriter& w) { w.writeInt(1); }, "1"},
        {[](TextWriter& w) { w.writeInt(-5); }, "-5"},
        {[](TextWriter& w) { w.writeInt(INT32_MIN); }, "-2147483648"},
        {[](TextWriter& w) { w.writeUint(UINT32_MAX); }, "4294967295"},
        {[](TextWriter& w) { w.writeInt64(-7); }, "-7"},
        {[](TextWriter& w) { w.writeInt64(INT64_MIN); }, "-9223372036854775808"},
        {[](TextWriter& w) { w.writeUint64(UINT64_MAX); }, "18446744073709551615"},
        {[](TextWriter& w) { w.writeDouble(0.5); }, "0.5"},
        {[](TextWriter& w) { w.writeDouble(-0.0); }, "0"},
        {[](TextWriter& w) { w.writeDouble(1e21); }, "1e+21"},
        {[](TextWriter& w) { w.writeDouble(1.2345678901234567e25); }, "1.23456789012346e+25"},
        {[](TextWriter& w) { w.writeDouble(std::nan("")); }, "NaN"},
        {[](TextWriter& w) { w.writeDouble(-std::numeric_limits<double>::infinity()); }, "-Infinity"},
        {[](TextWriter& w) { w.writeHex(0x1F); }, "1f"},
        {[](TextWriter& w) { w.writeHex(0); }, "0"},
        {[](TextWriter& w) { w.writeHex(0x7FFFABCD1234); }, "7fffabcd1234"},
        {[](TextWriter& w) { w.writeHexWord(0x1F); }, "0000001F"},
        {[](TextWriter& w) { w.writeHexWord(0xDEADBEEF); }, "DEADBEEF"},
        {[](TextWriter& w) { w.writeHexHalfword(0x12345); }, "2345"},
        {[](TextWriter& w) { w.writeHexByte(0x1AB); }, "AB"},
        {[](TextWriter& w) { w.writeHexByte(7); }, "07"},
        {[](TextWriter& w) { w.writeHexDigit(10); }, "A"},
    };
    for (size_t i = 0; i < std::size(cases); i++)
        EXPECT_EQ(written(cases[i].write), cases[i].expected) << "case " << i;
}

class TextWriterStringTest : public VmStringTest {};

TEST_F(TextWriterStringTest, StringsWriteTheirUnitsAsUtf8) {
    run([](const StringMaker& make) {
        const struct {
            String* string;
            std::string expected;
        } cases[] = {
            {nullptr, "(null)"},
            {make.latin1("plain ascii"), "plain ascii"},
            {make.latin1("caf\xE9"), "caf\xC3\xA9"},
            {make.utf16(u"\u20AC\U0001F600"), "\xE2\x82\xAC\xED\xA0\xBD\xED\xB8\x80"},
            // A dependent string writes only its own range of the master.
            {make.latin1("a longer master text")->substring(make.shared, 2, 8), "longer"},
        };
        for (const auto& c : cases)
            EXPECT_EQ(written([&](TextWriter& w) { w.writeString(c.string); }), c.expected) << c.expected;
    });
}

TEST_F(TextWriterStringTest, ValuesInTheirDebuggingForm) {
    run([](const StringMaker& make) {
        auto* box = static_cast<double*>(make.gc->alloc(sizeof(double), 0));
        *box = 2.5;
        const struct {
            TaggedValue value;
            std::string expected;
        } cases[] = {
            {0, "null"},
            {kNullObjectValue, "null"},
            {kNullStringValue, "null"},
            {kNullNamespaceValue, "null"},
            {stringValue(make.latin1("abc")), "\"abc\""},
            {kUndefinedValue, "undefined"},
            {kTrueValue, "true"},
            {kFalseValue, "false"},
            {integerValue(-5), "-5"},
            {integerValue(kIntegerValueMin), "-268435456"},
            {integerValue(kIntegerValueMax), "268435455"},
            {reinterpret_cast<uintptr_t>(box) | kTagDouble, "2.5"},
        };
        for (const auto& c : cases)
            EXPECT_EQ(written([&](TextWriter& w) { w.writeValue(c.value); }), c.expected) << c.expected;
    });
}

TEST_F(TextWriterStringTest, FormattedTemplatesTakeUpToThreeStrings) {
    run([](const StringMaker& make) {
        String* x = make.latin1("x");
        String* y = make.latin1("why");
        String* z = make.latin1("z\xE9");
        const struct {
            const char* format;
            const String* first;
            const String* second;
            const String* third;
            std::string expected;
        } cases[] = {
            {"%1 is not %2", x, nullptr, nullptr, "x is not "},
            {"%3, %2, %1!", x, y, z, "z\xC3\xA9, why, x!"},
            {"100%% sure %x%1", x, nullptr, nullptr, "100 sure x"},
            {"no arguments", nullptr, nullptr, nullptr, "no arguments"},
            {"%4 and %0", x, y, z, " and "},
            {"ends in %", x, nullptr, nullptr, "ends in "},
        };
        for (const auto& c : cases) {
            EXPECT_EQ(written([&](TextWriter& w) { w.writeFormatted(c.format, c.first, c.second, c.third); }),
                      c.expected)
                << c.format;
        }
    });
}

// A collected output that counts its deaths.
class CollectedSink : public TXgc::GCObject, public Capture {
public:
    static inline int destroyed = 0;
    static CollectedSink* make(GC& gc) {
        return new (&gc, TXgc::gcFlagHasPointers | TXgc::gcFlagFinalize) CollectedSink();
    }
    ~CollectedSink() override { destroyed++; }
};

// A collected object holding a writer, tracing its sink as an owner must.
class WriterOwner : public TXgc::GCObject {
public:
    static WriterOwner* make(GC& gc) {
        return new (&gc, TXgc::gcFlagZero | TXgc::gcFlagHasPointers | TXgc::gcFlagFinalize |
                             TXgc::gcFlagExactTrace) WriterOwner();
    }
    bool traceExact(TXgc::GCBase* gc, size_t) override {
        // The writer may also be bound to an output outside the collector.
        TextOutput* sink = writer.sink();
        if (sink != nullptr && static_cast<GC*>(gc)->isPointerIntoGCPage(sink))
            gc->markReachable(static_cast<CollectedSink*>(sink));
        return false;
    }
    TextWriter writer;
};

class TextWriterCollectorTest : public TXgc::testing::GCTest {};

// The owner is already scanned when it receives the sink; only the barrier
// makes the mark see the sink (the stack is not scanned at the end).
TEST_F(TextWriterCollectorTest, ASinkSetDuringIncrementalMarkingSurvives) {
    CollectedSink::destroyed = 0;
    ASSERT_TRUE(TXgc::testing::runWithGC([](GC& gc) {
        auto* root = new TXgc::testing::TestRoot<1>(&gc);
        WriterOwner* owner = WriterOwner::make(gc);
        root->slots[0] = owner;
        CollectedSink* sink = CollectedSink::make(gc);

        gc.startIncrementalMark();
        for (int slice = 0; slice < 1000 && !GC::isBlack(owner); slice++)
            gc.incrementalMark();
        ASSERT_TRUE(GC::isBlack(owner));
        owner->writer.setSink(sink);
        sink = nullptr;
        gc.finishIncrementalMark(false, true);
        gc.collect(false);
        EXPECT_EQ(CollectedSink::destroyed, 0);
        owner->writer.writeCString("still there");
        EXPECT_EQ(static_cast<CollectedSink*>(owner->writer.sink())->text, "still there");

        // An output outside the collector needs no barrier.
        Capture plain;
        owner->writer.setSink(&plain);
        owner->writer.writeInt(42);
        EXPECT_EQ(plain.text, "42");
        gc.collect(false);
        EXPECT_EQ(CollectedSink::destroyed, 1);
        delete root;
    }));
}

}  // namespace
}  // namespace Nerith::testing
