// The shaping driver: analysed characters become positioned glyphs. The
// run is cut into script runs that the script's shaper prepares; every
// cluster is mapped to glyphs of its font or of a fallback font; each
// stretch of one font and format is laid out by the shaper; cursive chains
// are settled and metrics converted from design units to 21.11 pixels.
#pragma once

#include <cstdint>

struct FallbackRegistry;
struct GlyphRun;
struct SfntFont;

// Shapes [first, end); the new end. `resolution` (21.11) is 72.0 when the
// block renders with device metrics, else 0. `registry` may be null.
int32_t shapeRun(GlyphRun* run, int32_t first, int32_t end, FallbackRegistry* registry, int32_t resolution);

// The elements the cluster [first, end) occupies once mapped to the font's
// glyphs, or 0 when the font cannot map it.
int32_t mapCluster(GlyphRun* run, int32_t first, int32_t end, SfntFont* font);
// As mapCluster, through the fonts the registry offers for the cluster;
// the elements taken from one are flagged as fallback glyphs.
int32_t mapClusterWithFallback(GlyphRun* run, int32_t first, int32_t end, FallbackRegistry* registry);

// Leading space, advance and trailing space of the elements that are not
// line separators (break class 2).
int32_t measureRange(const GlyphRun* run, int32_t first, int32_t end);
