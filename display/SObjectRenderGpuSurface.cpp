// A display object composited from a surface of its own in gpu mode: a
// node cached as a bitmap or filtered, or a blend group (a node with a
// blend mode other than normal, as the cpu mode's layers), draws its
// subtree, without its own colour transform and blend mode, into a surface
// target the size of its pixel bounds (at the same sub-pixel phase, so the
// pixels match a direct draw), rows top first. The GPU twins of the node's
// filters then run over it, and their output (or, without filters, the
// surface) reaches the target below as one texture quad with the node's
// colour transform and blend mode. Inside a group, alpha and erase
// children cut into the group's surface. An opaque background fills the
// surface first. The surface is drawn again every frame: the gpu mode
// redraws the whole stage each time.
//
// A filter without a GPU twin (the shader filter) is left out of the
// chain, and a chain whose pass cannot be drawn composites the unfiltered
// surface; each is reported once on standard error.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "display/CoveringPixels.h"
#include "display/GpuColorTransforms.h"
#include "display/GpuFilterChain.h"
#include "display/NodeCacheSurface.h"
#include "display/SObjectAuxiliaryData.h"
#include "display/SObject.h"
#include "display/SObjectAuxiliaryData.h"
#include "display/filters/FilterList.h"
#include "render/gpu/interface/GLRenderInterface.h"
#include "render/gpu/interface/GpuSurfaceTargets.h"
#include "render/software/BlendModes.h"
#include "render/software/TransformRecord.h"

namespace {

// Transparent texels around a filtered object's pixels: the filters'
// passes sample past its edges, and the texture's storage beyond what was
// drawn holds older frames.
constexpr int32_t kFilterMargin = 16;

// The outlines of the node and what it holds, into the stencil mask being
// drawn: the pixels an alpha-mode group covers. Nodes that only shape
// others (masks, clip layers) and hidden ones cover nothing.
void drawCoverageGpu(GLRenderInterface& ri, SObject& node, const TransformRecord& placed) {
    node.drawGpu(ri, placed, nullptr);
    for (SObject* child = node.firstChild(); child != nullptr; child = child->nextSibling()) {
        if (!child->hasFlag(SObject::kVisible) || child->hasFlag(SObject::kIsMask) || child->aux().clipDepth != 0)
            continue;
        TransformRecord state(placed.matrix.form());
        state.copyFrom(placed, nullptr);
        state.concatInPlace(child->matrix(), nullptr);
        drawCoverageGpu(ri, *child, state);
    }
}

// The node's filters from the surface into the interface's current target
// at the pixels; false when nothing filtered was drawn and the surface is
// to be composited as it is.
bool compositeFiltered(GLRenderInterface& ri, SObject& node, const GpuSurfaceTarget& surface, const SRECT& own,
                       const SRECT& pixels, const GpuDrawState& draw) {
    GpuFilterSource source{surface.texture(), surface.storageWidth(), surface.storageHeight()};
    SRECT sourceBounds = own;
    PassRect out = PassRect::of(pixels);
    switch (runGpuFilterChain(ri, node, source, sourceBounds, out)) {
        case GpuFilterOutcome::kUnfiltered:
            return false;
        case GpuFilterOutcome::kNothing:
            return true;
        case GpuFilterOutcome::kFiltered:
            break;
    }
    const SRECT placed{int32_t(std::lround(out.x0)), int32_t(std::lround(out.x1)), int32_t(std::lround(out.y0)),
                       int32_t(std::lround(out.y1))};
    ri.drawTextureQuad(source.texture, source.width, source.height, sourceBounds, placed, draw, false);
    return true;
}

// The mode that multiplies the target by the drawn alpha.
constexpr uint8_t kAlphaBlend = 11;

// One level of the mode: the stack a group composites with, or, with
// normal, the mark its content draws under (inside a group).
BlendModeStack blendLevel(uint8_t mode) {
    BlendModeStack stack;
    stack.depth = 1;
    stack.modes[1] = mode;
    return stack;
}

}  // namespace

