// PathDataStore: the coordinates of the drawing API's drawPath and
// drawTriangles calls. A Graphics object's command records only name ranges
// of the store's three arrays (commands, coordinates in twips, texture
// coordinates), which grow independently; their memory is reported to the
// owning collector as memory its objects depend on. Here also the fill and
// stroke bounds of a range, which the command buffer keeps.
#pragma once

#include <cstdint>

#include "display/geometry/FloatGeometry.h"
#include "display/geometry/Matrix.h"
#include "display/geometry/Point.h"
#include "display/geometry/Rect.h"

namespace TXgc {
class GC;
}
class EdgeBuilder;
class PathSink;
class RColor;
class StrokeBuilder;
struct Scale9Transform;

// The script's path commands, with the coordinate pairs each takes.
enum PathCommand : uint32_t {
    kPathNoOp = 0,
    kPathMoveTo = 1,
    kPathLineTo = 2,
    kPathCurveTo = 3,
    kPathWideMoveTo = 4,  // a skipped pair, then the point
    kPathWideLineTo = 5,
    kPathCubicCurveTo = 6,
};

// Element indices, ends exclusive.
struct PathRange {
    uint32_t firstCommand;
    uint32_t endCommand;
    uint32_t firstData;
    uint32_t endData;
};

struct TriangleRange {
    uint32_t firstData;
    uint32_t endData;
    uint32_t firstIndex;
    uint32_t endIndex;
    uint32_t firstUvt;
    uint32_t endUvt;
    int32_t culling;  // -1, 0 or 1
};

// Where a node's path data is drawn: its matrix (twips to target
// sub-pixels), its scale-9 mapping when it has one, its content version and
// the target's anti-aliasing scale.
struct PathSpace {
    MATRIX matrix;
    const Scale9Transform* scale9 = nullptr;
    int32_t swfVersion = 0;
    int32_t aaScale = 1;
};

// The builders path data goes to; each may be absent. The second pair takes
// the scale-9 copy of the geometry.
// Makes the fill of one textured triangle of a bitmap fill: its corners in
// target pixels and their texture coordinates (u, v, t); null for none.
class TexturedTriangleFills {
public:
    virtual RColor* fillFor(const float corners[3][2], const float uvt[3][3]) = 0;

protected:
    ~TexturedTriangleFills() = default;
};

// Selects the paint of one textured triangle the vector path replays: its
// corners (path twips) and their texture coordinates (u, v, t); null draws
// the triangle not at all.
class TexturedTrianglePaints {
public:
    virtual const void* paintFor(const float corners[3][2], const float uvt[3][3]) = 0;

protected:
    ~TexturedTrianglePaints() = default;
};

struct PathBuilders {
    // Textured triangles of a bitmap fill take their fills from here.
    TexturedTriangleFills* texturedFills = nullptr;
    EdgeBuilder* fill1 = nullptr;
    StrokeBuilder* stroke1 = nullptr;
    EdgeBuilder* fill2 = nullptr;
    StrokeBuilder* stroke2 = nullptr;
    int32_t width1 = 0;
    int32_t width2 = 0;
    RColor* strokeColour = nullptr;
};

// One growable array of 4-byte elements.
template <class T>
struct PathArray {
    T* elements = nullptr;
    uint32_t count = 0;
    uint32_t capacity = 0;
};

class PathDataStore {
public:
    // More elements than this in one array is the object-too-large abort.
    static constexpr uint32_t kMaxElements = 0x3FFFFFFF;
    // The collector's dependent-memory kind the arrays report under.
    static constexpr int kDependentMemoryKind = 2;

    // Room for 128 elements in each array (160 by the growth rule). The
    // owner is the collector of the display node the store serves; without
    // one (a scratch store) no memory is reported.
    explicit PathDataStore(TXgc::GC* owner);
    ~PathDataStore();
    PathDataStore(const PathDataStore&) = delete;
    PathDataStore& operator=(const PathDataStore&) = delete;

    // A copy of the source's elements for another owner, each array's
    // capacity as the growth rule gives for its count.
    static PathDataStore* clone(const PathDataStore& source, TXgc::GC* owner);

