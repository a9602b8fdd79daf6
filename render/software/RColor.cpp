#include "render/software/RColor.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "memory/SystemMalloc.h"
#include "render/bitmap/SBitmapCore.h"
#include "render/software/BitmapPainters.h"
#include "render/software/BlendLayerStack.h"
#include "render/software/Canvas.h"
#include "render/software/ColorTransform.h"
#include "render/software/ColorTransformTable.h"
#include "render/software/GlyphRunList.h"
#include "render/software/GradRampHashTable.h"
#include "render/software/GradientRamp.h"
#include "render/software/PerspectivePainters.h"
#include "render/software/RBitmapFill.h"
#include "render/software/RShaderFill.h"
#include "render/software/RasterAllocators.h"
#include "render/software/Rasterizer.h"
#include "render/software/RenderHost.h"
#include "render/software/ShaderPainters.h"
#include "render/software/SpanPainters.h"
#include "render/software/SpanTables.h"
#include "render/software/kernels/BitmapSamplingChoice.h"

RColor::RColor(bool noThreadSlots) {
    setDefaultPainters();
    if (!noThreadSlots) {
        initSpanTables();
        m_threadViews = new RColor*[size_t(gMaxRenderThreads)]();
    }
}

RColor::RColor(ThreadViewTag, const RColor& source, Rasterizer* worker)
    : cacheKey(kNoCacheKey),
      orderKey(source.orderKey),
      // Only a solid's lanes are its colour; other fills keep their last
      // evaluated pixel there, which the main thread is writing meanwhile.
      colour(source.m_fillType == FillType::Solid ? source.colour : SpanPixel{}),
      rasterizer(worker),
      // The clip colour's own view: its inside count is this thread's.
      clipLink(source.clipLink ? source.clipLink->forThread(worker) : nullptr),
      clipMembers(source.clipMembers ? source.clipMembers->forThread(worker) : nullptr),
      nextClipMember(source.nextClipMember ? source.nextClipMember->forThread(worker) : nullptr),
      // A fill in blend groups is transparent at rest; the main thread
      // changes its blendMode while it paints it, so that is not read.
      blendMode(source.m_layerStack ? uint8_t(kFillTransparent) : source.blendMode),
      flags(source.flags),
      paintRun(source.paintRun),
      compositeSpan(source.compositeSpan),
      evaluatePixel(source.evaluatePixel),
      m_fillType(source.m_fillType),
      m_savedType(source.m_savedType),
      m_isThreadView(true),
      m_gradient(source.m_gradient),
      m_bitmap(source.m_bitmap),
      m_shader(source.m_shader),
      m_solidPixel(source.m_solidPixel) {
    std::memcpy(m_solidPattern, source.m_solidPattern, sizeof(m_solidPattern));
    if (source.m_glyphRuns) {
        // Its own row state and active list over the shared runs.
        void* memory = worker->allocators() ? worker->allocators()->temp.alloc(sizeof(GlyphRunList)) : nullptr;
        if (memory) {
            m_glyphRuns = new (memory) GlyphRunList(*source.m_glyphRuns, worker);
        }
    }
    if (source.m_layerStack) {
        // The thread builds the groups' tables into its own copy, and its
        // samplers read this view's blendMode, not the source's.
        TempAlloc& arena = worker->allocators()->temp;
        void* memory = arena.alloc(sizeof(BlendLayerStack));
        if (memory) {
            m_layerStack = new (memory) BlendLayerStack();
            m_layerStack->copyLevelsFrom(*source.m_layerStack, &arena);
        }
        if (m_bitmap) {
            void* record = arena.alloc(sizeof(RBitmapFill));
            if (record) {
                m_bitmap = new (record) RBitmapFill(*source.m_bitmap);
                m_bitmap->sampler.fill = this;
            }
        }
    }
}

RColor::~RColor() {
    if (m_isThreadView) {
        return;  // views own nothing; their memory is the thread's scratch
    }
    freeFillData();
    destroyRecord();
    delete m_layerStack;
    delete[] m_threadViews;
}

void RColor::setLayerStack(const BlendLayerStack* source) {
    if (!source || source->count == 0) {
        delete m_layerStack;
        m_layerStack = nullptr;
        return;
    }
    if (!m_layerStack) {
        m_layerStack = new BlendLayerStack();
    }
    m_layerStack->copyFrom(*source, nullptr);
    blendMode = kFillTransparent;
}

