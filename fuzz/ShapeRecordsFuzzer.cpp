// libFuzzer target: shape, morph-shape and gradient records from outside
// drawn the way a display node draws them: the style arrays and records
// through the shape reader into the node's edges and fills, then painted
// into a 64 × 64 canvas. The input's first byte sets the drawing up (bit 0
// morph, bit 1 RGBA colours, bits 2..3 the line style form, bit 4 lenient
// indices, bit 5 SWF 6 instead of 23, bit 6 a mask layer, bit 7 AA 16
// instead of 4); a 16-bit morph ratio and the shape's MATRIX follow, then
// the character's bytes (for a morph shape from the end outline's offset).
// The ratio's low four bits also pick a blend group for the shape (0 none,
// else that blend mode, its transform fading alpha and shifting red); its
// bit 4 puts the shape under a scale-9 grid, with the MATRIX as the root
// and bits 5..7 and 8..10 scaling the grid node by quarters.
// Odd bitmap ids name small bitmaps, so bitmap fills are drawn too.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "content/ShapeContent.h"
#include "content/ShapeParser.h"
#include "display/edges/ShapeEdges.h"
#include "render/bitmap/SBitmapCore.h"
#include "render/software/BlendLayerStack.h"
#include "render/software/Rasterizer.h"
#include "render/software/RenderHost.h"
#include "render/software/Scale9Transform.h"
#include "tests/render/software/support/PixelCanvas.h"

namespace {

// Odd ids name one of three small bitmaps (32-bit with alpha, 8-bit with a
// palette, 16-bit); even ids name nothing.
struct FuzzBitmaps {
    SBitmapCore cores[3];

    FuzzBitmaps() {
        cores[0].setup(bm32Bit, 5, 3, nullptr, false, false);
        cores[0].setAlphaPresent(true);
        BitmapPalette palette{};
        palette.count = 4;
        for (uint32_t i = 0; i < 4; i++) {
            palette.entries[i] = (i * 0x40u) * 0x01010101u;  // premultiplied greys, alpha varying
        }
        cores[1].setup(bm8Bit, 3, 7, &palette, false, false);
        cores[2].setup(bm16Bit, 4, 4, nullptr, false, false);
        uint32_t seed = 0x9E3779B9u;
        for (SBitmapCore& core : cores) {
            uint8_t* bits = core.bits();
            for (int64_t i = 0, n = int64_t(core.rowBytes()) * core.height(); i < n; i++) {
                seed = seed * 1664525u + 1013904223u;
                bits[i] = uint8_t(seed >> 24);
            }
        }
        // Keep the 32-bit pixels premultiplied and the palette indices in range.
        for (int32_t y = 0; y < cores[0].height(); y++) {
            uint8_t* row = cores[0].bits() + y * cores[0].rowBytes();
            for (int32_t x = 0; x < cores[0].width(); x++) {
                uint8_t* p = row + 4 * x;
                p[0] = std::min(p[0], p[3]);
                p[1] = std::min(p[1], p[3]);
                p[2] = std::min(p[2], p[3]);
            }
        }
        for (int32_t y = 0; y < cores[1].height(); y++) {
            uint8_t* row = cores[1].bits() + y * cores[1].rowBytes();
            for (int32_t x = 0; x < cores[1].width(); x++) {
                row[x] &= 3;
            }
        }
    }
};

class FuzzShapeContent final : public ShapeContent {
public:
    explicit FuzzShapeContent(int32_t version) : m_version(version) {}
    int32_t swfVersion() const override { return m_version; }
    void setContentError() override {}
    SBitmapCore* bitmapCore(uint16_t id) const override {
        static FuzzBitmaps bitmaps;
        return id & 1 ? &bitmaps.cores[(id >> 1) % 3] : nullptr;
    }

private:
    int32_t m_version;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3 || size > (1u << 20))
        return 0;
    const uint8_t setup = data[0];
    const int32_t length = int32_t(size);

    SwfStreamParser head;
    head.attach(data, 1, length);
    const int32_t ratio = head.getUI16() * 2;  // past 65536 too
    MATRIX matrix;
    head.getMatrix(matrix);
    if (head.overrun)
        return 0;

    FuzzShapeContent content(setup & 0x20 ? 6 : 23);
    RenderHost host;
    host.setContentVersion(content.swfVersion());
    static PixelCanvas canvas(64, 64, kCanvasFormat8888);
    Rasterizer rasterizer(host);
    if (!canvas.lock(nullptr, 0))
        return 0;
    rasterizer.setup(&canvas, nullptr, setup & 0x80 ? 16 : 4);
    rasterizer.resetEdges();
    rasterizer.beginPaint(0xFFFFFF, Rasterizer::kBackgroundSolid, nullptr, 0);
    {
        NodeEdges node(host);
        node.renderTarget = &rasterizer;
        node.clipDepth = setup & 0x40 ? 1 : 0;
        ShapeParser parser(content, data, head.position, length, matrix);
        parser.withAlpha = setup & 0x02;
        parser.lineStyleForm = ShapeParser::LineStyleForm(((setup >> 2) & 3) % 3);
        parser.lenient = setup & 0x10;
        parser.morphRatio = ratio;
        parser.deviceScale = 20;
        Scale9Transform scale9;
        if (ratio & 0x20) {
            MATRIX gridNode;
            gridNode.setIdentity(host.matrixForm());
            gridNode.setA(double(((ratio >> 6) & 7) + 1) / 4);
            gridNode.setD(double(((ratio >> 9) & 7) + 1) / 4);
            Scale9Transform::init(scale9, host.matrixForm(), matrix);
            if (Scale9Transform::build(scale9, gridNode, {200, 1080, 200, 1080}, {0, 1280, 0, 1280}))
                parser.setScale9(&scale9);
        }
        if (setup & 0x01)
            buildMorphEdges(node, parser);
        else
            buildShapeEdges(node, parser, true, false);
        BlendLayerStack group;
        int mode = (ratio >> 1) & 15;
        if (mode != 0) {
            group.count = 1;
            group.layerIds[0] = 1;
            group.blendModes[0] = uint8_t(mode);
            ColorTransform fade;
            fade.alphaMultiplier = 160;
            fade.redOffset = 40;
            fade.classify();
            group.setTransform(0, fade, nullptr);
        }
        rasterizer.addShape(node.edges, node.colours, mode != 0 ? &group : nullptr);
        rasterizer.finish();
        rasterizer.releaseFills();
    }
    canvas.unlock(0);
    return 0;
}
