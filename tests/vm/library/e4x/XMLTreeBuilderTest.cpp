// The XML scanner (tokens, status codes, references) and the tree builder
// over it (nesting, namespaces, attributes, errors).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/vm/library/e4x/XMLTestSupport.h"
#include "vm/library/e4x/xml/XMLCompatibilityFlags.h"
#include "vm/library/e4x/xml/XMLScanner.h"
#include "vm/names/Multiname.h"

namespace Nerith::testing {
namespace {

class XMLParseTest : public CoreLibraryTest {};

struct ScannedToken {
    int32_t status;
    int32_t kind;
    std::string text;
    bool operator==(const ScannedToken&) const = default;
};

std::vector<ScannedToken> scanAll(AvmCore& core, const std::string& source, bool ignoreWhitespace) {
    XMLScanner scanner(&core, xmlText(core, source));
    scanner.reset(ignoreWhitespace);
    XMLScanToken token(core.gc());
    std::vector<ScannedToken> tokens;
    for (;;) {
        const int32_t status = scanner.next(token);
        tokens.push_back({status, token.kind, token.text != nullptr ? xmlUtf8(token.text) : ""});
        if (status != kXMLScanToken)
            return tokens;
    }
}

TEST_F(XMLParseTest, TheScannerCutsEveryKindOfToken) {
    runWithEnvironment([](AvmCore& core, Toplevel*) {
        const std::vector<ScannedToken> expected = {
            {0, kXMLTokenDeclaration, "xml version=\"1.0\""},
            {0, kXMLTokenDocType, "<!DOCTYPE r [<!ENTITY x \"<y>\">]>"},
            {0, kXMLTokenTag, "r"},
            {0, kXMLTokenText, "t&u"},
            {0, kXMLTokenCData, "<c>&amp;"},
            {0, kXMLTokenProcessingInstruction, "p q"},
            {0, kXMLTokenComment, "k"},
            {0, kXMLTokenTag, "/r"},
            {kXMLScanEnd, kXMLTokenNone, ""},
        };
        EXPECT_EQ(scanAll(core,
                          "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY x \"<y>\">]><r>t&amp;u"
                          "<![CDATA[<c>&amp;]]><?p q?><!--k--></r>",
                          false),
                  expected);
        // The three openings are recognised in any letter case.
        EXPECT_EQ(scanAll(core, "<?XmL v?><!doctype r><![cdata[x]]>", false),
                  (std::vector<ScannedToken>{{0, kXMLTokenDeclaration, "XmL v"},
                                             {0, kXMLTokenDocType, "<!doctype r>"},
                                             {0, kXMLTokenCData, "x"},
                                             {kXMLScanEnd, kXMLTokenNone, ""}}));
        // Whitespace between tokens is text unless ignored; trailing
        // whitespace then ends the scan.
        EXPECT_EQ(scanAll(core, "<a/> \n", false).size(), 3u);
        EXPECT_EQ(scanAll(core, "<a/> \n", true).size(), 2u);
    });
}

TEST_F(XMLParseTest, TagsKeepTheirAttributePairsInSourceOrder) {
    runWithEnvironment([](AvmCore& core, Toplevel*) {
        XMLScanner scanner(&core, xmlText(core, "<a x='1' y=\"2\"z = 'a&lt;b' />"));
        scanner.reset(false);
        XMLScanToken token(core.gc());
        ASSERT_EQ(scanner.next(token), kXMLScanToken);
        EXPECT_TRUE(token.empty);
        std::vector<std::string> pairs;
        uint32_t cursor = 0;
        String* name = nullptr;
        String* value = nullptr;
        while (token.nextAttribute(cursor, name, value)) {
            pairs.push_back(xmlUtf8(name));
            pairs.push_back(xmlUtf8(value));
            EXPECT_TRUE(name->isInterned());
        }
        EXPECT_EQ(pairs, (std::vector<std::string>{"x", "1", "y", "2", "z", "a<b"}));
        // Names are taken as written.
        EXPECT_EQ(scanAll(core, "<a&amp;b x&lt;='&lt;'/>", false)[0].text, "a&amp;b");
        XMLScanner named(&core, xmlText(core, "<a x&lt;='&lt;'/>"));
        named.reset(false);
        ASSERT_EQ(named.next(token), kXMLScanToken);
        ASSERT_TRUE(token.nextAttribute(cursor = 0, name, value));
        EXPECT_EQ(xmlUtf8(name), "x&lt;");
        EXPECT_EQ(xmlUtf8(value), "<");
    });
}

TEST_F(XMLParseTest, MalformedInputGivesItsStatusCode) {
    runWithEnvironment([](AvmCore& core, Toplevel*) {
        const struct {
            const char* source;
            int32_t status;
        } cases[] = {
            {"<![CDATA[x", kXMLScanUnterminatedCData},
            {"<?xml x", kXMLScanUnterminatedDeclaration},
            {"<!DOCTYPE r [<x>", kXMLScanUnterminatedDocType},
            {"<!--x", kXMLScanUnterminatedComment},
            {"<a", kXMLScanMalformedTag},
            {"</>", kXMLScanMalformedTag},
            {"<a x=1>", kXMLScanMalformedTag},
            {"<a x>", kXMLScanMalformedTag},
            {"<a =''>", kXMLScanMalformedTag},
            {"<a x='1'", kXMLScanMalformedTag},
            {"<a x='1>", kXMLScanUnterminatedAttribute},
            {"<a x='<'/>", kXMLScanUnterminatedAttribute},
            {"<?p", kXMLScanUnterminatedProcessingInstruction},
        };
        for (const auto& c : cases)
            EXPECT_EQ(scanAll(core, c.source, false).back().status, c.status) << c.source;
    });
}

TEST_F(XMLParseTest, OnlyTheSixEntitiesAndNumericReferencesAreDecoded) {
    runWithEnvironment([](AvmCore& core, Toplevel*) {
        const struct {
            const char* source;
            const char* decoded;
        } cases[] = {
            {"&#65;&#x42;", "AB"},
            {"&lt;&gt;&amp;&quot;&apos;", "<>&\"'"},
            {"&nbsp;", "\xC2\xA0"},
            {"&foo;", "&foo;"},
            {"&#X42;", "&#X42;"},
            {"&#6a;", "&#6a;"},
            {"&#65536;", "&#65536;"},
            {"&#xFFFF;", "\xEF\xBF\xBF"},
            {"&a;", "&a;"},
            {"&;x", "&;x"},
            {"a&b", "a&b"},
            {"&amp;amp;", "&amp;"},
            {"&lt;&unknownname;&gt;", "<&unknownname;>"},
        };
        for (const auto& c : cases) {
            XMLScanner scanner(&core, xmlText(core, c.source));
            String* decoded = scanner.decodeText(0, scanner.source()->length(), false);
            EXPECT_EQ(xmlUtf8(decoded), c.decoded) << c.source;
        }
    });
}

TEST_F(XMLParseTest, BrokenDocumentsRaiseTheirTypeErrors) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        const struct {
            const char* source;
            int32_t id;
        } cases[] = {
            {"<a><b></a>", kErrorXmlUnmatchedEndTag},
            {"<a/><b/>", 0},  // siblings are fine below the wrapper
            {"<a/></b>", kErrorXmlMarkupAfterRootElement},
            {"<a x=1/>", kErrorXmlMalformedElement},
            {"<p:a/>", kErrorXmlPrefixNotBound},
            {"<a p:x='1'/>", kErrorXmlPrefixNotBound},
            {"<a x='1' x='2'/>", kErrorXmlDuplicateAttribute},
            {"<a xmlns:p='u' xmlns:q='u' p:x='1' q:x='2'/>", kErrorXmlDuplicateAttribute},
            {"<:a/>", kErrorXmlNameNotQName},
            {"<a xmlns:='u'/>", kErrorXmlNameNotQName},
            {"<a x='<'/>", kErrorXmlUnterminatedAttribute},
            {"<a>", kErrorXmlUnmatchedEndTag},
            {"<![CDATA[x", kErrorXmlUnterminatedCData},
            {"<?xml x", kErrorXmlUnterminatedXmlDeclaration},
            {"<!DOCTYPE x", kErrorXmlUnterminatedDocType},
            {"<!--x", kErrorXmlUnterminatedComment},
            {"<?p", kErrorXmlUnterminatedProcessingInstruction},
            {"<a xml:lang='en'/>", 0},
            {"<a x='1'y='2'/>", 0},
            // Names are XML names, read as written: no reference in them is
            // decoded.
            {"<&gt;/>", kErrorXmlNameNotQName},
            {"<1a/>", kErrorXmlNameNotQName},
            {"<a&#x62;/>", kErrorXmlNameNotQName},
            {"<a &lt;='1'/>", kErrorXmlNameNotQName},
            {"<a b/='1'/>", kErrorXmlNameNotQName},
            {"<p:/>", kErrorXmlNameNotQName},
            {"<p:a:b xmlns:p='u'/>", kErrorXmlNameNotQName},
            {"<a p:1='1' xmlns:p='u'/>", kErrorXmlNameNotQName},
            {"<_a.b-c\xC3\xA9/>", 0},
        };
        for (const auto& c : cases)
            EXPECT_EQ(parseErrorId(core, toplevel, c.source, core.publicNamespace()), c.id) << c.source;
        EXPECT_EQ(raised(core, [&] { parseWrapped(core, toplevel, "<a/>"); }).id, -1);
    });
}

