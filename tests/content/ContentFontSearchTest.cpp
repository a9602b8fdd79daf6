// A font looked up by name through the contents a content imports from:
// from SWF 9 a name the content's own tables lack is looked for in each
// content it imports from, depth first and through their imports too, each
// content once however the imports loop; earlier contents search only their
// own tables.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "content/FontCharacter.h"
#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "content/parsing/SwfStreamParser.h"
#include "memory/SystemMalloc.h"
#include "player/CorePlayer.h"
#include "tests/player/PlayerTestSupport.h"
#include "tools/swfgen/SwfBuffer.h"
#include "tools/swfgen/SwfFontWriter.h"

namespace {

class ContentFontSearchTest : public player_testing::PlayerTest {};

ScriptPlayer* legacyContent(CorePlayer& player, int version) {
    ScriptPlayer* content = ScriptPlayer::create(&player);
    content->setSwfVersion(version);
    return content;
}

// A DefineFont2 font of one glyph under the name and style flags, read by
// the content's font handler and exported under `exportName`.
FontCharacter* defineExportedFont(ScriptPlayer* content, uint16_t id, const char* name, uint8_t flags,
                                  const char* exportName) {
    SwfGen::FontDefinition font;
    font.id = id;
    font.name = name;
    font.flags = flags;
    font.glyphs.push_back({u'A', 100, {0, 100, -700, 0}, {}});
    SwfGen::SwfBuffer tag;
    SwfGen::writeDefineFont(tag, font, SwfGen::FontTag::DefineFont2);
    const std::vector<uint8_t> bytes = tag.bytes();
    auto* data = static_cast<uint8_t*>(TXgc::systemMalloc(bytes.size()));
    std::memcpy(data, bytes.data(), bytes.size());
    SwfStreamParser parser;
    parser.attach(data, 0, int32_t(bytes.size()));
    parser.buffer()->owned = 1;
    parser.readTagHeader(int32_t(bytes.size()));
    content->defineFont2(parser);
    FontCharacter* defined = content->fonts().findById(id);
    if (defined != nullptr)
        content->fonts().addExport(exportName, defined);
    return defined;
}

// Imports the name into the importer under `id` (an ImportAssets2 body), so
// that the importer imports from the exporter from then on.
void importName(ScriptPlayer* importer, ScriptPlayer* exporter, uint16_t id, const char* name) {
    SwfGen::SwfBuffer body;
    body.string("lib.swf");
    body.ui16(1);
    body.ui16(1);
    body.ui16(id);
    body.string(name);
    const std::vector<uint8_t> bytes = body.bytes();
    importer->setPendingImport(bytes.data(), bytes.size(), 1);
    importer->resolveImports(exporter, true);
}

TEST_F(ContentFontSearchTest, AFontIsFoundInTheContentsImportedFromFromSwf9) {
    const struct {
        int importerVersion;
        uint8_t style;
        bool fallback;
        bool found;
    } cases[] = {
        {9, 0, false, true},                     // the exporter's font of the name
        {9, FontCharacter::kBold, true, true},   // its nearest style, in the exporter
        {9, FontCharacter::kBold, false, false}, // no other style without fallback
        {8, 0, false, false},                    // before SWF 9 only the content's own tables
        {8, 0, true, false},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(withPlayer([&](CorePlayer& player, TXgc::GC&) {
            ScriptPlayer* exporter = legacyContent(player, 9);
            FontCharacter* shared = defineExportedFont(exporter, 4, "Shared", 0, "sharedFont");
            ASSERT_NE(shared, nullptr);
            ScriptPlayer* importer = legacyContent(player, c.importerVersion);
            importName(importer, exporter, 1, "sharedFont");
            ASSERT_TRUE(importer->importsFrom(exporter));
            EXPECT_EQ(importer->findFontCharacter("Shared", c.style, c.fallback), c.found ? shared : nullptr)
                << c.importerVersion << " " << int(c.style) << " " << c.fallback;
        }));
    }
}

TEST_F(ContentFontSearchTest, TheContentsOwnFontWinsAndImportsAreSearchedDepthFirstEachOnce) {
    ASSERT_TRUE(withPlayer([&](CorePlayer& player, TXgc::GC&) {
        // top imports from middle, middle from deep; deep and top also
        // import from each other, closing a loop.
        ScriptPlayer* deep = legacyContent(player, 9);
        ScriptPlayer* middle = legacyContent(player, 9);
        ScriptPlayer* top = legacyContent(player, 9);
        FontCharacter* deepFont = defineExportedFont(deep, 4, "Deep", 0, "deepFont");
        FontCharacter* deepCommon = defineExportedFont(deep, 5, "Common", 0, "deepCommon");
        FontCharacter* middleCommon = defineExportedFont(middle, 4, "Common", 0, "middleCommon");
        FontCharacter* topOwn = defineExportedFont(top, 4, "Own", 0, "topOwn");
        FontCharacter* deepOwn = defineExportedFont(deep, 6, "Own", 0, "deepOwn");
        importName(middle, deep, 1, "deepFont");
        importName(top, middle, 1, "deepFont");
        importName(deep, top, 1, "topOwn");
        ASSERT_TRUE(top->importsFrom(middle));
        ASSERT_TRUE(middle->importsFrom(deep));
        ASSERT_TRUE(deep->importsFrom(top));
        ASSERT_FALSE(top->importsFrom(deep));

        EXPECT_EQ(top->findFontCharacter("Own", 0, false), topOwn) << "the content's own font first";
        EXPECT_EQ(deep->findFontCharacter("Own", 0, false), deepOwn);
        EXPECT_EQ(top->findFontCharacter("Deep", 0, false), deepFont) << "through the imports of an import";
        EXPECT_EQ(top->findFontCharacter("Common", 0, false), middleCommon) << "the nearer content first";
        EXPECT_EQ(middle->findFontCharacter("Common", 0, false), middleCommon);
        EXPECT_EQ(deep->findFontCharacter("Common", 0, false), deepCommon);
        EXPECT_EQ(top->findFontCharacter("Nowhere", 0, true), nullptr) << "the loop ends the search";
        EXPECT_EQ(deep->findFontCharacter("Nowhere", 0, true), nullptr);
        EXPECT_FALSE(player.contentError());
    }));
}

}  // namespace
