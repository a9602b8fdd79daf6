// A 3D display object in gpu mode, as the cpu mode draws it: its subtree
// (but for its 3D children) drawn flat in its own orientation, at the
// stage's scale, into a surface target the size of its bitmap, and that
// surface drawn as the polygon the node's 3D record projects through its
// camera, each pixel's texel found through the same perspective mapping
// the cpu mode's perspective fill samples with (bilinear, clamped to the
// bitmap). The node's colour transform and blend stack apply when the
// polygon is drawn; its 3D children are projected over it after.
//
// A filtered node's filters run over the flat bitmap, as the cpu mode
// filters it before it is projected: their GPU twins' output, placed where
// the filters put it, is copied into a second surface the size of the
// filtered area, and the polygon takes its texels from that one.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "display/GpuColorTransforms.h"
#include "display/GpuFilterChain.h"
#include "display/NodeCacheSurface.h"
#include "display/Projected3DBitmap.h"
#include "display/SObject.h"
#include "display/SObjectAuxiliaryData.h"
#include "render/gpu/interface/GLRenderInterface.h"
#include "render/gpu/interface/GpuSurfaceTargets.h"
#include "render/software/TransformRecord.h"

namespace {

// The polygon's corners in target pixels with the texture coordinates of
// the mapping: U / W and V / W are 16.16 texels whose centres lie on whole
// positions, GL's lie half a texel further on.
uint32_t texturedCorners(const Projected3DBitmap& shown, int32_t factor, int32_t storageWidth,
                         int32_t storageHeight, float (*corners)[5]) {
    const PerspectiveMapping& m = shown.mapping;
    const float toUnitU = 1.0f / (65536.0f * float(storageWidth));
    const float toUnitV = 1.0f / (65536.0f * float(storageHeight));
    const float halfU = 0.5f / float(storageWidth), halfV = 0.5f / float(storageHeight);
    for (uint32_t i = 0; i < shown.vertexCount; i++) {
        const float x = shown.polygon[i][0] / float(factor);
        const float y = shown.polygon[i][1] / float(factor);
        const float u = m.rows[0][0] * x + m.rows[0][1] * y + m.rows[0][2];
        const float v = m.rows[1][0] * x + m.rows[1][1] * y + m.rows[1][2];
        const float w = m.rows[2][0] * x + m.rows[2][1] * y + m.rows[2][2];
        corners[i][0] = x;
        corners[i][1] = y;
        corners[i][2] = u * toUnitU + w * halfU;
        corners[i][3] = v * toUnitV + w * halfV;
        corners[i][4] = w;
    }
    return shown.vertexCount;
}

// Draws the node's subtree flat into the surface: the bitmap's pixels at
// the surface's corner, moved by where the shown area starts.
bool drawFlat(SObject& node, GLRenderInterface& ri, GpuSurfaceTarget& surface, const Projected3DBitmap& shown,
              int32_t factor) {
    NodeCacheSurface& cache = *node.cacheSurface();
    TransformRecord inside(shown.surfaceMatrix.form());
    inside.matrix = shown.surfaceMatrix;
    inside.matrix.tx -= shown.area.xmin * factor;
    inside.matrix.ty -= shown.area.ymin * factor;
    const bool flip = ri.flipY();
    ri.setFlipY(false);
    const bool opened = surface.begin(ri, 0, 0) && ri.pushTarget(surface);
    if (opened) {
        ri.clearRect(nullptr, 0);
        if ((cache.options() & NodeCacheSurface::kOpaqueBackground) != 0) {
            const SRECT own{-shown.area.xmin, shown.pixels.xmax - shown.pixels.xmin - shown.area.xmin,
                            -shown.area.ymin, shown.pixels.ymax - shown.pixels.ymin - shown.area.ymin};
            ri.clearRect(&own, 0xFF000000u | cache.background());
        }
        ri.requestDepthClear(1);
        cache.setRedrawing(true);
        node.renderContentGpu(ri, inside, BlendModeStack{});
        cache.setRedrawing(false);
        ri.popTarget();
        surface.end(ri);
    }
    ri.setFlipY(flip);
    return opened;
}

// The node's filters over its flat bitmap in the surface, their output
// copied into `filtered` (of the surface's size) where the filters put it.
GpuFilterOutcome filterFlat(SObject& node, GLRenderInterface& ri, const GpuSurfaceTarget& surface,
                            GpuSurfaceTarget& filtered, const Projected3DBitmap& shown) {
    GpuFilterSource source{surface.texture(), surface.storageWidth(), surface.storageHeight()};
    // The bitmap's own pixels stand in the surface where drawFlat put them.
    SRECT sourceBounds{-shown.area.xmin, shown.pixels.xmax - shown.pixels.xmin - shown.area.xmin, -shown.area.ymin,
                       shown.pixels.ymax - shown.pixels.ymin - shown.area.ymin};
    PassRect out = PassRect::of(sourceBounds);
    const GpuFilterOutcome outcome = runGpuFilterChain(ri, node, source, sourceBounds, out);
    if (outcome != GpuFilterOutcome::kFiltered)
        return outcome;
    const bool flip = ri.flipY();
    ri.setFlipY(false);
    const bool opened = filtered.begin(ri, 0, 0) && ri.pushTarget(filtered);
    if (opened) {
        ri.clearRect(nullptr, 0);
        const SRECT placed{int32_t(std::lround(out.x0)), int32_t(std::lround(out.x1)), int32_t(std::lround(out.y0)),
                           int32_t(std::lround(out.y1))};
        ri.drawTextureQuad(source.texture, source.width, source.height, sourceBounds, placed, GpuDrawState{}, false);
        ri.popTarget();
        filtered.end(ri);
    }
    ri.setFlipY(flip);
    return opened ? GpuFilterOutcome::kFiltered : GpuFilterOutcome::kUnfiltered;
}

}  // namespace

