// The VM's message table, the message of an id with and without a debugger,
// template formatting and the argument makers.
#include <cstring>
#include <string>

#include "tests/vm/support/PoolTestSupport.h"
#include "tests/vm/support/TaggedValueTestSupport.h"
#include "vm/errors/ErrorIds.h"
#include "vm/errors/ErrorMessages.h"
#include "vm/names/Multiname.h"
#include "vm/names/Namespace.h"
#include "vm/types/Traits.h"

namespace Nerith::testing {
namespace {

// A core whose message templates come from the test, the way the player
// replaces the VM's table with its own.
class TemplateCore : public TestCore {
public:
    using TestCore::TestCore;
    String* getErrorMessage(int32_t) override {
        return messageTemplate == nullptr ? nullptr : newStringUTF8(messageTemplate);
    }
    const char* messageTemplate = nullptr;
};

class ErrorMessagesTest : public CoreTest {
protected:
    template <class Body>
    void runTemplates(Body&& body) {
        const bool completed = TXgc::testing::runWithGC([&](TXgc::GC& gc) {
            TemplateCore* core = new TemplateCore(&gc);
            body(*core);
            delete core;
        });
        ASSERT_TRUE(completed) << "the test body was aborted";
    }
};

TEST_F(ErrorMessagesTest, TheTableIsSortedAndEveryIdFindsItsOwnText) {
    const MessageIdEntry* table = kVmMessageIds;
    const char* const* row = kVmMessageTexts[0];
    EXPECT_EQ(table[0].id, kErrorOutOfMemory);
    EXPECT_EQ(table[kVmMessageCount - 1].id, kErrorExternalizableNotImplemented);
    run([&](AvmCore& core) {
        for (int32_t i = 0; i < kVmMessageCount; i++) {
            if (i > 0) {
                ASSERT_LT(table[i - 1].id, table[i].id) << i;
            }
            String* text = findMessageText(&core, table[i].id, table, row, kVmMessageCount);
            ASSERT_NE(text, nullptr) << table[i].id;
            EXPECT_EQ(textOf(text), widen(row[table[i].textIndex])) << table[i].id;
            // The gaps between ids, and both ends, find nothing.
            const int32_t next = i + 1 < kVmMessageCount ? table[i + 1].id : table[i].id + 2;
            if (next > table[i].id + 1) {
                EXPECT_EQ(findMessageText(&core, table[i].id + 1, table, row, kVmMessageCount), nullptr)
                    << table[i].id + 1;
            }
        }
        EXPECT_EQ(findMessageText(&core, 999, table, row, kVmMessageCount), nullptr);
        EXPECT_EQ(findMessageText(&core, 1000, table, row, 0), nullptr);
    });
}

// Texts whose odd characters belong to them.
TEST_F(ErrorMessagesTest, TextsKeepTheirExactCharacters) {
    const struct {
        int32_t id;
        const char16_t* text;
    } cases[] = {
        {1009, u"Cannot access a property or method of a null object reference."},
        {1042, u"Not an ABC file.  major_version=%1 minor_version=%2."},
        {1083, u"The prefix \"%1\" for element \"%2\" is not bound."},
        {1085, u"The element type \"%1\" must be terminated by the matching end-tag \"</%2>\"."},
        {1513, u"Worker has terminated.\""},
        {1015, u"Method %1 cannot set default xml namespace"},
        {2173,
         u"Unable to read object in stream.  The class %1 does not implement zarvo.utils.IExternalizable but "
         u"is "
         u"aliased to an externalizable class."},
    };
    run([&](AvmCore& core) {
        for (const auto& c : cases) {
            String* text = findMessageText(&core, c.id, kVmMessageIds, kVmMessageTexts[0], kVmMessageCount);
            ASSERT_NE(text, nullptr) << c.id;
            EXPECT_EQ(textOf(text), c.text) << c.id;
        }
    });
}

TEST_F(ErrorMessagesTest, TheVmTextFollowsOnlyWhileADebuggerIsAttached) {
    const struct {
        int32_t id;
        bool debugger;
        const char16_t* message;
    } cases[] = {
        {kErrorNullObjectReference, false, u"Error #1009"},
        {kErrorNullObjectReference, true,
         u"Error #1009: Cannot access a property or method of a null object reference."},
        {kErrorCoercionFailed, true, u"Error #1034: Type Coercion failed: cannot convert %1 to %2."},
        {kErrorInvalidArrayLength, true, u"Error #2108: The value %1 is not a valid Array length."},
        // Ids without a text give the bare form even with a debugger.
        {1036, true, u"Error #1036"},
        {3768, true, u"Error #3768"},
        {-1, true, u"Error #-1"},
    };
    run([&](AvmCore& core) {
        for (const auto& c : cases) {
            core.setDebuggerAttachedForTesting(c.debugger);
            EXPECT_EQ(textOf(core.getErrorMessage(c.id)), c.message) << c.id << " " << c.debugger;
        }
    });
}

TEST_F(ErrorMessagesTest, TheLanguageBecomesZeroOnFirstUse) {
    run([](AvmCore& core) {
        EXPECT_EQ(core.messageLanguage(), 0);
        EXPECT_EQ(core.messageLanguage(), 0);
    });
}

TEST_F(ErrorMessagesTest, TemplatesAreFormattedWithTheirArguments) {
    const struct {
        const char* messageTemplate;
        const char16_t* args[3];
        const char16_t* formatted;
    } cases[] = {
        {"%1 is not a function.", {nullptr, nullptr, nullptr}, u" is not a function."},
        {"%1 is not a function.", {u"f", nullptr, nullptr}, u"f is not a function."},
        {"%1 is not %2", {u"abc", nullptr, nullptr}, u"abc is not "},
        {"Slot %1 exceeds slotCount=%2 of %3.", {u"7", u"5", u"T"}, u"Slot 7 exceeds slotCount=5 of T."},
        {"%3%2%1%1", {u"a", u"b", u"c"}, u"cbaa"},
        // A '%' before any other character is dropped with it; one that
        // ends the template ends the copy.
        {"a%xb%%c", {u"1", nullptr, nullptr}, u"abc"},
        {"%4 and %0", {u"1", u"2", u"3"}, u" and "},
        {"100%", {u"1", nullptr, nullptr}, u"100"},
        {"", {u"1", nullptr, nullptr}, u""},
        {nullptr, {u"1", nullptr, nullptr}, u""},
        // Text beyond Latin-1 survives the trip through UTF-8 both ways.
        {"\xE2\x82\xAC %1 \xC3\xA9",
         {u"\u4E2D\U0001F600", nullptr, nullptr},
         u"\u20AC \u4E2D\U0001F600 \u00E9"},
    };
    runTemplates([&](TemplateCore& core) {
        for (const auto& c : cases) {
            core.messageTemplate = c.messageTemplate;
            String* args[3] = {};
            for (int i = 0; i < 3; i++)
                args[i] = c.args[i] == nullptr ? nullptr : core.newStringUTF16(c.args[i]);
            String* formatted = core.formatErrorMessage(1, args[0], args[1], args[2]);
            EXPECT_EQ(textOf(formatted), c.formatted) << (c.messageTemplate ? c.messageTemplate : "(none)");
        }
    });
}

TEST_F(ErrorMessagesTest, FormattingUsesTheCoresOwnMessage) {
    run([](AvmCore& core) {
        String* from = latin1(core, "int");
        String* to = latin1(core, "Date");
        EXPECT_EQ(textOf(core.formatErrorMessage(kErrorCoercionFailed, from, to)), u"Error #1034");
        core.setDebuggerAttachedForTesting(true);
        EXPECT_EQ(textOf(core.formatErrorMessage(kErrorCoercionFailed, from, to)),
                  u"Error #1034: Type Coercion failed: cannot convert int to Date.");
    });
}

TEST_F(ErrorMessagesTest, ArgumentsFromValuesAreTheirPrintedForms) {
    run([](AvmCore& core) {
        String* abc = latin1(core, "abc");
        const TaggedValue oneAndAHalf = core.doubleToValue(1.5);
        const struct {
            TaggedValue value;
            const char16_t* printed;
        } cases[] = {
            {stringValue(abc), u"\"abc\""}, {integerValue(-5), u"-5"},       {oneAndAHalf, u"1.5"},
            {kTrueValue, u"true"},          {kUndefinedValue, u"undefined"}, {kNullObjectValue, u"null"},
            {kNullStringValue, u"null"},
        };
        for (const auto& c : cases)
            EXPECT_EQ(textOf(core.errorArgFromValue(c.value)), c.printed) << c.value;
    });
}

TEST_F(ErrorMessagesTest, ArgumentMakersGiveTheEmptyStringForNoInput) {
    run([](AvmCore& core) {
        EXPECT_EQ(core.errorArgFromCString(nullptr), core.emptyString());
        EXPECT_EQ(core.errorArgFromMultiname(nullptr), core.emptyString());
        EXPECT_EQ(core.errorArgFromMethod(nullptr), core.emptyString());
        // No type is the any type.
        EXPECT_EQ(textOf(core.errorArgFromTraits(nullptr)), u"*");
        EXPECT_EQ(textOf(core.errorArgFromCString("caf\xC3\xA9")), u"caf\u00E9");
    });
}

// A type is named by its namespace URI (when not empty) and its name; the
// static side of a class by its instance type.
TEST_F(ErrorMessagesTest, ArgumentsFromTypesAreTheirQualifiedNames) {
    run([](AvmCore& core) {
        BlockBuilder block;
        PoolObject* pool = block.build(core);
        const auto type = [&](const char* uri, const char* name, TraitsPosKind kind) {
            Traits* traits = Traits::newTraits(pool, nullptr, 0, 0, Traits::kNoPosition, kind);
            if (name != nullptr)
                traits->setName(core.makeNamespaceUnversioned(latin1(core, uri), Namespace::kPublic),
                                latin1(core, name));
            return traits;
        };
        Traits* plain = type("", "Plain", TraitsPosKind::Instance);
        Traits* packaged = type("game.tween", "Easing", TraitsPosKind::Instance);
        Traits* classSide = type("game.tween", "Easing$", TraitsPosKind::Class);
        classSide->setInstanceTraits(packaged);
        Traits* unnamed = type("", nullptr, TraitsPosKind::Activation);
        EXPECT_EQ(textOf(core.errorArgFromTraits(plain)), u"Plain");
        EXPECT_EQ(textOf(core.errorArgFromTraits(packaged)), u"game.tween.Easing");
        EXPECT_EQ(textOf(core.errorArgFromTraits(classSide)), u"class game.tween.Easing");
        EXPECT_EQ(textOf(core.errorArgFromTraits(unnamed)), u"(null)");
    });
}

TEST_F(ErrorMessagesTest, ArgumentsFromMultinamesAreTheirPrintedForms) {
    run([](AvmCore& core) {
        Namespace* ns = core.makeNamespaceUnversioned(latin1(core, "a.b"), Namespace::kPublic);
        String* name = core.newStringUTF16(u"caf\u00E9\u4E2D");
        const Multiname multiname(ns, name);
        EXPECT_EQ(textOf(core.errorArgFromMultiname(&multiname)), u"a.b::caf\u00E9\u4E2D");
    });
}

}  // namespace
}  // namespace Nerith::testing
