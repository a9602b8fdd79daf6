// DefineFont, DefineFont2, DefineFont3 and the font information tags: what
// the font handlers keep of a tag, the checks of its tables against the
// font's data, and the lookups by name, style and export name.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "content/FontCharacter.h"
#include "content/ScriptPlayer.h"
#include "content/parsing/SwfStreamParser.h"
#include "memory/SystemMalloc.h"
#include "player/CorePlayer.h"
#include "tools/swfgen/SwfBuffer.h"
#include "tools/swfgen/SwfFontWriter.h"
#include "tests/player/PlayerTestSupport.h"

namespace {

using namespace SwfGen;

class FontTagTest : public player_testing::PlayerTest {
protected:
    template <class Body>
    void withMovie(int swfVersion, Body&& body) {
        ASSERT_TRUE(withPlayer([&](CorePlayer& player, TXgc::GC&) {
            player.rootPlayer()->setSwfVersion(swfVersion);
            body(player, player.rootPlayer());
        }));
    }
};

FontDefinition fontOf(const char* name, std::initializer_list<uint16_t> codes, uint8_t flags = 0) {
    FontDefinition font;
    font.name = name;
    font.flags = flags;
    font.ascent = 800;
    font.descent = 200;
    font.leading = 10;
    int32_t advance = 100;
    for (uint16_t code : codes) {
        GlyphContour box{
            0, 0, {{false, 0, 0, advance, 0}, {false, 0, 0, advance, -700}, {false, 0, 0, 0, 0}}};
        font.glyphs.push_back({code, advance, {0, advance, -700, 0}, {box}});
        advance += 10;
    }
    return font;
}

std::vector<uint8_t> tagOf(const FontDefinition& font, FontTag tag) {
    SwfBuffer out;
    writeDefineFont(out, font, tag);
    return out.bytes();
}

constexpr uint16_t kAlignZonesTagCode = 73;

// A DefineFontAlignZones tag: the font id, the hint byte, then the records
// as given (a zone count, its data, the mask).
std::vector<uint8_t> alignZonesTagOf(uint16_t fontId, uint8_t hint, const std::vector<uint8_t>& records) {
    std::vector<uint8_t> body = {uint8_t(fontId), uint8_t(fontId >> 8), hint};
    body.insert(body.end(), records.begin(), records.end());
    const uint16_t header = uint16_t(kAlignZonesTagCode << 6 | 0x3F);
    std::vector<uint8_t> tag = {
        uint8_t(header), uint8_t(header >> 8), uint8_t(body.size()), uint8_t(body.size() >> 8), 0, 0};
    tag.insert(tag.end(), body.begin(), body.end());
    return tag;
}

// Runs the movie's font handler over the bytes, as the tag reader would.
void readTag(ScriptPlayer* movie, const std::vector<uint8_t>& bytes) {
    auto* data = static_cast<uint8_t*>(TXgc::systemMalloc(bytes.size() + 1));
    std::memcpy(data, bytes.data(), bytes.size());
    SwfStreamParser parser;
    parser.attach(data, 0, int32_t(bytes.size()));
    parser.buffer()->owned = 1;
    ASSERT_GE(parser.readTagHeader(int32_t(bytes.size())), 0);
    switch (parser.tagCode()) {
        case FontCharacter::kDefineFont:
            movie->defineFont(parser);
            break;
        case FontCharacter::kDefineFontInfo:
        case FontCharacter::kDefineFontInfo2:
            movie->defineFontInfo(parser);
            break;
        case kAlignZonesTagCode:
            movie->defineFontAlignZones(parser);
            break;
        default:
            movie->defineFont2(parser);
    }
}

std::vector<uint8_t> infoTagOf(const FontInfoDefinition& info, FontInfoTag tag) {
    SwfBuffer out;
    writeDefineFontInfo(out, info, tag);
    return out.bytes();
}

TEST_F(FontTagTest, AFontKeepsItsTables) {
    withMovie(10, [](CorePlayer& player, ScriptPlayer* movie) {
        FontDefinition definition = fontOf("Plain", {'A', 'V', 'a'}, kFontBold);
        definition.kerning = {{'A', 'V', -30}};
        readTag(movie, tagOf(definition, FontTag::DefineFont2));
        FontCharacter* font = movie->findFontCharacter("Plain", FontCharacter::kBold, false);
        ASSERT_NE(font, nullptr);
        EXPECT_FALSE(player.isQuitRequested());
        EXPECT_EQ(font->tagCode(), FontCharacter::kDefineFont2);
        EXPECT_EQ(font->emSize(), 1024);
        EXPECT_EQ(font->glyphCount(), 3);
        EXPECT_EQ(font->languageCode(), 1);
        EXPECT_TRUE(font->hasLayout());
        EXPECT_EQ(font->glyphIndex('V'), 1);
        EXPECT_EQ(font->glyphIndex('B'), FontCharacter::kNoGlyph);
        EXPECT_EQ(font->advance(2), 120);
        EXPECT_EQ(font->ascent(), 800);
        EXPECT_EQ(font->descent(), 200);
        EXPECT_EQ(font->leading(), 10);
        ASSERT_NE(font->glyphBounds(), nullptr);
        EXPECT_EQ(font->glyphBounds()[1].xmax, 110);
        int32_t adjustment = 0;
        EXPECT_TRUE(font->kerning('A', 'V', &adjustment)) << "narrow codes 0x41, 0x56: key 0x410056";
        EXPECT_EQ(adjustment, -30);
        EXPECT_FALSE(font->kerning('V', 'A', &adjustment));
        EXPECT_EQ(movie->findFontCharacter("Plain", 0, false), nullptr) << "the style is part of the key";
    });
}

TEST_F(FontTagTest, NoKerningPairsMakeNoKerningTable) {
    withMovie(10, [](CorePlayer&, ScriptPlayer* movie) {
        readTag(movie, tagOf(fontOf("Bare", {'a'}), FontTag::DefineFont3));
        FontCharacter* font = movie->findFontCharacter("Bare", 0, false);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->emSize(), 20480);
        EXPECT_NE(font->glyphBounds(), nullptr);
        EXPECT_FALSE(font->hasKerning());
    });
}

