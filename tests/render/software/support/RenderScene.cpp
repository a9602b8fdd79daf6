#include "tests/render/software/support/RenderScene.h"

#include "render/software/Canvas.h"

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
        rasterizer.addShape(shape.edges, shape.fills, shape.layers);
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
