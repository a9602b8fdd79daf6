// RColor: one fill of one shape as the rasterizer sees it. The draw pass
// makes one per fill style, sets it up, chains the fills of a shape and
// hands them over with the shape's edges; before painting, buildCache
// prepares the fill for the target's pixel format and chooses its painters.
// Paint threads other than the main one work on lightweight per-thread views
// of a fill (forThread), so that the per-pixel state is never shared.
//
// Built fill types: solid colours, bitmaps, gradients, glyph runs (text
// composited from pre-rendered coverage, always over what lies below),
// erasers, clip colours (the coverage of a mask layer, which gates the
// fills linked to it and is never painted itself) and bitmaps mapped onto
// triangles in perspective, and shader fills (a program run per pixel).
#pragma once

#include <cstdint>

#include "render/software/SpanPixel.h"

class Rasterizer;
class GlyphRunList;
class GradRampHashTable;
class SBitmapCore;
class ShaderJob;
class ShaderThreadJob;
struct BlendLayerStack;
struct RBitmapFill;
struct RShaderFill;
struct ColorTransform;
struct RGradient;
struct GradientDescription;
struct MATRIX;
struct PerspectiveMapping;

enum class FillType : uint8_t {
    Solid = 0,
    Bitmap = 1,
    Gradient = 2,
    SubpixelGlyphs = 3,  // glyph runs of sub-pixel coverage
    GreyGlyphs = 4,      // glyph runs of one coverage value per pixel
    Clip = 5,                // the coverage of a mask layer
    PerspectiveBitmap = 6,   // a bitmap on a triangle with perspective texture coordinates
    Shader = 7,              // a shader program's colour at each pixel
    Eraser = 8,              // makes the pixels it covers transparent
};

inline bool isGlyphFill(FillType type) {
    return type == FillType::SubpixelGlyphs || type == FillType::GreyGlyphs;
}

// The fill types whose record is an RBitmapFill.
inline bool usesBitmapRecord(FillType type) {
    return type == FillType::Bitmap || type == FillType::PerspectiveBitmap;
}

// blendMode values of a fill.
enum FillBlend : uint8_t {
    kFillOpaque = 0,
    kFillTransparent = 1,  // composited over what lies below
};

class RColor {
public:
    // Paints [x0, x1) of the current row when the fill is the opaque top of
    // the stack; forceOpaque reaches the row writer.
    using PaintRun = void (*)(RColor* fill, int32_t x0, int32_t x1, bool forceOpaque);
    // The fill's pixels for [x0, x1) into a buffer: overwriting it (opaque
    // fills) or composited over it (transparent ones).
    using CompositeSpan = void (*)(RColor* fill, int32_t x0, int32_t x1, SpanPixel* buffer);
    // The fill's colour at pixel x of the current row, into `colour`.
    using EvaluatePixel = void (*)(RColor* fill, int32_t x);

    static constexpr uint32_t kNoCacheKey = 0x80008000u;
    static constexpr uint8_t kPrepared = 0x80;
    static constexpr uint8_t kClipColour = 0x40;

    // A transparent black solid with do-nothing painters. Without thread
    // slots the fill can only be painted by the main rasterizer.
    explicit RColor(bool noThreadSlots = false);
    ~RColor();
    RColor(const RColor&) = delete;
    RColor& operator=(const RColor&) = delete;

    // Drops the old type's record and makes the new one; the old type of a
    // fill made an eraser is kept to come back to.
    void setFillType(FillType type);
    // Straight 8-bit channels; the transform applies when it has terms.
    void setSolid(const ColorTransform* transform, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha);
    // mode: bits 0–1 the interpolation (1 linear RGB), bits 2–3 the spread
    // (0 pad, 1 reflect, 2 repeat); focal 256 = 1.0, saturated to ±255. The caller
    // sets the gradient's inverse matrix (gradientInverse) afterwards.
    void setGradient(const ColorTransform* transform, bool isLinear, uint8_t mode, int32_t focal,
                     const MATRIX& matrix, const GradientDescription& description);
    // A bitmap seen through `matrix`, repeated or clamped at its edges,
    // smoothed when asked and allowed. A missing bitmap, or one of no width
    // or height, leaves a transparent solid. The caller sets the inverse
    // matrix (bitmapInverse) afterwards.
    void setBitmap(const ColorTransform* transform, SBitmapCore* bitmap, const MATRIX& matrix, bool clamp,
                   bool smooth);
    // A 32-bit or 16-bit bitmap mapped onto a triangle through a
    // projective mapping (PerspectiveSpans.h), smoothed when asked.
    void setPerspectiveBitmap(const ColorTransform* transform, SBitmapCore* bitmap,
                              const PerspectiveMapping& mapping, bool smooth);
    // A shader job's pixels seen through `matrix`; without a job the fill
    // writes nothing. The job is not owned: it outlives the paint. The
    // caller sets the inverse matrix (shaderInverse) afterwards.
    void setShader(const ColorTransform* transform, ShaderJob* job, const MATRIX& matrix);
    // Gives the fill its own copy of the blend groups that enclose it (none
    // when source is null or empty); a fill in groups is composited, never
    // painted as an opaque top.
    void setLayerStack(const BlendLayerStack* source);
    // Turns the fill into an eraser, or back into what it was.
    void makeEraser();
    void restoreFromEraser();

    // Prepares the fill for the rasterizer's canvas (see RColor.cpp). A fill
    // stays unprepared when the rasterizer has no canvas or a gradient finds
    // no ramp, and then paints as its solid colour.
    void buildCache(Rasterizer* rasterizer);
    // Releases what preparing took.
    void freeFillData();

