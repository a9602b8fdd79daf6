// GLRenderInterface: the GPU renderer's side of a GL display context. It
// owns the GL state 2D drawing touches: the stack of render targets and
// their passes, deferred clears and scissor clips, the stencil bookkeeping
// of masks and shape fills, depth layers, the blend state and the
// anti-alias scale; and the textures: the device's texture format table,
// the maximum texture size and the texture holders of the bitmap cores it
// draws; the programs, the fill setup and the draw calls; and the shape
// builders and the geometry cache of the shapes it draws.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

#include "display/geometry/Rect.h"
#include "player/util/ListenerLink.h"
#include "render/bitmap/CoreTextureInterface.h"
#include "render/gpu/interface/GLRenderTarget.h"
#include "render/gpu/vector/GpuFill.h"
#include "render/gpu/interface/GradientRamps.h"
#include "render/gpu/interface/GpuDrawRecords.h"
#include "render/gpu/interface/GpuResourceCache.h"
#include "render/gpu/shape/GPUMorphShape.h"
#include "render/gpu/shape/GPUShapeBuilder.h"
#include "render/gpu/interface/ProgramCache.h"
#include "render/gpu/interface/SolidFillBatch.h"
#include "render/gpu/interface/TextureFormats.h"
#include "render/gpu/text/GPUTextCache.h"
#include "render/software/Canvas.h"

class GLDisplayContext;
class GLSLProgramBuilder;
class GPUTextureSource;
class GLShaderProgram;
class GLTexture;
class GlyphAtlas;
class GpuFilterTargets;
class GpuSurfaceTargets;

class GLRenderInterface final : public CoreTextureInterface {
public:
    explicit GLRenderInterface(GLDisplayContext& context);
    // Takes their holders back from the cores still registered.
    ~GLRenderInterface() override;
    GLRenderInterface(const GLRenderInterface&) = delete;
    GLRenderInterface& operator=(const GLRenderInterface&) = delete;

    // Adapts the format table to the device and reads the maximum texture
    // size; false without a platform context.
    bool setupTextureFormats();
    const TextureFormatEntry& textureFormat(int32_t format) const { return m_formats[size_t(format)]; }
    bool formatNeedsSwap(int32_t format) const { return m_formats[size_t(format)].swap != 0; }
    int32_t maxTextureSize() const { return m_maxTextureSize; }
    void clampTextureSize(int32_t& width, int32_t& height) const;
    // GL takes rows longer than the image (GL_UNPACK_ROW_LENGTH).
    bool hasUnpackSubimage() const { return m_unpackSubimage; }

    std::unique_ptr<GLTexture> createTexture();

    // The bitmap cores' textures (GLTextureHolder). No texture format has
    // capability flags of the interface's own.
    std::unique_ptr<TextureHolder> createBacking(SBitmapCore& core) override;
    void registerCore(SBitmapCore& core) override { m_cores.insert(&core); }
    void unregisterCore(SBitmapCore& core) override { m_cores.erase(&core); }
    uint32_t formatCaps(int32_t) const override { return 0; }
    int32_t maxTextureSide() const override { return m_maxTextureSize; }
    // Makes the GL context current for the calls that follow.
    bool beginFrame();
    // Drains GL's errors (an out-of-memory one is reported once); true
    // when there were none.
    bool drainErrors();

    GLDisplayContext& displayContext() const { return m_context; }

    // ---- Shapes: the builders every shape is read with, and the geometry
    // cache that holds them ----
    static constexpr size_t kGeometryBudget = 0x1400000;
    GPUShapeBuilder& shapeBuilder() { return m_shapeBuilder; }
    GPUMorphShapeBuilder& morphShapeBuilder() { return m_morphShapeBuilder; }
    GpuResourceCache& cacheList() { return m_geometryCache; }

