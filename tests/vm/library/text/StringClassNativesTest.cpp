// The natives of String's class object: fromCharCode, and replace and split
// with plain string patterns (regular expressions: TextBlockTest.cpp).
#include <string>
#include <vector>

#include "tests/vm/support/VmTestSupport.h"
#include "tests/vm/library/collections/ArrayTestSupport.h"
#include "vm/errors/ErrorIds.h"
#include "vm/objects/StringClass.h"
#include "vm/strings/VmString.h"

namespace Nerith::testing {
namespace {

class StringClassNativesTest : public ArrayTest {};

StringClass* stringClassOf(ArrayWorld& w) {
    return static_cast<StringClass*>(StringClass::createClassClosure(w.f.foo.classTable));
}

// The elements of an array of strings.
std::vector<std::u16string> piecesOf(ScriptInstance* array) {
    auto* a = static_cast<ArrayObject*>(array);
    std::vector<std::u16string> pieces;
    for (uint32_t i = 0; i < a->getLength(); i++) {
        const TaggedValue value = a->getIndexedProperty(i);
        EXPECT_TRUE(isStringValue(value)) << "element " << i;
        pieces.push_back(isStringValue(value) ? textOf(stringOf(value)) : u"?");
    }
    return pieces;
}

// A function of the Function class that records the arguments of its
// calls as text and answers a fixed string.
class ReplacerFunction : public ScriptInstance {
public:
    ReplacerFunction(DispatchTable* vtable, std::vector<std::u16string>* calls)
        : ScriptInstance(vtable, nullptr), m_calls(calls) {}

    TaggedValue call(uint32_t argc, TaggedValue* argv) override {
        std::u16string seen;
        for (uint32_t i = 1; i <= argc; i++)
            seen += textOf(core()->valueToString(argv[i])) + u"|";
        m_calls->push_back(seen);
        return stringValue(core()->internCString("<>"));
    }

private:
    std::vector<std::u16string>* m_calls;
};

TEST_F(StringClassNativesTest, FromCharCodeTakesTheLow16BitsOfEachValue) {
    runWithArrays([](ArrayWorld& w) {
        AvmCore& core = w.f.core;
        StringClass* strings = stringClassOf(w);
        TaggedValue twoAs[2] = {integerValue(65), core.doubleToValue(0x10041)};
        String* as = strings->AS3_fromCharCode(twoAs, 2);
        EXPECT_EQ(textOf(as), u"AA");
        EXPECT_TRUE(as->is8Bit());

        TaggedValue wide[3] = {integerValue(104), integerValue(0x100), w.str("105")};
        String* mixed = strings->AS3_fromCharCode(wide, 3);
        EXPECT_EQ(textOf(mixed), u"h\u0100i");
        EXPECT_FALSE(mixed->is8Bit());

        EXPECT_EQ(strings->AS3_fromCharCode(nullptr, 0), core.emptyString());
        TaggedValue one[1] = {integerValue(-1)};
        EXPECT_EQ(textOf(strings->AS3_fromCharCode(one, 1)), std::u16string(1, char16_t(0xFFFF)));
    });
}

TEST_F(StringClassNativesTest, ReplaceChangesTheFirstOccurrenceLiterally) {
    struct ReplaceCase {
        const char* s;
        const char* pattern;
        const char* text;
        std::u16string expected;
    };
    const std::vector<ReplaceCase> cases = {
        {"aXbX", "X", "Y", u"aYbX"}, {"aXbX", "Z", "Y", u"aXbX"}, {"abc", "abc", "", u""},
        {"abc", "", "-", u"-abc"},   {"a.c", ".", "$&", u"a$&c"}, {"abc", "c", "[$1]", u"ab[$1]"},
    };
    runWithArrays([&](ArrayWorld& w) {
        StringClass* strings = stringClassOf(w);
        for (const ReplaceCase& c : cases) {
            String* s = latin1(w.f.core, c.s);
            EXPECT_EQ(textOf(strings->_replace(s, w.str(c.pattern), w.str(c.text))), c.expected)
                << c.s << " " << c.pattern;
        }
        String* unchanged = latin1(w.f.core, "abc");
        EXPECT_EQ(strings->_replace(unchanged, w.str("x"), w.str("y")), unchanged);
        // Patterns and texts that are not strings are converted.
        String* digits = latin1(w.f.core, "a1b1");
        EXPECT_EQ(textOf(strings->_replace(digits, integerValue(1), kNullObjectValue)), u"anullb1");
    });
}

TEST_F(StringClassNativesTest, ReplaceCallsAFunctionWithTheMatchItsIndexAndTheString) {
    runWithArrays([](ArrayWorld& w) {
        w.f.closure.instanceType->setBuiltinType(kBuiltinFunction);
        std::vector<std::u16string> calls;
        auto* replacer = new (w.f.core.gc(), w.f.closure.instanceType->totalSize())
            ReplacerFunction(w.f.closure.instanceTable, &calls);
        StringClass* strings = stringClassOf(w);
        String* s = latin1(w.f.core, "aXbX");
        EXPECT_EQ(textOf(strings->_replace(s, w.str("X"), replacer->toValue())), u"a<>bX");
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0], u"X|1|aXbX|");
        // Not found: the function is not called.
        EXPECT_EQ(strings->_replace(s, w.str("Q"), replacer->toValue()), s);
        EXPECT_EQ(calls.size(), 1u);
    });
}

TEST_F(StringClassNativesTest, SplitCutsAtEachDelimiterUpToTheLimit) {
    struct SplitCase {
        const char* s;
        const char* delimiter;
        uint32_t limit;
        std::vector<std::u16string> expected;
    };
    const std::vector<SplitCase> cases = {
        {"a,b,", ",", 0xFFFFFFFF, {u"a", u"b", u""}},
        {"a,b,", ",", 1, {u"a"}},
        {"a,b,", ",", 0, {}},
        {"", ",", 0xFFFFFFFF, {u""}},
        {"", "", 0xFFFFFFFF, {u""}},
        {"abc", "", 0xFFFFFFFF, {u"a", u"b", u"c"}},
        {"abc", "", 2, {u"a", u"b"}},
        {"a--b----c", "--", 0xFFFFFFFF, {u"a", u"b", u"", u"c"}},
        {"abc", "abc", 0xFFFFFFFF, {u"", u""}},
        {"abc", "x", 0xFFFFFFFF, {u"abc"}},
    };
    runWithArrays([&](ArrayWorld& w) {
        StringClass* strings = stringClassOf(w);
        w.withArrayClassInstalled([&] {
            for (const SplitCase& c : cases) {
                String* s = latin1(w.f.core, c.s);
                EXPECT_EQ(piecesOf(strings->_split(s, w.str(c.delimiter), c.limit)), c.expected)
                    << c.s << " at " << c.delimiter << " limit " << c.limit;
            }
        });
    });
}

}  // namespace
}  // namespace Nerith::testing