TEST_F(XMLParseTest, WithoutAWrapperANodeWithNoOpenElementRaises1088) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        XMLParseSettings keepAll;
        keepAll.ignoreComments = false;
        keepAll.ignoreProcessingInstructions = false;
        const struct {
            const char* source;
            int32_t id;
        } cases[] = {
            {"<a/><b/>", kErrorXmlMarkupAfterRootElement},
            {"<a></a><b/>", kErrorXmlMarkupAfterRootElement},
            {"<a></a>t", kErrorXmlMarkupAfterRootElement},
            {"<a/></a>", kErrorXmlMarkupAfterRootElement},
            {"t<a/>", kErrorXmlMarkupAfterRootElement},
            {"<!--c--><a/>", kErrorXmlMarkupAfterRootElement},
            {"<a><b/>", kErrorXmlUnmatchedEndTag},
            {"<a>", kErrorXmlUnmatchedEndTag},
            {"<a><b/></a>", 0},
            {"<?xml version='1.0'?><!DOCTYPE a><a/>", 0},
        };
        for (const auto& c : cases)
            EXPECT_EQ(parseErrorId(core, toplevel, c.source, nullptr, keepAll), c.id) << c.source;
        XMLTreeNode* root = buildXMLTree(toplevel, xmlText(core, "<a><b/></a>"), nullptr, core.publicNamespace(),
                                         XMLParseSettings());
        ASSERT_TRUE(root->isElement());
        EXPECT_EQ(xmlUtf8(XMLTree::localName(root)), "a");
        EXPECT_EQ(root->parent(), nullptr);
        EXPECT_EQ(root->childCount(), 1u);
    });
}

