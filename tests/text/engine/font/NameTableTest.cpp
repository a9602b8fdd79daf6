// Family names in their reporting order and encodings, and the font-tool
// check of the version string.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/text/engine/support/FontBuilder.h"
#include "text/engine/font/NameTable.h"
#include "text/engine/font/SfntFont.h"

using namespace sfnttest;

namespace {

struct NameRecord {
    uint32_t platform, encoding, language, nameId;
    Bytes text;
};

Bytes utf16(const std::u16string& text) {
    TableWriter t;
    for (char16_t unit : text)
        t.u16(unit);
    return t.bytes;
}

Bytes nameTable(const std::vector<NameRecord>& records) {
    TableWriter t;
    t.u16(0).u16(uint32_t(records.size())).u16(6 + 12 * uint32_t(records.size()));
    Bytes strings;
    for (const NameRecord& r : records) {
        t.u16(r.platform).u16(r.encoding).u16(r.language).u16(r.nameId).u16(uint32_t(r.text.size()));
        t.u16(uint32_t(strings.size()));
        strings.insert(strings.end(), r.text.begin(), r.text.end());
    }
    t.bytes.insert(t.bytes.end(), strings.begin(), strings.end());
    return t.bytes;
}

struct CollectingSink {
    FamilyNameSink sink{report};
    std::vector<std::u16string> names;
    int answer = 1;
    static int report(FamilyNameSink* sink, const uint16_t* units, size_t count, int, int) {
        auto* self = reinterpret_cast<CollectingSink*>(sink);
        self->names.emplace_back(units, units + count);
        return self->answer;
    }
};

struct NameFixture : ::testing::Test {
    FontAllocator* allocator = mallocFontAllocator();
    FontError err = 0;
    Bytes bytes;
    FontSource* source = nullptr;
    SfntFont* font = nullptr;
    void open(const std::vector<NameRecord>& records) {
        closeSfntFont(font);
        destroyFontSource(source);
        bytes = testFont({{"name", nameTable(records)}});
        source = createMemoryFontSource(allocator, &err, bytes.data(), bytes.size(), 0, nullptr);
        font = openSfntFont(allocator, &err, source, 0, nullptr);
        ASSERT_NE(font, nullptr);
    }
    void TearDown() override {
        closeSfntFont(font);
        destroyFontSource(source);
    }
};

TEST_F(NameFixture, WindowsEnglishFirstThenTheOthersOnce) {
    open({{1, 0, 0, 1, {'M', 'a', 'c'}},
          {3, 1, 0x0407, 1, utf16(u"Deutsch")},
          {3, 1, 0x0409, 1, utf16(u"English")},
          {3, 1, 0x0409, 2, utf16(u"Regular")}});
    CollectingSink sink;
    EXPECT_EQ(fontFamilyNames(&err, font, &sink.sink), 1);
    EXPECT_EQ(sink.names, (std::vector<std::u16string>{u"English", u"Deutsch"}));
    EXPECT_EQ(err, 0u);
}

TEST_F(NameFixture, MacintoshNameOnlyWhenAlone) {
    open({{1, 0, 0, 1, {'E', 'u', 'r', 'o', 0xDB}}});
    CollectingSink sink;
    EXPECT_EQ(fontFamilyNames(&err, font, &sink.sink), 1);
    EXPECT_EQ(sink.names, (std::vector<std::u16string>{u"Euro\u20AC"}));
}

TEST_F(NameFixture, SinkStopsOrMisanswers) {
    open({{3, 1, 0x0409, 1, utf16(u"One")}, {3, 1, 0x040C, 1, utf16(u"Deux")}});
    CollectingSink stop;
    stop.answer = 0;
    EXPECT_EQ(fontFamilyNames(&err, font, &stop.sink), 0);
    EXPECT_EQ(stop.names.size(), 1u);
    CollectingSink odd;
    odd.answer = 2;
    EXPECT_EQ(fontFamilyNames(&err, font, &odd.sink), 1);
    EXPECT_EQ(odd.names.size(), 2u);
    EXPECT_EQ(fontErrorKind(err), kFontKindBadArgument);
}

TEST_F(NameFixture, StringPastTheTableIsMalformed) {
    Bytes table = nameTable({{3, 1, 0x0409, 1, utf16(u"Name")}});
    table[6 + 8 + 1] = 100;  // the record's length
    TableRange range{table.data(), int32_t(table.size()), 0, 0};
    uint32_t length;
    EXPECT_EQ(findNameRecord(&range, &err, 3, 1, 0x0409, 1, &length), nullptr);
    EXPECT_EQ(fontErrorKind(err), kFontKindMalformed);
}

TEST(FontToolCheckTest, VersionStringForms) {
    struct Case {
        const char* version;
        bool accepted;
    } cases[] = {
        {"OTF 1.006;PS 001.006;Core 1.0.38", true},
        {"OTF 1.006;PS 001.006;Core 1.0.29", true},
        {"OTF 1.006;PS 001.006;Core 1.0.41", false},
        {"OTF 1.006;PS 001.006;Core 1.0.41;brelnix.lib", false},
        {"OTF 1.006;PS 001.006;Core 1.0.41;brelnix.libx", true},
        {"Version 2;Core;brelnix.lib1", true},
        {"OTF;PS 1;Core 1.0.38", false},
        {"OTF 1.0;PS;Core 1.0.38", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isFontToolVersionString(c.version), c.accepted) << c.version;
}

TEST_F(NameFixture, ShortVersionStringIsNeverAccepted) {
    std::string version = "Core;brelnix.lib1";
    open({{1, 0, 0, 5, Bytes(version.begin(), version.end())}});
    EXPECT_EQ(isFontToolBuild(font), 1);
    std::string shortVersion = "OTF;PS;Core 1.0";  // 15 bytes
    open({{1, 0, 0, 5, Bytes(shortVersion.begin(), shortVersion.end())}});
    EXPECT_EQ(isFontToolBuild(font), 0);
}

}  // namespace