    // ---- Passes (rectangles in target pixels, y down) ----
    // Opens a pass on the provider's target for the non-empty rectangles
    // (at most three), holding the display context's GPU lock until
    // endPass; the stage pass clears them to the colour. False, with no
    // lock held, when no rectangle is left or the target fails.
    bool beginStagePass(GLRenderTargetProvider& provider, const SRECT* rects, int32_t count, uint32_t argb);
    bool beginTargetPass(GLRenderTargetProvider& provider, const SRECT& rect, bool keepDepthStencil);
    void endPass();
    bool isInPass() const { return m_inPass; }
    // The display context's screen, which the frame's stage pass draws
    // into; null for an interface of offscreen targets only.
    void setStageProvider(GLRenderTargetProvider* provider) { m_stageProvider = provider; }
    GLRenderTargetProvider* stageProvider() const { return m_stageProvider; }
    // The pass's rectangles in GL orientation.
    uint32_t dirtyRectCount() const { return m_dirtyCount; }
    const SRECT* dirtyRects() const { return m_dirtyRects; }
    void setFlipY(bool flip) {
        settleBatch();
        m_flipY = flip;
    }
    bool flipY() const { return m_flipY; }
    // Forgets the cached GL state: blending off with the normal factors,
    // no buffers bound.
    void resetState();

    // ---- Target stack ----
    bool pushTarget(GLRenderTarget& target);
    void popTarget();
    GLRenderTarget* currentTarget() const { return m_targets.empty() ? nullptr : m_targets.back(); }

    // ---- Deferred clears and clips ----
    // A colour clear of the rectangle (null: the current clip), issued
    // before the next draw or when the target is popped.
    void clearRect(const SRECT* rect, uint32_t argb);
    void requestDepthClear(uint32_t mode);
    void requestStencilClear(uint32_t mask);
    void applyPendingClears();
    void pushClipRect(const SRECT& rect);
    void popClip();
    // An empty clip: setups succeed and draws do nothing.
    bool drawingSuppressed() const { return m_drawingSuppressed; }

    // ---- Anti-alias scale: fill coordinates are device pixels × scale ----
    // Answers log2 of the scale's power of two (0 below 2).
    int32_t setAntialiasScale(int32_t scale);
    int32_t antialiasScale() const { return m_antialiasScale; }
    int32_t sampleLevel() const { return m_sampleLevel; }

    // ---- Masks: stencil bits 0x40 down to 0x01 for nested masks ----
    void beginMask(const SRECT& rect);
    void endMaskContent();
    // Answers the new innermost level's bit.
    uint32_t popMask();
    bool isDrawingMask() const { return m_drawingMask; }
    uint32_t maskNesting() const { return m_maskNesting; }
    uint32_t maskLevelBit() const { return m_maskLevelBit; }

    // ---- Stencil fill of a shape: clear, winding, cover, end ----
    void beginStencilClear(bool evenOdd);
    void beginStencilWinding();
    void beginStencilCover();
    void endStencilFill();
    uint32_t stencilMode() const { return m_stencilMode; }
    bool evenOdd() const { return m_evenOdd; }

    // ---- Depth layers and blending ----
    void beginDepthLayer();
    void endDepthLayer();
    bool isDepthLayerActive() const { return m_depthLayerActive; }
    void applyBlendMode(int32_t mode);
    int32_t blendState() const { return m_blendState; }

    // ---- Programs ----
    // The key's program from the cache, generated and cached when missing;
    // null when its text does not build (reported once per key on standard
    // error), and the next request tries again.
    GLShaderProgram* program(const ProgramKey& key);
    // The same for programs whose text the caller writes (the GPU filters'
    // passes); the writer answers false when it has no text for the key.
    using ProgramTextWriter = std::function<bool(GLSLProgramBuilder&, const ProgramKey&)>;
    GLShaderProgram* program(const ProgramKey& key, const ProgramTextWriter& write);
    // Makes the program current unless it is already.
    void useProgram(GLShaderProgram* program);
    GLShaderProgram* currentProgram() const { return m_currentProgram; }
    const ProgramCache& programCache() const { return m_programs; }
    // Uniforms of the current program.
    void setColorTransformUniforms(const GpuColorTransform& transform);
    void setScale9Uniforms(const Scale9Grid& grid, const MATRIX* mapping);
    // Deletes every program, gradient ramp and cached geometry.
    void releaseGpuResources();
    const GradientRampCache& gradientRamps() const { return m_ramps; }
    // The gradient's ramp texture from the cache, bound on the unit.
    bool bindGradientRamp(const GradientFill& gradient, int32_t unit);

