// The legacy XML records over the model's test host: the parse and its
// statuses, the id map by version, the hidden declarations of version 5,
// the text form, tree edits and clones, namespaces, and trees far deeper
// than the native stack would allow a recursive walk.
#include "legacy/xml/XMLDocumentImpl.h"

#include <gtest/gtest.h>

#include <string>

#include "legacy/ScriptObject.h"
#include "memory/CollectorSettings.h"
#include "memory/SystemMalloc.h"
#include "player/util/StringRep16.h"
#include "player/util/Utf8Conversion.h"
#include "tests/legacy/LegacyHostTestSupport.h"

namespace {

using legacy_testing::LegacyHostTest;
using legacy_testing::TestLegacyHost;

class XMLDocumentImplTest : public LegacyHostTest {
protected:
    // body(host) for content of version 7 on a collector whose stress mode,
    // when on, collects at most once in 20,000 allocations: a tree of
    // 100,000 levels makes hundreds of thousands of records, and a full
    // collection before each would take hours.
    template <class Body>
    void withSparseStress(Body&& body) {
        TXgc::CollectorSettings settings;
        if (settings.stress && settings.stressInterval < 20000)
            settings.stressInterval = 20000;
        const bool completed = TXgc::testing::runWithGC(settings, [&](TXgc::GC& gc) {
            auto* host = new TestLegacyHost(&gc);
            host->setSwfVersion(7);
            body(*host);
            delete host;
        });
        ASSERT_TRUE(completed) << "the test body was aborted";
    }
};

StringRep16* recordOfText(TestLegacyHost& host, const char* utf8) {
    return StringRep16::fromCString(host, utf8, 7);
}

std::string textOfRecord(StringRep16* record) {
    if (record == nullptr)
        return "(null)";
    char* text = utf16ToUtf8(record->getUTF16(), false);
    std::string out(text);
    TXgc::systemFree(text);
    return out;
}

XMLDocumentImpl* parsedDocument(TestLegacyHost& host, const char* text) {
    return XMLDocumentImpl::create(&host, recordOfText(host, text), nullptr);
}

TEST_F(XMLDocumentImplTest, StatusesAndTheTreeKeptBeforeAnError) {
    const struct {
        const char* text;
        int32_t status;
        const char* kept;
    } cases[] = {
        {"<a><b>x</b></a>", 0, "<a><b>x</b></a>"},
        {"<a><b>", -9, "<a><b /></a>"},
        {"</a>", -10, ""},
        {"<a></b>", -10, "<a />"},
        {"<a><b></a>", -9, "<a><b /></a>"},
        {"<ab></a>", -10, "<ab />"},
        {"<a></ab>", -10, "<a />"},
        {"<a x=\"1></a>", -8, ""},
        {"<a><![CDATA[x", -2, "<a />"},
        {"<?xml x", -3, ""},
        {"<!DOCTYPE", -4, ""},
        {"<a><!-- x", -5, "<a />"},
        {"<a b>", -6, ""},
        {"", 0, ""},
    };
    withContent(7, [&](TestLegacyHost& host) {
        for (const auto& c : cases) {
            XMLDocumentImpl* document = parsedDocument(host, c.text);
            EXPECT_EQ(document->getStatus(), c.status) << c.text;
            EXPECT_EQ(textOfRecord(document->toString(&host)), c.kept) << c.text;
        }
    });
}

TEST_F(XMLDocumentImplTest, TextFormEscapesAndOrdersAttributes) {
    withContent(7, [&](TestLegacyHost& host) {
        XMLDocumentImpl* document = parsedDocument(
            host, "<?xml version=\"1.0\"?><!DOCTYPE d><?xml second?><a y='&lt;' x=\"&quot;&amp;\">"
                  "t&lt;&gt;&amp;&quot;&apos;<![CDATA[<c>&amp;]]><e/></a>");
        ASSERT_EQ(document->getStatus(), 0);
        EXPECT_EQ(textOfRecord(document->xmlDecl()), "<?xml version=\"1.0\"?><?xml second?>");
        EXPECT_EQ(textOfRecord(document->docTypeDecl()), "<!DOCTYPE d>");
        XMLNodeImpl* a = document->firstChild();
        EXPECT_EQ(textOfRecord(a->nodeName(&host)), "a");
        EXPECT_EQ(textOfRecord(a->firstChild()->nodeValue(&host)), "t<>&\"'") << "decoded on first read";
        EXPECT_EQ(textOfRecord(a->firstChild()->nextSibling()->nodeValue(&host)), "<c>&amp;");
        EXPECT_EQ(textOfRecord(document->toString(&host)),
                  "<?xml version=\"1.0\"?><?xml second?><!DOCTYPE d>"
                  "<a y=\"&lt;\" x=\"&quot;&amp;\">t&lt;&gt;&amp;&quot;&apos;&lt;c&gt;&amp;amp;<e /></a>");
        // An attribute added after the parse is written first.
        a->attributes(&host)->setMember(legacy_testing::nameOf(host, "z"), legacy_testing::numberOf(host, 1), 0);
        EXPECT_EQ(textOfRecord(a->toString(&host)).substr(0, 20), "<a z=\"1\" y=\"&lt;\" x=");
    });
}

TEST_F(XMLDocumentImplTest, IdsNameElementsInTheDocumentOrItsIdMapByVersion) {
    for (const int version : {7, 8}) {
        withContent(version, [&](TestLegacyHost& host) {
            XMLDocumentImpl* document = parsedDocument(host, "<a id=\"v\"><b id=\"\"/></a>");
            ScriptObject* face = document->getScriptObject(&host);
            ScriptObject* element = document->firstChild()->getScriptObject(&host);
            ScriptAtom idMap = legacy_testing::memberValue(face, host, "idMap");
            if (version == 7) {
                EXPECT_EQ(legacy_testing::memberValue(face, host, "v").objectValue(), element);
                EXPECT_TRUE(idMap.isUndefined());
            } else {
                ASSERT_TRUE(idMap.isObject());
                EXPECT_EQ(legacy_testing::memberValue(idMap.objectValue(), host, "v").objectValue(), element);
                EXPECT_TRUE(legacy_testing::memberValue(face, host, "v").isUndefined());
            }
            EXPECT_EQ(xmlNodeImplOf(ScriptAtom::ofObject(element)), document->firstChild());
            EXPECT_EQ(xmlDocumentImplOf(ScriptAtom::ofObject(face)), document);
            EXPECT_EQ(xmlDocumentImplOf(ScriptAtom::ofObject(element)), nullptr);
        });
    }
}

TEST_F(XMLDocumentImplTest, AttributesReadAfterTheParseAreThoseOfTheParse) {
    withContent(7, [&](TestLegacyHost& host) {
        // Read after the code page flag changed: decoded as the parse would
        // have decoded them.
        host.setUseCodePage(true);
        XMLDocumentImpl* document = parsedDocument(host, "<r><a v=\"&#128;\"/><b x=\"1\" y=\"2\"/></r>");
        host.setUseCodePage(false);
        XMLNodeImpl* a = document->firstChild()->firstChild();
        const ScriptAtom v = legacy_testing::memberValue(a->attributes(&host), host, "v");
        EXPECT_EQ(textOfRecord(host.stringRecordOf(v)), "\xC3\x84");
        // A new name or value does not lose the attributes still in the
        // source text.
        XMLNodeImpl* b = a->nextSibling();
        b->setNodeName(recordOfText(host, "c"));
        EXPECT_EQ(textOfRecord(b->toString(&host)), "<c x=\"1\" y=\"2\" />");
        // A name that decodes to "id" names its element.
        XMLDocumentImpl* named = parsedDocument(host, "<a &#105;d=\"k\"/>");
        EXPECT_EQ(legacy_testing::memberValue(named->getScriptObject(&host), host, "k").objectValue(),
                  named->firstChild()->getScriptObject(&host));
    });
}

TEST_F(XMLDocumentImplTest, Version5KeepsDeclarationsAsHiddenChildren) {
    withContent(5, [&](TestLegacyHost& host) {
        XMLDocumentImpl* document = parsedDocument(host, "<?xml version=\"1.0\"?><a/>");
        ASSERT_EQ(document->childCount(), 2u);
        EXPECT_EQ(document->firstChild(), document->firstInList()->nextInList());
        EXPECT_EQ(document->firstChild()->previousSibling(), nullptr);
        ScriptObject* childNodes = document->childNodesArray(&host);
        EXPECT_EQ(childNodes->getArrayLength(), 2);
        ScriptAtom first;
        childNodes->getElement(0, &first);
        EXPECT_TRUE(first.isUndefined());
        EXPECT_EQ(textOfRecord(document->toString(&host)), "<?xml version=\"1.0\"?><a />");

        // The visible links pass over a declaration between two elements.
        XMLDocumentImpl* between = parsedDocument(host, "<a/><!DOCTYPE d><b/>");
        ASSERT_EQ(between->childCount(), 3u);
        XMLNodeImpl* a = between->firstChild();
        XMLNodeImpl* b = between->lastChild();
        EXPECT_EQ(a->nextSibling(), b);
        EXPECT_EQ(b->previousSibling(), a);
        EXPECT_EQ(a->nextInList()->nextSibling(), nullptr) << "the hidden node has no visible links";
        between->removeChild(&host, a);
        EXPECT_EQ(between->firstChild(), b);
        EXPECT_EQ(b->previousSibling(), nullptr);
    });
    withContent(6, [&](TestLegacyHost& host) {
        EXPECT_EQ(parsedDocument(host, "<?xml version=\"1.0\"?><a/>")->childCount(), 1u);
    });
}

TEST_F(XMLDocumentImplTest, TreeEditsKeepLinksAndTheChildNodesArray) {
    withContent(7, [&](TestLegacyHost& host) {
        XMLDocumentImpl* document = parsedDocument(host, "<r><a/><b/></r>");
        XMLNodeImpl* r = document->firstChild();
        XMLNodeImpl* a = r->firstChild();
        XMLNodeImpl* b = a->nextSibling();
        ScriptObject* childNodes = r->childNodesArray(&host);
        r->appendChild(&host, a);
        EXPECT_EQ(textOfRecord(r->toString(&host)), "<r><a /><b /></r>") << "a child does not move";
        a->appendChild(&host, r);
        a->appendChild(&host, a);
        EXPECT_EQ(r->parentNode(), document) << "no node goes into its own subtree";
        XMLNodeImpl* c = XMLNodeImpl::create(&host, XMLNodeImpl::kElementNode, recordOfText(host, "c"),
                                             XMLNodeImpl::kStateName);
        r->insertBefore(&host, c, b);
        EXPECT_EQ(textOfRecord(r->toString(&host)), "<r><a /><c /><b /></r>");
        EXPECT_EQ(childNodes->getArrayLength(), 3);
        ScriptAtom middle;
        childNodes->getElement(1, &middle);
        EXPECT_EQ(middle.objectValue(), c->getScriptObject(&host));
        r->insertBefore(&host, b, a);
        EXPECT_EQ(b->nextSibling(), nullptr) << "a current child is not moved";
        document->appendChild(&host, c);
        EXPECT_EQ(textOfRecord(document->toString(&host)), "<r><a /><b /></r><c />");
        EXPECT_EQ(a->nextSibling(), b);
        EXPECT_EQ(b->previousSibling(), a);
        EXPECT_EQ(r->lastChild(), b);
        r->removeChild(&host, a);
        EXPECT_EQ(r->firstChild(), b);
        EXPECT_EQ(a->parentNode(), nullptr);
        EXPECT_EQ(childNodes->getArrayLength(), 1);
        XMLNodeImpl* clone = document->cloneNode(&host, true);
        EXPECT_FALSE(clone->isDocument());
        EXPECT_EQ(textOfRecord(clone->toString(&host)), "<r><b /></r><c />");
        EXPECT_EQ(document->cloneNode(&host, false)->firstChild(), nullptr);
    });
}

TEST_F(XMLDocumentImplTest, EditsAtEitherEndKeepBothEndsOfTheList) {
    withContent(7, [&](TestLegacyHost& host) {
        XMLNodeImpl* r = parsedDocument(host, "<r/>")->firstChild();
        auto element = [&](const char* name) {
            return XMLNodeImpl::create(&host, XMLNodeImpl::kElementNode, recordOfText(host, name),
                                       XMLNodeImpl::kStateName);
        };
        XMLNodeImpl* x = element("x");
        XMLNodeImpl* y = element("y");
        XMLNodeImpl* z = element("z");
        // Each step: the edit, then the children from the last one back.
        auto backwards = [&] {
            std::string out;
            for (XMLNodeImpl* node = r->lastChild(); node != nullptr; node = node->previousSibling())
                out += textOfRecord(node->nodeName(&host));
            return out;
        };
        r->appendChild(&host, x);
        EXPECT_EQ(backwards(), "x");
        r->insertBefore(&host, y, x);
        EXPECT_EQ(backwards(), "xy");
        r->appendChild(&host, z);
        EXPECT_EQ(backwards(), "zxy");
        EXPECT_EQ(textOfRecord(r->toString(&host)), "<r><y /><x /><z /></r>");
        r->removeChild(&host, z);
        EXPECT_EQ(backwards(), "xy");
        r->removeChild(&host, y);
        EXPECT_EQ(backwards(), "x");
        EXPECT_EQ(r->firstChild(), x);
        r->removeChild(&host, x);
        EXPECT_EQ(r->lastChild(), nullptr);
        EXPECT_EQ(r->firstChild(), nullptr);
        EXPECT_EQ(x->previousSibling(), nullptr);
    });
}

TEST_F(XMLDocumentImplTest, NamesNamespacesAndSetters) {
    withContent(7, [&](TestLegacyHost& host) {
        XMLDocumentImpl* document = parsedDocument(
            host, "<r xmlns=\"urn:d\" xmlns:p=\"urn:p\"><p:e xmlns:q=\"urn:q\"><f:/></p:e></r>");
        XMLNodeImpl* e = document->firstChild()->firstChild();
        EXPECT_EQ(textOfRecord(e->prefix(&host)), "p");
        EXPECT_EQ(textOfRecord(e->localName(&host)), "e");
        EXPECT_EQ(textOfRecord(e->namespaceURI(&host)), "urn:p");
        XMLNodeImpl* f = e->firstChild();
        EXPECT_EQ(textOfRecord(f->prefix(&host)), "") << "a final colon does not split";
        EXPECT_EQ(textOfRecord(f->localName(&host)), "f:");
        EXPECT_EQ(textOfRecord(f->namespaceURI(&host)), "urn:d");
        EXPECT_EQ(textOfRecord(f->getPrefixForNamespace(&host, recordOfText(host, "urn:q"))), "q");
        EXPECT_EQ(textOfRecord(f->getPrefixForNamespace(&host, recordOfText(host, "urn:d"))), "");
        EXPECT_EQ(f->getPrefixForNamespace(&host, recordOfText(host, "urn:x")), nullptr);
        EXPECT_EQ(f->getNamespaceForPrefix(&host, recordOfText(host, "x")), nullptr);
        e->setNodeValue(recordOfText(host, "v"));
        EXPECT_EQ(e->nodeName(&host), nullptr);
        EXPECT_EQ(e->prefix(&host), nullptr);
        XMLNodeImpl* text = XMLNodeImpl::create(&host, XMLNodeImpl::kTextNode, recordOfText(host, "t"),
                                                XMLNodeImpl::kStateValue);
        text->setNodeName(recordOfText(host, "n"));
        EXPECT_EQ(text->nodeValue(&host), nullptr);
        EXPECT_EQ(textOfRecord(escapeXMLText(&host, recordOfText(host, "a\"&'<>b"))), "a&quot;&amp;&apos;&lt;&gt;b");
        StringRep16* plain = recordOfText(host, "plain");
        EXPECT_EQ(escapeXMLText(&host, plain), plain);
    });
}

// The tree as text: every node in list order (hidden ones included) with
// its type, name or decoded value and its children.
void describeTree(TestLegacyHost& host, XMLNodeImpl* node, std::string& out) {
    out += std::to_string(node->nodeType());
    if (StringRep16* name = node->nodeName(&host))
        out += "<" + textOfRecord(name) + ">";
    if (StringRep16* value = node->nodeValue(&host))
        out += "'" + textOfRecord(value) + "'";
    if (node->childCount() == 0)
        return;
    out += "[";
    for (XMLNodeImpl* child = node->firstInList(); child != nullptr; child = child->nextInList())
        describeTree(host, child, out);
    out += "]";
}

TEST_F(XMLDocumentImplTest, DocumentsParseToTheSameTreesAndTexts) {
    const struct {
        int version;
        const char* text;
        int32_t status;
        const char* tree;
        const char* printed;
    } cases[] = {
        {7, "<tile key=\"t1\" value=\"4\" row=\"1\">\n  <name>Tile 1</name>\n  <empty flag='yes'/>\n</tile>", 0,
         "1[1<tile>[3'\n  '1<name>[3'Tile 1']3'\n  '1<empty>3'\n']]",
         "<tile key=\"t1\" value=\"4\" row=\"1\">\n  <name>Tile 1</name>\n  <empty flag=\"yes\" />\n</tile>"},
        {7, "<a x=\"1\" x=\"2\" y='3' z=\"\"/>", 0, "1[1<a>]", "<a x=\"1\" y=\"3\" z=\"\" />"},
        {7, "<a v=\"&lt;&#65;&#x42;&amp;amp;&quot;\"/>", 0, "1[1<a>]", "<a v=\"&lt;AB&amp;amp;&quot;\" />"},
        {7, "<p>a<b>c</b>d<!-- c --><![CDATA[<e>]]>&gt;</p>", 0, "1[1<p>[3'a'1<b>[3'c']3'd'3'<e>'3'>']]",
         "<p>a<b>c</b>d&lt;e&gt;&gt;</p>"},
        {7, "<?xml version=\"1.0\"?><!DOCTYPE x><x a=\"1\"/>", 0, "1[1<x>]",
         "<?xml version=\"1.0\"?><!DOCTYPE x><x a=\"1\" />"},
        {5, "<?xml version=\"1.0\"?><!DOCTYPE x><x a=\"1\"/>", 0, "1[4''5''1<x>]",
         "<?xml version=\"1.0\"?><!DOCTYPE x><x a=\"1\" />"},
        {8, "<r id=\"k\"><s id=\"m\" t=\"u\">v</s></r>", 0, "1[1<r>[1<s>[3'v']]]",
         "<r id=\"k\"><s id=\"m\" t=\"u\">v</s></r>"},
        {7, "<\xC3\xA9 \xC3\xBC=\"\xC3\x9F\">\xE2\x82\xAC</\xC3\xA9>", 0, "1[1<\xC3\xA9>[3'\xE2\x82\xAC']]",
         "<\xC3\xA9 \xC3\xBC=\"\xC3\x9F\">\xE2\x82\xAC</\xC3\xA9>"},
        {7, "<a><b c=\"1\">", -9, "1[1<a>[1<b>]]", "<a><b c=\"1\" /></a>"},
        {7, "<a/></z>", -10, "1[1<a>]", "<a />"},
    };
    for (const auto& c : cases) {
        withContent(c.version, [&](TestLegacyHost& host) {
            XMLDocumentImpl* document = parsedDocument(host, c.text);
            EXPECT_EQ(document->getStatus(), c.status) << c.text;
            std::string tree;
            describeTree(host, document, tree);
            EXPECT_EQ(tree, c.tree) << c.text;
            EXPECT_EQ(textOfRecord(document->toString(&host)), c.printed) << c.text;
        });
    }
}

TEST_F(XMLDocumentImplTest, DeepTreesPrintAndCloneWithoutRecursion) {
    constexpr int kDepth = 100000;
    std::string text;
    for (int i = 0; i < kDepth; i++)
        text += "<a>";
    text += "x";
    for (int i = 0; i < kDepth; i++)
        text += "</a>";
    withSparseStress([&](TestLegacyHost& host) {
        XMLDocumentImpl* document = parsedDocument(host, text.c_str());
        ASSERT_EQ(document->getStatus(), 0);
        EXPECT_EQ(textOfRecord(document->toString(&host)), text);
        XMLNodeImpl* clone = document->firstChild()->cloneNode(&host, true);
        EXPECT_EQ(textOfRecord(clone->toString(&host)), text);
    });
}

}  // namespace
