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
#include "display/geometry/Matrix.h"
#include "render/software/ColorTransform.h"

class SCharacter;
struct TransformRecord;

struct NodeRenderCache {
    explicit NodeRenderCache(std::shared_ptr<RenderHost> renderHost)
        : host(std::move(renderHost)), edges(*host) {}

    // Marks the edges as a shape's own records built through the state's
    // matrix and colours for the character, which a move may shift.
    void noteMovable(const SCharacter* character, const TransformRecord& state);
    // Moves movable edges to the device matrix when it differs from the one
    // they were built through by its translation alone, each point by the
    // same whole sub-pixels, where building them again puts them; false,
    // with nothing changed, when they must be built again.
    bool follow(const MATRIX& device);
    // Whether movable edges are those drawing the character through the
    // state builds.
    bool builtFor(const SCharacter* character, const TransformRecord& state) const;

    std::shared_ptr<RenderHost> host;  // declared first: it goes after the edges
    NodeEdges edges;
    // The edges fill glyph images of the platform's fonts (static text):
    // the node's outline drawing builds its own.
    bool deviceText = false;
    // Edges of solid fills without strokes, as movable edges are: what
    // they were built through and for.
    bool movable = false;
    MATRIX builtMatrix{};
    ColorTransform builtColours{};
    const SCharacter* builtCharacter = nullptr;
    std::unique_ptr<GpuDrawingEntry> gpuDrawing;
    // A video node's hole for a hardware layer under the canvas, rebuilt
    // each time it is drawn.
    std::unique_ptr<NodeEdges> videoHole;
};
