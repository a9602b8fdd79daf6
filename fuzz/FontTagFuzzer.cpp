// libFuzzer target: a DefineFont2 or DefineFont3 tag body from outside
// through the font handler, then through a field that draws with the font:
// text inserted, wrapped and measured, the runs measured with kerning, then
// drawn on a stage node into a canvas (glyph outlines, bullets, underlines,
// masks, border and background). The
// first byte chooses the tag (bit 0: DefineFont3) and the SWF version
// (bits 1..3: 5..12); the rest is the body after the tag header. With bit 5
// the last byte n takes the n bytes before it off the body: the body of a
// DefineFontAlignZones tag for the font, read before the font is used.
// Every font the tag made is also asked for glyphs as Font.hasGlyphs asks
// (the code table after the glyph offsets, read from the outside bytes).
//
// Each input's own player and collector (PlayerFuzzEnvironment.h) and
// libFuzzer's bookkeeping of the edges they pass cost about a millisecond of
// it; measuring and wrapping runs in a field that draws with the font costs
// some two more.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "PlayerFuzzEnvironment.h"
#include "content/FontCharacter.h"
#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "content/parsing/SwfStreamParser.h"
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "memory/SystemMalloc.h"
#include "player/CorePlayer.h"
#include "render/software/RenderHost.h"
#include "render/software/RenderSurface.h"
#include "render/software/TransformRecord.h"
#include "tests/render/software/support/PixelCanvas.h"
#include "text/field/RichEdit.h"
#include "text/field/script/FontGlyphs.h"

