// XML objects: construction and conversion by the class, the text forms as
// the class's settings ask, index access and enumeration, and the questions
// about one node.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/vm/library/e4x/XMLTestSupport.h"
#include "vm/library/e4x/XMLClass.h"

namespace Nerith::testing {
namespace {

class XMLObjectTest : public CoreLibraryTest {};

XMLClass* xmlClassOf(Toplevel* toplevel) {
    return static_cast<XMLClass*>(toplevel->builtinClass(CoreLibraryAbc::XML::kClassId));
}

// new XML(value), or XML(value) when `called`.
XMLObject* makeXML(AvmCore& core, Toplevel* toplevel, TaggedValue value, bool called = false) {
    XMLClass* cls = xmlClassOf(toplevel);
    TaggedValue argv[2] = {cls->toValue(), value};
    const TaggedValue made = called ? cls->call(1, argv) : cls->construct(1, argv);
    EXPECT_TRUE(XMLObject::isXML(&core, made));
    return static_cast<XMLObject*>(scriptObjectOf(made));
}

XMLObject* makeXMLFromText(AvmCore& core, Toplevel* toplevel, const char* source) {
    return makeXML(core, toplevel, stringValue(xmlText(core, source)));
}

TEST_F(XMLObjectTest, TheTextFormFollowsTheClassSettings) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        const char* source = "<a x='1' y=\"2\"><b>t</b><c/><!--k--><?p q?></a>";
        XMLClass* cls = xmlClassOf(toplevel);
        EXPECT_EQ(xmlUtf8(makeXMLFromText(core, toplevel, source)->AS3_toXMLString()),
                  "<a x=\"1\" y=\"2\">\n  <b>t</b>\n  <c/>\n</a>");
        cls->set_ignoreComments(false);
        cls->set_ignoreProcessingInstructions(false);
        XMLObject* all = makeXMLFromText(core, toplevel, source);
        EXPECT_EQ(xmlUtf8(all->AS3_toXMLString()),
                  "<a x=\"1\" y=\"2\">\n  <b>t</b>\n  <c/>\n  <!--k-->\n  <?p q?>\n</a>");
        // Settings are read when used: printing changes, the tree does not.
        cls->set_prettyPrinting(false);
        EXPECT_EQ(xmlUtf8(all->AS3_toXMLString()), "<a x=\"1\" y=\"2\"><b>t</b><c/><!--k--><?p q?></a>");
        cls->set_prettyPrinting(true);
        EXPECT_EQ(xmlUtf8(makeXMLFromText(core, toplevel, "<r xmlns:p=\"urn:x\"><p:c/></r>")->AS3_toXMLString()),
                  "<r xmlns:p=\"urn:x\">\n  <p:c/>\n</r>");
    });
}

TEST_F(XMLObjectTest, ParseErrorsRaiseFromConstruction) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        const struct {
            const char* source;
            int32_t id;
        } cases[] = {
            {"<a><b></a>", kErrorXmlUnmatchedEndTag},  {"<a/><b/>", kErrorXmlMarkupAfterRootElement},
            {"<a x=1/>", kErrorXmlMalformedElement},   {"<p:a/>", kErrorXmlPrefixNotBound},
            {"<a x='1' x='2'/>", kErrorXmlDuplicateAttribute}, {"t<a/>", kErrorXmlMarkupAfterRootElement},
        };
        for (const auto& c : cases)
            EXPECT_EQ(raised(core, [&] { makeXMLFromText(core, toplevel, c.source); }).id, c.id) << c.source;
        EXPECT_EQ(raised(core, [&] { xmlClassOf(toplevel)->convertToXML(kNullObjectValue); }).id,
                  kErrorNullObjectReference);
        EXPECT_EQ(raised(core, [&] { xmlClassOf(toplevel)->convertToXML(kUndefinedValue); }).id,
                  kErrorUndefinedTermHasNoProperties);
    });
}

