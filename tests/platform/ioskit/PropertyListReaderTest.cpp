#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/ioskit/PropertyList.h"
#include "platform/ioskit/PropertyListReader.h"

namespace {

using ioskit::PropertyListValue;

PropertyListValue readPlistOrFail(const std::string& document) {
    PropertyListValue value;
    std::string error;
    EXPECT_TRUE(ioskit::readXmlPropertyList(document, value, error)) << error;
    return value;
}

std::string plistError(const std::string& document) {
    PropertyListValue value;
    std::string error;
    EXPECT_FALSE(ioskit::readXmlPropertyList(document, value, error)) << document;
    return error;
}

TEST(PropertyListReaderTest, ReadsEveryKindOfValue) {
    const PropertyListValue plist = readPlistOrFail(
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Korva//DTD PLIST 1.0//EN\" "
        "\"http://example.invalid/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n"
        "<!-- the application's settings -->\n"
        "<dict>\n"
        "  <key>CTInitialWindowTitle</key><string>Tiles &amp; more &#x263A; &#65;</string>\n"
        "  <key>Raw</key><string><![CDATA[<not a tag>]]></string>\n"
        "  <key>Empty</key><string/>\n"
        "  <key>CTMaxSWFMajorVersion</key><integer>23</integer>\n"
        "  <key>Negative</key><integer> -0x10 </integer>\n"
        "  <key>Real</key><real>-2.5e3</real>\n"
        "  <key>Yes</key><true/>\n"
        "  <key>No</key><false></false>\n"
        "  <key>When</key><date>2001-01-02T00:00:01Z</date>\n"
        "  <key>Bytes</key><data>\n  SGVs\n  bG8=\n</data>\n"
        "  <key>Extensions</key><array><string>a</string><array/><dict/></array>\n"
        "</dict>\n"
        "</plist>\n");
    ASSERT_TRUE(plist.isDictionary());
    EXPECT_EQ(plist.find("CTInitialWindowTitle")->text(), "Tiles & more \xE2\x98\xBA A");
    EXPECT_EQ(plist.find("Raw")->text(), "<not a tag>");
    EXPECT_EQ(plist.find("Empty")->kind(), PropertyListValue::Kind::String);
    EXPECT_EQ(plist.find("Empty")->text(), "");
    EXPECT_EQ(plist.find("CTMaxSWFMajorVersion")->integerValue(), 23);
    EXPECT_EQ(plist.find("Negative")->integerValue(), -16);
    EXPECT_EQ(plist.find("Real")->realValue(), -2500.0);
    EXPECT_TRUE(plist.find("Yes")->booleanValue());
    EXPECT_EQ(plist.find("No")->kind(), PropertyListValue::Kind::Boolean);
    EXPECT_FALSE(plist.find("No")->booleanValue());
    EXPECT_EQ(plist.find("When")->dateValue(), 86401.0);
    EXPECT_EQ(plist.find("Bytes")->text(), "Hello");
    const PropertyListValue* extensions = plist.find("Extensions");
    ASSERT_TRUE(extensions->isArray());
    ASSERT_EQ(extensions->items().size(), 3u);
    EXPECT_EQ(extensions->items()[0].text(), "a");
    EXPECT_TRUE(extensions->items()[1].isArray());
    EXPECT_TRUE(extensions->items()[2].isDictionary());
    EXPECT_EQ(plist.find("Missing"), nullptr);
}

TEST(PropertyListReaderTest, ARepeatedKeyKeepsItsLastValue) {
    const PropertyListValue plist = readPlistOrFail(
        "<plist><dict><key>k</key><string>first</string><key>a</key><true/>"
        "<key>k</key><string>last</string></dict></plist>");
    ASSERT_EQ(plist.entries().size(), 2u);
    EXPECT_EQ(plist.find("k")->text(), "last");
}

TEST(PropertyListReaderTest, ABareValueIsADocumentToo) {
    EXPECT_EQ(readPlistOrFail("  <string>alone</string>\n").text(), "alone");
    EXPECT_EQ(readPlistOrFail("<array/>").items().size(), 0u);
}

TEST(PropertyListReaderTest, RealsTakeTheirSpecialFormsAndRoundOutOfRangeValues) {
    const std::string tiny = "0." + std::string(400, '0') + "1";
    const PropertyListValue plist = readPlistOrFail(
        "<array><real>+infinity</real><real>-inf</real><real>nan</real><real>1e999</real>"
        "<real>-1e-999</real><real>" +
        tiny + "</real></array>");
    const auto& items = plist.items();
    ASSERT_EQ(items.size(), 6u);
    EXPECT_EQ(items[0].realValue(), INFINITY);
    EXPECT_EQ(items[1].realValue(), -INFINITY);
    EXPECT_TRUE(std::isnan(items[2].realValue()));
    EXPECT_EQ(items[3].realValue(), INFINITY);
    EXPECT_EQ(items[4].realValue(), 0.0);
    EXPECT_TRUE(std::signbit(items[4].realValue()));
    EXPECT_EQ(items[5].realValue(), 0.0);
}

TEST(PropertyListReaderTest, IntegersSpanSixtyFourBits) {
    const PropertyListValue plist = readPlistOrFail(
        "<array><integer>9223372036854775807</integer><integer>-9223372036854775808</integer></array>");
    EXPECT_EQ(plist.items()[0].integerValue(), INT64_MAX);
    EXPECT_EQ(plist.items()[1].integerValue(), INT64_MIN);
}

TEST(PropertyListReaderTest, NestingStopsAtItsLimit) {
    std::string deepest;
    for (int i = 0; i < ioskit::kMaxPropertyListDepth; i++)
        deepest += "<array>";
    for (int i = 0; i < ioskit::kMaxPropertyListDepth; i++)
        deepest += "</array>";
    readPlistOrFail(deepest);
    EXPECT_NE(plistError("<array>" + deepest + "</array>").find("nest deeper"), std::string::npos);
}

TEST(PropertyListReaderTest, MalformedDocumentsAreRefusedWithTheirLine) {
    struct Case {
        const char* document;
        const char* message;
    };
    const Case cases[] = {
        {"bplist00\x01\x02", "binary property lists are not read"},
        {"\xFF\xFE<\0p\0", "UTF-16 property lists are not read"},
        {"<string>\xC0\xAF</string>", "not UTF-8 text"},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><string/>", "\"ISO-8859-1\" is not read"},
        {"", "unexpected end"},
        {"<plist></plist>", "<plist> holds no value"},
        {"<plist/>", "<plist> holds no value"},
        {"<dict><string>x</string></dict>", "expected <key> in <dict>, found <string>"},
        {"<dict><key>k</key></dict>", "key \"k\" has no value"},
        {"<dict>\n<key>k</key>\n<integer>12x</integer></dict>",
         "line 3: malformed or out-of-range <integer> \"12x\""},
        {"<integer>9223372036854775808</integer>", "out-of-range"},
        {"<integer>--1</integer>", "<integer>"},
        {"<integer/>", "<integer>"},
        {"<real>1.5.2</real>", "malformed <real>"},
        {"<date>2001-02-29T00:00:00Z</date>", "malformed <date>"},
        {"<date>2001-01-01 00:00:00</date>", "malformed <date>"},
        {"<data>SGVsbG8=x</data>", "malformed base64"},
        {"<data>S</data>", "malformed base64"},
        {"<string>a &nbsp; b</string>", "unknown entity &nbsp;"},
        {"<string>&#0;</string>", "malformed character reference"},
        {"<string>&#xD800;</string>", "malformed character reference"},
        {"<string>a<b/></string>", "unexpected element inside <string>"},
        {"<string>open", "unterminated <string>"},
        {"<string>a</strong>", "expected </string>"},
        {"<true>yes</true>", "<true> holds text"},
        {"<key>k</key>", "<key> outside a <dict>"},
        {"<plist><number>1</number></plist>", "unknown element <number>"},
        {"<array></array><array/>", "content after the property list"},
        {"<array attr=\"1></array>", "unterminated attribute"},
        {"<!-- never closed", "unterminated comment"},
        {"<string><![CDATA[x</string>", "unterminated CDATA section"},
    };
    for (const Case& c : cases) {
        const std::string document(c.document,
                                   c.document[0] == '\xFF' ? 6 : std::char_traits<char>::length(c.document));
        EXPECT_NE(plistError(document).find(c.message), std::string::npos)
            << document << " gave: " << plistError(document);
    }
}

}  // namespace
