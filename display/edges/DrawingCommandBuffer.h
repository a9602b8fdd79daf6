// DrawingCommandBuffer: what a node's script drawing calls recorded. Every
// call appends one record of 32-bit words (a kind byte, the record's size in
// words, then its fields); shapes are built from the records only when the
// node is drawn. The buffer keeps running fill and stroke bounds so that
// bounds queries need no shape building, and tells its node that it changed.
// Coordinates are twips.
#pragma once

#include <cstdint>
#include <memory>

#include "display/edges/PathDataStore.h"
#include "display/geometry/Matrix.h"
#include "display/geometry/Point.h"
#include "display/geometry/Rect.h"
#include "render/gpu/interface/GpuGeometry.h"
#include "render/shader/ShaderProgram.h"
#include "render/software/ShaderJob.h"

class SObject;
class SBitmapCore;
struct GradientDescription;
namespace TXgc {
class GC;
}

// Record kinds.
enum DrawingRecordKind : uint8_t {
    kDrawSolidFill = 0,
    kDrawGradient = 1,
    kDrawMove = 2,
    kDrawLine = 3,
    kDrawCurve = 4,
    kDrawCubic = 5,
    kDrawLineStyle = 6,
    kDrawEndFill = 7,
    kDrawBitmapFill = 8,
    kDrawShaderFill = 9,
    kDrawPath = 10,
    kDrawTriangles = 11,
};

// Line-style flag bits, as the published SWF format's LINESTYLE2 has them.
enum LineStyleFlag : uint16_t {
    kLinePixelHinting = 0x1,
    kLineNoVerticalScale = 0x2,
    kLineNoHorizontalScale = 0x4,
    kLineJoinMask = 0x30,
    kLineJoinBevel = 0x10,
    kLineJoinMiter = 0x20,
    kLineStartCapMask = 0xC0,
    kLineEndCapMask = 0x300,
};

// Gradient flag bits of a gradient record.
enum DrawingGradientFlag : uint32_t {
    kDrawFocalMask = 0x1FF,  // focal ratio × 255, signed 9 bits
    kDrawLinearRgb = 0x200,
    kDrawSpreadReflect = 2048,
    kDrawSpreadRepeat = 4096,
};

// The first word of every record.
struct DrawingRecordHeader {
    uint8_t kind;
    uint8_t words;
    uint8_t flag;      // kind's first flag byte
    uint8_t lineFlag;  // fills: 1 when the record is a line style's fill
};

// Record layouts, each beginning with its header.
struct DrawSolidFillRecord {     // 3 words
    DrawingRecordHeader header;  // flag: the colour was given as 0xFFFFFFFF
    uint16_t alpha;              // percent × 255
    uint16_t unused;
    uint32_t colour;  // 0xRRGGBB
};
struct DrawPointRecord {         // move and line, 3 words
    DrawingRecordHeader header;  // flag: move inserted by a path; line drawn by script
    int32_t x;
    int32_t y;
};
struct DrawCurveRecord {  // 5 words
    DrawingRecordHeader header;
    int32_t controlX, controlY, anchorX, anchorY;
};
struct DrawCubicRecord {  // 7 words
    DrawingRecordHeader header;
    int32_t control1X, control1Y, control2X, control2Y, anchorX, anchorY;
};
struct DrawLineStyleRecord {     // 4 words
    DrawingRecordHeader header;  // flag: no line (thickness not given)
    uint16_t miter;              // 8.8
    uint16_t flags;              // LineStyleFlag
    uint16_t width;              // twips
    uint16_t alpha;              // percent × 255
    uint32_t colour;             // 0xRRGGBB
};
// Records are only 4-byte aligned: an owned pointer is kept in two words.
struct DrawRecordPointer {
    uint32_t words[2];
    void* get() const;
    void set(void* pointer);
};
struct DrawGradientRecord {  // 7 words
    DrawingRecordHeader header;
    uint16_t type;  // 0 linear, 1 radial
    uint16_t unused;
    DrawRecordPointer matrix;  // owned MATRIX
    DrawRecordPointer ramp;    // owned GradientDescription; colours 0xAARRGGBB
    uint32_t flags;            // DrawingGradientFlag