    // ---- Fill setup and draws (coordinates in anti-alias units) ----
    // Makes the fill's program current with its uniforms and the blend
    // state; false when nothing is to be drawn (no program, an invisible
    // colour, a thick stroke inside a mask, a bitmap without pixels).
    // Stroke kinds: 0, 1 area fills, 2 hairlines, 3..6 thick strokes.
    bool setupFill(const GpuDrawState& state, const Scale9Grid* grid, uint32_t strokeKind, const GpuFill& fill,
                   const GpuLineStyle* lineStyle, int32_t defaultBlend, const MATRIX* scale9Mapping);
    void fillRect(float x0, float y0, float x1, float y1);
    // Indexed draws from client memory: x, y float pairs, and with normals
    // the stroke direction of each vertex.
    void drawTriangles(const float* positions, const float* normals, const uint16_t* indices, uint32_t indexCount);
    void drawLines(const float* positions, const uint16_t* indices, uint32_t indexCount);
    // Interleaved x, y, u, v, t vertices (20 bytes each), indexed or, with
    // null indices, in order; culling > 0 drops back faces, < 0 front faces.
    bool drawTrianglesUVT(const float* vertices, uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount,
                          int32_t culling);
    // A device-pixel rectangle in one colour.
    void fillSolidRect(const SRECT& rect, uint32_t argb);
    // A solid fill's triangles, as drawTriangles takes them without
    // normals, taken into one draw with the plain solid fills around it:
    // each vertex is placed in the target through the state's matrix as
    // the fill programs place it and carries the fill's colour, and the
    // batch is drawn before anything else reaches GL. False when the draw
    // is not one the batch takes (a mask or stencil fill, a depth layer, a
    // blend mode but normal, no program): setupFill and drawTriangles
    // draw it then.
    bool batchSolidFill(const GpuDrawState& state, const SolidColorFill& fill, const float* positions,
                        const uint16_t* indices, uint32_t indexCount);
    // Off: every solid fill is drawn on its own (the same pixels, within
    // the float rounding of the vertices' placement).
    void setSolidFillBatching(bool on) {
        settleBatch();
        m_solidFillBatching = on;
    }
    // The solid fills the batches took, and the draws they made of them.
    uint64_t batchedSolidFills() const { return m_batchedSolidFills; }
    uint64_t solidBatchDraws() const { return m_solidBatchDraws; }
    // The source rectangle (texels) of a premultiplied texture whose rows
    // run top first, drawn over the destination rectangle (target pixels,
    // y down) with the state's colour transform and blend stack (its
    // matrix is not used). False when nothing can be drawn.
    bool drawTextureQuad(uint32_t texture, int32_t textureWidth, int32_t textureHeight, const SRECT& source,
                         const SRECT& destination, const GpuDrawState& state, bool bilinear);
    // A convex polygon of such a texture in perspective: each corner x, y
    // (target pixels) with homogeneous texture coordinates s, t, q (s / q
    // and t / q across the texture's unit square, s, t and q each linear
    // over the target), at most kMaxTexturePolygon corners, drawn with the
    // state's colour transform and blend stack. False when nothing can be
    // drawn.
    static constexpr uint32_t kMaxTexturePolygon = 16;
    bool drawTexturePolygon(uint32_t texture, const float (*corners)[5], uint32_t count, const GpuDrawState& state,
                            bool bilinear);

    // ---- Glyphs: coverage textures drawn in per-vertex colours ----
    // The blend mode glyph draws take from the stack (default 1).
    void setGlyphBlend(const BlendModeStack* stack, int32_t defaultMode);
    int32_t glyphBlendMode() const { return m_glyphBlendMode; }
    // The coloured-glyph program with the state's matrix and the texture on
    // unit 0; texture coordinates are texels of a texture of the given
    // size. False when nothing is to be drawn.
    // With `inLight` and the normal blend, the coverage is mixed as the
    // software rasterizer composites grey glyph runs (gamma-corrected over
    // opaque pixels, through the colour's contrast curve elsewhere): each
    // draw then reads a copy of the target.
    bool setupGlyphProgram(const GpuDrawState& state, GLTexture& texture, int32_t textureWidth,
                           int32_t textureHeight, bool inLight = false);
    // Colours are 0xAARRGGBB words, straight alpha; null draws them white.
    void drawGlyphTriangles(const float* positions, const float* texCoords, const uint32_t* colours,
                            uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount);
    // The glyph atlas, made on first request and kept.
    GlyphAtlas& glyphAtlas();
    // The text devices' string caches, destroyed when GPU objects go, and
    // the 32-bit canvas they render strings into (made by the pass, kept
    // across frames: the caches are budgeted by its area).
    GpuTextCacheList& textCaches() {
        settleBatch();
        return m_textCaches;
    }
    std::unique_ptr<Canvas>& textScratch() {
        settleBatch();
        return m_textScratch;
    }

