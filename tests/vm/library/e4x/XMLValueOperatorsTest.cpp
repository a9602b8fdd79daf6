// The VM's operators on E4X values: == and === of XML, XMLList and QName
// objects, + and typeof with them. They live with the XML tests because their
// operands need the core library's classes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/vm/library/e4x/XMLTestSupport.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/library/e4x/QNameClass.h"
#include "vm/library/e4x/XMLClass.h"
#include "vm/library/e4x/XMLListClass.h"
#include "vm/values/ValueOperators.h"

namespace Nerith::testing {
namespace {

class XMLValueOperatorsTest : public CoreLibraryTest {};

// Makers of operands over one global environment.
struct XMLValueOperands {
    AvmCore& core;
    Toplevel* toplevel;

    XMLClass* xmlClass() const {
        return static_cast<XMLClass*>(toplevel->builtinClass(CoreLibraryAbc::XML::kClassId));
    }
    // new XML(text)
    TaggedValue xml(const char* text) const {
        XMLClass* cls = xmlClass();
        TaggedValue argv[2] = {cls->toValue(), stringValue(xmlText(core, text))};
        return cls->construct(1, argv);
    }
    // new XMLList(text)
    TaggedValue list(const char* text) const {
        ClassClosure* cls = toplevel->builtinClass(CoreLibraryAbc::XMLList::kClassId);
        TaggedValue argv[2] = {cls->toValue(), stringValue(xmlText(core, text))};
        return cls->construct(1, argv);
    }
    // new QName(uri, name); a null uri is the null namespace argument.
    TaggedValue qname(const char* uri, const char* name) const {
        ClassClosure* cls = toplevel->builtinClass(CoreLibraryAbc::QName::kClassId);
        TaggedValue argv[3] = {cls->toValue(), uri != nullptr ? str(uri) : kNullObjectValue, str(name)};
        return cls->construct(2, argv);
    }
    TaggedValue str(const char* text) const { return stringValue(core.internCString(text)); }
};

const char* e4xResultName(TaggedValue value) {
    return value == kTrueValue ? "true" : value == kFalseValue ? "false" : "?";
}

TEST_F(XMLValueOperatorsTest, EqualityComparesTreesTextsAndNames) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        const XMLValueOperands make{core, toplevel};
        const TaggedValue simple = make.xml("<a>1</a>");
        const struct {
            const char* what;
            TaggedValue lhs;
            TaggedValue rhs;
            bool equal;
        } cases[] = {
            {"equal trees", make.xml("<a x='1'><b>t</b><c/></a>"), make.xml("<a x='1'><b>t</b><c/></a>"),
             true},
            {"other attribute", make.xml("<a x='1'><b/></a>"), make.xml("<a x='2'><b/></a>"), false},
            {"other child", make.xml("<a><b/></a>"), make.xml("<a><c/></a>"), false},
            {"other text", simple, make.xml("<a>2</a>"), false},
            {"other name, same text", simple, make.xml("<b>1</b>"), false},
            {"a text node and simple content", make.xml("1"), make.xml("<b>1</b>"), true},
            {"a text node and other text", make.xml("1"), make.xml("<b>2</b>"), false},
            {"a text node and complex content", make.xml("1"), make.xml("<b><c>1</c></b>"), false},
            {"simple content and its string", simple, make.str("1"), true},
            {"simple content and a number", simple, integerValue(1), true},
            {"texts, not numbers", simple, make.str("1.0"), false},
            // The text is compared before a boolean could become a number.
            {"simple content and true", simple, kTrueValue, false},
            {"simple content and the text of true", make.xml("<a>true</a>"), kTrueValue, true},
            {"simple content and null", make.xml("<a>null</a>"), kNullObjectValue, true},
            {"an empty element and undefined", make.xml("<a/>"), kUndefinedValue, false},
            {"an XML object and another object", simple, make.qname("", "a"), false},
            {"same QName parts", make.qname("urn:x", "n"), make.qname("urn:x", "n"), true},
            {"other URI", make.qname("urn:x", "n"), make.qname("urn:y", "n"), false},
            {"other local name", make.qname("urn:x", "n"), make.qname("urn:x", "m"), false},
            {"both any namespace", make.qname(nullptr, "n"), make.qname(nullptr, "n"), true},
            {"any namespace and the empty URI", make.qname(nullptr, "n"), make.qname("", "n"), false},
            {"both any name", make.qname("urn:x", "*"), make.qname("urn:x", "*"), true},
            {"a QName and its text", make.qname("urn:x", "n"), make.str("urn:x::n"), true},
            {"lists of equal items", make.list("<a>1</a><b/>"), make.list("<a>1</a><b/>"), true},
            {"lists of other items", make.list("<a>1</a><b/>"), make.list("<a>1</a><c/>"), false},
            {"lists of other lengths", make.list("<a/><b/>"), make.list("<a/><b/><c/>"), false},
            {"a list of one item and that tree", make.list("<a>1</a>"), simple, true},
            {"a list of one item and its text", make.list("<a>1</a>"), make.str("1"), true},
            {"a list of two items and their text", make.list("<a>1</a><b>2</b>"), make.str("12"), false},
            {"a list of one text and an element of that text", make.list("1"), make.xml("<b>1</b>"), true},
            {"lists whose items are equal as ==", make.list("<a>1</a>"), make.list("1"), true},
            {"a list of one item and a QName", make.list("<a>n</a>"), make.qname("", "n"), false},
            {"an empty list and undefined", make.list(""), kUndefinedValue, true},
            {"an empty list and null", make.list(""), kNullObjectValue, false},
            {"two empty lists", make.list(""), make.list(""), true},
        };
        for (const auto& c : cases) {
            for (const bool swapped : {false, true}) {
                const TaggedValue lhs = swapped ? c.rhs : c.lhs;
                const TaggedValue rhs = swapped ? c.lhs : c.rhs;
                EXPECT_STREQ(e4xResultName(equalsValues(&core, lhs, rhs)), c.equal ? "true" : "false")
                    << c.what << (swapped ? " (swapped)" : "");
            }
        }
        EXPECT_EQ(equalsValues(&core, simple, simple), kTrueValue);
    });
}