    const MATRIX& fillMatrix() const { return *static_cast<const MATRIX*>(matrix.get()); }
    const GradientDescription& stops() const { return *static_cast<const GradientDescription*>(ramp.get()); }
};
// Flag bits of a bitmap fill record.
enum DrawingBitmapFlag : uint8_t {
    kDrawBitmapRepeat = 1,
    kDrawBitmapSmooth = 2,
};
struct DrawBitmapFillRecord {    // 5 words
    DrawingRecordHeader header;  // flag: DrawingBitmapFlag
    DrawRecordPointer matrix;    // owned MATRIX: bitmap pixels to twips
    DrawRecordPointer pixels;    // a counted SBitmapCoreHandle of the bitmap

    const MATRIX& fillMatrix() const { return *static_cast<const MATRIX*>(matrix.get()); }
    SBitmapCore* bitmap() const;
};
// What a shader fill record owns besides its matrix: the program its
// Shader compiled to and the job the renderer makes from it once and keeps
// with the record.
struct DrawShaderState {
    CompiledShaderRef program;
    std::unique_ptr<ShaderJob> job;
};
struct DrawShaderFillRecord {    // 5 words
    DrawingRecordHeader header;  // flag: 1
    DrawRecordPointer matrix;    // owned MATRIX: program pixels to twips
    DrawRecordPointer state;     // owned DrawShaderState

    const MATRIX& fillMatrix() const { return *static_cast<const MATRIX*>(matrix.get()); }
    DrawShaderState* shader() const { return static_cast<DrawShaderState*>(state.get()); }
};
struct DrawPathRecord {          // 5 words
    DrawingRecordHeader header;  // flag: winding (0 even-odd, 1 non-zero); lineFlag: merged
    PathRange range;
};
struct DrawTrianglesRecord {  // 8 words
    DrawingRecordHeader header;
    TriangleRange range;
};

class DrawingCommandBuffer {
public:
    // Room the first append reserves; later growth is by half.
    static constexpr uint32_t kFirstCapacityWords = 280;
    // The matrix a gradient without a script matrix gets (a = d =
    // 0.1220703125, the rest 0).
    static constexpr float kDefaultGradientScale = 0.1220703125f;

    // An empty buffer for node (may be null: nothing is told of changes)
    // drawing as content of swfVersion.
    // owner: the collector path data reports its memory to (may be null).
    DrawingCommandBuffer(SObject* node, TXgc::GC* owner, int32_t swfVersion);
    ~DrawingCommandBuffer();
    DrawingCommandBuffer(const DrawingCommandBuffer&) = delete;
    DrawingCommandBuffer& operator=(const DrawingCommandBuffer&) = delete;

    // ---- Drawing calls ----
    void moveTo(int32_t x, int32_t y, uint8_t flag);
    void lineTo(int32_t x, int32_t y, uint8_t flag);
    void curveTo(int32_t controlX, int32_t controlY, int32_t anchorX, int32_t anchorY);
    void cubicCurveTo(int32_t c1x, int32_t c1y, int32_t c2x, int32_t c2y, int32_t ax, int32_t ay);
    // alpha in percent: NaN and negatives are 0, above 100 is 100.
    void beginFill(uint32_t colour, double alphaPercent, bool defaultColour);
    // thickness in pixels: negatives are 0, 256 or more is 255; miter 8.8.
    void lineStyle(double thickness, uint32_t colour, double alphaPercent, bool noLine, uint16_t flags,
                   uint32_t miter);
    void endFill();
    // More than 16 entries, or a ratio above 255, records nothing; each alpha
    // (percent) is clamped to 0..100. matrix may be null.
    void beginGradient(uint16_t type, uint32_t count, const uint32_t* ratios, const double* alphas,
                       const uint32_t* colours, const MATRIX* matrix, uint32_t spreadAndInterpolation,
                       double focalRatio, bool lineStyle);
    // A bitmap fill (or a line style's, with lineStyle): the record holds
    // the bitmap's pixels while it lives. matrix (bitmap pixels to pixels
    // of the node, translation in twips) may be null: the identity.
    void beginBitmap(SBitmapCore& bitmap, const MATRIX* matrix, bool repeat, bool smooth, bool lineStyle);
    // A shader fill (or a line style's) running `program`; none records
    // nothing. matrix as a bitmap fill's, in the program's pixels.
    void beginShader(CompiledShaderRef program, const MATRIX* matrix, bool lineStyle);
    // Coordinates in pixels; winding 0 even-odd, 1 non-zero.
    void drawPath(const uint32_t* commands, uint32_t commandCount, const double* data, uint32_t dataCount,
                  uint8_t winding);
    // Vertices in pixels; indices and uvt data may be absent.
    void drawTriangles(const double* vertices, uint32_t vertexCount, const int32_t* indices,
                       uint32_t indexCount, const double* uvt, uint32_t uvtCount, int32_t culling);