TEST_F(XMLObjectTest, ConversionTakesTheOneNodeOfTheText) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        XMLObject* word = makeXMLFromText(core, toplevel, "word");
        EXPECT_EQ(xmlUtf8(word->AS3_nodeKind()), "text");
        EXPECT_EQ(xmlUtf8(word->toString()), "word");
        XMLObject* empty = makeXML(core, toplevel, kUndefinedValue);
        EXPECT_EQ(xmlUtf8(empty->AS3_nodeKind()), "text");
        EXPECT_EQ(xmlUtf8(empty->toString()), "");
        XMLClass* cls = xmlClassOf(toplevel);
        cls->set_ignoreComments(false);
        XMLObject* element = makeXMLFromText(core, toplevel, " <!--c--> <e>t</e> ");
        EXPECT_EQ(xmlUtf8(element->AS3_nodeKind()), "element");
        EXPECT_EQ(element->AS3_parent(), kUndefinedValue);
        EXPECT_EQ(xmlUtf8(element->toString()), "t");
        TaggedValue none[1] = {cls->toValue()};
        EXPECT_EQ(xmlUtf8(scriptObjectOf(cls->construct(0, none))->toString()), "");
    });
}

TEST_F(XMLObjectTest, ConstructingCopiesAnXMLValueAndCallingKeepsIt) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        XMLObject* original = makeXMLFromText(core, toplevel, "<a><b/></a>");
        XMLObject* copy = makeXML(core, toplevel, original->toValue());
        EXPECT_NE(copy, original);
        EXPECT_NE(copy->node(), original->node());
        EXPECT_TRUE(XMLTree::deepEquals(copy->node(), original->node(), toplevel, core.publicNamespace()));
        EXPECT_EQ(makeXML(core, toplevel, original->toValue(), true), original);
    });
}

TEST_F(XMLObjectTest, AnXMLValueIsAListOfItself) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        XMLObject* xml = makeXMLFromText(core, toplevel, "<a/>");
        EXPECT_EQ(xml->getIndexedProperty(0), xml->toValue());
        EXPECT_EQ(xml->getIndexedProperty(1), kUndefinedValue);
        EXPECT_TRUE(xml->hasIndexedProperty(0));
        EXPECT_FALSE(xml->hasIndexedProperty(1));
        EXPECT_EQ(raised(core, [&] { xml->setIndexedProperty(0, integerValue(1)); }).id,
                  kErrorXmlAssignmentToIndexedXml);
        std::vector<std::string> names;
        for (uint32_t i = xml->nextNameIndex(0); i != 0; i = xml->nextNameIndex(i)) {
            names.push_back(xmlUtf8(core.valueToString(xml->nextName(i))));
            EXPECT_EQ(xml->nextValue(i), xml->toValue());
        }
        EXPECT_EQ(names, std::vector<std::string>{"0"});
    });
}

TEST_F(XMLObjectTest, QuestionsAboutOneNode) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        XMLObject* a = makeXMLFromText(core, toplevel, "<p:a xmlns:p='urn:p'><b/></p:a>");
        EXPECT_EQ(xmlUtf8(core.valueToString(a->AS3_localName())), "a");
        EXPECT_EQ(xmlUtf8(core.valueToString(a->AS3_name())), "urn:p::a");
        EXPECT_TRUE(a->AS3_hasComplexContent());
        EXPECT_FALSE(a->AS3_hasSimpleContent());
        EXPECT_EQ(a->AS3_childIndex(), -1);
        XMLObject* text = makeXMLFromText(core, toplevel, "t");
        EXPECT_EQ(text->AS3_localName(), kNullObjectValue);
        EXPECT_EQ(text->AS3_name(), kNullObjectValue);
        EXPECT_TRUE(text->AS3_hasSimpleContent());
        XMLObject* copy = static_cast<XMLObject*>(a->AS3_copy());
        EXPECT_EQ(xmlUtf8(copy->AS3_toXMLString()), xmlUtf8(a->AS3_toXMLString()));
    });
}

}  // namespace
}  // namespace Nerith::testing
