#include "tests/render/software/support/RenderScene.h"

#include "render/software/Canvas.h"
#include "render/software/RenderHost.h"
#include "tests/render/software/support/PixelCanvas.h"

void renderScene(Rasterizer& rasterizer, Canvas& canvas, const std::vector<SceneShape>& shapes,
                 const SceneOptions& options) {
    if (!canvas.lock(nullptr, 0)) {
        return;
    }
    rasterizer.linearLight = options.linearLight;
    rasterizer.setup(&canvas, nullptr, options.aa);
    rasterizer.resetEdges();
    if (options.background) {
        rasterizer.beginPaint(
            options.backgroundRgb,
            options.eraseBackground ? Rasterizer::kBackgroundErase : Rasterizer::kBackgroundSolid, nullptr,
            0);
    }
    for (const SceneShape& shape : shapes) {
        rasterizer.addShape(shape.edges, shape.fills, shape.clip, shape.layers);
    }
    rasterizer.finish();
    for (const SceneShape& shape : shapes) {
        for (RColor* fill = shape.fills; fill; fill = fill->chainNext) {
            fill->freeFillData();
        }
    }
    canvas.unlock(0);
}

void renderScene(RenderHost& host, Canvas& canvas, const std::vector<SceneShape>& shapes,
                 const SceneOptions& options) {
    Rasterizer rasterizer(host);
    renderScene(rasterizer, canvas, shapes, options);
}

std::vector<uint8_t> paintedBytes(int32_t width, int32_t height, const std::vector<SceneShape>& shapes,
                                  const SceneOptions& options, const PaintRun& run) {
    RenderHost host;
    host.setContentVersion(run.contentVersion);
    if (run.pool) {
        host.setRenderThreads(run.pool);
    }
    Rasterizer rasterizer(host);
    rasterizer.shortcuts = run.shortcuts;
    PixelCanvas canvas(width, height, kCanvasFormat8888);
    renderScene(rasterizer, canvas, shapes, options);
    const uint8_t* bytes = canvas.memory();
    return std::vector<uint8_t>(bytes, bytes + size_t(canvas.stride()) * height);
}
