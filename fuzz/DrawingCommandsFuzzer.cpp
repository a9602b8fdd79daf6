// libFuzzer target: script drawing commands from outside recorded into a
// node's DrawingCommandBuffer and replayed by the draw step into a 64 × 64
// canvas. The input's first byte sets the drawing up (bit 0 SWF 12 instead
// of 13, so that cubics of paths take their pairs and draw nothing; bit 1
// drawn for a hit test before it is painted; bit 2 drawn as a mask; bit 3
// AA 16 instead of 4; bit 4 the node scaled down by 16; bit 5 its bounds
// measured and its outline read back as paths afterwards); then commands
// follow, each a byte choosing the command and its arguments from the bytes
// after it: fills, gradients, line styles, moves, lines, curves, cubics,
// paths, triangles, clear, and a copy of the drawing onto itself.
//
// Each input's own player and collector (PlayerFuzzEnvironment.h) and
// libFuzzer's bookkeeping of the edges they pass cost about a millisecond of
// it; the rasterizer's drawing of the shape, its bounds and its paths costs
// some four more.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>
#include <vector>

#include "PlayerFuzzEnvironment.h"
#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "display/DisplayList.h"
#include "display/NodeRenderCache.h"
#include "display/OutlineCapture.h"
#include "display/SObject.h"
#include "display/edges/DrawingCommandBuffer.h"
#include "memory/GCBase.h"
#include "player/CorePlayer.h"
#include "render/software/RenderHost.h"
#include "render/software/RenderSurface.h"
#include "render/software/TransformRecord.h"
#include "tests/render/software/support/PixelCanvas.h"