void SObject::applyBitmapMaskGpu(GLRenderInterface& ri, SObject& mask, const MATRIX& drawn,
                                 const SRECT& surfacePixels) {
    mask.setFlag(kDrawn, true);
    GLRenderTarget* surface = ri.currentTarget();
    const int32_t factor = std::max(ri.antialiasScale(), 1);
    TransformRecord base(m_matrix.form());
    maskBaseTransform(mask, drawn, base);
    TransformRecord state(base.matrix.form());
    state.copyFrom(base, nullptr);
    state.concatInPlace(mask.m_matrix, nullptr);
    state.colorTransform = ColorTransform();
    SRECT bounds;
    mask.subtreeBounds(state.matrix, bounds, false);
    const SRECT pixels = coveringPixels(bounds, factor);
    // The mask in the surface's pixels, and what of the surface it covers.
    SRECT placedMask = pixels;
    placedMask.xmin -= surfacePixels.xmin, placedMask.xmax -= surfacePixels.xmin;
    placedMask.ymin -= surfacePixels.ymin, placedMask.ymax -= surfacePixels.ymin;
    const SRECT whole{0, surface->width(), 0, surface->height()};
    SRECT overlap;
    srectIntersect(overlap, placedMask, whole);
    const int32_t width = pixels.xmax - pixels.xmin, height = pixels.ymax - pixels.ymin;
    GpuSurfaceTargets& targets = ri.surfaceTargets();
    GpuSurfaceTarget* maskSurface =
        bounds.isEmpty() || overlap.isEmpty() || width > ri.maxTextureSize() || height > ri.maxTextureSize()
            ? nullptr
            : targets.acquire(width, height);
    if (maskSurface != nullptr) {
        state.matrix.tx -= pixels.xmin * factor;
        state.matrix.ty -= pixels.ymin * factor;
        if (maskSurface->begin(ri, 0, 0) && ri.pushTarget(*maskSurface)) {
            ri.clearRect(nullptr, 0);
            ri.requestDepthClear(1);
            mask.renderContentGpu(ri, state, BlendModeStack{});
            ri.popTarget();
            maskSurface->end(ri);
            BlendModeStack multiply;
            multiply.depth = 1;
            multiply.modes[1] = kAlphaBlend;
            GpuDrawState draw{};
            draw.blendStack = &multiply;
            const SRECT source{overlap.xmin - placedMask.xmin, overlap.xmax - placedMask.xmin,
                               overlap.ymin - placedMask.ymin, overlap.ymax - placedMask.ymin};
            ri.drawTextureQuad(maskSurface->texture(), maskSurface->storageWidth(), maskSurface->storageHeight(),
                               source, overlap, draw, false);
        } else {
            overlap.setEmpty();
        }
        targets.giveBack();
    } else {
        overlap.setEmpty();
    }
    // Outside the mask nothing of the node shows.
    SRECT strips[4];
    const int32_t count = overlap.isEmpty() ? 1 : srectSubtract(overlap, whole, strips);
    if (overlap.isEmpty())
        strips[0] = whole;
    for (int32_t i = 0; i < count; i++)
        ri.clearRect(&strips[i], 0);
}