TEST_F(FontTagTest, TheFirstFontOfANameWinsAndStylesFallBackFromSwf9) {
    for (int version : {8, 9}) {
        withMovie(version, [&](CorePlayer&, ScriptPlayer* movie) {
            readTag(movie, tagOf(fontOf("Twice", {'a'}), FontTag::DefineFont3));
            FontCharacter* first = movie->findFontCharacter("Twice", 0, false);
            readTag(movie, tagOf(fontOf("Twice", {'a', 'b'}), FontTag::DefineFont3));
            EXPECT_EQ(movie->findFontCharacter("Twice", 0, false), first);
            EXPECT_EQ(first->glyphCount(), 1);
            FontCharacter* italic = movie->findFontCharacter("Twice", FontCharacter::kItalic, true);
            EXPECT_EQ(italic, version >= 9 ? first : nullptr) << "SWF " << version;
            EXPECT_EQ(movie->findFontCharacter("Twice", FontCharacter::kItalic, false), nullptr);
        });
    }
}

TEST_F(FontTagTest, ExportedCharactersAreFoundByTheirName) {
    withMovie(10, [](CorePlayer&, ScriptPlayer* movie) {
        readTag(movie, tagOf(fontOf("Shown", {'a'}), FontTag::DefineFont3));
        FontCharacter* font = movie->findFontCharacter("Shown", 0, false);
        movie->fonts().addExport("Linked", font);
        movie->fonts().addExport("Linked", nullptr);
        EXPECT_EQ(movie->findExportedCharacter("Linked"), font) << "the first export of a name wins";
        EXPECT_EQ(movie->findExportedCharacter("linked"), nullptr);
    });
}

TEST_F(FontTagTest, LanguageCodesByVersion) {
    const struct {
        int version;
        uint8_t flags;
        uint8_t language;
        uint8_t expected;
    } cases[] = {{5, kFontShiftJis, 3, 2}, {5, 0, 3, 1}, {6, 0, 0, 1}, {6, 0, 4, 4}};
    for (const auto& c : cases) {
        withMovie(c.version, [&](CorePlayer&, ScriptPlayer* movie) {
            FontDefinition definition = fontOf("Lang", {'a'}, c.flags);
            definition.language = c.language;
            readTag(movie, tagOf(definition, FontTag::DefineFont2));
            FontCharacter* font =
                movie->findFontCharacter("Lang", c.flags & FontCharacter::kStyleBits, false);
            ASSERT_NE(font, nullptr);
            EXPECT_EQ(font->languageCode(), c.expected) << "SWF " << c.version;
        });
    }
}

