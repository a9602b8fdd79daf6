// The legacy XML classes (253) and the tokens native (300) through the
// table: the constructors, methods and accessor properties over the XML
// records, by content version.
#include <gtest/gtest.h>

#include <string>
#include <utility>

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

// The global "XMLNode" and "XML" classes as the legacy global script makes
// them: the constructors (253, 0 and 9), each with a plain "prototype"
// (where the accessors go); then new XML(text), kept by the global object.
ScriptObject* constructXML(CorePlayer& player, const char* text) {
    ScriptObject* global = player.legacyGlobal(0).objectValue();
    ScriptAtom constructor;
    for (const auto& [name, index] : {std::pair{"XMLNode", kNodeConstructor}, std::pair{"XML", kXMLConstructor}}) {
        constructor = nativeFunction(player, XMLNatives::kClassId, index);
        constructor.objectValue()->setMemberByName("prototype", ScriptAtom::ofObject(newKeptObject(player)), 0);
        global->setMemberByName(name, constructor, 0);
    }
    const ScriptAtom made = callWith(player, constructor, nullptr, {stringOf(player, text)}, true);
    global->pushElement(made, 0);
    return made.objectValue();
}

// A member read as script would, accessors included.
ScriptAtom read(CorePlayer& player, ScriptObject* object, const char* name) {
    ScriptAtom value;
    player.getMemberByName(object, name, &value, 0, nullptr);
    return value;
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