void SObject::render3DGpu(GLRenderInterface& ri, const TransformRecord& placed, const BlendModeStack& blends) {
    const int32_t factor = std::max(ri.antialiasScale(), 1);
    Projected3DBitmap shown{};
    NodeCacheSurface* cache = m_cacheSurface;
    if (cache != nullptr && ri.currentTarget() != nullptr &&
        cache->projectOnTarget(*this, factor, placed.matrix, shown)) {
        const int32_t width = shown.area.xmax - shown.area.xmin;
        const int32_t height = shown.area.ymax - shown.area.ymin;
        GpuSurfaceTargets& targets = ri.surfaceTargets();
        // Too large a bitmap shows nothing of the node itself.
        GpuSurfaceTarget* surface =
            width < 1 || height < 1 || width > NodeCacheSurface::kMaxSide || height > NodeCacheSurface::kMaxSide ||
                    int64_t(width) * height > NodeCacheSurface::kMaxPixels || width > ri.maxTextureSize() ||
                    height > ri.maxTextureSize()
                ? nullptr
                : targets.acquire(width, height);
        if (surface != nullptr) {
            if (drawFlat(*this, ri, *surface, shown, factor)) {
                const GpuSurfaceTarget* source = surface;
                GpuFilterOutcome outcome = GpuFilterOutcome::kUnfiltered;
                GpuSurfaceTarget* filtered = cache->hasFilters() ? targets.acquire(width, height) : nullptr;
                if (filtered != nullptr) {
                    outcome = filterFlat(*this, ri, *surface, *filtered, shown);
                    if (outcome == GpuFilterOutcome::kFiltered)
                        source = filtered;
                }
                if (outcome != GpuFilterOutcome::kNothing) {
                    float corners[kProjectedPolygonMax][5];
                    const uint32_t count = texturedCorners(shown, factor, source->storageWidth(),
                                                           source->storageHeight(), corners);
                    GpuDrawState draw{};
                    draw.colorTransform = gpuColorTransform(placed.colorTransform);
                    draw.blendStack = blends.depth > 0 ? &blends : nullptr;
                    ri.drawTexturePolygon(source->texture(), corners, count, draw, true);
                }
                if (filtered != nullptr)
                    targets.giveBack();
            }
            targets.giveBack();
        }
        setFlag(kDrawn, true);
    }
    for (SObject* child = m_firstChild; child != nullptr; child = child->m_nextSibling) {
        if (child->transform3D() != nullptr && child->aux().clipDepth == 0)
            child->renderChildGpu(ri, placed, blends);
    }
}
