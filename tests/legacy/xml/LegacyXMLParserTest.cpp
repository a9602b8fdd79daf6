#include "legacy/xml/LegacyXMLParser.h"

#include <string>

#include "tests/vm/library/CoreLibraryTestSupport.h"

namespace {

using Nerith::testing::CoreLibraryTest;

class LegacyXMLParserTest : public CoreLibraryTest {
protected:
    static int32_t parseText(Nerith::AvmCore& core, const std::u16string& text, LegacyXMLNode& document) {
        return LegacyXMLParser::parse(&core, text.c_str(), int32_t(text.size()), document);
    }
};

TEST_F(LegacyXMLParserTest, BuildsElementsAttributesAndTextNodes) {
    runWithEnvironment([&](Nerith::testing::TestCore& core, Nerith::Toplevel*) {
        LegacyXMLNode document;
        ASSERT_EQ(parseText(core,
                            u"<?xml version=\"1.0\"?><!-- note --><a x=\"1\" y='&lt;2'>one<b/>"
                            u"<![CDATA[<two>]]><c>three &amp; four</c></a>",
                            document),
                  LegacyXMLParser::kOk);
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
        {u"", LegacyXMLParser::kOk},
        {u"plain text", LegacyXMLParser::kOk},
        {u"<a><![CDATA[x</a>", LegacyXMLParser::kUnterminatedCData},
        {u"<a><!-- x</a>", LegacyXMLParser::kUnterminatedComment},
        {u"<a x=\"1></a>", LegacyXMLParser::kUnterminatedAttribute},
        {u"<a><b></a>", LegacyXMLParser::kEndWithoutStart},
        {u"</a>", LegacyXMLParser::kEndWithoutStart},
        {u"<a><b></b>", LegacyXMLParser::kUnterminatedElement},
        {u"<a><?pi x</a>", LegacyXMLParser::kUnterminatedProcessingInstruction},
    };
    runWithEnvironment([&](Nerith::testing::TestCore& core, Nerith::Toplevel*) {
        int index = 0;
        for (const LegacyXmlStatusCase& c : cases) {
            LegacyXMLNode document;
            EXPECT_EQ(parseText(core, c.text, document), c.status) << "case " << index++;
        }
    });
}

}  // namespace