void RColor::setDefaultPainters() {
    paintRun = noPaintRun;
    compositeSpan = noCompositeSpan;
    evaluatePixel = defaultPixel;
}

void RColor::destroyRecord() {
    delete m_gradient;
    m_gradient = nullptr;
    delete m_bitmap;
    m_bitmap = nullptr;
    delete m_shader;
    m_shader = nullptr;
    delete m_glyphRuns;
    m_glyphRuns = nullptr;
}

void RColor::setFillType(FillType type) {
    if (type == m_fillType && (type != FillType::Gradient || m_gradient) &&
        (!usesBitmapRecord(type) || m_bitmap) && (type != FillType::Shader || m_shader) &&
        !(isGlyphFill(type) && !m_glyphRuns)) {
        return;
    }
    freeFillData();
    if (type == FillType::Eraser) {
        // The record of the old type stays, to come back to.
        m_savedType = m_fillType;
        m_fillType = type;
        return;
    }
    destroyRecord();
    if (type == FillType::Gradient) {
        m_gradient = new RGradient{};
    } else if (usesBitmapRecord(type)) {
        m_bitmap = new RBitmapFill{};
    } else if (type == FillType::Shader) {
        m_shader = new RShaderFill{};
    } else if (isGlyphFill(type)) {
        m_glyphRuns = new GlyphRunList();
        blendMode = kFillTransparent;  // glyphs composite over what lies below
    }
    m_fillType = type;
}

void RColor::makeEraser() {
    setFillType(FillType::Eraser);
}

void RColor::restoreFromEraser() {
    if (m_fillType != FillType::Eraser) {
        return;
    }
    freeFillData();
    m_fillType = m_savedType;
}

void RColor::setSolid(const ColorTransform* transform, uint8_t red, uint8_t green, uint8_t blue,
                      uint8_t alpha) {
    setFillType(FillType::Solid);
    colour = {{blue, green, red, alpha}};
    if (transform && transform->hasTerms()) {
        transform->applyToChannels(colour.lane, 1);
    }
    uint16_t a = colour.lane[kLaneAlpha];
    if (a == 255) {
        blendMode = kFillOpaque;
        return;
    }
    for (int k = 0; k < 3; k++) {
        colour.lane[k] = uint16_t((colour.lane[k] * (a + 1)) >> 8);
    }
    blendMode = kFillTransparent;
}

void RColor::setGradient(const ColorTransform* transform, bool isLinear, uint8_t mode, int32_t focal,
                         const MATRIX& matrix, const GradientDescription& description) {
    colour = {{0, 0, 255, 255}};  // opaque red, painted when no ramp can be had
    setFillType(FillType::Gradient);
    RGradient& g = *m_gradient;
    g.mode = mode;
    // The focal ratio is kept in nine signed bits, 256 = 1.0. Content's 8.8
    // value may reach 1.0 or beyond: it saturates at the edge of its own
    // side (the spans draw anything past 250 as 250) rather than wrapping
    // to the other one.
    g.focal = int16_t(std::clamp(focal, -255, 255));
    int spread = (mode >> kSpreadShift) & 3;
    if (g.focal != 0 || (!isLinear && spread != kSpreadPad)) {
        g.kind = kGradientFocal;
    } else {
        g.kind = isLinear ? kGradientLinear : kGradientRadial;
    }
    g.ramp = nullptr;
    g.floatRamp = nullptr;
    g.rampTable = nullptr;
    g.matrix = matrix;
    g.inverse.setIdentity(MatrixForm::Fixed);
    g.description = description;
    g.description.count = uint8_t(std::clamp<int>(description.count, 1, GradientDescription::kMaxStops));
    bool transparent = false;
    for (int i = 0; i < g.description.count; i++) {
        uint32_t& stop = g.description.colours[i];
        if (transform && transform->hasTerms()) {
            SpanPixel lanes = SpanPixel::fromArgb(stop);
            transform->applyToChannels(lanes.lane, 1);
            stop = lanes.toArgb();
        }
        transparent |= (stop >> 24) < 255;
    }
    blendMode = transparent ? kFillTransparent : kFillOpaque;
}

MATRIX& RColor::gradientInverse() {
    return m_gradient->inverse;
}

