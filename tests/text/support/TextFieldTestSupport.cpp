#include "tests/text/support/TextFieldTestSupport.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "content/FontCharacter.h"
#include "content/parsing/SwfStreamParser.h"
#include "display/SObject.h"
#include "memory/SystemMalloc.h"
#include "player/util/Utf8Conversion.h"
#include "tools/swfgen/SwfBuffer.h"
#include "text/field/ELine.h"
#include "text/field/RichEdit.h"

namespace text_testing {

SwfGen::FontDefinition boxFont(const std::u16string& codes, int32_t advance, const char* name) {
    SwfGen::FontDefinition font;
    font.name = name;
    font.ascent = kBoxAscent;
    font.descent = kBoxDescent;
    for (char16_t code : codes)
        font.glyphs.push_back({uint16_t(code), advance, {0, advance, -kBoxAscent, kBoxDescent}, {}});
    return font;
}

std::vector<uint8_t> fontTag(const SwfGen::FontDefinition& font, SwfGen::FontTag tag) {
    SwfGen::SwfBuffer out;
    SwfGen::writeDefineFont(out, font, tag);
    return out.bytes();
}

std::vector<uint8_t> dejaVuSansTag() {
    std::ifstream in(TEST_FONT_DIR "/DejaVuSans.font", std::ios::binary);
    EXPECT_TRUE(in) << "the build writes " TEST_FONT_DIR "/DejaVuSans.font";
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<uint8_t> nimbusSansTag() {
    std::ifstream in(TEST_FONT_DIR "/NimbusSans.font4", std::ios::binary);
    EXPECT_TRUE(in) << "the build writes " TEST_FONT_DIR "/NimbusSans.font4";
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<uint8_t> dejaVuSansFont4Tag() {
    std::ifstream in(TEST_FONT_DIR "/DejaVuSans.font4", std::ios::binary);
    EXPECT_TRUE(in) << "the build writes " TEST_FONT_DIR "/DejaVuSans.font4";
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

FontCharacter* defineFont(ScriptPlayer* movie, const std::vector<uint8_t>& tag, const char* name,
                          uint8_t style) {
    // The movie's bytes belong to the buffer, as a loaded movie's do.
    auto* data = static_cast<uint8_t*>(TXgc::systemMalloc(tag.size()));
    std::memcpy(data, tag.data(), tag.size());
    SwfStreamParser parser;
    parser.attach(data, 0, int32_t(tag.size()));
    parser.buffer()->owned = 1;
    if (parser.readTagHeader(int32_t(tag.size())) < 0)
        return nullptr;
    const bool fontEngineFont = parser.tagCode() == FontCharacter::kDefineFont4;
    if (fontEngineFont)
        movie->defineFont4(parser);
    else
        movie->defineFont2(parser);
    return movie->findFontCharacter(name, style, false, fontEngineFont);
}

RichEdit* makeField(CorePlayer& player, ScriptPlayer* movie, const FieldOptions& options) {
    SObject* node = SObject::create(player.gc());
    node->setThread(movie);
    ECharFormat format;
    format.set(options.face, options.height, 0, 0xFF000000, movie->getSwfVersion());
    RichEdit* field = RichEdit::create(&player, node, format);
    field->setFlags(field->flags() | RichEdit::kHtml | options.flags);
    SRECT bounds = options.view;
    bounds.expand(RichEdit::kViewInset);
    field->setBounds(bounds);
    return field;
}

void insertText(RichEdit* field, const char16_t* text) {
    field->insertChars(reinterpret_cast<const uint16_t*>(text),
                       int32_t(std::char_traits<char16_t>::length(text)), false, false);
}

std::string storedText(const RichEdit& field) {
    std::string text;
    for (int32_t line = 0; line < field.lineCount(); line++) {
        const ELine& l = field.line(line);
        for (int32_t i = 0; i < l.length(); i++) {
            uint8_t bytes[4];
            const int count = encodeCodePointUTF8(l.at(i).code, 0, bytes, bytes + 4);
            text.append(reinterpret_cast<const char*>(bytes), size_t(count));
        }
    }
    return text;
}

std::string lineTexts(const RichEdit& field) {
    std::string text;
    for (int32_t line = 0; line < field.lineCount(); line++) {
        const ELine& l = field.line(line);
        for (int32_t i = 0; i < l.length(); i++)
            text += l.at(i).code == 13   ? std::string("\\r")
                    : l.at(i).code == 10 ? "\\n"
                                         : std::string(1, char(l.at(i).code));
        text += "|";
    }
    return text;
}

void TextFieldTest::defineBoxFont(ScriptPlayer* movie) {
    std::u16string codes;
    for (char16_t c = 32; c <= 126; c++)
        codes += c;
    codes += u'\u00A0';
    ASSERT_NE(defineFont(movie, fontTag(boxFont(codes)), kBoxFace), nullptr);
}

}  // namespace text_testing