TEST_F(XMLParseTest, PrefixesResolveThroughDeclarationsInAnyOrder) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        XMLTreeNode* a = parseElement(core, toplevel, "<p:a p:x='1' y='2' xml:lang='en' xmlns:p='urn:p'><p:b/></p:a>");
        ASSERT_NE(a, nullptr);
        Multiname name;
        ASSERT_TRUE(XMLTree::getQName(a, name, core.publicNamespace()));
        EXPECT_EQ(xmlUtf8(name.name()), "a");
        EXPECT_EQ(xmlUtf8(name.firstNamespace()->uri()), "urn:p");
        const XMLElementNode* element = a->asElement();
        ASSERT_EQ(element->attributeCount(), 3u);
        const char* uris[] = {"urn:p", "", "http://www.w3.org/XML/1998/namespace"};
        for (uint32_t i = 0; i < 3; i++) {
            ASSERT_TRUE(XMLTree::getQName(element->attributeAt(i), name, core.publicNamespace()));
            EXPECT_TRUE(name.isAttr());
            EXPECT_EQ(xmlUtf8(name.firstNamespace()->uri()), uris[i]);
            EXPECT_EQ(element->attributeAt(i)->parent(), a);
        }
        ASSERT_TRUE(XMLTree::getQName(a->childAt(0), name, core.publicNamespace()));
        EXPECT_EQ(xmlUtf8(name.firstNamespace()->uri()), "urn:p");
        // A default declaration applies to unprefixed elements but not to
        // attributes.
        XMLTreeNode* d = parseElement(core, toplevel, "<d x='1' xmlns='urn:d'><e/></d>");
        ASSERT_TRUE(XMLTree::getQName(d->childAt(0), name, core.publicNamespace()));
        EXPECT_EQ(xmlUtf8(name.firstNamespace()->uri()), "urn:d");
        ASSERT_TRUE(XMLTree::getQName(d->asElement()->attributeAt(0), name, core.publicNamespace()));
        EXPECT_EQ(xmlUtf8(name.firstNamespace()->uri()), "");
    });
}

