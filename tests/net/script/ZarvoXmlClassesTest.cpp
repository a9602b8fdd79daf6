// The zarvo.xml package as script code sees it: parsing into a tree of
// XMLNode objects and printing it back, the parse errors that empty the
// document, the id map, tree edits and their errors, names and namespaces.
// (Over the networking suite's scaffolding, which calls script members by
// name.)
#include <string>

#include "tests/net/script/NetScriptTestSupport.h"
#include "vm/library/collections/ArrayObject.h"

namespace net_script_testing {
namespace {

class ZarvoXmlClassesTest : public NetScriptTest {
protected:
    static Nerith::ScriptInstance* document(PlayerAvmCore& core, PlayerToplevel* toplevel, const char* source) {
        return make(toplevel, Abc::XMLDocument::kClassId,
                    {source != nullptr ? textValue(core, source) : Nerith::kNullObjectValue});
    }
    static std::string printed(PlayerAvmCore& core, PlayerToplevel* toplevel, Nerith::TaggedValue node) {
        return textOf(core, call(toplevel, node, "toString"));
    }
};

TEST_F(ZarvoXmlClassesTest, ParsedTextsPrintBack) {
    const struct {
        const char* source;
        const char* printed;
    } cases[] = {
        {"<a x=\"1\"><b>t&amp;&lt;</b><c/></a>", "<a x=\"1\"><b>t&amp;&lt;</b><c /></a>"},
        {"<a><![CDATA[<i>&]]></a>", "<a>&lt;i&gt;&amp;</a>"},
        {"<?xml version=\"1.0\"?><!DOCTYPE d><a/>", "<?xml version=\"1.0\"?><!DOCTYPE d><a />"},
        {"<!-- note --><a/><?pi x?>", "<a />"},
        {"", "<>"},
    };
    for (const auto& c : cases) {
        withContent(kRemote, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
            Nerith::ScriptInstance* parsed = nullptr;
            const Raised error = raised(core, [&] { parsed = document(core, toplevel, c.source); });
            ASSERT_EQ(error.name, "") << c.source << ": " << error.message;
            EXPECT_EQ(printed(core, toplevel, parsed->toValue()), c.printed) << c.source;
        });
    }
}

TEST_F(ZarvoXmlClassesTest, ParseErrorsEmptyTheDocumentAndRaise) {
    const struct {
        const char* source;
        int32_t id;
    } cases[] = {
        {"<a><b>", 1096}, {"</a>", 1090},   {"<a></b></a>", 1090}, {"<a b>", 1090},
        {"<a b='1>", 1095}, {"<![CDATA[x", 1091}, {"<!-- x", 1094},
    };
    for (const auto& c : cases) {
        withContent(kRemote, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
            Nerith::ScriptInstance* target = document(core, toplevel, "<old/>");
            const Raised error = raised(core, [&] { call(toplevel, target->toValue(), "parseXML", {textValue(core, c.source)}); });
            EXPECT_EQ(error.id, c.id) << c.source;
            EXPECT_EQ(error.name, "Error") << c.source;
            EXPECT_TRUE(Nerith::isNull(get(toplevel, target->toValue(), "firstChild"))) << c.source;
            EXPECT_EQ(textOf(core, get(toplevel, target->toValue(), "nodeName")), "") << c.source;
            auto* children = static_cast<Nerith::ArrayObject*>(
                Nerith::scriptObjectOf(get(toplevel, target->toValue(), "childNodes")));
            EXPECT_EQ(children->getLength(), 0u) << c.source;
        });
    }
}

TEST_F(ZarvoXmlClassesTest, IdsReachTheirNodesThroughTheIdMap) {
    withContent(kRemote, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        Nerith::ScriptInstance* parsed = document(core, toplevel, "<r><a id=\"k\" n=\"v\"/></r>");
        const Nerith::TaggedValue a = get(toplevel, get(toplevel, parsed->toValue(), "firstChild"), "firstChild");
        EXPECT_EQ(get(toplevel, get(toplevel, parsed->toValue(), "idMap"), "k"), a);
        EXPECT_EQ(textOf(core, get(toplevel, get(toplevel, a, "attributes"), "n")), "v");
        EXPECT_EQ(textOf(core, get(toplevel, a, "nodeName")), "a");
    });
}