TEST_F(FontTagTest, TablesThatDoNotFitTheFontAreAContentError) {
    const std::vector<uint8_t> whole = tagOf(fontOf("Cut", {'a', 'b'}), FontTag::DefineFont3);
    // Cut off: the kerning count, then the advances, then the glyph offsets.
    for (size_t cut : {size_t(2), size_t(14), whole.size() - 60}) {
        withMovie(10, [&](CorePlayer& player, ScriptPlayer* movie) {
            std::vector<uint8_t> bytes(whole.begin(), whole.end() - long(cut));
            bytes[0] = uint8_t((bytes[0] & 0xC0) | (bytes.size() - 2));
            readTag(movie, bytes);
            EXPECT_TRUE(player.isQuitRequested()) << "cut by " << cut;
            FontCharacter* font = movie->findFontCharacter("Cut", 0, false);
            EXPECT_TRUE(font == nullptr || !font->hasLayout()) << "cut by " << cut;
        });
    }
}

TEST_F(FontTagTest, CodeTableOffsetsOutsideTheFontAreAContentError) {
    withMovie(10, [](CorePlayer& player, ScriptPlayer* movie) {
        std::vector<uint8_t> bytes = tagOf(fontOf("Far", {'a'}), FontTag::DefineFont3);
        // The code table's offset: the second entry of the offset table, after
        // the 2-byte header, the id, flags, language, name and glyph count.
        const size_t entry = 2 + 2 + 2 + 1 + 3 + 2 + 2;
        bytes[entry] = 0xFF;
        bytes[entry + 1] = 0x7F;
        readTag(movie, bytes);
        EXPECT_TRUE(player.isQuitRequested());
    });
}

TEST_F(FontTagTest, FontInformationNamesADefineFont) {
    const struct {
        FontInfoTag tag;
        uint8_t flags;
        uint8_t language;
        uint8_t style;
        uint8_t expectedLanguage;
    } cases[] = {
        {FontInfoTag::DefineFontInfo, 0, 9, 0, 1},
        {FontInfoTag::DefineFontInfo, kFontInfoBold | kFontInfoSmallText, 9,
         FontCharacter::kBold | FontCharacter::kShiftJis, 1},
        {FontInfoTag::DefineFontInfo2, kFontInfoItalic | kFontInfoShiftJis, 2, FontCharacter::kItalic, 2},
    };
    for (const auto& c : cases) {
        withMovie(6, [&](CorePlayer& player, ScriptPlayer* movie) {
            FontDefinition glyphs = fontOf("", {'a', 'b'});
            glyphs.id = 7;
            readTag(movie, tagOf(glyphs, FontTag::DefineFont));
            FontCharacter* font = movie->fonts().findById(7);
            ASSERT_NE(font, nullptr);
            EXPECT_FALSE(font->hasName());
            EXPECT_EQ(font->glyphCount(), 0) << "DefineFont carries no glyph count";
            readTag(movie, infoTagOf({7, "Old", c.flags, c.language, {'a', 0x3042}}, c.tag));
            // A second information names the font again but keeps the first codes.
            readTag(movie, infoTagOf({7, "Again", 0, 1, {'x'}}, FontInfoTag::DefineFontInfo));
            EXPECT_FALSE(player.isQuitRequested());
            EXPECT_EQ(movie->findFontCharacter("Old", c.style, false), font) << int(c.flags);
            EXPECT_EQ(movie->findFontCharacter("Again", 0, false), font);
            EXPECT_EQ(font->infoTagCode(), uint16_t(c.tag));
            EXPECT_EQ(font->languageCode(), c.expectedLanguage);
            uint16_t code = 0;
            EXPECT_TRUE(font->infoCode(1, &code));
            EXPECT_EQ(code, 0x3042) << "a code past 255 makes the codes wide";
            EXPECT_FALSE(font->infoCode(2, &code)) << "past the code table";
            EXPECT_GT(font->glyphOutlineStart(1), font->glyphOutlineStart(0));
        });
    }
}