TEST_F(XMLParseTest, WhitespaceIsTrimmedOrKeptAsTheSettingSays) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        XMLTreeNode* trimmed = parseElement(core, toplevel, "<a>  t u \n</a>");
        ASSERT_EQ(trimmed->childCount(), 1u);
        EXPECT_EQ(xmlUtf8(trimmed->childAt(0)->value()), "t u");
        EXPECT_EQ(parseElement(core, toplevel, "<a>  \n </a>")->childCount(), 0u);

        XMLParseSettings keep;
        keep.ignoreWhitespace = false;
        XMLTreeNode* kept = parseElement(core, toplevel, "<a>  t u \n</a>", keep);
        EXPECT_EQ(xmlUtf8(kept->childAt(0)->value()), "  t u \n");
        EXPECT_EQ(xmlUtf8(parseElement(core, toplevel, "<a>  \n </a>", keep)->childAt(0)->value()), "  \n ");
    });
}

// Text on both sides of a comment or instruction that is skipped is one
// text node, gathered before it is trimmed.
TEST_F(XMLParseTest, TextAroundSkippedMarkupIsOneNode) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        XMLParseSettings keepWhitespace;
        keepWhitespace.ignoreWhitespace = false;
        XMLParseSettings keepComments;
        keepComments.ignoreComments = false;
        const struct {
            const char* source;
            XMLParseSettings settings;
            std::vector<std::string> children;
        } cases[] = {
            {"<a>l<!---->></a>", XMLParseSettings(), {"l>"}},
            {"<a> hello <!-- c --> world </a>", XMLParseSettings(), {"hello world"}},
            {"<a> hello <!-- c --> world </a>", keepWhitespace, {" hello  world "}},
            {"<a>x<?p q?>y<!DOCTYPE d>z</a>", XMLParseSettings(), {"xyz"}},
            {"<a>x<!--c-->y<![CDATA[z]]>w</a>", XMLParseSettings(), {"xy", "z", "w"}},
            {"<a>x<!--c-->y</a>", keepComments, {"x", "c", "y"}},
        };
        for (const auto& c : cases) {
            XMLTreeNode* a = parseElement(core, toplevel, c.source, c.settings);
            ASSERT_NE(a, nullptr) << c.source;
            std::vector<std::string> children;
            for (uint32_t i = 0; i < a->childCount(); i++)
                children.push_back(xmlUtf8(a->childAt(i)->value()));
            EXPECT_EQ(children, c.children) << c.source;
        }
    });
}