TEST_F(ZarvoXmlClassesTest, TreeEditsKeepLinksAndRaiseOnBadTargets) {
    withContent(kRemote, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        Nerith::ScriptInstance* parsed = document(core, toplevel, "<r><a/><b/></r>");
        const Nerith::TaggedValue r = get(toplevel, parsed->toValue(), "firstChild");
        const Nerith::TaggedValue a = get(toplevel, r, "firstChild");
        const Nerith::TaggedValue b = get(toplevel, r, "lastChild");
        auto* children = static_cast<Nerith::ArrayObject*>(Nerith::scriptObjectOf(get(toplevel, r, "childNodes")));
        call(toplevel, r, "appendChild", {a});
        EXPECT_EQ(printed(core, toplevel, r), "<r><a /><b /></r>") << "a current child stays";
        EXPECT_EQ(raised(core, [&] { call(toplevel, r, "insertBefore", {a, b}); }).id, 2102);
        EXPECT_EQ(raised(core, [&] { call(toplevel, a, "appendChild", {r}); }).id, 2103);
        EXPECT_EQ(raised(core, [&] { call(toplevel, a, "insertBefore", {r, Nerith::kNullObjectValue}); }).id, 2103);
        EXPECT_EQ(raised(core, [&] { call(toplevel, r, "insertBefore", {r, a}); }).id, 2103);
        const Nerith::TaggedValue c =
            call(toplevel, parsed->toValue(), "createElement", {textValue(core, "c")});
        call(toplevel, r, "insertBefore", {c, b});
        EXPECT_EQ(printed(core, toplevel, r), "<r><a /><c /><b /></r>");
        EXPECT_EQ(children->getLength(), 3u);
        EXPECT_EQ(children->getIndexedProperty(1), c);
        call(toplevel, a, "removeNode");
        EXPECT_EQ(get(toplevel, r, "firstChild"), c);
        EXPECT_TRUE(Nerith::isNull(get(toplevel, c, "previousSibling")));
        EXPECT_EQ(children->getLength(), 2u);
        const Nerith::TaggedValue copy = call(toplevel, r, "cloneNode", {Nerith::kTrueValue});
        EXPECT_EQ(printed(core, toplevel, copy), "<r><c /><b /></r>");
        EXPECT_TRUE(Nerith::isNull(get(toplevel, copy, "parentNode")));
        const Nerith::TaggedValue text = call(toplevel, parsed->toValue(), "createTextNode", {Nerith::kNullObjectValue});
        EXPECT_EQ(printed(core, toplevel, text), "") << "a null value prints as nothing";
    });
}

TEST_F(ZarvoXmlClassesTest, NamesAndNamespaces) {
    withContent(kRemote, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        Nerith::ScriptInstance* parsed =
            document(core, toplevel, "<r xmlns=\"urn:d\" xmlns:p=\"urn:p\"><p:e/><f/></r><g/>");
        const Nerith::TaggedValue r = get(toplevel, parsed->toValue(), "firstChild");
        const Nerith::TaggedValue e = get(toplevel, r, "firstChild");
        const Nerith::TaggedValue f = get(toplevel, r, "lastChild");
        const Nerith::TaggedValue g = get(toplevel, parsed->toValue(), "lastChild");
        EXPECT_EQ(textOf(core, get(toplevel, e, "prefix")), "p");
        EXPECT_EQ(textOf(core, get(toplevel, e, "localName")), "e");
        EXPECT_EQ(textOf(core, get(toplevel, e, "namespaceURI")), "urn:p");
        EXPECT_EQ(textOf(core, get(toplevel, f, "prefix")), "");
        EXPECT_EQ(textOf(core, get(toplevel, f, "namespaceURI")), "urn:d");
        EXPECT_EQ(textOf(core, get(toplevel, g, "prefix")), "");
        EXPECT_TRUE(Nerith::isNull(get(toplevel, g, "namespaceURI"))) << "no default declaration in scope";
        EXPECT_EQ(textOf(core, call(toplevel, f, "getPrefixForNamespace", {textValue(core, "urn:p")})), "p");
        EXPECT_EQ(textOf(core, call(toplevel, f, "getPrefixForNamespace", {textValue(core, "urn:d")})), "");
        Nerith::ClassClosure* nodeClass = toplevel->playerClass(Abc::XMLNode::kClassId);
        EXPECT_EQ(textOf(core, call(toplevel, nodeClass->toValue(), "escapeXML", {textValue(core, "a\"&'<>")})),
                  "a&quot;&amp;&apos;&lt;&gt;");
        Nerith::ClassClosure* typeClass = toplevel->playerClass(Abc::XMLNodeType::kClassId);
        EXPECT_EQ(textOf(core, get(toplevel, typeClass->toValue(), "XML_DECLARATION")), "13");
        Nerith::ClassClosure* documentClass = toplevel->playerClass(Abc::XMLDocument::kClassId);
        EXPECT_EQ(textOf(core, get(toplevel, documentClass->toValue(), "kElementNeverBegun")), "-10");
    });
}

}  // namespace
}  // namespace net_script_testing
