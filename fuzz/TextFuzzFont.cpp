#include "TextFuzzFont.h"

#include <cstring>

#include "content/ScriptPlayer.h"
#include "content/parsing/SwfStreamParser.h"
#include "memory/SystemMalloc.h"
#include "tools/swfgen/SwfBuffer.h"
#include "tools/swfgen/SwfFontWriter.h"

namespace playerfuzz {
namespace {

// Written once: every input defines the font in a new player.
const SwfGen::SwfBuffer& boxFontTag() {
    static const SwfGen::SwfBuffer tag = [] {
        SwfGen::FontDefinition font;
        font.name = kFuzzFontFace;
        font.ascent = 16384;
        font.descent = 4096;
        for (uint16_t code = 32; code <= 127; code++)
            font.glyphs.push_back({code == 127 ? uint16_t(0xA0) : code, 5120, {0, 5120, -16384, 4096}, {}});
        font.kerning = {{'A', 'V', -512}, {'T', 'o', -1024}};
        SwfGen::SwfBuffer bytes;
        SwfGen::writeDefineFont(bytes, font, SwfGen::FontTag::DefineFont3);
        return bytes;
    }();
    return tag;
}

}  // namespace

void defineTextFuzzFont(ScriptPlayer* movie) {
    const SwfGen::SwfBuffer& tag = boxFontTag();
    auto* data = static_cast<uint8_t*>(TXgc::systemMalloc(tag.size()));
    std::memcpy(data, tag.bytes().data(), tag.size());
    SwfStreamParser parser;
    parser.attach(data, 0, int32_t(tag.size()));
    parser.buffer()->owned = 1;
    parser.readTagHeader(int32_t(tag.size()));
    movie->defineFont2(parser);
}

}  // namespace playerfuzz
