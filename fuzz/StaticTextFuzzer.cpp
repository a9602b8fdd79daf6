// libFuzzer target: a static text's records (DefineText or DefineText2)
// against a font (DefineFont, DefineFont2 or DefineFont3, with an optional
// DefineFontInfo) from outside: drawn into a 64 x 64 canvas on the outline
// path and through the platform's fonts, then read back with getText,
// getTextRunInfo and hitTestNearPos. Layout: a setup byte (bits 0..1 the
// font tag: DefineFont, DefineFont2, DefineFont3; bit 2 DefineText2; bits
// 3..5 the SWF version 5..12; bit 6 a selection), the font body's length
// (u16), the font information body's length (u16, 0 for none), the font
// body (its id first), the information body (its font id first), and the
// text records.
//
// Each input's own player and collector (PlayerFuzzEnvironment.h) and
// libFuzzer's bookkeeping of the edges they pass cost about a millisecond of
// it; drawing and querying the records with three fonts costs some three more.
#include <cstring>
#include <string>
#include <vector>

#include "PlayerFuzzEnvironment.h"
#include "content/FontCharacter.h"
#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "content/parsing/SwfStreamParser.h"
#include "display/DisplayList.h"
#include "display/NodeRenderCache.h"
#include "display/SObject.h"
#include "display/StaticText.h"
#include "legacy/ScriptObject.h"
#include "memory/SystemMalloc.h"
#include "player/CorePlayer.h"
#include "render/software/RenderHost.h"
#include "render/software/RenderSurface.h"
#include "render/software/TransformRecord.h"
#include "tests/render/software/support/PixelCanvas.h"

namespace {

constexpr int32_t kCanvasSide = 64;
constexpr int kTextAa = 4;
constexpr uint16_t kTextId = 0xFFF0;

// Reads a tag body through the content's handler, behind a long header.
void readTag(ScriptPlayer* movie, uint16_t code, const uint8_t* body, size_t bodySize) {
    auto* tag = static_cast<uint8_t*>(TXgc::systemMalloc(bodySize + 6));
    const uint16_t header = uint16_t(code << 6 | 0x3F);
    tag[0] = uint8_t(header);
    tag[1] = uint8_t(header >> 8);
    for (int i = 0; i < 4; i++)
        tag[2 + i] = uint8_t(bodySize >> (8 * i));
    std::memcpy(tag + 6, body, bodySize);
    SwfStreamParser parser;
    parser.attach(tag, 0, int32_t(bodySize + 6));
    parser.buffer()->owned = 1;
    if (parser.readTagHeader(int32_t(bodySize + 6)) < 0)
        return;
    switch (code) {
        case FontCharacter::kDefineFont:
            movie->defineFont(parser);
            break;
        case FontCharacter::kDefineFontInfo:
            movie->defineFontInfo(parser);
            break;
        default:
            movie->defineFont2(parser);
    }
}

void drawText(CorePlayer& player, SObject* node, bool deviceFonts) {
    DisplayList& list = *player.displayList();
    PixelCanvas canvas(kCanvasSide, kCanvasSide, kCanvasFormat8888);
    SurfaceRef<RenderSurface> surface(new RenderSurface(list.renderHost(), nullptr, nullptr));
    node->setRenderSurface(surface.get());
    if (!canvas.lock(nullptr, 0))
        return;
    Rasterizer& rasterizer = surface->rasterizer;
    rasterizer.setup(&canvas, nullptr, kTextAa);
    rasterizer.resetEdges();
    rasterizer.beginPaint(0xFFFFFF, Rasterizer::kBackgroundSolid, nullptr, 0);
    TransformRecord state(MatrixForm::Float);
    state.matrix.setFloatScale(float(kTextAa) / 20, float(kTextAa) / 20);
    node->freeRenderCache();
    if (!deviceFonts || !StaticText::drawWithDeviceFonts(*node, state, rasterizer))
        node->draw(state, nullptr, false, false);
    if (NodeRenderCache* cache = node->renderCache(); cache != nullptr && cache->edges.edges != nullptr)
        rasterizer.addShape(cache->edges.edges, cache->edges.colours, nullptr, nullptr);
    rasterizer.finish();
    canvas.unlock(0);
    node->freeRenderCache();
    node->setRenderSurface(nullptr);
}

void fuzzStaticText(CorePlayer& player, const uint8_t* data, int32_t inputSize) {
    const size_t size = size_t(inputSize);
    if (size < 5)
        return;
    const uint8_t setup = data[0];
    const size_t fontSize = size_t(data[1] | data[2] << 8);
    const size_t infoSize = size_t(data[3] | data[4] << 8);
    if (5 + fontSize + infoSize > size)
        return;
    ScriptPlayer* movie = ScriptPlayer::create(&player);
    movie->setSwfVersion(5 + ((setup >> 3) & 7));
    static constexpr uint16_t kFontTags[4] = {FontCharacter::kDefineFont, FontCharacter::kDefineFont2,
                                              FontCharacter::kDefineFont3, FontCharacter::kDefineFont2};
    readTag(movie, kFontTags[setup & 3], data + 5, fontSize);
    if (infoSize > 0)
        readTag(movie, FontCharacter::kDefineFontInfo, data + 5 + fontSize, infoSize);

    // The records in the content's own buffer, as a text tag leaves them.
    const size_t recordsAt = 5 + fontSize + infoSize;
    const std::vector<uint8_t> records(data + recordsAt, data + size);
    SCharacter* text = movie->createCharacter(kTextId);
    text->setKind(SCharacter::kStaticText);
    text->setTagCode(setup & 4 ? 33 : 11);
    text->setData(0, int32_t(records.size()), 0);
    text->bounds = {0, kCanvasSide * 20, 0, kCanvasSide * 20};
    movie->parser().attach(records.data(), 0, int32_t(records.size()));
    DisplayList& list = *player.displayList();
    SObject* node = list.placeObject(list.root(), text, 1, nullptr);
    if (node == nullptr)
        return;
    node->setThread(movie);

    std::u16string characters;
    bool multiline = false;
    StaticText::getText(*node, 0, INT32_MAX, u"\n", characters, multiline);
    const int32_t count = int32_t(characters.size());
    if (setup & 0x40)
        StaticText::setSelected(*node, count, 0, count / 2, 1);
    drawText(player, node, false);
    if (!player.contentError())
        drawText(player, node, true);
    StaticText::getText(*node, count / 3, count, nullptr, characters, multiline);
    if (ScriptObject* runs = player.newArray(0))
        StaticText::getTextRunInfo(*node, 0, count, runs);
    double best = 1e300;
    int32_t nearest = -1;
    for (int32_t y = 0; y < kCanvasSide * 20; y += 160)
        StaticText::hitTestNearPos(*node, 0, y * 2 % 1280, y, &best, &nearest);
    list.removeObject(node, false);
    movie->parser().attach(nullptr, 0, 0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    playerfuzz::initPlayerEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 5 || size > (1u << 16))
        return 0;
    playerfuzz::runOnPlayer(data, size, fuzzStaticText);
    return 0;
}