TEST_F(FontTagTest, GlyphEntriesAreReadOnlyInsideTheFont) {
    withMovie(10, [](CorePlayer& player, ScriptPlayer* movie) {
        readTag(movie, tagOf(fontOf("", {'a'}), FontTag::DefineFont));
        FontCharacter* font = movie->fonts().findById(1);
        ASSERT_NE(font, nullptr);
        EXPECT_FALSE(player.isQuitRequested());
        EXPECT_EQ(font->glyphOutlineStart(0), 2);
        // The outline's own bytes read as entries point past the data, and
        // entries past the data are not read at all.
        for (uint32_t glyph : {3u, 1000u, 0x7FFFFFFFu})
            EXPECT_EQ(font->glyphOutlineStart(glyph), -1) << glyph;
        uint16_t code;
        EXPECT_FALSE(font->infoCode(0, &code)) << "no information";
    });
}

TEST_F(FontTagTest, DamagedFontsAndInformationAreAContentError) {
    const std::vector<uint8_t> info = infoTagOf({1, "Named", 0, 1, {'a'}}, FontInfoTag::DefineFontInfo);
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        bool defineFirst;
    } cases[] = {
        {"a DefineFont of its id alone", {0x82, 0x02, 1, 0}, false},
        {"a name longer than the tag", {0x43, 0x03, 1, 0, 9}, true},
        {"a name without its flags", std::vector<uint8_t>(info.begin(), info.begin() + 10), true},
    };
    for (const auto& c : cases) {
        withMovie(10, [&](CorePlayer& player, ScriptPlayer* movie) {
            if (c.defineFirst)
                readTag(movie, tagOf(fontOf("", {'a'}), FontTag::DefineFont));
            std::vector<uint8_t> bytes = c.bytes;
            if (bytes.size() == 10)
                bytes[0] = uint8_t((bytes[0] & 0xC0) | 8);
            readTag(movie, bytes);
            EXPECT_TRUE(player.isQuitRequested()) << c.what;
            EXPECT_EQ(movie->findFontCharacter("Named", 0, false), nullptr) << c.what;
        });
    }
    withMovie(10, [&](CorePlayer& player, ScriptPlayer* movie) {
        readTag(movie, info);
        EXPECT_FALSE(player.isQuitRequested()) << "information for no font is skipped";
    });
}

TEST_F(FontTagTest, AlignZonesOfAGlyphlessFontSetOnlyTheHint) {
    const struct {
        const char* what;
        FontTag tag;
        uint8_t hint;
        uint8_t expected;
    } cases[] = {
        {"a DefineFont (no glyph count)", FontTag::DefineFont, 0xC5, 3},
        {"a DefineFont3 without glyphs", FontTag::DefineFont3, 0x80, 2},
        {"a hint of 0", FontTag::DefineFont3, 0x3F, 0},
    };
    for (const auto& c : cases) {
        withMovie(10, [&](CorePlayer& player, ScriptPlayer* movie) {
            readTag(movie, tagOf(c.tag == FontTag::DefineFont ? fontOf("", {'a'}) : fontOf("", {}), c.tag));
            FontCharacter* font = movie->fonts().findById(1);
            ASSERT_NE(font, nullptr) << c.what;
            ASSERT_FALSE(player.isQuitRequested()) << c.what;
            EXPECT_EQ(font->csmHint(), 1) << "the font tags set 1";
            readTag(movie, alignZonesTagOf(1, c.hint, {2, 1, 2, 3, 4, 5, 6, 7, 8, 3}));
            EXPECT_EQ(font->csmHint(), c.expected) << c.what;
            EXPECT_FALSE(font->hasAlignZones()) << c.what;
            EXPECT_FALSE(player.isQuitRequested()) << c.what;
        });
    }
}

