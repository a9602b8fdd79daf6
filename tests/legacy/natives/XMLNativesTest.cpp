// The legacy XML classes (253) and the tokens native (300) through the
// table: the constructors, methods and accessor properties over the XML
// records, by content version.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "legacy/ScriptMember.h"
#include "legacy/natives/XMLNatives.h"
#include "legacy/xml/XMLDocumentImpl.h"
#include "tests/legacy/natives/NativeTestSupport.h"

namespace natives_testing {
namespace {

using legacy_testing::memberValue;
using legacy_testing::newKeptObject;
using legacy_testing::numberOf;
using legacy_testing::stringOf;
using XMLNativesTest = NativeTest;

enum XMLMethod : int32_t {
    kNodeConstructor = 0,
    kCloneNode = 1,
    kAppendChild = 4,
    kToString = 6,
    kXMLConstructor = 9,
    kCreateElement = 10,
    kParseXML = 12,
};

// new XML(text) through the global object's "XML" class, as legacy script
// constructs it; the document is kept by the global object.
ScriptObject* constructXML(CorePlayer& player, const char* text) {
    ScriptObject* global = player.getGlobalObject(true);
    const ScriptAtom made =
        callWith(player, memberValue(global, player, "XML"), nullptr, {stringOf(player, text)}, true);
    global->pushElement(made, 0);
    return made.objectValue();
}

// A member read as script would, accessors included.
ScriptAtom read(CorePlayer& player, ScriptObject* object, const char* name) {
    ScriptAtom value;
    player.getMemberByName(object, name, &value, 0, nullptr);
    return value;
}

// object.name(arguments) as script calls a method: found along the
// prototype chain.
ScriptAtom callMethod(CorePlayer& player, ScriptObject* object, const char* name,
                      std::initializer_list<ScriptAtom> arguments) {
    return callWith(player, read(player, object, name), object, arguments);
}

TEST_F(XMLNativesTest, TheGlobalObjectDefinesXMLAndXMLNodeForScript) {
    withNatives(7, [&](CorePlayer& player) {
        ScriptObject* global = player.getGlobalObject(true);
        ASSERT_NE(global, nullptr);
        ScriptObject* nodeClass = memberValue(global, player, "XMLNode").objectValue();
        ScriptObject* xmlClass = memberValue(global, player, "XML").objectValue();
        ASSERT_NE(nodeClass, nullptr);
        ASSERT_NE(xmlClass, nullptr);
        ScriptObject* nodePrototype = memberValue(nodeClass, player, "prototype").objectValue();

        ScriptObject* xml = constructXML(player, "<a><b/></a>");
        ASSERT_NE(xmlDocumentImplOf(ScriptAtom::ofObject(xml)), nullptr);
        EXPECT_EQ(read(player, xml, "constructor").objectValue(), xmlClass);
        // Node methods reach a document through the XML prototype's chain.
        EXPECT_EQ(textOf(callMethod(player, xml, "toString", {})), "<a><b /></a>");
        EXPECT_TRUE(callMethod(player, xml, "hasChildNodes", {}).booleanValue());

        // Faces made for parsed nodes are XMLNode instances of this global.
        ScriptObject* a = read(player, xml, "firstChild").objectValue();
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(read(player, a, "constructor").objectValue(), nodeClass);
        EXPECT_EQ(a->getProto()->value.atom().objectValue(), nodePrototype);
        EXPECT_EQ(textOf(read(player, read(player, a, "firstChild").objectValue(), "nodeName")), "b");

        // new XMLNode(type, value) and the document's factories, edited by
        // their methods.
        const ScriptAtom c = callWith(player, ScriptAtom::ofObject(nodeClass), nullptr,
                                      {numberOf(player, 1), stringOf(player, "c")}, true);
        ASSERT_NE(xmlNodeImplOf(c), nullptr);
        callMethod(player, a, "appendChild", {c});
        const ScriptAtom text = callMethod(player, xml, "createTextNode", {stringOf(player, "t<")});
        callMethod(player, c.objectValue(), "appendChild", {text});
        EXPECT_EQ(textOf(callMethod(player, xml, "toString", {})), "<a><b /><c>t&lt;</c></a>");
        callMethod(player, xml, "parseXML", {stringOf(player, "<d/>")});
        EXPECT_EQ(textOf(read(player, read(player, xml, "firstChild").objectValue(), "nodeName")), "d");
    });
}

TEST_F(XMLNativesTest, StatusesIdsAndTextForm) {
    const struct {
        int version;
        const char* text;
        double status;
        const char* printed;
    } cases[] = {
        {7, "<a><b></b>", -9, "<a><b /></a>"},
        {7, "</a>", -10, ""},
        {7, "<a><![CDATA[<&>]]></a>", 0, "<a>&lt;&amp;&gt;</a>"},
        {6, "<a x='1' y='2'/>", 0, "<a x=\"1\" y=\"2\" />"},
    };
    for (const auto& c : cases) {
        withNatives(c.version, [&](CorePlayer& player) {
            ScriptObject* xml = constructXML(player, c.text);
            EXPECT_EQ(read(player, xml, "status").getNumber(), c.status) << c.text;
            EXPECT_EQ(textOf(callNative(player, XMLNatives::kClassId, kToString, xml, {})), c.printed) << c.text;
        });
    }
}

TEST_F(XMLNativesTest, IdsNameElementsInTheDocumentBeforeVersion8AndInIdMapFrom8) {
    for (const int version : {7, 8}) {
        withNatives(version, [&](CorePlayer& player) {
            ScriptObject* xml = constructXML(player, "<a id=\"v\"/>");
            const ScriptAtom element = read(player, xml, "firstChild");
            ASSERT_TRUE(element.isObject());
            const ScriptAtom idMap = memberValue(xml, player, "idMap");
            const ScriptAtom named = version < 8 ? memberValue(xml, player, "v")
                                                 : memberValue(idMap.objectValue(), player, "v");
            EXPECT_EQ(named.objectValue(), element.objectValue()) << version;
            EXPECT_EQ(idMap.isObject(), version >= 8);
        });
    }
}

TEST_F(XMLNativesTest, Version5HidesDeclarationsFromFirstChild) {
    withNatives(5, [&](CorePlayer& player) {
        ScriptObject* xml = constructXML(player, "<?xml version=\"1.0\"?><a/>");
        ScriptObject* childNodes = read(player, xml, "childNodes").objectValue();
        ASSERT_NE(childNodes, nullptr);
        ScriptAtom first;
        childNodes->getElement(0, &first);
        EXPECT_TRUE(first.isUndefined());
        XMLNodeImpl* firstChild = xmlNodeImplOf(read(player, xml, "firstChild"));
        ASSERT_NE(firstChild, nullptr);
        EXPECT_EQ(textOf(ScriptAtom::ofString(firstChild->nodeName(&player))), "a");
        EXPECT_EQ(textOf(read(player, xml, "xmlDecl")), "<?xml version=\"1.0\"?>");
    });
}

TEST_F(XMLNativesTest, EditsAndAccessorsReachTheRecords) {
    withNatives(7, [&](CorePlayer& player) {
        ScriptObject* xml = constructXML(player, "<a x=\"1\"/>");
        ScriptObject* a = read(player, xml, "firstChild").objectValue();
        ASSERT_NE(a, nullptr);
        // An attribute added after the parse prints first.
        xmlNodeImplOf(ScriptAtom::ofObject(a))->attributes(&player)->setMemberByName("z", numberOf(player, 2), 0);
        const ScriptAtom b = callNative(player, XMLNatives::kClassId, kCreateElement, xml, {stringOf(player, "b")});
        callNative(player, XMLNatives::kClassId, kAppendChild, a, {b});
        EXPECT_EQ(textOf(callNative(player, XMLNatives::kClassId, kToString, xml, {})), "<a z=\"2\" x=\"1\"><b /></a>");
        const ScriptAtom copy = callNative(player, XMLNatives::kClassId, kCloneNode, a, {ScriptAtom::boolean(true)});
        EXPECT_EQ(textOf(callNative(player, XMLNatives::kClassId, kToString, copy.objectValue(), {})),
                  "<a z=\"2\" x=\"1\"><b /></a>");
        xml->setMemberByName("ignoreWhite", ScriptAtom::boolean(true), 0);
        callNative(player, XMLNatives::kClassId, kParseXML, xml, {stringOf(player, " <c> t </c> ")});
        EXPECT_EQ(textOf(callNative(player, XMLNatives::kClassId, kToString, xml, {})), "<c> t </c>");
        EXPECT_EQ(read(player, xml, "loaded").isUndefined(), true);
        EXPECT_EQ(textOf(read(player, xml, "contentType")), "application/x-www-form-urlencoded");
    });
}

TEST_F(XMLNativesTest, TokensNativeFillsAnArrayOfTokenObjects) {
    withNatives(7, [&](CorePlayer& player) {
        ScriptObject* tokens = newKeptObject(player);
        const ScriptAtom status = callNative(player, XMLParseNatives::kClassId, 0, newKeptObject(player),
                                             {stringOf(player, "<a b='&lt;'/>x"), ScriptAtom::ofObject(tokens),
                                              ScriptAtom::boolean(false)});
        EXPECT_EQ(status.getNumber(), 0);
        ScriptObject* first = memberValue(tokens, player, "0").objectValue();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(memberValue(first, player, "type").getNumber(), 1);
        EXPECT_EQ(textOf(memberValue(first, player, "value")), "a");
        EXPECT_TRUE(memberValue(first, player, "empty").booleanValue());
        EXPECT_EQ(textOf(memberValue(memberValue(first, player, "attrs").objectValue(), player, "b")), "<");
        EXPECT_EQ(textOf(memberValue(memberValue(tokens, player, "1").objectValue(), player, "value")), "x");
        const ScriptAtom bad = callNative(player, XMLParseNatives::kClassId, 0, newKeptObject(player),
                                          {stringOf(player, "<a"), ScriptAtom::ofObject(tokens),
                                           ScriptAtom::boolean(false)});
        EXPECT_EQ(bad.getNumber(), -6);
    });
}

}  // namespace
}  // namespace natives_testing
