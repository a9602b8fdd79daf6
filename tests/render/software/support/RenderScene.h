// One paint of hand-made shapes into a canvas, as the draw pass would do it:
// set-up, the background, the shapes, the paint.
#pragma once

#include <cstdint>
#include <vector>

#include "render/software/Rasterizer.h"

class Canvas;
class RenderHost;
struct BlendLayerStack;

struct SceneShape {
    REdge* edges;
    RColor* fills;
    const BlendLayerStack* layers = nullptr;  // the blend groups enclosing the shape
};

struct SceneOptions {
    int aa = 1;
    bool background = true;  // else the shapes paint over what the canvas holds
    uint32_t backgroundRgb = 0xFFFFFF;
    bool eraseBackground = false;
    bool linearLight = false;
};

// Locks the canvas, paints the shapes in order (later ones above) and
// unlocks.
void renderScene(RenderHost& host, Canvas& canvas, const std::vector<SceneShape>& shapes,
                 const SceneOptions& options);
void renderScene(Rasterizer& rasterizer, Canvas& canvas, const std::vector<SceneShape>& shapes,
                 const SceneOptions& options);
