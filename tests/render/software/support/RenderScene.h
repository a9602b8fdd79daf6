// One paint of hand-made shapes into a canvas, as the draw pass would do it:
// set-up, the background, the shapes, the paint.
#pragma once

#include <cstdint>
#include <vector>

#include "render/software/Rasterizer.h"

class Canvas;
class RenderHost;
class RenderThreadPool;
struct BlendLayerStack;

struct SceneShape {
    REdge* edges;
    RColor* fills;
    const BlendLayerStack* layers = nullptr;  // the blend groups enclosing the shape
    RColor* clip = nullptr;                    // the clip colour gating its fills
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

// How a scene is painted when paths are compared by their bytes.
struct PaintRun {
    bool shortcuts = true;
    RenderThreadPool* pool = nullptr;  // else painted on the calling thread alone
    int32_t contentVersion = 23;
};

// The bytes of the shapes painted into a new 32-bit canvas of the size.
std::vector<uint8_t> paintedBytes(int32_t width, int32_t height, const std::vector<SceneShape>& shapes,
                                  const SceneOptions& options, const PaintRun& run);
