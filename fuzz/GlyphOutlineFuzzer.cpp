// libFuzzer target: font tag bytes from outside through the advanced glyph
// path. A DefineFont4 body (the font program read by the font engine) or a
// DefineFont3 body goes through the font handler; then a few characters'
// outlines are read through the engine's command words and iterated, and
// fetched, normalized, hinted, placed with a text matrix from the input and
// rasterized in gray and sub-pixel coverage. The first byte chooses the tag
// (bit 0: DefineFont4), the grid fit (bits 1..2) and the layout (bit 3);
// the next eight bytes are the matrix's scales, skews and rotation; the
// rest is the tag body.
//
// Each input's own player and collector (PlayerFuzzEnvironment.h) and
// libFuzzer's bookkeeping of the edges they pass cost about a millisecond of
// it; outlining, hinting and rasterizing the glyphs in two coverages adds as
// much again.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "PlayerFuzzEnvironment.h"
#include "content/FontCharacter.h"
#include "content/ScriptPlayer.h"
#include "content/parsing/SwfStreamParser.h"
#include "display/geometry/Matrix.h"
#include "memory/SystemMalloc.h"
#include "player/CorePlayer.h"
#include "render/software/GlyphImage.h"
#include "text/field/glyph/GlyphOutline.h"
#include "text/field/glyph/GlyphPlacement.h"
#include "text/field/glyph/GlyphRasterizer.h"
#include "text/field/glyph/GlyphRenderSettings.h"
#include "text/field/glyph/OutlineHinting.h"

namespace {

constexpr size_t kSetupBytes = 9;

float matrixValue(const uint8_t* bytes) {
    return float(int16_t(uint16_t(bytes[0] | bytes[1] << 8))) / 256.0f;
}

void drawGlyph(const NormalizedOutline& outline, const uint8_t* setup) {
    GlyphRenderSettings settings;
    const float scaleX = matrixValue(setup + 1), scaleY = matrixValue(setup + 3);
    const float rotation = matrixValue(setup + 7) / 16.0f;
    initCsmSettings(settings, matrixValue(setup + 5), 7.25f, 12, scaleX, scaleY, rotation, setup[0] & 8 ? 1 : 0,
                    (setup[0] >> 1) & 3, 0.5f, -0.5f, 10, 10, 0x4E00);
    GlyphTransform transform;
    GlyphBox box;
    GlyphShift shift;
    GlyphPlacementRecord record;
    if (!placeGlyph(outline, settings, true, &transform, &box, &shift, &record))
        return;
    if (box.width == 0 || box.height == 0 || box.width > 96 || box.height > 96)
        return;
    GlyphImage* image = GlyphImage::create(settings.subpixelLayout ? GlyphImage::kSubpixel : GlyphImage::kCoverage,
                                           box.width, box.height, 0);
    if (image == nullptr)
        return;
    rasterizeGlyph(outline, transform, *image);
    GlyphImage::release(image);
    // The hinter alone, in device pixels.
    std::vector<OutlineCommand> commands(outline.commands(), outline.commands() + outline.commandCount);
    for (OutlineCommand& command : commands) {
        command.x *= 24;
        command.y *= 24;
        command.controlX *= 24;
        command.controlY *= 24;
    }
    hintFilledOutline(commands.data(), int32_t(commands.size()), 24);
    float width = 1.5f;
    hintStrokedOutline(commands.data(), int32_t(commands.size()), &width, 0, 0, 24, 24);
}

void fuzzGlyphOutlines(CorePlayer& player, const uint8_t* data, int32_t inputSize) {
    const size_t size = size_t(inputSize);
    if (size < kSetupBytes)
        return;
    const uint8_t* setup = data;
    const bool fontEngine = setup[0] & 1;
    ScriptPlayer* movie = ScriptPlayer::create(&player);
    movie->setSwfVersion(10);
    const size_t bodySize = size - kSetupBytes;
    auto* tag = static_cast<uint8_t*>(TXgc::systemMalloc(bodySize + 6));
    const uint16_t code = fontEngine ? FontCharacter::kDefineFont4 : FontCharacter::kDefineFont3;
    const uint16_t header = uint16_t(code << 6 | 0x3F);
    tag[0] = uint8_t(header);
    tag[1] = uint8_t(header >> 8);
    for (int i = 0; i < 4; i++)
        tag[2 + i] = uint8_t(bodySize >> (8 * i));
    std::memcpy(tag + 6, data + kSetupBytes, bodySize);
    SwfStreamParser parser;
    parser.attach(tag, 0, int32_t(bodySize + 6));
    parser.buffer()->owned = 1;
    if (parser.readTagHeader(int32_t(bodySize + 6)) < 0)
        return;
    if (fontEngine)
        movie->defineFont4(parser);
    else
        movie->defineFont2(parser);
    FontCharacter* font = movie->fonts().first();
    if (font == nullptr)
        return;
    for (uint16_t character : {uint16_t('A'), uint16_t('g'), uint16_t(0x4E00), uint16_t(0)}) {
        if (fontEngine) {
            const uint16_t glyph = font->glyphForChar(character);
            if (glyph != FontCharacter::kNoGlyph) {
                MATRIX matrix;
                matrix.setFloatScale(matrixValue(setup + 1) * 64, matrixValue(setup + 3) * 64);
                matrix.b.real = matrixValue(setup + 5);
                matrix.c.real = matrixValue(setup + 7);
                font->prepareOutline(glyph, matrix);
                FontCharacter::OutlineSegment segment;
                for (int steps = 0; steps < 100000 && font->nextOutlineSegment(nullptr, &segment) != FontCharacter::kOutlineEnd; steps++) {
                }
                MATRIX pixels;
                pixels.setFixedScale(12 << 16, 12 << 16);
                font->renderGlyph(glyph, pixels, setup[0] & 8, setup[0] & 2);
            }
        }
        GlyphOutlineBuilder builder(font, character);
        const int built = fontEngine ? fetchFontEngineOutline(builder, fontEngineOutlineSize(48, 1, 0, 1, 1))
                                     : fetchSwfGlyphOutline(builder);
        if (built == 0 || builder.outline == nullptr)
            continue;
        NormalizedOutline* outline = normalizeOutline(*builder.outline);
        if (outline == nullptr)
            continue;
        drawGlyph(*outline, setup);
        std::free(outline);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    playerfuzz::initPlayerEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < kSetupBytes || size > (1u << 20))
        return 0;
    playerfuzz::runOnPlayer(data, size, fuzzGlyphOutlines);
    return 0;
}
