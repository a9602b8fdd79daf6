// The plain tree the player's own documents are read into, over the
// legacy XML document's parse and its statuses.
#include "legacy/xml/LegacyXMLParser.h"

#include <gtest/gtest.h>

#include <string>

#include "legacy/xml/XMLDocumentImpl.h"
#include "legacy/xml/XMLTokenizer16.h"
#include "tests/legacy/LegacyHostTestSupport.h"

namespace {

using legacy_testing::LegacyHostTest;
using legacy_testing::TestLegacyHost;

class LegacyXMLParserTest : public LegacyHostTest {
protected:
    static int32_t parseText(TestLegacyHost& host, const std::u16string& text, LegacyXMLNode& document) {
        return LegacyXMLParser::parse(&host, text.c_str(), int32_t(text.size()), document);
    }
};

TEST_F(LegacyXMLParserTest, BuildsElementsAttributesAndTextNodes) {
    withContent(7, [&](TestLegacyHost& host) {
        LegacyXMLNode document;
        ASSERT_EQ(parseText(host,
                            u"<?xml version=\"1.0\"?><!-- note --><a x=\"1\" y='&lt;2'>one<b/>"
                            u"<![CDATA[<two>]]><c>three &amp; four</c></a>",
                            document),
                  0);
        ASSERT_EQ(document.children.size(), 1u);
        const LegacyXMLNode& a = *document.children[0];
        EXPECT_EQ(a.kind, LegacyXMLNode::kElement);
        EXPECT_EQ(a.text, "a");
        ASSERT_NE(a.attribute("y"), nullptr);
        EXPECT_EQ(*a.attribute("x"), "1");
        EXPECT_EQ(*a.attribute("y"), "<2");
        EXPECT_EQ(a.attribute("z"), nullptr);
        ASSERT_EQ(a.children.size(), 4u);
        EXPECT_EQ(a.firstTextChild()->text, "one");
        EXPECT_EQ(a.children[1]->text, "b");
        EXPECT_TRUE(a.children[1]->children.empty());
        EXPECT_EQ(a.children[2]->kind, LegacyXMLNode::kText);
        EXPECT_EQ(a.children[2]->text, "<two>");
        EXPECT_EQ(a.children[3]->firstTextChild()->text, "three & four");
        EXPECT_EQ(a.children[1]->firstTextChild(), nullptr);
    });
}

struct LegacyXmlStatusCase {
    const char16_t* text;
    int32_t status;
};

TEST_F(LegacyXMLParserTest, ReportsTheLegacyStatusCodes) {
    const LegacyXmlStatusCase cases[] = {
        {u"", XMLTokenizer16::kNoError},
        {u"plain text", XMLTokenizer16::kNoError},
        {u"<a><![CDATA[x</a>", XMLTokenizer16::kUnterminatedCdata},
        {u"<a><!-- x</a>", XMLTokenizer16::kUnterminatedComment},
        {u"<a x=\"1></a>", XMLTokenizer16::kUnterminatedAttributeValue},
        // The end tag closes the open element's parent.
        {u"<a><b></a>", XMLDocumentImpl::kUnterminatedElement},
        {u"</a>", XMLDocumentImpl::kElementNeverBegun},
        {u"<a><b></b>", XMLDocumentImpl::kUnterminatedElement},
        // "<?pi" is a tag whose attribute "x</a" has no "=".
        {u"<a><?pi x</a>", XMLTokenizer16::kMalformedElement},
    };
    withContent(7, [&](TestLegacyHost& host) {
        int index = 0;
        for (const LegacyXmlStatusCase& c : cases) {
            LegacyXMLNode document;
            EXPECT_EQ(parseText(host, c.text, document), c.status) << "case " << index++;
        }
    });
}

}  // namespace