namespace {

// Reads the input's bytes as arguments; past the end everything is 0.
class CommandReader {
public:
    CommandReader(const uint8_t* data, int32_t size) : m_data(data), m_size(size) {}
    bool more() const { return m_at < m_size; }
    uint8_t byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    int32_t twips() { return int16_t(uint16_t(byte() | byte() << 8)); }
    uint32_t word() {
        return uint32_t(byte()) | uint32_t(byte()) << 8 | uint32_t(byte()) << 16 | uint32_t(byte()) << 24;
    }
    double pixels() { return double(twips()) / 8; }
    double percent() { return double(int8_t(byte())) * 1.5; }

private:
    const uint8_t* m_data;
    int32_t m_size;
    int32_t m_at = 1;
};

void recordCommand(DrawingCommandBuffer& drawing, SObject& node, CommandReader& in) {
    const uint8_t command = in.byte();
    switch (command % 14) {
        case 0:
            drawing.beginFill(in.word(), in.percent(), command & 0x80);
            break;
        case 1: {
            const uint32_t count = in.byte() % 18;
            uint32_t ratios[18];
            double alphas[18];
            uint32_t colours[18];
            for (uint32_t i = 0; i < count; i++) {
                ratios[i] = in.byte() + (command & 0x40 ? 1 : 0);
                alphas[i] = in.percent();
                colours[i] = in.word();
            }
            MATRIX matrix;
            matrix.setIdentity(MatrixForm::Float);
            matrix.setA(in.pixels() / 64);
            matrix.setB(in.pixels() / 256);
            matrix.setC(in.pixels() / 256);
            matrix.setD(command & 0x20 ? 0 : in.pixels() / 64);
            matrix.tx = in.twips();
            matrix.ty = in.twips();
            drawing.beginGradient(command >> 7, count, ratios, alphas, colours,
                                  command & 0x10 ? nullptr : &matrix, in.word() & 0x1E00,
                                  double(int8_t(in.byte())) / 64, command & 0x08);
            break;
        }
        case 2: {
            const double thickness = in.byte();
            const uint32_t colour = in.word();
            const double alpha = in.percent();
            const uint16_t flags = uint16_t(in.byte() | (in.byte() & 0x3) << 8);
            drawing.lineStyle(thickness, colour, alpha, command & 0x80, flags, in.byte() << 4);
            break;
        }
        case 3:
            drawing.moveTo(in.twips(), in.twips(), command >> 7);
            break;
        case 4:
            drawing.lineTo(in.twips(), in.twips(), command >> 7 ^ 1);
            break;
        case 5: {
            const int32_t cx = in.twips(), cy = in.twips();
            drawing.curveTo(cx, cy, in.twips(), in.twips());
            break;
        }
        case 6: {
            int32_t p[6];
            for (int32_t& v : p)
                v = in.twips();
            drawing.cubicCurveTo(p[0], p[1], p[2], p[3], p[4], p[5]);
            break;
        }
        case 7:
            drawing.endFill();
            break;
        case 8: {
            const uint32_t commandCount = in.byte() % 24;
            std::vector<uint32_t> commands(commandCount);
            for (uint32_t& c : commands)
                c = in.byte() % 9;
            std::vector<double> data(in.byte() % 48);
            for (double& v : data)
                v = in.pixels();
            drawing.drawPath(commands.data(), commandCount, data.data(), uint32_t(data.size()), command >> 7);
            break;
        }
        case 9: {
            std::vector<double> vertices(in.byte() % 24);
            for (double& v : vertices)
                v = in.pixels();
            std::vector<int32_t> indices(command & 0x80 ? in.byte() % 18 : 0);
            for (int32_t& i : indices)
                i = int8_t(in.byte()) % 16;
            std::vector<double> uvt(command & 0x40 ? in.byte() % 36 : 0);
            for (double& v : uvt)
                v = double(in.byte()) / 255;
            drawing.drawTriangles(vertices.data(), uint32_t(vertices.size()), indices.data(),
                                  uint32_t(indices.size()), uvt.data(), uint32_t(uvt.size()),
                                  int32_t(command >> 6 & 3) - 1);
            break;
        }
        case 10:
            drawing.clear(&node);
            break;
        case 11:
            node.setGraphics(
                DrawingCommandBuffer::copyFrom(drawing, &node, TXgc::GCBase::gcOf(&node), node.swfVersion()));
            break;
        default:
            drawing.lineTo(in.twips() & 0x3FF, in.twips() & 0x3FF, 1);
            break;
    }
}

void drawFuzzedCommands(CorePlayer& player, const uint8_t* data, int32_t length) {
    const uint8_t setup = data[0];
    ScriptPlayer* content = ScriptPlayer::create(&player);
    content->setSwfVersion(setup & 0x01 ? 12 : 13);
    SCharacter* shape = content->createCharacter(1);
    shape->setKind(SCharacter::kShape);
    shape->setData(0, 0, 0);
    DisplayList& list = *player.displayList();
    SObject* node = list.placeObject(list.root(), shape, 1, nullptr);
    if (node == nullptr)
        return;
    node->setThread(content);

    CommandReader in(data, length);
    for (int32_t commands = 0; in.more() && commands < 4096; commands++)
        recordCommand(node->ensureGraphics(), *node, in);

    PixelCanvas canvas(64, 64, kCanvasFormat8888);
    SurfaceRef<RenderSurface> surface(new RenderSurface(list.renderHost(), nullptr, nullptr));
    list.renderHost().setContentVersion(content->getSwfVersion());
    node->setRenderSurface(surface.get());
    if (!canvas.lock(nullptr, 0))
        return;
    const int32_t aa = setup & 0x08 ? 16 : 4;
    Rasterizer& rasterizer = surface->rasterizer;
    rasterizer.setup(&canvas, nullptr, aa);
    rasterizer.resetEdges();
    rasterizer.beginPaint(0xFFFFFF, Rasterizer::kBackgroundSolid, nullptr, 0);
    TransformRecord state(MatrixForm::Float);
    const double scale = double(aa) / 20 / (setup & 0x10 ? 16 : 1);
    state.matrix.setA(scale);
    state.matrix.setD(scale);
    const bool asMask = setup & 0x04;
    if (setup & 0x02)
        node->draw(state, nullptr, true, asMask);
    node->freeRenderCache();
    node->draw(state, nullptr, false, asMask);
    if (NodeRenderCache* cache = node->renderCache()) {
        rasterizer.addShape(cache->edges.edges, cache->edges.colours);
        rasterizer.finish();
    }
    rasterizer.releaseFills();
    canvas.unlock(0);
    node->freeRenderCache();
    if (setup & 0x20) {
        SRECT bounds = SRECT::empty();
        node->localBounds(true, bounds);
        std::vector<CapturedFill> fills;
        captureOutline(*node, false, [](const SObject&) { return true; }, fills);
    }
    node->setRenderSurface(nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    playerfuzz::initPlayerEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > (1u << 16))
        return 0;
    playerfuzz::runOnPlayer(data, size, drawFuzzedCommands);
    return 0;
}