    // Releases what records own and empties the buffer, keeping its storage;
    // the node, when given, is told it changed.
    void clear(SObject* node);
    // A new buffer for node with deep copies of the source's records.
    static DrawingCommandBuffer* copyFrom(const DrawingCommandBuffer& source, SObject* node, TXgc::GC* owner,
                                          int32_t swfVersion);
    // Frees the storage of a buffer that holds no records.
    void releaseIfEmpty();
    // The stroke bounds measured from the built outline, which miter joins
    // make tighter than the running bounds: kept unless empty; the bounds
    // are no longer stale.
    void refreshBounds(const SRECT& measured);

    // ---- GPU geometry ----
    // What a GPU renderer built from the records, one slot per GPU drawing
    // mode. The buffer owns it until the records change or are cleared for
    // the node (then it is dropped), unless the renderer destroys it first
    // and says so through forgetGeometry.
    static constexpr int kGpuModes = 2;
    GpuGeometry* gpuGeometry(int mode) const { return m_gpuGeometry[mode].get(); }
    void setGpuGeometry(int mode, std::unique_ptr<GpuGeometry> geometry);
    bool hasGpuGeometry() const { return m_hasGpuGeometry; }
    void dropGpuGeometry();
    // The renderer destroyed the geometry: the slot holding it lets go.
    void forgetGeometry(const GpuGeometry* geometry);

    // ---- Reading ----
    uint32_t count() const { return m_count; }
    uint32_t capacityWords() const { return uint32_t(m_limit - m_start); }
    // The first record, or null; next gives the one after, or null.
    const DrawingRecordHeader* first() const;
    const DrawingRecordHeader* next(const DrawingRecordHeader* record) const;
    const SRECT& strokeBounds() const { return m_strokeBounds; }
    const SRECT& fillBounds() const { return m_fillBounds; }
    const PathDataStore* pathData() const { return m_pathData; }
    SPOINT pen() const { return m_pen; }
    bool boundsStale() const { return m_boundsStale; }
    bool hasFixedStroke() const { return m_hasFixedStroke; }
    bool hasScaledStroke() const { return m_hasScaledStroke; }
    int32_t swfVersion() const { return m_swfVersion; }

private:
    // The one writer of records: room for `words` more, the header written;
    // null when the storage cannot grow. finishAppend does the bookkeeping.
    uint32_t* reserveRecord(uint8_t kind, uint32_t words);
    void finishAppend();
    void notifyChanged(SObject* node);
    int32_t strokeHalfWidth() const;
    void addSegment(SPOINT control, SPOINT anchor, bool isLine);
    // Appends a copy of a record; owned parts are copied too.
    void appendCopy(const DrawingRecordHeader* record);
    static void releaseOwned(DrawingRecordHeader* record);
    PathDataStore& ensurePathData();

    SObject* m_node;
    TXgc::GC* m_owner;
    int32_t m_swfVersion;
    PathDataStore* m_pathData = nullptr;
    uint32_t* m_start = nullptr;
    uint32_t* m_last = nullptr;
    uint32_t* m_limit = nullptr;
    uint32_t m_count = 0;
    SRECT m_strokeBounds = SRECT::empty();
    SRECT m_fillBounds = SRECT::empty();
    SPOINT m_pen{0, 0};
    int32_t m_lineWidth = 0;
    int32_t m_miter = 0;
    int32_t m_maxMiter = 0;
    bool m_boundsStale = false;
    bool m_hasGpuGeometry = false;
    std::unique_ptr<GpuGeometry> m_gpuGeometry[kGpuModes];
    bool m_hasFixedStroke = false;
    bool m_hasScaledStroke = false;
};