    // ---- Filters: the targets their passes draw into, made on first
    // request and kept ----
    GpuFilterTargets& filterTargets();
    // The targets composited subtrees and software-drawn pixels go
    // through, made on first request and kept.
    GpuSurfaceTargets& surfaceTargets();
    // What holds GPU objects of the interface outside it (the display
    // filters' GPU twins): told when the interface releases its resources.
    ListenerOwner& resourceListeners() {
        settleBatch();
        return m_resourceListeners;
    }

private:
    enum class PassKind { kStage, kTarget };
    // Draws the solid fills taken so far; every operation that reaches GL
    // settles them first, so that GL sees the draws in their order.
    void settleBatch() {
        if (!m_solidBatch.empty() && !m_flushingBatch)
            flushSolidBatch();
    }
    void flushSolidBatch();
    // The blend mode a fill is drawn with, or -1 when a normal blend's
    // colour transform leaves nothing of it (setupFill's rule).
    int32_t fillBlendMode(const GpuDrawState& state, const GpuFill& fill, int32_t defaultBlend) const;
    // A solid fill's colour through the state's colour transform (not
    // inside a mask); false when a normal blend leaves nothing of it.
    bool solidFillColour(const GpuDrawState& state, const SolidColorFill& fill, int32_t blend,
                         uint32_t& colour) const;
    // 0xAARRGGBB as premultiplied fractions r, g, b, a.
    static void premultipliedColour(uint32_t colour, float* out);
    // The light-mixing glyph program's copy of the current target (unit 1)
    // and its contrast curves (unit 2); false when either cannot be made.
    bool copyGlyphDestination(const GLRenderTarget& target);
    // Readies a copy of the current target: earlier GL errors drained, the
    // texture (made on first use, nearest and clamped) bound on unit 1.
    // Answers the format the target copies as (RGB without alpha bits).
    uint32_t beginTargetCopy(uint32_t& texture);
    // The target's pixels under the rectangle (target pixels, y down),
    // within the current clip, copied to unit 1 for a program that blends
    // over them, and the current program's u_destinationMap set to reach
    // them from gl_FragCoord; false when the target cannot be copied (a
    // multisampled one on a driver without blits) or nothing of it lies
    // under the rectangle.
    bool copyBlendDestination(const GLRenderTarget& target, const SRECT& rect);
    // The samples of the bound multisampled framebuffer under the area (GL
    // orientation) resolved into the copy's texture; false without a blit.
    bool resolveBlendDestination(const SRECT& area);
    void setBlendDestinationMap();
    void releaseBlendDestination();
    bool bindGlyphCurves();
    void releaseGlyphLightTextures();
    bool beginPass(GLRenderTargetProvider& provider, const SRECT* rects, int32_t count, PassKind kind,
                   bool keepDepthStencil, uint32_t argb);
    // Binds the target and restores its scissor and stencil state.
    bool activate(GLRenderTarget& target);
    SRECT flipped(const SRECT& rect, const GLRenderTarget& target) const;
    // The top clip, else the bounds.
    static SRECT currentClip(const GLRenderTarget& target);
    void setScissor(const SRECT* rect);
    void issueClear(GLRenderTarget& target, uint32_t bits, const SRECT& rect);
    void applyDepthStencilState();
    // The gradient's matrix, inverse and ramp (after its program is
    // current); false when the ramp cannot be bound. `world`: the shape's
    // map to the target for programs that place their vertices there
    // (strokes, scale-9), else null.
    bool setupGradient(const GradientFill& gradient, const GpuDrawState& state, const MATRIX* world);
    // The bitmap's texture on unit 0 and its matrix to the texture's unit
    // square; false when the pixels cannot be uploaded.
    bool setupBitmap(const BitmapFill& bitmap, const GpuDrawState& state, const MATRIX* world);
    // Points the attribute at client memory unless it already is.
    void setAttribute(uint32_t index, int32_t components, uint32_t type, bool normalized, int32_t stride,
                      const void* pointer);
    void disableNormals();
    // The view and depth uniforms of the current program, and the model
    // uniforms of the matrix unless it is null.
    void setViewAndModelUniforms(const GLRenderTarget& target, const MATRIX* matrix);
    // What a textured draw (quad or polygon) takes from the draw state: its
    // blend mode and the program features of its colour transform; false
    // when a normal blend's transform leaves nothing visible.
    static bool textureDrawMode(const GpuDrawState& state, int32_t* blend, uint16_t* transformFeatures);
    // The current program's view uniforms for target pixels, its colour
    // transform, the texture on unit 0 clamped and sampled as asked, and
    // the blend mode: what every textured draw sets before its vertices.
    void setupTextureDraw(const GLRenderTarget& target, const GpuDrawState& state, GPUTextureSource& texture,
                          bool bilinear, int32_t blend);

