// The script methods of XMLList: the methods of a list of one item, the
// queries over the items, and the questions about the whole list.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/vm/library/e4x/XMLTestSupport.h"
#include "vm/library/e4x/XMLClass.h"
#include "vm/library/e4x/XMLListClass.h"

namespace Nerith::testing {
namespace {

class XMLListMethodsTest : public CoreLibraryTest {};

XMLListObject* listMethodsList(AvmCore& core, Toplevel* toplevel, const char* source) {
    auto* cls = static_cast<XMLListClass*>(toplevel->builtinClass(CoreLibraryAbc::XMLList::kClassId));
    return cls->convertToXMLList(stringValue(xmlText(core, source)));
}

TaggedValue listMethodsString(AvmCore& core, const char* text) {
    return stringValue(core.internString(xmlText(core, text)));
}

// Each item's XML form, items separated by "|".
std::string listMethodsItems(ScriptInstance* result) {
    auto* list = static_cast<XMLListObject*>(result);
    std::string text;
    for (uint32_t i = 0; i < list->length(); i++)
        text += (i > 0 ? "|" : "") + xmlUtf8(list->itemAt(i)->AS3_toXMLString());
    return text;
}

TEST_F(XMLListMethodsTest, OneItemMethodsNeedOneItem) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        const TaggedValue s = listMethodsString(core, "x");
        for (const char* source : {"<a/><b/>", ""}) {
            XMLListObject* list = listMethodsList(core, toplevel, source);
            const std::function<void()> calls[] = {
                [&] { list->AS3_addNamespace(s); },
                [&] { list->AS3_appendChild(s); },
                [&] { list->AS3_childIndex(); },
                [&] { list->AS3_inScopeNamespaces(); },
                [&] { list->AS3_insertChildAfter(kNullObjectValue, s); },
                [&] { list->AS3_insertChildBefore(kNullObjectValue, s); },
                [&] { list->AS3_name(); },
                [&] { list->_namespace(s, 1); },
                [&] { list->AS3_localName(); },
                [&] { list->AS3_namespaceDeclarations(); },
                [&] { list->AS3_nodeKind(); },
                [&] { list->AS3_prependChild(s); },
                [&] { list->AS3_removeNamespace(s); },
                [&] { list->AS3_replace(s, s); },
                [&] { list->AS3_setChildren(s); },
                [&] { list->AS3_setLocalName(s); },
                [&] { list->AS3_setName(s); },
                [&] { list->AS3_setNamespace(s); },
            };
            for (const auto& call : calls)
                EXPECT_EQ(raised(core, call).id, kErrorXmlMethodNeedsOneItemList) << source;
        }
        // One item: the item's own method.
        XMLListObject* one = listMethodsList(core, toplevel, "<a><b/></a>");
        EXPECT_EQ(xmlUtf8(core.valueToString(one->AS3_name())), "a");
        EXPECT_EQ(xmlUtf8(one->AS3_nodeKind()), "element");
        EXPECT_EQ(one->AS3_appendChild(listMethodsString(core, "t")), one->itemAt(0));
        one->AS3_insertChildBefore(kNullObjectValue, listMethodsList(core, toplevel, "<c/>")->toValue());
        one->AS3_setLocalName(listMethodsString(core, "z"));
        EXPECT_EQ(listMethodsItems(one), "<z>\n  <b/>\n  t\n  <c/>\n</z>");
    });
}

TEST_F(XMLListMethodsTest, QueriesOverTheItems) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        XMLClass* cls = static_cast<XMLClass*>(toplevel->builtinClass(CoreLibraryAbc::XML::kClassId));
        cls->set_ignoreComments(false);
        cls->set_ignoreProcessingInstructions(false);
        XMLListObject* list =
            listMethodsList(core, toplevel, "<a><b/><!--c1--><?p q?></a>text<d>t<b>2</b><!--c2--></d>");
        ASSERT_EQ(list->length(), 3u);
        const struct {
            ScriptInstance* result;
            const char* expected;
        } cases[] = {
            {list->AS3_elements(listMethodsString(core, "b")), "<b/>|<b>2</b>"},
            {list->AS3_elements(listMethodsString(core, "*")), "<b/>|<b>2</b>"},
            {list->AS3_comments(), "<!--c1-->|<!--c2-->"},
            {list->AS3_processingInstructions(listMethodsString(core, "*")), "<?p q?>"},
            {list->AS3_text(), "t"},
            {list->AS3_child(integerValue(0)), "<b/>|t"},
            {list->AS3_child(integerValue(2)), "<?p q?>|<!--c2-->"},
            {listMethodsList(core, toplevel, "")->AS3_comments(), ""},
            {list->AS3_children(), "<b/>|<!--c1-->|<?p q?>|t|<b>2</b>|<!--c2-->"},
            {listMethodsList(core, toplevel, "<a x='1'/><b y='2'/>")->AS3_attributes(), "1|2"},
            {list->AS3_descendants(listMethodsString(core, "b")), "<b/>|<b>2</b>"},
        };
        for (const auto& c : cases)
            EXPECT_EQ(listMethodsItems(c.result), c.expected);
        auto* elements = static_cast<XMLListObject*>(list->AS3_elements(listMethodsString(core, "b")));
        ASSERT_NE(elements->targetProperty(), nullptr);
        EXPECT_EQ(xmlUtf8(elements->targetProperty()->name()), "b");
    });
}