    // The fill to use on that rasterizer's thread: the fill itself on the
    // main rasterizer, else that thread's view, made on first use (null when
    // the thread's scratch memory runs out).
    RColor* forThread(Rasterizer* rasterizer);
    // Forgets every per-thread view (their memory is the threads' scratch);
    // with alsoClipChain, those of the clip colours that gate the fill too.
    void resetThreadViews(bool alsoClipChain = false);

    FillType fillType() const { return m_fillType; }
    bool isPrepared() const { return (flags & kPrepared) != 0; }
    bool isOpaque() const { return blendMode == kFillOpaque; }
    bool isClipColour() const { return (flags & kClipColour) != 0; }
    // Whether the fill hides what lies below it wherever it is inside: an
    // opaque fill that no clip layer gates (a clip colour paints nothing).
    bool hidesBelow() const {
        return blendMode == kFillOpaque && !clipLink && m_fillType != FillType::Clip;
    }
    // Whether the fill shows where it is inside: it is no clip colour, and
    // every clip colour of its chain is inside too.
    bool isShown() const {
        if (m_fillType == FillType::Clip) {
            return false;
        }
        for (const RColor* clip = clipLink; clip; clip = clip->clipLink) {
            if (!clip->isClipInside()) {
                return false;
            }
        }
        return true;
    }
    // A clip colour is inside where its own edges say so, or, when it
    // unites member clip colours, where any member is.
    bool isClipInside() const {
        if (!clipMembers) {
            return insideCount != 0;
        }
        for (const RColor* member = clipMembers; member; member = member->nextClipMember) {
            if (member->insideCount != 0) {
                return true;
            }
        }
        return false;
    }
    // The fill's copy of its blend groups, or null.
    BlendLayerStack* layerStack() const { return m_layerStack; }
    RGradient* gradient() const { return m_gradient; }
    // The gradient's map from destination pixels (24.8) to gradient space, in
    // fixed form.
    MATRIX& gradientInverse();
    RBitmapFill* bitmapFill() const { return m_bitmap; }
    // The runs of a glyph fill (a view's own header over the shared runs).
    GlyphRunList* glyphRuns() const { return m_glyphRuns; }
    // The bitmap's map from destination pixels to bitmap pixels, both 16.16.
    MATRIX& bitmapInverse();
    RShaderFill* shaderFill() const { return m_shader; }
    // The shader's map from destination pixels to the program's space,
    // both 16.16.
    MATRIX& shaderInverse();
    // The prepared solid for 32-bit canvases, and the 4×4 dither pattern for
    // 16-bit ones (rows of which the first four entries are used).
    uint32_t solidPixel() const { return m_solidPixel; }
    const uint16_t* solidPatternRow(int32_t y) const { return m_solidPattern[y & 3]; }

    // Per-pixel and per-list state, written by the paint thread that owns
    // this fill or view.
    uint32_t cacheKey = kNoCacheKey;
    uint32_t orderKey = 0;  // upper half: the shape; lower half: set by the caller
    SpanPixel colour{};
    Rasterizer* rasterizer = nullptr;
    RColor* listNext = nullptr;
    RColor* listPrev = nullptr;
    RColor* rememberedNeighbour = nullptr;
    RColor* chainNext = nullptr;  // the next fill of the same shape
    // The clip colour whose inside state gates this fill (null: none); a
    // view's link is the clip colour's view on the same thread.
    RColor* clipLink = nullptr;
    // For a clip colour that unites the outlines of several shapes (a mask
    // subtree), each bounding its own member colour: the first member, and
    // a member's next. Views link to the members' views.
    RColor* clipMembers = nullptr;
    RColor* nextClipMember = nullptr;
    // kFillOpaque, kFillTransparent, or while the layer compositor paints
    // the fill, the blend mode of its group (2 to 15).
    uint8_t blendMode = kFillOpaque;
    uint8_t insideCount = 0;
    // How the edges queued for the pass count the fill in and out (the
    // rasterizer's counting bits), noted where a pass counts both ways.
    uint8_t countedBy = 0;
    uint8_t flags = 0;
    ShaderThreadJob* blendObject = nullptr;  // the shader of a mode-15 group, while painted
    PaintRun paintRun;
    CompositeSpan compositeSpan;
    EvaluatePixel evaluatePixel;

private:
    struct ThreadViewTag {};
    RColor(ThreadViewTag, const RColor& source, Rasterizer* worker);

    void setDefaultPainters();
    void prepareSolid();
    bool prepareGradient();
    bool preparePerspective();
    void prepareShader();
    bool prepareBitmap();
    void releaseBitmap();
    void prepareAsSolid(Rasterizer* target);
    void destroyRecord();

    FillType m_fillType = FillType::Solid;
    FillType m_savedType = FillType::Solid;
    bool m_isThreadView = false;
    RGradient* m_gradient = nullptr;          // owned, except by views
    RBitmapFill* m_bitmap = nullptr;          // owned, except by views
    RShaderFill* m_shader = nullptr;          // owned, except by views
    GlyphRunList* m_glyphRuns = nullptr;      // owned; a view's is in the thread's scratch
    BlendLayerStack* m_layerStack = nullptr;  // owned; a view's is in the thread's scratch
    RColor** m_threadViews = nullptr;
    uint32_t m_solidPixel = 0;
    uint16_t m_solidPattern[4][8]{};
};
