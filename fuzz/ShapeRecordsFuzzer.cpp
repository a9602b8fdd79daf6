// libFuzzer target: shape, morph-shape and gradient records from outside
// drawn through the draw step: a content's shape character on a stage,
// under a sprite that may hold a scale-9 grid, its edges and fills built by
// SObject::draw with the frame pass's matrix, colour transform and blend
// layers, then painted into a 64 × 64 canvas. The input's first byte sets
// the drawing up (bit 0 morph, bit 1 RGBA colours, bits 2..3 the line style
// form (2: LINESTYLE2), bit 4 drawn for a hit test before it is painted,
// bit 5 SWF 6 instead of 23, bit 6 drawn as a mask, bit 7 AA 16 instead of
// 4); a 16-bit morph ratio and the MATRIX of the drawing state follow, then
// the character's bytes (for a morph shape from the end outline's offset).
// The ratio's low four bits also pick a blend group for the shape (0 none,
// else that blend mode, its transform fading alpha and shifting red); its
// bit 4 gives the sprite a grid, bits 5..7 and 8..10 scaling the sprite by
// quarters; bits 11..14 give the state a colour transform.
// Ids 1, 3 and 5 name small bitmaps, so bitmap fills are drawn too.
//
// Each input's own player and collector (PlayerFuzzEnvironment.h) and
// libFuzzer's bookkeeping of the edges they pass cost about a millisecond of
// it; the rasterizer's drawing of every piece costs some four more.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "PlayerFuzzEnvironment.h"
#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "display/DisplayList.h"
#include "display/NodeRenderCache.h"
#include "display/NodeScale9.h"
#include "display/SObject.h"
#include "player/CorePlayer.h"
#include "render/bitmap/SBitmapCore.h"
#include "render/software/RenderHost.h"
#include "render/software/RenderSurface.h"
#include "render/software/Scale9Transform.h"
#include "render/software/TransformRecord.h"
#include "tests/render/software/support/PixelCanvas.h"