    struct AttributeRecord {
        const void* pointer = nullptr;
        int32_t components = 0;
        int32_t stride = 0;
        uint32_t type = 0;
        bool normalized = false;
        bool enabled = false;
    };


    GLDisplayContext& m_context;
    TextureFormatTable m_formats{};
    int32_t m_maxTextureSize = 0;
    bool m_unpackSubimage = false;
    std::unordered_set<SBitmapCore*> m_cores;

    GPUShapeBuilder m_shapeBuilder;
    GPUMorphShapeBuilder m_morphShapeBuilder;
    GpuResourceCache m_geometryCache;

    AttributeRecord m_attributes[6]{};
    // The fill of mask content and stencil passes.
    SolidColorFill m_stencilMaskFill;
    ProgramCache m_programs;
    GradientRampCache m_ramps;
    GLShaderProgram* m_currentProgram = nullptr;
    // Keys whose text GL refused, reported once each.
    std::vector<ProgramKey> m_refusedKeys;
    bool m_projectiveLookup = true;

    SolidFillBatch m_solidBatch;
    bool m_flushingBatch = false;
    bool m_solidFillBatching = true;
    uint64_t m_batchedSolidFills = 0;
    uint64_t m_solidBatchDraws = 0;
    // The batch's program, made on first use and dropped with the program
    // cache.
    GLShaderProgram* m_batchProgram = nullptr;

    GLRenderTargetProvider* m_stageProvider = nullptr;
    std::vector<GLRenderTarget*> m_targets;
    SRECT m_dirtyRects[3]{};
    uint32_t m_dirtyCount = 0;
    bool m_inPass = false;
    bool m_flipY = true;
    bool m_drawingSuppressed = false;
    bool m_blendEnabled = false;
    bool m_depthLayerActive = false;
    bool m_drawingMask = false;
    bool m_maskColorWrites = false;
    bool m_stageClearByStencil = false;
    bool m_hasFramebufferFetch = false;
    bool m_hasCoverageSample = false;
    bool m_clipWithStencil = false;
    int32_t m_maxSampleLevel = 0;
    uint32_t m_stencilMode = 0;
    bool m_evenOdd = false;
    uint32_t m_maskNesting = 0;
    uint32_t m_maskLevelBit = 0;
    uint32_t m_maskLevelsWithBits = 0;
    int32_t m_blendState = -1;
    int32_t m_antialiasScale = 1;
    int32_t m_sampleLevel = 0;
    int32_t m_antialiasShift = 0;
    int32_t m_glyphBlendMode = 1;
    // The glyph program mixing in light, while it is set up; the copy of
    // the target it reads and the contrast curves (GL names, 0 until made).
    GLShaderProgram* m_glyphLightProgram = nullptr;
    uint32_t m_glyphDestination = 0;
    int32_t m_glyphDestinationWidth = 0;
    int32_t m_glyphDestinationHeight = 0;
    uint32_t m_glyphDestinationFormat = 0;
    uint32_t m_glyphCurves = 0;
    bool m_glyphDestinationFresh = false;
    // The copy blend programs read (GL name, 0 until made), its storage
    // size and format, and where the last copy came from (GL orientation).
    uint32_t m_blendDestination = 0;
    uint32_t m_blendDestinationFramebuffer = 0;
    int32_t m_blendDestinationWidth = 0;
    int32_t m_blendDestinationHeight = 0;
    uint32_t m_blendDestinationFormat = 0;
    SRECT m_blendDestinationSource{};
    std::unique_ptr<GlyphAtlas> m_glyphAtlas;
    GpuTextCacheList m_textCaches;
    std::unique_ptr<Canvas> m_textScratch;
    std::unique_ptr<GpuFilterTargets> m_filterTargets;
    std::unique_ptr<GpuSurfaceTargets> m_surfaceTargets;
    ListenerOwner m_resourceListeners;
};