void RColor::setBitmap(const ColorTransform* transform, SBitmapCore* bitmap, const MATRIX& matrix, bool clamp,
                       bool smooth) {
    colour = {{0, 0, 0, 0}};
    blendMode = kFillTransparent;
    if (!bitmap || bitmap->width() < 1 || bitmap->height() < 1) {
        setFillType(FillType::Solid);
        return;
    }
    setFillType(FillType::Bitmap);
    RBitmapFill& b = *m_bitmap;
    b = RBitmapFill{};
    b.bitmap = bitmap;
    b.matrix = matrix;
    b.inverse.setIdentity(MatrixForm::Fixed);
    if (transform) {
        b.colourTransform = *transform;
    }
    b.sampler.clampFlags =
        uint8_t(kBitmapFillStyle | (clamp ? kClampEdges : 0) | (smooth ? 0 : kNoSmoothing));
    const ColorTransform& t = b.colourTransform;
    bool lowersAlpha = t.hasTerms() && (t.alphaMultiplier < 256 || t.alphaOffset < 0);
    bool opaqueBitmap = bitmap->format() == bm16Bit || !bitmap->alphaPresent();
    blendMode = opaqueBitmap && !lowersAlpha ? kFillOpaque : kFillTransparent;
}

void RColor::setPerspectiveBitmap(const ColorTransform* transform, SBitmapCore* bitmap,
                                  const PerspectiveMapping& mapping, bool smooth) {
    colour = {{0, 0, 0, 0}};
    blendMode = kFillTransparent;
    if (!bitmap || bitmap->width() < 1 || bitmap->height() < 1) {
        setFillType(FillType::Solid);
        return;
    }
    setFillType(FillType::PerspectiveBitmap);
    RBitmapFill& b = *m_bitmap;
    b = RBitmapFill{};
    b.bitmap = bitmap;
    b.perspective = mapping;
    if (transform) {
        b.colourTransform = *transform;
    }
    b.sampler.sampleFlags = smooth ? kSampleSmooth : 0;
    const ColorTransform& t = b.colourTransform;
    bool lowersAlpha = t.hasTerms() && (t.alphaMultiplier < 256 || t.alphaOffset < 0);
    bool opaqueBitmap = bitmap->format() == bm16Bit || !bitmap->alphaPresent();
    blendMode = opaqueBitmap && !lowersAlpha ? kFillOpaque : kFillTransparent;
}

MATRIX& RColor::bitmapInverse() {
    return m_bitmap->inverse;
}

void RColor::setShader(const ColorTransform* transform, ShaderJob* job, const MATRIX& matrix) {
    colour = {{0, 0, 0, 0}};
    setFillType(FillType::Shader);
    RShaderFill& s = *m_shader;
    s = RShaderFill{};
    s.matrix = matrix;
    s.inverse.setIdentity(MatrixForm::Fixed);
    if (transform) {
        s.colourTransform = *transform;
    }
    s.job = job;
    // A program's pixels may be transparent anywhere.
    blendMode = kFillTransparent;
}

MATRIX& RColor::shaderInverse() {
    return m_shader->inverse;
}

void RColor::prepareSolid() {
    SpanPixel c = colour;
    m_solidPixel = uint32_t(uint8_t(c.lane[0])) | uint32_t(uint8_t(c.lane[1])) << 8 |
                   uint32_t(uint8_t(c.lane[2])) << 16 | uint32_t(uint8_t(c.lane[3])) << 24;
    for (int y = 0; y < 4; y++) {
        for (int x = 0; x < 4; x++) {
            int d = gSolidDitherMatrix[y][x];
            auto channel = [d](uint16_t lane) {
                return uint16_t(std::min((int(uint8_t(lane)) + d) >> 3, 31));
            };
            m_solidPattern[y][x] = uint16_t(channel(c.lane[kLaneRed]) << 10 |
                                            channel(c.lane[kLaneGreen]) << 5 | channel(c.lane[kLaneBlue]));
        }
    }
}

bool RColor::prepareGradient() {
    RGradient& g = *m_gradient;
    GradRampHashTable& table = rasterizer->host().gradientRamps();
    g.ramp = table.acquire(g.description, g.mode & kInterpolationMask);
    if (!g.ramp) {
        return false;
    }
    g.rampTable = &table;
    g.floatRamp = nullptr;
    if (rasterizer->aa() >= 8) {
        g.floatRamp = new (std::nothrow) float[kRampEntries][4];
        buildGradientRampFloat(g.description, g.floatRamp, g.mode & kInterpolationMask);
    }
    return true;
}

