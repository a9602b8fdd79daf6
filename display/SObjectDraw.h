// Fills the draw step makes outside shape records: the solid colours of
// static text and text lines.
#pragma once

#include <cstdint>

class RColor;
class SObject;
struct TransformRecord;

// A solid fill of `argb` at the head of the node's colour list, numbered by
// the counter (which then counts on): colour-transformed by the state (when
// given), premultiplied and marked transparent below alpha 255, prepared for
// the node's render target when it has one. Null when the node cannot build
// render geometry (it is on no stage).
RColor* makeSolidColour(SObject& node, uint32_t argb, const TransformRecord* state, uint32_t& counter);
