// NodeRenderCache: the edges and fills the draw step built for a display
// node, and the GPU geometry of its drawing, kept until the node's render
// cache is freed (the drawing's geometry also until the render
// interface's geometry cache evicts it). It shares the stage's
// render host, whose edge allocator the edges come from, so the host lives
// as long as any node's edges do.
#pragma once

#include <memory>
#include <utility>

#include "display/edges/DrawingGpuGeometry.h"
#include "display/edges/ShapeEdges.h"

struct NodeRenderCache {
    explicit NodeRenderCache(std::shared_ptr<RenderHost> renderHost)
        : host(std::move(renderHost)), edges(*host) {}

    std::shared_ptr<RenderHost> host;  // declared first: it goes after the edges
    NodeEdges edges;
    // The edges fill glyph images of the platform's fonts (static text):
    // the node's outline drawing builds its own.
    bool deviceText = false;
    std::unique_ptr<GpuDrawingEntry> gpuDrawing;
    // A video node's hole for a hardware layer under the canvas, rebuilt
    // each time it is drawn.
    std::unique_ptr<NodeEdges> videoHole;
};