bool RColor::prepareBitmap() {
    RBitmapFill& b = *m_bitmap;
    SBitmapCore* bitmap = b.bitmap;
    if (!bitmap || bitmap->format() == bmTexture) {
        return false;  // texture bitmaps have no sampler
    }
    b.mipLevel = 0;
    MATRIX inverse = b.inverse;
    SBitmapCore* source = chooseMipLevel(bitmap, inverse, b.mipLevel);
    source->lockBits(false);
    if (!source->buildBitsIfNeeded()) {
        source->unlockBits();
        return false;
    }
    b.pixelsHolder = source->acquireHandle();
    int32_t version = rasterizer->contentVersion();
    b.ctTable = nullptr;
    if (ColorTransformTable::isNeeded(b.colourTransform, version)) {
        b.ctTable = static_cast<ColorTransformTable*>(TXgc::systemMalloc(sizeof(ColorTransformTable)));
        b.ctTable->build(b.colourTransform, version, blendMode != kFillOpaque);
    }
    BitmapSamplingChoice choice =
        chooseBitmapSampling(inverse, source->format(), b.sampler.clampFlags, rasterizer->qualityFlags,
                             version, rasterizer->row().format, b.ctTable != nullptr);
    b.sampleRun = choice.sampleRun;
    b.copyRun = choice.copyRun;
    b.offsetX = choice.offsetX;
    b.offsetY = choice.offsetY;
    b.sampler.fill = this;
    b.sampler.source = source;
    b.sampler.stepXX = inverse.a.fixed;
    b.sampler.stepXY = inverse.b.fixed;
    b.sampler.stepYX = inverse.c.fixed;
    b.sampler.stepYY = inverse.d.fixed;
    b.sampler.sampleFlags = choice.sampleFlags;
    b.levelInverse = inverse;
    paintRun = bitmapRun;
    compositeSpan = blendMode != kFillOpaque ? bitmapCompositeSpan : bitmapWriteSpan;
    evaluatePixel = bitmapPixel;
    if (compositeSpan == bitmapCompositeSpan && inverse.a.fixed == 65536 && inverse.b.fixed == 0 &&
        !choice.smoothing && !b.ctTable && source->format() == bm32Bit) {
        compositeSpan = unscaledBitmapSpan;
    }
    return true;
}

bool RColor::preparePerspective() {
    RBitmapFill& b = *m_bitmap;
    SBitmapCore* bitmap = b.bitmap;
    if (!bitmap || (bitmap->format() != bm32Bit && bitmap->format() != bm16Bit)) {
        return false;  // the spans read 32-bit and 16-bit pixels only
    }
    bitmap->lockBits(false);
    if (!bitmap->buildBitsIfNeeded()) {
        bitmap->unlockBits();
        return false;
    }
    b.pixelsHolder = bitmap->acquireHandle();
    const int32_t version = rasterizer->contentVersion();
    b.ctTable = nullptr;
    if (ColorTransformTable::isNeeded(b.colourTransform, version)) {
        b.ctTable = static_cast<ColorTransformTable*>(TXgc::systemMalloc(sizeof(ColorTransformTable)));
        b.ctTable->build(b.colourTransform, version, blendMode != kFillOpaque);
    }
    b.sampler.fill = this;
    b.sampler.source = bitmap;
    if ((rasterizer->qualityFlags & 1) == 0) {
        b.sampler.sampleFlags &= uint8_t(~kSampleSmooth);
    }
    paintRun = perspectiveRun;
    compositeSpan = blendMode != kFillOpaque ? perspectiveCompositeSpan : perspectiveWriteSpan;
    evaluatePixel = perspectivePixel;
    return true;
}

void RColor::prepareShader() {
    RShaderFill& s = *m_shader;
    const int32_t version = rasterizer->contentVersion();
    s.ctTable = nullptr;
    if (ColorTransformTable::isNeeded(s.colourTransform, version)) {
        s.ctTable = static_cast<ColorTransformTable*>(TXgc::systemMalloc(sizeof(ColorTransformTable)));
        s.ctTable->build(s.colourTransform, version, true);
    }
    paintRun = noPaintRun;
    compositeSpan = shaderSpan;
    evaluatePixel = shaderPixel;
}

void RColor::releaseBitmap() {
    RBitmapFill& b = *m_bitmap;
    if (b.pixelsHolder) {
        SBitmapCore* source = b.pixelsHolder->core;
        if (source) {
            source->unlockBits();
        }
        SBitmapCoreHandle::release(b.pixelsHolder, false);
        b.pixelsHolder = nullptr;
    }
    TXgc::systemFree(b.ctTable);
    b.ctTable = nullptr;
    b.sampler.source = nullptr;
}

