// The text forms of nodes: pretty printing, escapes, namespace prefixes and
// declarations, toString, and trees too deep to print.
#include <gtest/gtest.h>

#include <string>

#include "tests/vm/library/e4x/XMLTestSupport.h"
#include "vm/names/Namespace.h"

namespace Nerith::testing {
namespace {

class XMLWriterTest : public CoreLibraryTest {};

XMLPrintSettings printSettings(bool pretty, int32_t indent) {
    XMLPrintSettings settings;
    settings.prettyPrinting = pretty;
    settings.prettyIndent = indent;
    return settings;
}

TEST_F(XMLWriterTest, PrettyPrintingPutsChildrenOnIndentedLines) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        const char* source = "<a x='1' y=\"2\"><b>t</b><c/><!--k--><?p q?></a>";
        XMLTreeNode* a = parseElement(core, toplevel, source);
        EXPECT_EQ(printXML(core, toplevel, a), "<a x=\"1\" y=\"2\">\n  <b>t</b>\n  <c/>\n</a>");
        EXPECT_EQ(printXML(core, toplevel, a, printSettings(false, 2)), "<a x=\"1\" y=\"2\"><b>t</b><c/></a>");
        EXPECT_EQ(printXML(core, toplevel, a, printSettings(true, -1)), "<a x=\"1\" y=\"2\"><b>t</b><c/></a>");

        XMLParseSettings keep;
        keep.ignoreComments = false;
        keep.ignoreProcessingInstructions = false;
        XMLTreeNode* all = parseElement(core, toplevel, source, keep);
        EXPECT_EQ(printXML(core, toplevel, all),
                  "<a x=\"1\" y=\"2\">\n  <b>t</b>\n  <c/>\n  <!--k-->\n  <?p q?>\n</a>");
        XMLTreeNode* nested = parseElement(core, toplevel, "<a><b><c>t</c><d/></b></a>");
        EXPECT_EQ(printXML(core, toplevel, nested, printSettings(true, 3)),
                  "<a>\n   <b>\n      <c>t</c>\n      <d/>\n   </b>\n</a>");
    });
}

TEST_F(XMLWriterTest, TextIsTrimmedOnlyInPrettyMode) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        XMLParseSettings keep;
        keep.ignoreWhitespace = false;
        XMLTreeNode* a = parseElement(core, toplevel, "<a> t <b/></a>", keep);
        EXPECT_EQ(printXML(core, toplevel, a), "<a>\n  t\n  <b/>\n</a>");
        EXPECT_EQ(printXML(core, toplevel, a, printSettings(false, 2)), "<a> t <b/></a>");
    });
}

TEST_F(XMLWriterTest, TextAndAttributeValuesAreEscaped) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        XMLTreeNode* a = parseElement(core, toplevel,
                                      "<a v='&quot;&#9;&#10;&#13;&lt;&gt;&amp;&#0;'>&lt;&amp;&gt;&#0;\"</a>");
        EXPECT_EQ(printXML(core, toplevel, a),
                  "<a v=\"&quot;&#x9;&#xA;&#xD;&lt;>&amp;&#x0;\">&lt;&amp;&gt;&#x0;\"</a>");
        XMLTreeNode* c = parseElement(core, toplevel, "<a><![CDATA[<&>]]></a>");
        EXPECT_EQ(printXML(core, toplevel, c), "<a><![CDATA[<&>]]></a>");
    });
}

TEST_F(XMLWriterTest, AChildPrintedAloneDeclaresTheNamespacesItInherits) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        XMLTreeNode* r = parseElement(core, toplevel, "<r xmlns:p=\"urn:x\"><p:c/></r>");
        EXPECT_EQ(printXML(core, toplevel, r), "<r xmlns:p=\"urn:x\">\n  <p:c/>\n</r>");
        EXPECT_EQ(printXML(core, toplevel, r->childAt(0)), "<p:c xmlns:p=\"urn:x\"/>");
        // An empty URI is never declared.
        XMLTreeNode* e = parseElement(core, toplevel, "<e xmlns=''><f/></e>");
        EXPECT_EQ(printXML(core, toplevel, e), "<e>\n  <f/>\n</e>");
        // ... but where it undoes a default namespace from above.
        XMLTreeNode* undone = parseElement(core, toplevel, "<a xmlns='urn:x'><b xmlns=''><c/></b></a>");
        EXPECT_EQ(printXML(core, toplevel, undone),
                  "<a xmlns=\"urn:x\">\n  <b xmlns=\"\">\n    <c/>\n  </b>\n</a>");
        EXPECT_EQ(printXML(core, toplevel, undone->childAt(0)), "<b>\n  <c/>\n</b>");
        // A URI is an attribute value and is escaped like one.
        XMLTreeNode* u = parseElement(core, toplevel, "<p:u xmlns:p='a&amp;b&quot;&lt;'/>");
        EXPECT_EQ(printXML(core, toplevel, u), "<p:u xmlns:p=\"a&amp;b&quot;&lt;\"/>");
    });
}