namespace {

constexpr uint16_t kShapeId = 2;
constexpr uint16_t kSpriteId = 7;

// Three small bitmaps: 32-bit with alpha, 8-bit with a palette, 16-bit.
std::unique_ptr<SBitmapCore> fuzzBitmap(int which) {
    auto core = std::make_unique<SBitmapCore>();
    if (which == 0) {
        core->setup(bm32Bit, 5, 3, nullptr, false, false);
        core->setAlphaPresent(true);
    } else if (which == 1) {
        BitmapPalette palette{};
        palette.count = 4;
        for (uint32_t i = 0; i < 4; i++)
            palette.entries[i] = (i * 0x40u) * 0x01010101u;  // premultiplied greys, alpha varying
        core->setup(bm8Bit, 3, 7, &palette, false, false);
    } else {
        core->setup(bm16Bit, 4, 4, nullptr, false, false);
    }
    uint32_t seed = 0x9E3779B9u + uint32_t(which);
    for (int32_t y = 0; y < core->height(); y++) {
        uint8_t* row = core->bits() + y * core->rowBytes();
        for (int32_t i = 0; i < core->rowBytes(); i++) {
            seed = seed * 1664525u + 1013904223u;
            row[i] = uint8_t(seed >> 24);
        }
        for (int32_t x = 0; x < core->width(); x++) {
            if (which == 0) {  // premultiplied
                uint8_t* p = row + 4 * x;
                p[0] = std::min(p[0], p[3]);
                p[1] = std::min(p[1], p[3]);
                p[2] = std::min(p[2], p[3]);
            } else if (which == 1) {  // indices in range
                row[x] &= 3;
            }
        }
    }
    return core;
}

uint16_t shapeTag(uint8_t setup) {
    const bool lineStyle2 = ((setup >> 2) & 3) == 2;
    if (setup & 0x01)
        return lineStyle2 ? 84 : 46;
    if (lineStyle2)
        return 83;
    return setup & 0x02 ? 32 : 2;
}

void drawFuzzedShape(CorePlayer& player, const uint8_t* data, int32_t length) {
    const uint8_t setup = data[0];
    SwfStreamParser head;
    head.attach(data, 1, length);
    const int32_t ratio = head.getUI16() * 2;
    TransformRecord state(MatrixForm::Float);
    head.getMatrix(state.matrix);
    if (head.overrun)
        return;

    ScriptPlayer* content = ScriptPlayer::create(&player);
    content->setSwfVersion(setup & 0x20 ? 6 : 23);
    content->parser().attach(data, 0, length);
    for (int which = 0; which < 3; which++) {
        SCharacter* bitmap = content->createCharacter(uint16_t(2 * which + 1));
        bitmap->setKind(SCharacter::kBitmap);
        bitmap->setBitmapCore(fuzzBitmap(which));
    }
    SCharacter* shape = content->createCharacter(kShapeId);
    shape->setKind(setup & 0x01 ? SCharacter::kMorphShape : SCharacter::kShape);
    shape->setTagCode(shapeTag(setup));
    shape->setData(head.position, length - head.position, 0);
    shape->bounds = {0, 1280, 0, 1280};
    SCharacter* spriteCharacter = content->createCharacter(kSpriteId);
    spriteCharacter->setKind(SCharacter::kSprite);

    DisplayList& list = *player.displayList();
    SObject* sprite = list.placeObject(list.root(), spriteCharacter, 1, nullptr);
    SObject* node = sprite ? list.placeObject(sprite, shape, 1, nullptr) : nullptr;
    if (node == nullptr)
        return;
    node->setThread(content);
    sprite->setThread(content);
    node->setRatio(uint16_t(std::min(ratio, 0xFFFF)));
    PixelCanvas canvas(64, 64, kCanvasFormat8888);
    SurfaceRef<RenderSurface> surface(new RenderSurface(list.renderHost(), nullptr, nullptr));
    list.renderHost().setContentVersion(content->getSwfVersion());
    node->setRenderSurface(surface.get());
    if (!canvas.lock(nullptr, 0))
        return;
    Rasterizer& rasterizer = surface->rasterizer;
    rasterizer.setup(&canvas, nullptr, setup & 0x80 ? 16 : 4);
    rasterizer.resetEdges();
    rasterizer.beginPaint(0xFFFFFF, Rasterizer::kBackgroundSolid, nullptr, 0);

    Scale9Transform gridStorage;
    Scale9Transform shapeStorage;
    const Scale9Transform* scale9 = nullptr;
    if (ratio & 0x20) {
        MATRIX gridScale;
        gridScale.setIdentity(MatrixForm::Float);
        gridScale.setA(double(((ratio >> 6) & 7) + 1) / 4);
        gridScale.setD(double(((ratio >> 9) & 7) + 1) / 4);
        sprite->setMatrix(gridScale);
        sprite->setScale9Grid({200, 1080, 200, 1080});
        const Scale9Transform* grid = scale9ForNode(*sprite, state.matrix, gridStorage, nullptr);
        scale9 = scale9ForNode(*node, state.matrix, shapeStorage, grid);
    }
    if (const int terms = (ratio >> 12) & 15) {
        ColorTransform tint;
        tint.alphaMultiplier = int16_t(terms * 24);
        tint.redOffset = int16_t(terms * 20 - 150);
        tint.blueMultiplier = int16_t(512 - terms * 40);
        tint.classify();
        state.colorTransform = tint;
    }
    if (const int mode = (ratio >> 1) & 15) {
        state.layerStack.count = 1;
        state.layerStack.layerIds[0] = 1;
        state.layerStack.blendModes[0] = uint8_t(mode);
        ColorTransform fade;
        fade.alphaMultiplier = 160;
        fade.redOffset = 40;
        fade.classify();
        state.layerStack.setTransform(0, fade, nullptr);
    }

    const bool asMask = setup & 0x40;
    if (setup & 0x10)
        node->draw(state, scale9, true, asMask);
    node->draw(state, scale9, false, asMask);
    if (NodeRenderCache* cache = node->renderCache()) {
        rasterizer.addShape(cache->edges.edges, cache->edges.colours,
                            state.layerStack.count != 0 ? &state.layerStack : nullptr);
        rasterizer.finish();
    }
    rasterizer.releaseFills();
    canvas.unlock(0);
    // The fills were prepared for this surface's rasterizer: they go first.
    node->freeRenderCache();
    node->setRenderSurface(nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    playerfuzz::initPlayerEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3 || size > (1u << 20))
        return 0;
    playerfuzz::runOnPlayer(data, size, drawFuzzedShape);
    return 0;
}
