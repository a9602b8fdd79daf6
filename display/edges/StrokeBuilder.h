// StrokeBuilder: turns a stroked path into the closed outline the
// rasterizer fills. The rasterizer knows regions, not lines: every segment is
// offset to both sides by half the width, consecutive segments are joined
// (round, bevel or miter), and an open path gets caps while a closed one gets
// a closing join. Left-side pieces run backwards and right-side pieces
// forwards, so that sides, joins and caps make one loop per subpath; the
// edges bound the stroke's colour by the non-zero rule, which fills the
// overlaps of joins once. Strokes of at most three sub-pixel units become
// axis-aligned bands (hairlines), and pixel hinting snaps coordinates to the
// target's pixel grid.
//
// While the player captures outlines, a stroke is its centre line, tagged
// with its width (EdgeBuilder::kStrokeCentreTag), without joins or caps.
//
// Coordinates are target sub-pixels (pixels times the anti-aliasing scale),
// y pointing down. Offsets, caps and joins are computed in 64 bits and
// saturated, so that coordinates near the 32-bit range never wrap.
#pragma once

#include <cstdint>

#include "display/edges/EdgeBuilder.h"

class Rasterizer;

class StrokeBuilder {
public:
    // Line-style flag bits this builder reads.
    static constexpr uint16_t kPixelHinting = 0x01;
    static constexpr uint16_t kJoinMask = 0x30;
    static constexpr uint16_t kJoinRound = 0x00;
    static constexpr uint16_t kJoinBevel = 0x10;
    static constexpr uint16_t kJoinMiter = 0x20;
    static constexpr uint16_t kStartCapMask = 0xC0;
    static constexpr uint16_t kEndCapMask = 0x300;
    static constexpr uint16_t kNoClose = 0x400;
    // Caps, as values of the start-cap field (the end cap is shifted by 2).
    static constexpr uint16_t kCapRound = 0x00;
    static constexpr uint16_t kCapNone = 0x40;
    static constexpr uint16_t kCapSquare = 0x80;

    // The anti-aliasing scale comes from the target (1 without one).
    StrokeBuilder(RenderHost& player, Rasterizer* target, REdge** edgeList, uint16_t flags = 0,
                  uint16_t miter = 0);

    // Starts a subpath: the width (raised to one pixel, rounded down to
    // whole pixels when hinted) and the colour its outline bounds. Set
    // lineFlags and miterLimit before.
    void beginStroke(int32_t strokeWidth, RColor* strokeColour);
    // One segment of the path, in path order. A segment that does not start
    // where the previous one ended is joined to it with round arcs.
    void addSegment(const SCURVE& segment);
    // Closes the subpath with a join when it ends where it started (unless
    // the no-close bit is set), else gives it caps. Ending twice adds
    // nothing: the next segments start a new subpath.
    void endStroke();

    // The builder the outline's pieces go to.
    EdgeBuilder& edges() { return m_edges; }

    uint16_t lineFlags;
    uint16_t miterLimit;  // 8.8 (3.0 is 768)

private:
    bool hinted() const { return (lineFlags & kPixelHinting) != 0; }
    // Outlines with joins and caps, rather than hairline bands.
    bool outlined() const { return thick || (hinted() && aaScale > 1); }
    void snapToPixels(SCURVE& segment) const;
    void addThickSegment(const SCURVE& segment);
    void addThinLine(const SCURVE& segment);
    void addThinCurve(const SCURVE& segment);
    // The near and far copies of a thin segment, offset along its minor axis.
    void addThinBand(const SCURVE& near, const SCURVE& far, SPOINT start, SPOINT end);
    void joinSegments(SPOINT left0, SPOINT point0, SPOINT right0);
    void roundArc(SPOINT from, SPOINT to, SPOINT centre);
    void miterJoin(const SCURVE& incoming, const SCURVE& outgoing, bool reversed, SPOINT point);
    void squareCap(SPOINT p0, SPOINT p1);
    void cap(uint16_t style, SPOINT from, SPOINT to, SPOINT centre);
    void addLine(SPOINT from, SPOINT to);

    EdgeBuilder m_edges;
    int32_t aaScale;
    bool thick = false;
    int32_t width = 0;
    bool hasPrevious = false;
    SPOINT startLeft{}, startPoint{}, startRight{};
    SPOINT prevEndLeft{}, prevEndPoint{}, prevEndRight{};
    // Offset pieces running in the path's direction, kept for miter joins.
    SCURVE currentLeftPiece{}, currentRightPiece{};
    SCURVE prevLeftPiece{}, prevRightPiece{};
    SCURVE firstLeftPiece{}, firstRightPiece{};
};