TEST_F(XMLWriterTest, UndeclaredNamespacesGetTheDefaultThenGeneratedPrefixes) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        XMLTreeNode* a = parseElement(core, toplevel, "<a><b/><c/></a>");
        auto uri = [&](const char* text) {
            return Namespace::create(core.gc(), kUndefinedValue, core.internCString(text), Namespace::kPublic, 0);
        };
        XMLTree::setQName(a->childAt(0), &core, core.internCString("b"), uri("urn:b"));
        EXPECT_EQ(printXML(core, toplevel, a->childAt(0)), "<b xmlns=\"urn:b\"/>");
        // The parent uses the empty prefix, so its children need others.
        XMLTree::setQName(a, &core, core.internCString("a"), uri("urn:a"));
        XMLTree::setQName(a->childAt(1), &core, core.internCString("c"), uri("urn:c"));
        EXPECT_EQ(printXML(core, toplevel, a),
                  "<a xmlns=\"urn:a\">\n  <aaa:b xmlns:aaa=\"urn:b\"/>\n  <aaa:c xmlns:aaa=\"urn:c\"/>\n</a>");
        // A child in no namespace undoes the default its parent took.
        XMLTreeNode* parent = parseElement(core, toplevel, "<p><q/></p>");
        XMLTree::setQName(parent, &core, core.internCString("p"), uri("urn:p"));
        EXPECT_EQ(printXML(core, toplevel, parent), "<p xmlns=\"urn:p\">\n  <q xmlns=\"\"/>\n</p>");
        XMLTreeNode* attributed = parseElement(core, toplevel, "<d x='1' y='2'/>");
        XMLTree::setQName(attributed, &core, core.internCString("d"), uri("urn:d"));
        XMLTree::setQName(attributed->asElement()->attributeAt(0), &core, core.internCString("x"), uri("urn:x"));
        XMLTree::setQName(attributed->asElement()->attributeAt(1), &core, core.internCString("y"), uri("urn:y"));
        EXPECT_EQ(printXML(core, toplevel, attributed),
                  "<d aaa:x=\"1\" aab:y=\"2\" xmlns=\"urn:d\" xmlns:aaa=\"urn:x\" xmlns:aab=\"urn:y\"/>");
    });
}

TEST_F(XMLWriterTest, TheXmlPrefixIsAlwaysUsedAndNeverDeclared) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        const struct {
            const char* source;
            const char* printed;
        } cases[] = {
            {"<d xml:lang='en'/>", "<d xml:lang=\"en\"/>"},
            {"<xml:e/>", "<xml:e/>"},
            {"<a xmlns:x='http://www.w3.org/XML/1998/namespace' x:lang='en'/>", "<a xml:lang=\"en\"/>"},
        };
        for (const auto& c : cases)
            EXPECT_EQ(printXML(core, toplevel, parseElement(core, toplevel, c.source)), c.printed)
                << c.source;
    });
}

// An unprefixed attribute is in no namespace, so one in a namespace never
// prints with the empty prefix, even where that prefix binds its URI.
TEST_F(XMLWriterTest, AnAttributeInANamespaceAlwaysHasAPrefix) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        auto uri = [&](const char* text) {
            return Namespace::create(core.gc(), kUndefinedValue, core.internCString(text), Namespace::kPublic,
                                     0);
        };
        XMLTreeNode* plain = parseElement(core, toplevel, "<d x='1'/>");
        XMLTree::setQName(plain->asElement()->attributeAt(0), &core, core.internCString("x"), uri("urn:x"));
        EXPECT_EQ(printXML(core, toplevel, plain), "<d aaa:x=\"1\" xmlns:aaa=\"urn:x\"/>");
        XMLTreeNode* defaulted = parseElement(core, toplevel, "<d xmlns='urn:d' x='1'/>");
        XMLTree::setQName(defaulted->asElement()->attributeAt(0), &core, core.internCString("x"),
                          uri("urn:d"));
        EXPECT_EQ(printXML(core, toplevel, defaulted),
                  "<d aaa:x=\"1\" xmlns=\"urn:d\" xmlns:aaa=\"urn:d\"/>");
        XMLTreeNode* prefixed = parseElement(core, toplevel, "<d xmlns='urn:d' xmlns:p='urn:d' x='1'/>");
        XMLTree::setQName(prefixed->asElement()->attributeAt(0), &core, core.internCString("x"),
                          uri("urn:d"));
        EXPECT_EQ(printXML(core, toplevel, prefixed), "<d p:x=\"1\" xmlns=\"urn:d\" xmlns:p=\"urn:d\"/>");
    });
}