TEST_F(XMLValueOperatorsTest, StrictEqualityAsksWhetherTwoObjectsWrapOneNode) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        const XMLValueOperands make{core, toplevel};
        const TaggedValue one = make.xml("<a><b/></a>");
        XMLTreeNode* node = static_cast<XMLObject*>(scriptObjectOf(one))->node();
        const TaggedValue sameNode = make.xmlClass()->wrap(node)->toValue();
        EXPECT_EQ(strictEqualsValues(&core, one, sameNode), kTrueValue);
        EXPECT_EQ(strictEqualsValues(&core, one, one), kTrueValue);
        // An equal tree elsewhere is == but not ===.
        const TaggedValue copy = make.xml("<a><b/></a>");
        EXPECT_EQ(equalsValues(&core, one, copy), kTrueValue);
        EXPECT_EQ(strictEqualsValues(&core, one, copy), kFalseValue);
        // Objects made without a node (as a plain instance of the class is)
        // equal only themselves.
        const TaggedValue nodeless = createNativeInstance<XMLObject>(make.xmlClass())->toValue();
        const TaggedValue otherNodeless = createNativeInstance<XMLObject>(make.xmlClass())->toValue();
        for (const TaggedValue other : {otherNodeless, one, make.xml("")}) {
            EXPECT_EQ(equalsValues(&core, nodeless, other), kFalseValue);
            EXPECT_EQ(equalsValues(&core, other, nodeless), kFalseValue);
            EXPECT_EQ(strictEqualsValues(&core, nodeless, other), kFalseValue);
        }
        EXPECT_EQ(equalsValues(&core, nodeless, nodeless), kTrueValue);
        // Equal QNames are two objects.
        EXPECT_EQ(strictEqualsValues(&core, make.qname("u", "n"), make.qname("u", "n")), kFalseValue);
    });
}

