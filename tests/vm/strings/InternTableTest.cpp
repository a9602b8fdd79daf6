// The string intern table of the core: one canonical string per text,
// whichever form the text arrives in; growth and rebuilds; entries that do
// not keep their strings alive.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "memory/GCWeakRef.h"
#include "tests/vm/support/TaggedValueTestSupport.h"
#include "vm/strings/VmString.h"

namespace Nerith::testing {
namespace {

using TXgc::GC;

class InternTableTest : public CoreTest {};

// Strings the core interns at construction: the constants but "<anonymous>",
// the 128 one-unit strings (four of them are constants), the worker-state
// names and the empty string.
constexpr uint32_t kStringsAtStart = (kCoreStringCount - 1) + (128 - 4) + kWorkerStateCount + 1;

String* utf16Wide(AvmCore& core, const char16_t* units) {
    return String::createUTF16(core.gc(), core.sharedStrings(), units, -1, String::kWidth16);
}

// A text of its own for each number, for filling the table.
struct NumberedText {
    char text[32];
    NumberedText(const char* stem, int number) { std::snprintf(text, sizeof text, "%s-%d", stem, number); }
};

TEST_F(InternTableTest, EqualTextInEveryFormIsOneString) {
    run([](AvmCore& core) {
        String* first = core.internCString("property");
        ASSERT_TRUE(first->isInterned());
        String* wide = utf16Wide(core, u"property");
        String* outer8 = latin1(core, "a property!");
        String* outer16 = utf16Wide(core, u"a property!");
        String* forms[] = {
            core.internCString("property-xyz", 8),
            core.internCStringConstant("property"),
            core.internStringUTF8("property"),
            core.internStringUTF16(u"property"),
            core.internString(latin1(core, "property")),
            core.internString(wide),
            core.internSlice(outer8, 2, 10),
            core.internSlice(outer16, 2, 10),
            core.internStringValue(latin1(core, "property")),
            core.internValueString(stringValue(latin1(core, "property"))),
            core.lookupInternedUTF8("property"),
        };
        for (size_t i = 0; i < std::size(forms); i++)
            EXPECT_EQ(forms[i], first) << "form " << i;
        // The strings that were not first stay plain strings.
        EXPECT_FALSE(wide->isInterned());
        EXPECT_FALSE(outer8->isInterned());

        // Text beyond ASCII: Latin-1, UTF-8 and UTF-16 forms of one text.
        String* cafe = core.internStringUTF8("caf\xC3\xA9");
        EXPECT_EQ(textOf(cafe), u"caf\u00E9");
        EXPECT_EQ(core.internCString("caf\xE9"), cafe);
        EXPECT_EQ(core.internStringUTF16(u"caf\u00E9"), cafe);
        EXPECT_EQ(core.lookupInternedUTF8("caf\xC3\xA9"), cafe);
        String* wideText = core.internStringUTF16(u"\u540D\u524D");
        EXPECT_EQ(core.internStringUTF8("\xE5\x90\x8D\xE5\x89\x8D"), wideText);
        EXPECT_EQ(core.internSlice(utf16Wide(core, u"x\u540D\u524Dx"), 1, 3), wideText);

        EXPECT_EQ(core.internStringUTF8("bad \xC3", -1, true), nullptr);
        EXPECT_EQ(core.lookupInternedUTF8("never interned"), nullptr);
    });
}

TEST_F(InternTableTest, TheFirstStringOfATextIsTheCanonicalOne) {
    run([](AvmCore& core) {
        String* a = latin1(core, "identity");
        String* b = latin1(core, "identity");
        ASSERT_NE(a, b);
        EXPECT_EQ(core.internString(a), a);
        EXPECT_TRUE(a->isInterned());
        EXPECT_EQ(core.internString(b), a);
        EXPECT_FALSE(b->isInterned());
        EXPECT_EQ(core.internString(a), a);
        // Different texts stay different, even when one is a prefix.
        EXPECT_NE(core.internCString("identit"), a);
        EXPECT_NE(core.internCString("identity "), a);
    });
}

// A short slice of a long text gets its own buffer when it becomes the
// canonical name, so the name does not pin the whole text.
TEST_F(InternTableTest, AnInternedSliceOwnsItsText) {
    run([](AvmCore& core) {
        String* text = latin1(core, "a long text of which only one short word is a name");
        String* name = core.internSlice(text, 2, 6);
        EXPECT_EQ(textOf(name), u"long");
        EXPECT_FALSE(name->isDependent());
        EXPECT_EQ(core.internCString("long"), name);
    });
}

TEST_F(InternTableTest, TheCoreStringsAreInternedAtConstruction) {
    run([](AvmCore& core) {
        EXPECT_EQ(core.internTable().liveCount(), kStringsAtStart);
        EXPECT_EQ(core.internTable().capacity(), InternTable::kInitialCapacity);
        EXPECT_EQ(core.internTable().deletedCount(), 0u);
        for (uint32_t i = 0; i < kCoreStringCount; i++) {
            String* constant = core.constant(CoreString(i));
            const std::u16string text = textOf(constant);
            if (i == kStrAnonymous) {
                EXPECT_FALSE(constant->isInterned());
                EXPECT_NE(core.internStringUTF16(text.c_str()), constant);
                continue;
            }
            EXPECT_TRUE(constant->isInterned()) << i;
            EXPECT_EQ(core.internStringUTF16(text.c_str()), constant) << i;
        }
        EXPECT_EQ(core.internCString("toString"), core.constant(kStrToString));
        for (uint32_t unit = 0; unit < 128; unit++) {
            const char text[1] = {char(unit)};
            EXPECT_EQ(core.internCString(text, 1), core.sharedStrings()->ascii(unit)) << unit;
        }
        EXPECT_TRUE(core.sharedStrings()->ascii('A')->isInterned());
        EXPECT_EQ(core.internCString(""), core.emptyString());
        EXPECT_EQ(core.internCString("running"), core.workerStateName(4));
    });
}

TEST_F(InternTableTest, ValuesInternTheirStringForms) {
    run([](AvmCore& core) {
        EXPECT_EQ(core.internValueString(kNullObjectValue), core.constant(kStrNull));
        EXPECT_EQ(core.internValueString(kNullStringValue), core.constant(kStrNull));
        EXPECT_EQ(core.internValueString(kUndefinedValue), core.constant(kStrUndefined));
        EXPECT_EQ(core.internValueString(kTrueValue), core.constant(kStrTrue));
        EXPECT_EQ(core.internValueString(kFalseValue), core.constant(kStrFalse));
        EXPECT_EQ(core.internValueString(integerValue(0)), core.constant(kStrZero));

        const struct {
            TaggedValue value;
            const char* text;
        } cases[] = {
            {integerValue(7), "7"},
            {integerValue(-42), "-42"},
            {integerValue(kIntegerValueMax), "268435455"},
            {integerValue(kIntegerValueMin), "-268435456"},
            {core.doubleToValue(1.5), "1.5"},
            {core.doubleToValue(-0.0), "0"},
            {core.doubleToValue(1e21), "1e+21"},
            {core.doubleToValue(4294967296.0), "4294967296"},
            {core.nanValue(), "NaN"},
            {core.doubleToValue(-std::numeric_limits<double>::infinity()), "-Infinity"},
        };
        for (const auto& c : cases) {
            String* interned = core.internValueString(c.value);
            EXPECT_TRUE(interned->isInterned()) << c.text;
            EXPECT_EQ(interned, core.internCString(c.text)) << c.text;
            EXPECT_EQ(core.internValueString(c.value), interned) << c.text;
        }
        // An integer whose text is interned already is found without making
        // a string; the same text from a double or a string is that string.
        String* seven = core.internInt(7);
        EXPECT_EQ(core.internNumberText(7.0), seven);
        EXPECT_EQ(core.internUnsignedText(7), seven);
        EXPECT_EQ(core.internValueString(stringValue(latin1(core, "7"))), seven);
    });
}

TEST_F(InternTableTest, UnsignedTextAcrossTheSignBoundary) {
    run([](AvmCore& core) {
        const uint32_t values[] = {0, 9, 268435456, 2147483647, 2147483648u, 4294967294u, 4294967295u};
        for (uint32_t value : values) {
            // Only the one-digit texts are interned from the start.
            String* found = nullptr;
            EXPECT_EQ(core.lookupInternedUnsignedText(value, found), value <= 9) << value;
            const std::string text = std::to_string(value);
            String* interned = core.internUnsignedText(value);
            EXPECT_EQ(textOf(interned), std::u16string(text.begin(), text.end()));
            EXPECT_EQ(core.internNumberText(double(value)), interned) << value;
            ASSERT_TRUE(core.lookupInternedUnsignedText(value, found)) << value;
            EXPECT_EQ(found, interned) << value;
        }
        // Found by value: a text that is not the canonical decimal is not
        // the value's text.
        core.internCString("0123");
        String* found = nullptr;
        EXPECT_FALSE(core.lookupInternedUnsignedText(123, found));
    });
}

TEST_F(InternTableTest, GrowsAtFourFifthsAndKeepsEveryEntry) {
    run([](AvmCore& core) {
        constexpr int kCount = 2000;
        TXgc::testing::TestRoot<kCount> kept(core.gc());
        uint32_t liveBeforeGrowth = 0;
        for (int i = 0; i < kCount; i++) {
            const uint32_t capacity = core.internTable().capacity();
            const uint32_t live = core.internTable().liveCount();
            kept.slots[i] = core.internCString(NumberedText("grow", i).text);
            if (core.internTable().capacity() != capacity && liveBeforeGrowth == 0) {
                liveBeforeGrowth = live;
                EXPECT_EQ(core.internTable().capacity(), 2 * InternTable::kInitialCapacity);
            }
        }
        // The first lookup at which five live entries in every four slots
        // would leave less than one free slot in five grows the table.
        EXPECT_EQ(liveBeforeGrowth, 819u);
        EXPECT_EQ(core.internTable().liveCount(), kStringsAtStart + kCount);
        EXPECT_EQ(core.internTable().capacity(), 4096u);
        for (int i = 0; i < kCount; i++)
            EXPECT_EQ(core.internCString(NumberedText("grow", i).text), kept.slots[i]) << i;
        EXPECT_EQ(core.internCString("toString"), core.constant(kStrToString));
    });
}

TEST_F(InternTableTest, DeadStringsLeaveDeletedMarkersThatInsertionsReuse) {
    run([](AvmCore& core) {
        TXgc::testing::TestRoot<2> kept(core.gc());
        kept.slots[0] = core.internCString("kept");
        String* dying = core.internCString("dying");
        TXgc::GCWeakRef* dyingRef = weakRefTo(core, dying);
        kept.slots[1] = dyingRef;

        // The stack, which still names the string, is not scanned.
        fullCollection(core, false);
        const InternTable& table = core.internTable();
        EXPECT_TRUE(dyingRef->isNull());
        EXPECT_EQ(table.liveCount(), kStringsAtStart + 1);
        EXPECT_EQ(table.deletedCount(), 1u);
        EXPECT_EQ(core.lookupInternedUTF8("dying"), nullptr);
        EXPECT_EQ(core.internCString("kept"), kept.slots[0]);

        // The new string of the text takes the marker's slot.
        String* again = core.internCString("dying");
        EXPECT_TRUE(again->isInterned());
        EXPECT_EQ(textOf(again), u"dying");
        EXPECT_EQ(table.liveCount(), kStringsAtStart + 2);
        EXPECT_EQ(table.deletedCount(), 0u);
        EXPECT_EQ(core.internStringUTF16(u"dying"), again);

        // The constants survive every collection through the core.
        EXPECT_EQ(core.internCString("undefined"), core.constant(kStrUndefined));
    });
}

TEST_F(InternTableTest, CrowdedWithDeletedMarkersRebuildsAtTheSameSize) {
    run([](AvmCore& core) {
        // Fill to just below the growth point, then let every new string die.
        constexpr int kDead = int(819 - kStringsAtStart - 1);
        {
            TXgc::testing::TestRoot<kDead> doomed(core.gc());
            for (int i = 0; i < kDead; i++)
                doomed.slots[i] = core.internCString(NumberedText("dead", i).text);
        }
        fullCollection(core, false);
        const InternTable& table = core.internTable();
        ASSERT_EQ(table.deletedCount(), uint32_t(kDead));
        ASSERT_EQ(table.capacity(), InternTable::kInitialCapacity);

        // New strings fill empty slots or markers until the markers crowd
        // the table; then it is rebuilt without them, at the same size.
        constexpr int kMax = 64;
        TXgc::testing::TestRoot<kMax> kept(core.gc());
        int made = 0;
        while (table.deletedCount() != 0 && made < kMax) {
            kept.slots[made] = core.internCString(NumberedText("live", made).text);
            made++;
        }
        EXPECT_EQ(table.deletedCount(), 0u);
        EXPECT_EQ(table.capacity(), InternTable::kInitialCapacity);
        EXPECT_EQ(table.liveCount(), kStringsAtStart + uint32_t(made));
        for (int i = 0; i < made; i++)
            EXPECT_EQ(core.internCString(NumberedText("live", i).text), kept.slots[i]) << i;
        EXPECT_EQ(core.lookupInternedUTF8("dead-0"), nullptr);
    });
}

}  // namespace
}  // namespace Nerith::testing