void RColor::prepareAsSolid(Rasterizer* target) {
    paintRun = gSolidRowFillers[target->row().format];
    compositeSpan = solidSpan;
    evaluatePixel = defaultPixel;
    prepareSolid();
}

void RColor::buildCache(Rasterizer* target) {
    if (isPrepared()) {
        return;
    }
    rasterizer = target;
    if (!target || !target->canvas()) {
        setDefaultPainters();
        return;
    }
    switch (m_fillType) {
        case FillType::Solid:
            prepareAsSolid(target);
            break;
        case FillType::Bitmap:
            if (!prepareBitmap()) {
                // A bitmap without pixels paints nothing: a transparent
                // solid from now on.
                setFillType(FillType::Solid);
                rasterizer = target;
                colour = {{0, 0, 0, 0}};
                blendMode = kFillTransparent;
                prepareAsSolid(target);
            }
            break;
        case FillType::PerspectiveBitmap:
            if (!preparePerspective()) {
                setFillType(FillType::Solid);
                rasterizer = target;
                colour = {{0, 0, 0, 0}};
                blendMode = kFillTransparent;
                prepareAsSolid(target);
            }
            break;
        case FillType::Gradient:
            if (!prepareGradient()) {
                // Painted as the fill's solid colour, and tried again at the
                // next prepare.
                prepareAsSolid(target);
                return;
            }
            paintRun = gradientRun;
            compositeSpan = blendMode != kFillOpaque ? gradientCompositeSpan : gradientWriteSpan;
            evaluatePixel = target->aa() >= 8 ? gradientPixelFloat : gradientPixelFixed;
            break;
        case FillType::Shader:
            prepareShader();
            break;
        case FillType::SubpixelGlyphs:
        case FillType::GreyGlyphs:
            if (blendMode == kFillOpaque) {
                blendMode = kFillTransparent;
            }
            paintRun = noPaintRun;
            compositeSpan = glyphSpan;
            evaluatePixel = glyphPixel;
            break;
        case FillType::Eraser:
            paintRun = eraserRun;
            compositeSpan = clearSpan;
            evaluatePixel = clearPixel;
            break;
        case FillType::Clip:
            // Never painted: the paint pass reads only its inside count.
            setDefaultPainters();
            break;
    }
    flags |= kPrepared;
    cacheKey = kNoCacheKey;
}

void RColor::freeFillData() {
    if (isPrepared()) {
        flags &= uint8_t(~kPrepared);
        if (m_fillType == FillType::Gradient && m_gradient) {
            if (m_gradient->rampTable) {
                m_gradient->rampTable->release(m_gradient->ramp);
            }
            m_gradient->ramp = nullptr;
            m_gradient->rampTable = nullptr;
            delete[] m_gradient->floatRamp;
            m_gradient->floatRamp = nullptr;
        } else if (usesBitmapRecord(m_fillType) && m_bitmap) {
            releaseBitmap();
        } else if (m_fillType == FillType::Shader && m_shader) {
            TXgc::systemFree(m_shader->ctTable);
            m_shader->ctTable = nullptr;
        }
    }
    resetThreadViews();
    rasterizer = nullptr;
}

RColor* RColor::forThread(Rasterizer* target) {
    int index = target->threadIndex();
    if (index < 0 || m_isThreadView || !m_threadViews || index >= gMaxRenderThreads) {
        return this;
    }
    RColor*& view = m_threadViews[index];
    if (!view) {
        void* memory = target->allocators() ? target->allocators()->temp.alloc(sizeof(RColor)) : nullptr;
        if (!memory) {
            return nullptr;  // never the source itself: other threads paint it
        }
        view = new (memory) RColor(ThreadViewTag{}, *this, target);
        if ((clipLink && !view->clipLink) || (clipMembers && !view->clipMembers) ||
            (nextClipMember && !view->nextClipMember)) {
            view = nullptr;  // unclipped it would paint what its mask hides
        }
    }
    return view;
}

void RColor::resetThreadViews(bool alsoClipChain) {
    if (m_threadViews) {
        std::fill(m_threadViews, m_threadViews + gMaxRenderThreads, nullptr);
    }
    if (alsoClipChain && clipLink) {
        clipLink->resetThreadViews(true);
    }
}