// Parse, print, parse, print: the two printed texts are the same.
TEST_F(XMLWriterTest, PrintedTextReadsBackAsItself) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        XMLParseSettings keepAll;
        keepAll.ignoreComments = false;
        keepAll.ignoreProcessingInstructions = false;
        keepAll.ignoreWhitespace = false;
        const char* sources[] = {
            "<d xml:lang='en'/>",
            "<a>l<!---->></a>",
            "<a>x <?p?> y<b/>z<!--c-->w</a>",
            "<p:a xmlns:p='urn:p' xmlns:q='urn:p' q:x='1'><p:b xml:space='preserve'/></p:a>",
            "<a><?xml?><?p?></a>",
            "<a xmlns='urn:x'><b xmlns=''><c/></b><d/></a>",
        };
        // Kept whitespace reads back as printed only without the lines and
        // indents of pretty printing.
        const struct {
            XMLParseSettings parse;
            XMLPrintSettings print;
        } modes[] = {{XMLParseSettings(), XMLPrintSettings()}, {keepAll, printSettings(false, 2)}};
        for (const char* source : sources) {
            for (const auto& mode : modes) {
                const std::string once =
                    printXML(core, toplevel, parseElement(core, toplevel, source, mode.parse), mode.print);
                XMLTreeNode* again = parseElement(core, toplevel, once, mode.parse);
                ASSERT_NE(again, nullptr) << once;
                EXPECT_EQ(printXML(core, toplevel, again, mode.print), once) << source;
            }
        }
    });
}

TEST_F(XMLWriterTest, PrefixGenerationGoesOnPastTheThreeLetterOnes) {
    if (collectorStressed())
        GTEST_SKIP() << "too slow with a collection before every allocation";
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        TXgc::RCList<Namespace> taken(core.gc(), 17577);
        String* uri = core.internCString("urn:t");
        taken.add(Namespace::create(core.gc(), stringValue(core.emptyString()), uri, Namespace::kPublic, 0));
        char name[4] = "aaa";
        for (int i = 0; i < 26 * 26 * 26; i++) {
            name[0] = char('a' + i / 676);
            name[1] = char('a' + i / 26 % 26);
            name[2] = char('a' + i % 26);
            taken.add(Namespace::create(core.gc(), stringValue(core.internCString(name)), uri, Namespace::kPublic, 0));
        }
        XMLWriter writer(toplevel, core.publicNamespace(), XMLPrintSettings());
        Namespace* generated = writer.generatePrefix(taken.get(0), taken);
        ASSERT_NE(generated, nullptr);
        EXPECT_EQ(xmlUtf8(stringOf(generated->prefix())), "aaaa");
    });
}

TEST_F(XMLWriterTest, ToStringGivesTheTextOfSimpleContent) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        XMLParseSettings keep;
        keep.ignoreComments = false;
        auto asText = [&](XMLTreeNode* node) {
            return xmlUtf8(xmlNodeToString(toplevel, node, core.publicNamespace(), XMLPrintSettings()));
        };
        XMLTreeNode* a = parseElement(core, toplevel, "<a x='&lt;'><!--c-->t&amp;<![CDATA[u]]></a>", keep);
        EXPECT_EQ(asText(a), "t&u");
        EXPECT_EQ(asText(a->asElement()->attributeAt(0)), "<");
        EXPECT_EQ(asText(a->childAt(0)), "<!--c-->");
        EXPECT_EQ(asText(parseElement(core, toplevel, "<a/>")), "");
        EXPECT_EQ(asText(parseElement(core, toplevel, "<a><b>t</b></a>")), "<a>\n  <b>t</b>\n</a>");
    });
}

TEST_F(XMLWriterTest, TreesTooDeepToPrintRaiseAStackOverflowError) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        const int depth = collectorStressed() ? 400 : 100000;
        std::string source;
        for (int i = 0; i < depth; i++)
            source += "<e>";
        for (int i = 0; i < depth; i++)
            source += "</e>";
        XMLTreeNode* root = parseElement(core, toplevel, source);
        ASSERT_NE(root, nullptr);
        // Printed flat (pretty output of a deep tree grows with the square
        // of its depth), the tree outgrows the thread's stack.
        if (!collectorStressed()) {
            EXPECT_EQ(raised(core, [&] { printXML(core, toplevel, root, printSettings(false, 0)); }).id,
                      kErrorStackOverflow);
        }
        // The core's own stack boundary stops every recursive walk.
        const uintptr_t here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
        core.setStackBoundary(here - 16 * 1024);
        EXPECT_EQ(raised(core, [&] { printXML(core, toplevel, root, printSettings(false, 0)); }).id,
                  kErrorStackOverflow);
        EXPECT_EQ(raised(core, [&] { XMLTree::deepCopy(root, toplevel, XMLCopySettings()); }).id,
                  kErrorStackOverflow);
        EXPECT_EQ(raised(core, [&] { XMLTree::deepEquals(root, root->childAt(0), toplevel, core.publicNamespace()); })
                      .id,
                  kErrorStackOverflow);
        EXPECT_EQ(core.stackLimit(), here - 16 * 1024);
        core.setStackBoundary(0);
        // The walks that are loops take any depth.
        EXPECT_GT(XMLTree::treeBytesUsed(root->childAt(0)), uint64_t(depth) * sizeof(XMLElementNode));
        XMLTree::dispose(root);
        EXPECT_EQ(root->childCount(), 1u);
        EXPECT_EQ(root->childAt(0)->parent(), nullptr);
        EXPECT_EQ(root->childAt(0)->childCount(), 0u);
    });
}

}  // namespace
}  // namespace Nerith::testing
