// The VM's query paths over XML values, as compiled code reaches them: the
// descendants operator, the filter check, `in`, and the element text of an
// XML value in a literal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/vm/library/e4x/XMLTestSupport.h"
#include "vm/exec/CallFrameRecord.h"
#include "vm/exec/CompiledCodeSupport.h"
#include "vm/exec/MethodEnv.h"
#include "vm/library/e4x/QNameClass.h"
#include "vm/library/e4x/XMLClass.h"
#include "vm/library/e4x/XMLListClass.h"
#include "vm/names/Multiname.h"
#include "vm/types/DispatchTable.h"

namespace Nerith::testing {
namespace {

class XMLValueQueriesTest : public CoreLibraryTest {};

// A value of `cls` made from text by its constructor.
TaggedValue queriesTestMake(AvmCore& core, Toplevel* toplevel, uint32_t classId, const char* text) {
    ClassClosure* cls = toplevel->builtinClass(classId);
    TaggedValue argv[2] = {cls->toValue(), stringValue(xmlText(core, text))};
    return cls->construct(1, argv);
}

// The text of every item of a list value.
std::vector<std::string> queriesTestTexts(AvmCore& core, TaggedValue list) {
    EXPECT_TRUE(XMLListObject::isXMLList(list));
    auto* items = static_cast<XMLListObject*>(scriptObjectOf(list));
    std::vector<std::string> texts;
    for (uint32_t i = 0; i < items->length(); i++)
        texts.push_back(xmlUtf8(core.valueToString(items->itemAt(i)->toValue())));
    return texts;
}

MethodEnv* queriesTestEnv(Toplevel* toplevel) {
    return toplevel->objectClass()->dispatchTable()->initializer();
}

TEST_F(XMLValueQueriesTest, DescendantsCollectMatchesInDocumentOrder) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        const TaggedValue tree =
            queriesTestMake(core, toplevel, CoreLibraryAbc::XML::kClassId,
                            "<r id='0'><a id='1'><b>1</b></a><b id='2'>2</b><c><b>3</b></c></r>");
        const TaggedValue children = toplevel->getPublicProperty(tree, core.internCString("*"));
        Multiname b(core.publicNamespace(), core.internCString("b"));
        Multiname id(core.publicNamespace(), core.internCString("id"));
        id.setAttr(true);
        const struct {
            const char* what;
            TaggedValue object;
            const Multiname* name;
            std::vector<std::string> texts;
        } cases[] = {
            {"elements below an element", tree, &b, {"1", "2", "3"}},
            {"attributes from the element down", tree, &id, {"0", "1", "2"}},
            {"elements below each list item", children, &b, {"1", "3"}},
            {"attributes of each list item down", children, &id, {"1", "2"}},
        };
        CallFrameRecord rec(queriesTestEnv(toplevel));
        for (const auto& c : cases) {
            EXPECT_EQ(queriesTestTexts(core, aotGetDescendants(&rec, c.name, c.object)), c.texts) << c.what;
            EXPECT_EQ(queriesTestTexts(core, queriesTestEnv(toplevel)->getDescendants(c.object, c.name)),
                      c.texts)
                << c.what;
        }
        const TaggedValue plainObject = toplevel->objectClass()->constructNoArguments()->toValue();
        for (const TaggedValue other :
             {stringValue(core.internCString("<b/>")), integerValue(1), plainObject}) {
            EXPECT_EQ(raised(core, [&] { aotGetDescendants(&rec, &b, other); }).id,
                      kErrorDescendantsNotSupported);
            EXPECT_EQ(raised(core, [&] { queriesTestEnv(toplevel)->getDescendants(other, &b); }).id,
                      kErrorDescendantsNotSupported);
        }
    });
}

TEST_F(XMLValueQueriesTest, OnlyXMLValuesCanBeFiltered) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        MethodEnv* env = queriesTestEnv(toplevel);
        const TaggedValue xml = queriesTestMake(core, toplevel, CoreLibraryAbc::XML::kClassId, "<a/>");
        const TaggedValue list = queriesTestMake(core, toplevel, CoreLibraryAbc::XMLList::kClassId, "");
        for (const TaggedValue accepted : {xml, list})
            EXPECT_EQ(raised(core, [&] { env->checkFilter(accepted); }).name, "");
        const TaggedValue plainObject = toplevel->objectClass()->constructNoArguments()->toValue();
        for (const TaggedValue refused : {plainObject, stringValue(core.internCString("<a/>"))})
            EXPECT_EQ(raised(core, [&] { env->checkFilter(refused); }).id, kErrorFilterNotSupportedOnType);
        // The filter's receiver is checked as any receiver is.
        EXPECT_EQ(raised(core, [&] { env->checkFilter(kNullObjectValue); }).id, kErrorNullObjectReference);
        EXPECT_EQ(raised(core, [&] { env->checkFilter(kUndefinedValue); }).id,
                  kErrorUndefinedTermHasNoProperties);
    });
}

TEST_F(XMLValueQueriesTest, InAsksTheXMLValueForItsNames) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        const TaggedValue tree = queriesTestMake(core, toplevel, CoreLibraryAbc::XML::kClassId,
                                                 "<r id='1' xmlns:p='urn:x'><b/><p:q/></r>");
        ClassClosure* qnames = toplevel->builtinClass(CoreLibraryAbc::QName::kClassId);
        auto qname = [&](const char* uri, const char* name) {
            TaggedValue argv[3] = {qnames->toValue(), stringValue(core.internCString(uri)),
                                   stringValue(core.internCString(name))};
            return qnames->construct(2, argv);
        };
        auto str = [&](const char* text) { return stringValue(core.internCString(text)); };
        const struct {
            const char* what;
            TaggedValue name;
            bool found;
        } cases[] = {
            {"a child", str("b"), true},
            {"no such child", str("z"), false},
            {"an attribute", str("@id"), true},
            {"no such attribute", str("@z"), false},
            {"the item index", integerValue(0), true},
            {"past the item", integerValue(1), false},
            {"a QName of a namespaced child", qname("urn:x", "q"), true},
            {"its local name alone", str("q"), false},
            {"a QName of another namespace", qname("urn:y", "q"), false},
        };
        CallFrameRecord rec(queriesTestEnv(toplevel));
        for (const auto& c : cases)
            EXPECT_EQ(aotIn(&rec, c.name, tree), c.found) << c.what;
    });
}

TEST_F(XMLValueQueriesTest, AnXMLValueInElementTextIsItsMarkup) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        CallFrameRecord rec(queriesTestEnv(toplevel));
        const struct {
            uint32_t classId;
            const char* source;
            const char* text;
        } cases[] = {
            {CoreLibraryAbc::XML::kClassId, "<a x='1'><b>t</b></a>", "<a x=\"1\">\n  <b>t</b>\n</a>"},
            {CoreLibraryAbc::XML::kClassId, "<a>t</a>", "<a>t</a>"},
            {CoreLibraryAbc::XML::kClassId, "a&lt;b", "a&lt;b"},
            {CoreLibraryAbc::XMLList::kClassId, "<a/><b>t</b>", "<a/>\n<b>t</b>"},
            {CoreLibraryAbc::XMLList::kClassId, "", ""},
        };
        for (const auto& c : cases) {
            const TaggedValue value = queriesTestMake(core, toplevel, c.classId, c.source);
            EXPECT_EQ(xmlUtf8(aotEscapeXmlElement(&rec, value)), c.text) << c.source;
        }
    });
}

}  // namespace
}  // namespace Nerith::testing