TEST_F(XMLParseTest, CommentsAndInstructionsAreKeptOnlyWhenAsked) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        EXPECT_EQ(parseElement(core, toplevel, "<a><!--c--><?p  v w?></a>")->childCount(), 0u);
        XMLParseSettings keep;
        keep.ignoreComments = false;
        keep.ignoreProcessingInstructions = false;
        XMLTreeNode* a = parseElement(core, toplevel, "<a><!--c--><?p  v w?><?q?></a>", keep);
        ASSERT_EQ(a->childCount(), 3u);
        EXPECT_EQ(a->childAt(0)->kind(), XMLNodeKind::Comment);
        EXPECT_EQ(xmlUtf8(a->childAt(0)->value()), "c");
        EXPECT_EQ(a->childAt(1)->kind(), XMLNodeKind::ProcessingInstruction);
        EXPECT_EQ(xmlUtf8(XMLTree::localName(a->childAt(1))), "p");
        EXPECT_EQ(xmlUtf8(a->childAt(1)->value()), "v w");
        EXPECT_EQ(xmlUtf8(XMLTree::localName(a->childAt(2))), "q");
        EXPECT_EQ(xmlUtf8(a->childAt(2)->value()), "");
        // "<?xml?>" would print as "<?xml ?>", a declaration: it is skipped
        // as one.
        XMLTreeNode* declared = parseElement(core, toplevel, "<a>x<?xml?>y<?XmL?><?xml-p?></a>", keep);
        ASSERT_EQ(declared->childCount(), 2u);
        EXPECT_EQ(xmlUtf8(declared->childAt(0)->value()), "xy");
        EXPECT_EQ(xmlUtf8(XMLTree::localName(declared->childAt(1))), "xml-p");
    });
}

TEST_F(XMLParseTest, ASourceEndsAtItsFirstNulUnlessTheFlagKeepsIt) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        const std::string source("<a>x\0y</a>", 10);
        const uint32_t flags = core.builtinCompatibilityFlags();
        EXPECT_NE(flags & kCompatXmlKeepNulCharacters, 0u);
        XMLTreeNode* kept = parseElement(core, toplevel, source);
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(kept->childAt(0)->value()->length(), 3);
        core.setBuiltinCompatibilityFlags(flags & ~kCompatXmlKeepNulCharacters);
        EXPECT_EQ(parseErrorId(core, toplevel, source, core.publicNamespace()), kErrorXmlUnmatchedEndTag);
        core.setBuiltinCompatibilityFlags(flags);
    });
}

TEST_F(XMLParseTest, EndTagsComparePrefixesStrictlyOnlyWhenTheFlagSaysSo) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        const char* source = "<p:a xmlns:p='u' xmlns:q='u'></q:a>";
        const uint32_t flags = core.builtinCompatibilityFlags();
        EXPECT_EQ(parseErrorId(core, toplevel, source, core.publicNamespace()), kErrorXmlUnmatchedEndTag);
        EXPECT_EQ(parseErrorId(core, toplevel, "<p:a xmlns:p='u'></p:a>", core.publicNamespace()), 0);
        // Older content compared local names in the default namespace only.
        core.setBuiltinCompatibilityFlags(flags & ~kCompatXmlStrictEndTags);
        EXPECT_EQ(parseErrorId(core, toplevel, source, core.publicNamespace()), 0);
        EXPECT_EQ(parseErrorId(core, toplevel, "<a></b>", core.publicNamespace()), kErrorXmlUnmatchedEndTag);
        core.setBuiltinCompatibilityFlags(flags);
    });
}

TEST_F(XMLParseTest, ManyAttributesAreCheckedForRepeatsByHashing) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        std::string tag = "<a";
        for (int i = 0; i < 300; i++)
            tag += " n" + std::to_string(i) + "='" + std::to_string(i) + "'";
        XMLTreeNode* a = parseElement(core, toplevel, tag + "/>");
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->asElement()->attributeCount(), 300u);
        EXPECT_EQ(parseErrorId(core, toplevel, tag + " n299='x'/>", core.publicNamespace()),
                  kErrorXmlDuplicateAttribute);
    });
}

TEST_F(XMLParseTest, AHundredThousandNestedElementsParse) {
    if (collectorStressed())
        GTEST_SKIP() << "too slow with a collection before every allocation";
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        constexpr int kDepth = 100000;
        std::string source;
        for (int i = 0; i < kDepth; i++)
            source += "<e>";
        source += "x";
        for (int i = 0; i < kDepth; i++)
            source += "</e>";
        XMLTreeNode* root = parseElement(core, toplevel, source);
        ASSERT_NE(root, nullptr);
        int depth = 1;
        for (XMLTreeNode* at = root; at->childCount() > 0 && at->childAt(0)->isElement(); at = at->childAt(0))
            depth++;
        EXPECT_EQ(depth, kDepth);
    });
}

}  // namespace
}  // namespace Nerith::testing
