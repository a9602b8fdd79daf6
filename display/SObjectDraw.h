// Fills the draw step makes outside shape records: the solid colours of
// static text and text lines.
#pragma once

#include <cstdint>

class NodeEdges;
class RColor;
class Rasterizer;
class SObject;
struct ColorTransform;
struct TransformRecord;

// A solid fill of `argb` at the head of the edges' colour list with the
// order key, colour-transformed (when given), premultiplied and marked
// transparent below alpha 255, prepared for the target (when given).
RColor* addSolidColour(NodeEdges& edges, uint32_t argb, const ColorTransform* transform, Rasterizer* target,
                       uint32_t orderKey);

// A solid fill of `argb` at the head of the node's colour list, numbered by
// the counter (which then counts on): colour-transformed by the state (when
// given), premultiplied and marked transparent below alpha 255, prepared for
// the node's render target when it has one. Null when the node cannot build
// render geometry (it is on no stage).
RColor* makeSolidColour(SObject& node, uint32_t argb, const TransformRecord* state, uint32_t& counter);