bool SObject::renderSurfaceGpu(GLRenderInterface& ri, const TransformRecord& placed, const BlendModeStack& blends,
                               SObject* bitmapMask) {
    NodeCacheSurface* cache = m_cacheSurface;
    const uint8_t mode = aux().blendMode;
    const bool group = mode > kBlendNormal;
    const bool cached = cache != nullptr && cache->caches();
    if ((!cached && !group) || ri.currentTarget() == nullptr)
        return false;
    const int32_t factor = std::max(ri.antialiasScale(), 1);
    // The surface covers what 3D descendants project to, as in cpu mode.
    SRECT bounds;
    subtreeBounds(placed.matrix, bounds, false,
                  transform3D() != nullptr ? Bounds3D::kWithout3DChildren : Bounds3D::kProjected);
    if (bounds.isEmpty())
        return false;
    const SRECT pixels = coveringPixels(bounds, factor);
    const int64_t width = int64_t(pixels.xmax) - pixels.xmin;
    const int64_t height = int64_t(pixels.ymax) - pixels.ymin;
    const FilterList* filters = this->filters();
    const int32_t margin = filters != nullptr && filters->count() > 0 ? kFilterMargin : 0;
    // Too large a bitmap draws uncached, as in cpu mode (and a group
    // blends each draw on its own).
    if (width < 1 || height < 1 || width > NodeCacheSurface::kMaxSide || height > NodeCacheSurface::kMaxSide ||
        width * height > NodeCacheSurface::kMaxPixels || width > ri.maxTextureSize() ||
        height > ri.maxTextureSize())
        return false;
    GpuSurfaceTargets& targets = ri.surfaceTargets();
    GpuSurfaceTarget* surface = targets.acquire(int32_t(width) + 2 * margin, int32_t(height) + 2 * margin);
    if (surface == nullptr)
        return false;

    TransformRecord inside(placed.matrix.form());
    inside.copyFrom(placed, nullptr);
    inside.matrix.tx -= (pixels.xmin - margin) * factor;
    inside.matrix.ty -= (pixels.ymin - margin) * factor;
    inside.colorTransform = ColorTransform();
    const bool flip = ri.flipY();
    ri.setFlipY(false);
    const bool opened = surface->begin(ri, 0, 0) && ri.pushTarget(*surface);
    if (opened) {
        ri.clearRect(nullptr, 0);
        if (cached && (cache->options() & NodeCacheSurface::kOpaqueBackground) != 0) {
            const SRECT drawn{margin, margin + int32_t(width), margin, margin + int32_t(height)};
            ri.clearRect(&drawn, 0xFF000000u | cache->background());
        }
        ri.requestDepthClear(1);
        renderContentGpu(ri, inside, group ? blendLevel(kBlendNormal) : BlendModeStack{});
        if (bitmapMask != nullptr)
            applyBitmapMaskGpu(ri, *bitmapMask, placed.matrix,
                               SRECT{pixels.xmin - margin, pixels.xmax + margin, pixels.ymin - margin,
                                     pixels.ymax + margin});
        ri.popTarget();
        surface->end(ri);
    }
    ri.setFlipY(flip);
    if (!opened) {
        targets.giveBack();
        return false;
    }
    // A mode past hard light (a shader's) composites as a layer.
    const BlendModeStack groupMode = blendLevel(mode > kBlendHardlight ? uint8_t(kBlendLayer) : mode);
    GpuDrawState draw{};
    draw.colorTransform = gpuColorTransform(placed.colorTransform);
    draw.blendStack = group ? &groupMode : blends.depth > 0 ? &blends : nullptr;
    // Where a group's bitmap is transparent the destination stays, as
    // where the group draws nothing. An alpha-mode group is the exception:
    // what it covers with no alpha cuts the destination away, so its
    // bitmap composites whole within its outlines.
    const bool byOutline = group && mode == kBlendAlpha && ri.currentTarget() != nullptr;
    draw.keepUnderTransparent = group && !byOutline;
    if (byOutline) {
        ri.beginMask(ri.currentTarget()->bounds);
        drawCoverageGpu(ri, *this, placed);
        ri.endMaskContent();
    }
    const SRECT drawn{margin, margin + int32_t(width), margin, margin + int32_t(height)};
    if (!compositeFiltered(ri, *this, *surface, drawn, pixels, draw))
        ri.drawTextureQuad(surface->texture(), surface->storageWidth(), surface->storageHeight(), drawn, pixels,
                           draw, false);
    if (byOutline)
        ri.popMask();
    targets.giveBack();
    return true;
}
