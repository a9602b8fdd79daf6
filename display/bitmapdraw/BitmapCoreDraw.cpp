#include "display/bitmapdraw/BitmapCoreDraw.h"

#include <algorithm>

#include "display/bitmapdraw/BitmapFillMatrix.h"
#include "display/edges/EdgeBuilder.h"
#include "display/geometry/FixedPoint.h"
#include "render/bitmap/SBitmapCore.h"
#include "render/software/BlendLayerStack.h"
#include "render/software/BlendModes.h"
#include "render/software/Canvas.h"
#include "render/software/EdgeAllocator.h"
#include "render/software/RColor.h"
#include "render/software/Rasterizer.h"
#include "render/software/RenderHost.h"
#include "render/software/SurfacePixels.h"

namespace {

constexpr int32_t kTwipsPerPixel = 20;

bool isDirectCopy(const SBitmapCore& source, const BitmapDrawDescription& description, const SRECT& clip) {
    const MATRIX& m = description.matrix;
    const bool plainFormat = source.format() == bm32Bit || source.format() == bm16Bit;
    const bool identity = m.isPositiveScaleOnly() && m.getA() == 1.0 && m.getD() == 1.0 && m.getB() == 0.0 &&
                          m.getC() == 0.0 && m.tx == 0 && m.ty == 0;
    const bool normalBlend = !description.hasBlend || description.blendMode == kBlendNormal;
    const SRECT bounds{0, source.width(), 0, source.height()};
    return plainFormat && identity && !description.colorTransform.hasTerms() && normalBlend &&
           clip.xmin == bounds.xmin && clip.xmax == bounds.xmax && clip.ymin == bounds.ymin &&
           clip.ymax == bounds.ymax;
}

// The matrix brought from twips to the sub-pixel grid: the linear part times
// aa / 20, the translation times aa and divided by 20 in 64 bits, saturated,
// so that a translation near 2^31 twips does not wrap.
void scaleToSubPixels(MATRIX& m, int32_t aa) {
    const double factor = double(aa) / kTwipsPerPixel;
    m.setA(m.getA() * factor);
    m.setB(m.getB() * factor);
    m.setC(m.getC() * factor);
    m.setD(m.getD() * factor);
    m.tx = saturateToInt32(int64_t(aa) * m.tx / kTwipsPerPixel);
    m.ty = saturateToInt32(int64_t(aa) * m.ty / kTwipsPerPixel);
}

// Twice the signed area of the quad, in 64 bits.
int64_t doubledArea(const SPOINT (&corners)[4]) {
    int64_t sum = 0;
    for (int i = 0; i < 4; i++) {
        const SPOINT& p = corners[i];
        const SPOINT& q = corners[(i + 1) % 4];
        sum += int64_t(p.x) * q.y - int64_t(q.x) * p.y;
    }
    return sum;
}

void directCopy(RenderHost& host, Canvas& target, SBitmapCore& source) {
    BlitSource blit(source);
    const SRECT whole{0, source.width(), 0, source.height()};
    blitCanvasRect(blit, target, whole, SPOINT{0, 0}, nullptr, nullptr, false, nullptr, host.renderThreads());
}

void rasterize(RenderHost& host, Canvas& target, SBitmapCore& source, BitmapDrawDescription& description,
               const SRECT& clip, bool smoothing, int32_t aa) {
    MATRIX& m = description.matrix;
    scaleToSubPixels(m, aa);
    const SRECT twips{0, source.width() * kTwipsPerPixel, 0, source.height() * kTwipsPerPixel};
    SPOINT corners[4] = {
        {twips.xmin, twips.ymin}, {twips.xmax, twips.ymin}, {twips.xmax, twips.ymax}, {twips.xmin, twips.ymax}};
    for (SPOINT& corner : corners) {
        m.transformPoint(corner, corner);
    }
    if (doubledArea(corners) == 0) {
        return;
    }

    Rasterizer rasterizer(host);
    rasterizer.setup(&target, &clip, aa);
    rasterizer.resetEdges();
    rasterizer.setPreserveDestination(true);

    RColor fill(true);
    MATRIX pixelsToTwips;
    pixelsToTwips.setFixedScale(kTwipsPerPixel << 16, kTwipsPerPixel << 16);
    fill.setBitmap(&description.colorTransform, &source, pixelsToTwips, true, smoothing);
    if (fill.fillType() == FillType::Bitmap) {
        bitmapFillMatrix(m, pixelsToTwips, aa, fill.bitmapInverse(), host.contentVersion());
    }
    fill.buildCache(&rasterizer);

    REdge* edges = nullptr;
    {
        EdgeBuilder builder(host, &edges);
        builder.fill0 = &fill;
        builder.fillRule = kRuleWinding;
        for (int i = 0; i < 4; i++) {
            SCURVE side;
            side.setLine(corners[i], corners[(i + 1) % 4]);
            builder.addCurve(side);
        }
    }
    BlendLayerStack layers;
    const bool blends = description.hasBlend && !isNormalBlend(description.blendMode);
    if (blends) {
        rasterizer.markLayer(layers);
        layers.blendModes[0] = description.blendMode;
        layers.count = 1;
    }
    if (edges != nullptr) {
        rasterizer.addShape(edges, &fill, blends ? &layers : nullptr);
        rasterizer.finish();
    }
    fill.freeFillData();
    host.edgeAllocator().freeChain(edges);
}

}  // namespace

BitmapCoreDrawPath drawBitmapCoreToCanvas(RenderHost& host, Canvas& target, SBitmapCore& source,
                                          BitmapDrawDescription& description, const SRECT& clip, bool smoothing,
                                          int32_t aa) {
    if (source.width() < 1 || source.height() < 1 || clip.isEmpty() || clip.xmin >= clip.xmax ||
        clip.ymin >= clip.ymax) {
        return BitmapCoreDrawPath::Nothing;
    }
    if (!target.lock(nullptr, 0)) {
        return BitmapCoreDrawPath::Nothing;
    }
    BitmapCoreDrawPath path = BitmapCoreDrawPath::Rasterized;
    if (isDirectCopy(source, description, clip)) {
        directCopy(host, target, source);
        path = BitmapCoreDrawPath::DirectCopy;
    } else {
        rasterize(host, target, source, description, clip, smoothing, std::max(aa, 1));
    }
    target.unlock(0);
    return path;
}

void drawScaledCopy(RenderHost& host, Canvas& copy, Canvas& source, int32_t aa) {
    const int32_t width = copy.width(), height = copy.height();
    if (source.width() < 1 || source.height() < 1 || width < 1 || height < 1) {
        return;
    }
    BitmapDrawDescription description;
    description.matrix.setFloatScale(float(width + 1) / float(source.width()),
                                     float(height + 1) / float(source.height()));
    if (!source.lock(nullptr, 0)) {
        return;
    }
    {
        SBitmapCore view;
        view.wrapCanvas(&source, source.width(), source.height());
        drawBitmapCoreToCanvas(host, copy, view, description, SRECT{0, width, 0, height}, false, aa);
    }
    source.unlock(0);
}