TEST_F(XMLValueOperatorsTest, AdditionOfTwoXMLValuesMakesAListOfTheirItems) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        const XMLValueOperands make{core, toplevel};
        const TaggedValue a = make.xml("<a/>");
        const TaggedValue bc = make.list("<b/><c/>");
        auto nodeOf = [](TaggedValue xml) { return static_cast<XMLObject*>(scriptObjectOf(xml))->node(); };
        auto listNodeAt = [](TaggedValue list, uint32_t i) {
            return static_cast<XMLListObject*>(scriptObjectOf(list))->nodeAt(i);
        };
        const struct {
            const char* what;
            TaggedValue lhs;
            TaggedValue rhs;
            std::vector<XMLTreeNode*> items;
        } cases[] = {
            {"two XML objects", a, make.xml("<d/>"), {}},
            {"XML and a list", a, bc, {nodeOf(a), listNodeAt(bc, 0), listNodeAt(bc, 1)}},
            {"a list and XML", bc, a, {listNodeAt(bc, 0), listNodeAt(bc, 1), nodeOf(a)}},
            {"a list and itself",
             bc,
             bc,
             {listNodeAt(bc, 0), listNodeAt(bc, 1), listNodeAt(bc, 0), listNodeAt(bc, 1)}},
            {"an empty list and XML", make.list(""), a, {nodeOf(a)}},
        };
        for (const auto add : {addValues, addValuesInterpreted}) {
            for (const auto& c : cases) {
                const TaggedValue sum = add(&core, c.lhs, c.rhs);
                ASSERT_TRUE(XMLListObject::isXMLList(sum)) << c.what;
                auto* joined = static_cast<XMLListObject*>(scriptObjectOf(sum));
                // The operands' own nodes, not copies; the operands unchanged.
                std::vector<XMLTreeNode*> items = c.items;
                if (items.empty())
                    items = {nodeOf(c.lhs), nodeOf(c.rhs)};
                ASSERT_EQ(joined->length(), items.size()) << c.what;
                for (uint32_t i = 0; i < joined->length(); i++)
                    EXPECT_EQ(joined->nodeAt(i), items[i]) << c.what << " item " << i;
                EXPECT_NE(sum, c.lhs) << c.what;
            }
            EXPECT_EQ(static_cast<XMLListObject*>(scriptObjectOf(bc))->length(), 2u);
            EXPECT_EQ(xmlUtf8(core.valueToString(add(&core, a, make.xml("<d>t</d>")))), "<a/>\n<d>t</d>");
        }
    });
}

TEST_F(XMLValueOperatorsTest, AdditionWithOneXMLSideJoinsTexts) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        const XMLValueOperands make{core, toplevel};
        const TaggedValue simple = make.xml("<a>1</a>");
        for (const auto add : {addValues, addValuesInterpreted}) {
            EXPECT_EQ(xmlUtf8(core.valueToString(add(&core, make.str("s"), simple))), "s1");
            EXPECT_EQ(xmlUtf8(core.valueToString(add(&core, make.str("s"), make.qname("u", "n")))), "su::n");
            EXPECT_EQ(xmlUtf8(core.valueToString(add(&core, make.list("<a>1</a><b>2</b>"), make.str("s")))),
                      "<a>1</a>\n<b>2</b>s");
        }
    });
}

TEST_F(XMLValueOperatorsTest, TypeofTellsXMLFromOtherObjects) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        const XMLValueOperands make{core, toplevel};
        EXPECT_EQ(xmlUtf8(core.typeofString(make.xml("<a/>"))), "xml");
        EXPECT_EQ(xmlUtf8(core.typeofString(make.xml("t"))), "xml");
        EXPECT_EQ(xmlUtf8(core.typeofString(make.list("<a/><b/>"))), "xml");
        EXPECT_EQ(xmlUtf8(core.typeofString(make.list(""))), "xml");
        EXPECT_EQ(xmlUtf8(core.typeofString(make.qname("u", "n"))), "object");
    });
}

}  // namespace
}  // namespace Nerith::testing