TEST_F(FontTagTest, AlignZonesFollowTheCodeTable) {
    // Narrow codes (DefineFont2) and wide ones.
    const struct {
        FontTag tag;
        uint16_t second, third;
    } fonts[] = {{FontTag::DefineFont2, 'b', 'c'}, {FontTag::DefineFont3, 'c', 0x101}};
    for (const auto& f : fonts) {
        withMovie(10, [&](CorePlayer& player, ScriptPlayer* movie) {
            readTag(movie, tagOf(fontOf("Zoned", {'a', f.second, f.third}), f.tag));
            FontCharacter* font = movie->fonts().findById(1);
            ASSERT_NE(font, nullptr);
            // Two zones; none; three, the third skipped.
            readTag(movie, alignZonesTagOf(1, 0x40, {2, 1, 0, 0, 0, 2, 0, 0, 0, 3,  //
                                                     0, 1,                          //
                                                     3, 4, 0, 0, 0, 5, 0, 0, 0, 9, 9, 9, 9, 2}));
            EXPECT_FALSE(player.isQuitRequested()) << f.second;
            EXPECT_EQ(font->csmHint(), 1);
            const struct {
                uint16_t code;
                uint32_t first, second;
                uint8_t mask;
            } zones[] = {{'a', 1, 2, 3}, {f.second, 0, 0, 1}, {f.third, 4, 5, 2}};
            for (const auto& z : zones) {
                const FontCharacter::AlignZone* zone = font->alignZone(z.code);
                ASSERT_NE(zone, nullptr) << z.code;
                EXPECT_EQ(zone->first, z.first) << z.code;
                EXPECT_EQ(zone->second, z.second) << z.code;
                EXPECT_EQ(zone->mask, z.mask) << z.code;
            }
            // A second tag changes the hint and keeps the first zones.
            readTag(movie, alignZonesTagOf(1, 0xC0, {0, 7, 0, 7, 0, 7}));
            EXPECT_EQ(font->csmHint(), 3);
            EXPECT_EQ(font->alignZone('a')->mask, 3);
        });
    }
}

TEST_F(FontTagTest, AlignZonesCutShortLeaveTheFontWithoutGlyphs) {
    const std::vector<uint8_t> whole = {2, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 1};
    // Cut in the second mask, in the first zone datum, and a skip past the end.
    const std::vector<std::vector<uint8_t>> records = {
        {whole.begin(), whole.end() - 1}, {2, 1, 0}, {5, 1, 0, 0, 0, 2, 0, 0, 0, 3}};
    for (const auto& cut : records) {
        withMovie(10, [&](CorePlayer& player, ScriptPlayer* movie) {
            readTag(movie, tagOf(fontOf("Short", {'a', 'b'}), FontTag::DefineFont3));
            FontCharacter* font = movie->fonts().findById(1);
            ASSERT_NE(font, nullptr);
            // A font tag after it keeps the buffer going past the zones tag.
            std::vector<uint8_t> bytes = alignZonesTagOf(1, 0x80, cut);
            const std::vector<uint8_t> next = tagOf(fontOf("Next", {'x'}), FontTag::DefineFont3);
            bytes.insert(bytes.end(), next.begin(), next.end());
            bytes[2] = uint8_t(3 + cut.size());
            readTag(movie, bytes);
            EXPECT_TRUE(player.isQuitRequested()) << cut.size();
            EXPECT_EQ(font->csmHint(), 2);
            EXPECT_FALSE(font->hasAlignZones());
            EXPECT_EQ(font->glyphCount(), 0);
            EXPECT_EQ(font->dataLength(), 0);
            EXPECT_FALSE(font->hasLayout());
            EXPECT_EQ(font->glyphIndex('a'), FontCharacter::kNoGlyph);
            EXPECT_EQ(font->glyphBounds(), nullptr);
        });
    }
}

// A font in no list of its movie, whose handle alone leaves this frame.
__attribute__((noinline)) uint64_t unheldFontHandle(ScriptPlayer* movie) {
    return FontCharacter::create(movie, 7, FontCharacter::kDefineFont2)->glyphHandle();
}

// Records outside the collected heap (queued glyph runs) hold a font by its
// handle: it finds the font while the font lives and nothing once the
// collector has freed it, where a pointer would dangle.
TEST_F(FontTagTest, AGlyphHandleFindsItsFontOnlyWhileTheFontLives) {
    withMovie(10, [&](CorePlayer& player, ScriptPlayer* movie) {
        readTag(movie, tagOf(fontOf("Held", {'A'}), FontTag::DefineFont2));
        FontCharacter* held = movie->findFontCharacter("Held", 0, false);
        ASSERT_NE(held, nullptr);
        const uint64_t heldHandle = held->glyphHandle();
        EXPECT_EQ(held->glyphHandle(), heldHandle) << "one handle a font";
        const uint64_t freedHandle = unheldFontHandle(movie);
        EXPECT_NE(freedHandle, heldHandle);
        // Without the stack, which may still hold the unheld font's address.
        player.gc()->collect(false);
        EXPECT_EQ(FontCharacter::fromGlyphHandle(heldHandle), held);
        EXPECT_EQ(FontCharacter::fromGlyphHandle(freedHandle), nullptr);
        EXPECT_EQ(FontCharacter::fromGlyphHandle(0), nullptr);
    });
}

}  // namespace
