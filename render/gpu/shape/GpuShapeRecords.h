// The readers of shape and morph-shape character bodies (after the id and
// bounds) into GPU geometry: style arrays and shape records drive the
// builders of the render interface. A shape becomes one GPUShape per
// style-array pass; a morph shape one GPUMorphShape. A style record of an
// unknown type fails the read (none); data that runs out inside the
// records ends the pass with what was built.
#pragma once

#include <cstdint>
#include <memory>

#include "render/gpu/shape/GPUShapeLists.h"
#include "render/gpu/shape/ShapeParseContext.h"

class GPUShapeBuilder;
class GPUMorphShapeBuilder;

// splitMode 1 for characters whose bounds pass the 16-bit range.
std::unique_ptr<GPUShapeList> parseGpuShape(GPUShapeBuilder& builder, ShapeParseContext& context,
                                            bool isShape4, uint8_t splitMode);
std::unique_ptr<GPUMorphShapeList> parseGpuMorphShape(GPUMorphShapeBuilder& builder,
                                                      ShapeParseContext& context, bool isMorph2,
                                                      uint8_t splitMode);

// One builder pass over SHAPERECORDs with the style counts of the arrays
// read before; `ended` when no further style arrays follow.
std::unique_ptr<GPUShape> parseGpuShapeRecords(GPUShapeBuilder& builder, SwfStreamParser& stream,
                                               int32_t fillCount, int32_t lineCount, bool evenOdd,
                                               uint8_t splitMode, bool& ended);

struct MorphEdgeRecord {
    int32_t controlX, controlY;
    int32_t anchorX, anchorY;
    bool straight;
};
// One edge of a morph outline from the pen, which moves to its anchor; a
// straight edge's control point is the middle.
MorphEdgeRecord readMorphEdge(SwfStreamParser& stream, int32_t& penX, int32_t& penY);
