// GPUEdge: one outline piece of a shape for the GPU renderer, a straight
// segment or a quadratic curve in integer shape units (twips), and the
// exact integer geometry the tessellator, the strokes and the vertex
// collection do on it: orientation, straightness, splitting into monotone
// pieces, y at x, flattening into points (with normals) and intersection.
// Integer arithmetic keeps results identical from frame to frame; floats
// appear only in what leaves that world (points, normals, crossings).
#pragma once

#include <cstdint>

struct GPUEdge {
    static constexpr uint16_t kStraight = 0x01;
    // Part of a line style: flattened with normals and a mirrored run.
    static constexpr uint16_t kStroked = 0x02;
    // Stored against the path direction.
    static constexpr uint16_t kReversed = 0x04;
    // The open subpath's start (end) point lies on the edge, in path
    // direction.
    static constexpr uint16_t kCapAtStart = 0x08;
    static constexpr uint16_t kCapAtEnd = 0x10;
    // Counts -1 in non-zero winding; flips together with kReversed.
    static constexpr uint16_t kNegativeWinding = 0x20;

    // Curve parameters are 16.16: 0 the start, 65536 the end.
    static constexpr int32_t kParameterOne = 65536;
    // Flattening depth of the vertex collection: at most 256 points.
    static constexpr int kFlattenDepth = 7;
    static constexpr int kMaxFlattenedFloats = 512;
    // The depth a shape's vertex collection flattens to when its tolerance
    // asks for it (a shape magnified thousands of times): at most 4096
    // points an edge.
    static constexpr int kDeepFlattenDepth = 11;
    static constexpr int kMaxDeepFlattenedFloats = 8192;

    int32_t x0 = 0;
    int32_t y0 = 0;
    int32_t x1 = 0;
    int32_t y1 = 0;
    int32_t cx = 0;
    int32_t cy = 0;
    uint16_t flags = 0;
    uint16_t pointCount = 0;
    uint32_t firstPoint = 0;

    bool straight() const { return (flags & kStraight) != 0; }
    void setStraight(bool on) { flags = on ? flags | kStraight : flags & ~kStraight; }

    // Makes the edge run left to right (lower y first when vertical).
    void orient();
    // The control point is the truncated midpoint, on the segment, or an
    // end: the curve is a line.
    bool computeStraight() const;
    bool isInteriorPoint(int32_t x, int32_t y) const;
    // 0 on the line through the ends, else the sign of the cross product.
    int side(int32_t x, int32_t y) const;

    // For an x-monotone edge.
    int32_t yAt(int32_t x) const;
    float yAtFloat(int32_t x) const;
    void yAndTangentAt(int32_t x, int32_t& y, int64_t& dx, int64_t& dy) const;

    // Keeps the first half, `second` gets the rest; answers whether the
    // first half is straight. wide: exact 33-bit differences.
    bool splitAt(GPUEdge& second, int32_t t, bool wide);
    // True when the curve was split into two monotone halves.
    bool splitAtXExtremum(GPUEdge& second, bool wide);
    bool splitAtYExtremum(GPUEdge& second, bool wide);

    // Points (x, y floats) and, with normals, the left normal at each;
    // tolerance is a squared distance. Answer: floats written.
    int flattenWithNormals(float* points, float* normals, float tolerance, int depth) const;
    int flatten(float* points, float tolerance, int depth) const;
    // The chord to the point at t = 1/16, orders curves leaving one point.
    void startDirection(int64_t& dx, int64_t& dy) const;
};

// The curve's point at t in [0, 1].
void evaluateQuadratic(const GPUEdge& edge, float t, float& x, float& y);

struct IntersectionPoints {
    float x[4];
    float y[4];
    int count = 0;
};

// Where two edges cross (at most four points), independent of the order
// they are given in.
int intersectEdges(const GPUEdge& a, const GPUEdge& b, IntersectionPoints& out);

// A quadratic edge stepped in eight equal parameter steps, 24.8 fixed
// point in 64 bits.
struct EdgeStepper {
    int64_t x = 0, y = 0;
    int64_t nextX = 0, nextY = 0;
    int64_t endX = 0, endY = 0;
    int64_t dx = 0, dy = 0;
    int64_t stepX = 0, stepY = 0;
    int64_t incrementX = 0, incrementY = 0;
    // -1 before the first advance; 0..7 the eighths; 8 the closing step.
    int32_t counter = -1;

    void init(const GPUEdge& edge, int shift);
    void advance();
};