namespace {

constexpr uint16_t kAlignZonesTagCode = 73;

// Every code the font maps, and some it does not.
RichEdit* measureWithFont(CorePlayer& player, ScriptPlayer* movie, FontCharacter* font) {
    for (uint32_t code = 0; code < 0x10000; code += code < 512 ? 1 : 251) {
        const uint16_t glyph = font->glyphIndex(uint16_t(code));
        if (glyph != FontCharacter::kNoGlyph && glyph < font->glyphCount())
            font->advance(glyph);
    }
    SObject* node = SObject::create(player.gc());
    node->setThread(movie);
    ECharFormat format;
    format.set(font->name(), -240, ECharFormat::kKerning | (font->fontFlags() & FontCharacter::kStyleBits),
               0xFF000000, movie->getSwfVersion());
    RichEdit* field = RichEdit::create(&player, node, format);
    field->setFlags(RichEdit::kUseOutlines | RichEdit::kWordWrap | RichEdit::kMultiline);
    field->setBounds(SRECT{0, 600, 0, 2000});
    uint16_t text[96];
    for (int i = 0; i < 96; i++)
        text[i] = uint16_t(i % 13 == 0 ? ' ' : i % 31 == 0 ? '\r' : 32 + i);
    field->insertChars(text, 96, false, false);
    field->typeChar('A');
    field->textHeight();
    field->maxScrollH();
    for (int32_t line = 0; line < field->lineCount(); line++)
        field->charX(line, 1, false, nullptr);
    return field;
}

// The field on a stage node, drawn into a canvas with the text as given,
// underlined and bulleted, then masked as a password.
void drawWithFont(CorePlayer& player, ScriptPlayer* movie, RichEdit* field, uint8_t setup) {
    constexpr uint16_t kFieldId = 0xFFF0;
    SCharacter* character = movie->createCharacter(kFieldId);
    character->setKind(SCharacter::kEditText);
    character->setData(0, 0, 0);
    character->bounds = {0, 600, 0, 2000};
    DisplayList& list = *player.displayList();
    SObject* node = list.placeObject(list.root(), character, 1, nullptr);
    if (node == nullptr)
        return;
    node->setThread(movie);
    node->setEditText(field);
    PixelCanvas canvas(32, 100, kCanvasFormat8888);
    SurfaceRef<RenderSurface> surface(new RenderSurface(list.renderHost(), nullptr, nullptr));
    list.renderHost().setContentVersion(movie->getSwfVersion());
    node->setRenderSurface(surface.get());
    if (!canvas.lock(nullptr, 0))
        return;
    const int aa = setup & 0x10 ? 16 : 4;
    Rasterizer& rasterizer = surface->rasterizer;
    rasterizer.setup(&canvas, nullptr, aa);
    TransformRecord state(MatrixForm::Float);
    state.matrix.setFloatScale(float(aa) / 20, float(aa) / 20);
    field->setFlags(field->flags() | RichEdit::kBorder | RichEdit::kBackground);
    field->currentFormat().flags |= ECharFormat::kUnderline;
    field->currentParaFormat().bullet = true;
    for (int pass = 0; pass < 2; pass++) {
        rasterizer.resetEdges();
        rasterizer.beginPaint(0xFFFFFF, Rasterizer::kBackgroundSolid, nullptr, 0);
        node->renderEditText(rasterizer, state);
        rasterizer.finish();
        field->setFlags(field->flags() | RichEdit::kPassword);
    }
    canvas.unlock(0);
    field->releaseRenderCaches();
    node->freeRenderCache();
    node->setRenderSurface(nullptr);
}

// A tag with a long header: the code, then the id and the body.
bool readFontTag(ScriptPlayer* movie, uint16_t code, const uint8_t* id, const uint8_t* body,
                 size_t bodySize) {
    const size_t tagBody = bodySize + (id != nullptr ? 2 : 0);
    auto* tag = static_cast<uint8_t*>(TXgc::systemMalloc(tagBody + 6));
    const uint16_t header = uint16_t(code << 6 | 0x3F);
    tag[0] = uint8_t(header);
    tag[1] = uint8_t(header >> 8);
    for (int i = 0; i < 4; i++)
        tag[2 + i] = uint8_t(tagBody >> (8 * i));
    if (id != nullptr)
        std::memcpy(tag + 6, id, 2);
    std::memcpy(tag + 6 + tagBody - bodySize, body, bodySize);
    SwfStreamParser parser;
    parser.attach(tag, 0, int32_t(tagBody + 6));
    parser.buffer()->owned = 1;
    if (parser.readTagHeader(int32_t(tagBody + 6)) < 0)
        return false;
    if (code == kAlignZonesTagCode)
        movie->defineFontAlignZones(parser);
    else
        movie->defineFont2(parser);
    return true;
}

void fuzzFontTag(CorePlayer& player, const uint8_t* data, int32_t inputSize) {
    size_t size = size_t(inputSize);
    const uint8_t setup = data[0];
    ScriptPlayer* movie = ScriptPlayer::create(&player);
    movie->setSwfVersion(5 + ((setup >> 1) & 7));
    size_t zonesSize = 0;
    if (setup & 0x20) {
        zonesSize = std::min<size_t>(data[size - 1], size - 2);
        size -= 1 + zonesSize;
    }
    const uint16_t code = setup & 1 ? FontCharacter::kDefineFont3 : FontCharacter::kDefineFont2;
    if (!readFontTag(movie, code, nullptr, data + 1, size - 1))
        return;
    if ((setup & 0x20) && size >= 3 &&
        !readFontTag(movie, kAlignZonesTagCode, data + 1, data + size, zonesSize))
        return;
    // The font is found through the movie's tables under its own name: the
    // setup byte, the id, flags and language come before its length byte.
    const size_t nameAt = 1 + 2 + 2;
    if (size <= nameAt)
        return;
    char name[256];
    const size_t length = std::min<size_t>(data[nameAt], size - nameAt - 1);
    std::memcpy(name, data + nameAt + 1, length);
    name[length] = 0;
    for (FontCharacter* font = movie->fonts().first(); font != nullptr; font = font->nextFont()) {
        for (uint32_t unit = 0; unit < 0x10000; unit += unit < 512 ? 1 : 509)
            PlayerScript::fontHasGlyph(*font, uint16_t(unit));
    }
    for (uint8_t style = 0; style < 4; style++) {
        if (FontCharacter* font =
                movie->findFontCharacter(name, style | (data[3] & FontCharacter::kShiftJis), false)) {
            RichEdit* field = measureWithFont(player, movie, font);
            if (style == 0)
                drawWithFont(player, movie, field, setup);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    playerfuzz::initPlayerEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > (1u << 16))
        return 0;
    playerfuzz::runOnPlayer(data, size, fuzzFontTag);
    return 0;
}