    // Empties the arrays, keeping their memory.
    void clear();

    // n more elements at the end: the first of them, to be filled by the
    // caller, and the index range they occupy.
    uint32_t* appendCommands(uint32_t n, uint32_t& first, uint32_t& end);
    float* appendData(uint32_t n, uint32_t& first, uint32_t& end);
    float* appendUvtData(uint32_t n, uint32_t& first, uint32_t& end);

    // The fill and stroke bounds (twips) of a path range, from the pen on;
    // the pen's last position is written back. Cubic curves count from SWF
    // 13 on; older content skips them and their coordinates.
    void pathBounds(int32_t swfVersion, const PathRange& range, int32_t width, uint16_t miterLimit,
                    SRECT& fillBounds, SRECT& strokeBounds, SPOINT& pen) const;
    // Every point of the data range grows both bounds; the stroke bounds are
    // then widened by the stroke margin.
    void pointBounds(const TriangleRange& range, int32_t width, uint16_t miterLimit, SRECT& fillBounds,
                     SRECT& strokeBounds) const;

    // A path range as fill edges and strokes. A contour's fill opens at a
    // drawing command followed by another and closes at the next move;
    // strokes begin at the first drawing command and end at moves. The
    // last contour and stroke are left open for the caller. The pens
    // (target coordinates) are written back.
    void buildPathEdges(const PathRange& range, const PathSpace& space, PathBuilders& builders,
                        FloatPoint& pen, FloatPoint& scale9Pen) const;
    // A triangle range as outlines: consecutive vertex triples, or the
    // index triples; culling keeps the windings it asks for. Textured
    // triangles are not drawn yet (their fill has no painter).
    void buildTriangleEdges(const TriangleRange& range, const PathSpace& space, PathBuilders& builders) const;

    // A path range replayed to a sink (PathReplay.cpp): a contour's fill is
    // selected before the first of two drawing commands in a row and ended
    // where no contour follows; an open contour closes back to its start,
    // unstroked, at the next move. Cubics draw from SWF 13 on, as quadratic
    // pieces. fill may be null (strokes only), lineStyle null (no strokes).
    // The pen (twips) is read and written back.
    void replayPath(PathSink& sink, int32_t swfVersion, const PathRange& range, const void* fill,
                    uintptr_t fillArgument, const void* lineStyle, SPOINT& pen) const;
    // A triangle range replayed to a sink, each drawn triangle as a closed
    // contour of its three corners, culled as for edges. With texture
    // coordinates (two or three per vertex) each triangle is filled with
    // the paint `textures` selects for it; without `textures` (a fill that
    // is no bitmap) they draw nothing. Coordinates of another count are
    // ignored.
    void replayTriangles(PathSink& sink, const TriangleRange& range, TexturedTrianglePaints* textures) const;

    // How far a stroke of this width and miter limit (8.8) reaches past
    // its path.
    static int32_t strokeMargin(int32_t width, uint16_t miterLimit);
    // The coordinate pairs a command takes. A cubic takes its three pairs
    // in content of every version, so that the commands after it read their
    // own; it draws only from SWF 13 on (drawsCubics).
    static uint32_t commandPairs(uint32_t command);
    static bool drawsCubics(int32_t swfVersion) { return swfVersion >= 13; }

    const PathArray<uint32_t>& commands() const { return m_commands; }
    const PathArray<float>& data() const { return m_data; }
    const PathArray<float>& uvtData() const { return m_uvtData; }

private:
    // No memory yet: a clone sizes its arrays by the source's counts.
    struct Unreserved {};
    PathDataStore(TXgc::GC* owner, Unreserved) : m_owner(owner) {}

    template <class T>
    void reserve(PathArray<T>& array, uint64_t needed);
    template <class T>
    T* append(PathArray<T>& array, uint32_t n, uint32_t& first, uint32_t& end);
    template <class T>
    void release(PathArray<T>& array);

    TXgc::GC* m_owner;
    PathArray<uint32_t> m_commands;
    PathArray<float> m_data;
    PathArray<float> m_uvtData;
};