TEST_F(XMLListMethodsTest, ContentAndParentQuestions) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        const struct {
            const char* source;
            bool simple;
            bool complex;
        } cases[] = {
            {"", true, false},      {"<a/>", true, false},         {"<a><b/></a>", false, true},
            {"t<a/>", false, true}, {"<a>t</a><b/>", false, true},
        };
        for (const auto& c : cases) {
            XMLListObject* list = listMethodsList(core, toplevel, c.source);
            EXPECT_EQ(list->AS3_hasSimpleContent(), c.simple) << c.source;
            EXPECT_EQ(list->AS3_hasComplexContent(), c.complex) << c.source;
        }
        XMLListObject* two = listMethodsList(core, toplevel, "<a/><b/>");
        EXPECT_EQ(two->AS3_length(), 2);
        const struct {
            TaggedValue name;
            bool enumerable;
        } names[] = {
            {integerValue(0), true},
            {integerValue(1), true},
            {integerValue(2), false},
            {integerValue(-1), false},
            {listMethodsString(core, "1"), true},
            {listMethodsString(core, "x"), false},
        };
        for (const auto& n : names)
            EXPECT_EQ(two->AS3_propertyIsEnumerable(n.name), n.enumerable)
                << xmlUtf8(core.valueToString(n.name));

        // The items' one parent, else undefined.
        XMLListObject* sameParent = listMethodsList(core, toplevel, "<r><a/><b/></r>");
        XMLObject* r = sameParent->itemAt(0);
        XMLListObject* children = listMethodsList(core, toplevel, "");
        children->appendNode(r->node()->childAt(0));
        children->appendNode(r->node()->childAt(1));
        EXPECT_EQ(static_cast<XMLObject*>(scriptObjectOf(children->AS3_parent()))->node(), r->node());
        children->appendNode(listMethodsList(core, toplevel, "<s><c/></s>")->nodeAt(0)->childAt(0));
        EXPECT_EQ(children->AS3_parent(), kUndefinedValue);
        EXPECT_EQ(two->AS3_parent(), kUndefinedValue);
        EXPECT_EQ(listMethodsList(core, toplevel, "")->AS3_parent(), kUndefinedValue);
    });
}

TEST_F(XMLListMethodsTest, NormalizeCopyAndTextForms) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        // Neighbouring text items merge, and the absorbed ones leave
        // their parent too.
        XMLObject* merged = listMethodsList(core, toplevel, "<r>a<![CDATA[b]]>c</r>")->itemAt(0);
        auto* texts = static_cast<XMLListObject*>(merged->AS3_text());
        ASSERT_EQ(texts->length(), 3u);
        EXPECT_EQ(texts->AS3_normalize(), texts);
        ASSERT_EQ(texts->length(), 1u);
        EXPECT_EQ(xmlUtf8(texts->nodeAt(0)->value()), "abc");
        EXPECT_EQ(merged->node()->childCount(), 1u);
        // Empty items go; whitespace items stay.
        XMLObject* r = listMethodsList(core, toplevel, "<r><e/></r>")->itemAt(0);
        r->AS3_prependChild(listMethodsString(core, ""));
        r->AS3_appendChild(listMethodsString(core, " "));
        auto* children = static_cast<XMLListObject*>(r->AS3_children());
        ASSERT_EQ(children->length(), 3u);
        children->AS3_normalize();
        EXPECT_EQ(children->length(), 2u);
        EXPECT_EQ(r->node()->childCount(), 2u);
        EXPECT_EQ(xmlUtf8(children->nodeAt(1)->value()), " ");

        XMLListObject* two = listMethodsList(core, toplevel, "<a>1</a><b/>");
        EXPECT_EQ(xmlUtf8(two->AS3_toXMLString()), "<a>1</a>\n<b/>");
        EXPECT_EQ(xmlUtf8(two->AS3_toString()), "<a>1</a>\n<b/>");
        EXPECT_EQ(xmlUtf8(texts->AS3_toString()), "abc");
        auto* copy = static_cast<XMLListObject*>(two->AS3_copy());
        ASSERT_EQ(copy->length(), 2u);
        EXPECT_NE(copy->nodeAt(0), two->nodeAt(0));
        EXPECT_EQ(listMethodsItems(copy), listMethodsItems(two));
    });
}

TEST_F(XMLListMethodsTest, ContainsComparesEachItem) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        XMLListObject* two = listMethodsList(core, toplevel, "<a>1</a><b/>");
        EXPECT_TRUE(two->AS3_contains(two->itemAt(1)->toValue()));
        EXPECT_TRUE(two->AS3_contains(listMethodsList(core, toplevel, "<b/>")->itemAt(0)->toValue()));
        EXPECT_FALSE(two->AS3_contains(listMethodsList(core, toplevel, "<c/>")->itemAt(0)->toValue()));
        EXPECT_FALSE(listMethodsList(core, toplevel, "")->AS3_contains(kUndefinedValue));
    });
}

}  // namespace
}  // namespace Nerith::testing
