// The drop-shadow family drawn: the object's alpha is taken into an 8-bit
// plane, blurred, sampled at the offset with bilinear weights (one-sided
// kinds) or as the difference of two opposite offsets (bevels), coloured,
// and composited with the object as the flags ask.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "content/images/BitmapSizeLimit.h"
#include "display/filters/DropShadowFilter.h"
#include "display/filters/ShadowAlphaPlane.h"
#include "display/geometry/ColorAlpha.h"
#include "render/software/Canvas.h"
#include "render/software/SurfacePixels.h"
#include "render/software/kernels/VectorPixelKernels.h"

namespace {

constexpr uint32_t kShadowSurfaceFlags = 256;
// The bands cannot ask the player for its content version: their buffers
// are held to the largest size any version allows.
constexpr int32_t kNewestContentVersion = 13;

// The offset in 1/256 pixel plus a bias of 256 pixels, by way of the polar
// form the bounds and the bands share, so that both round alike.
struct ShadowOffset {
    int32_t ox;
    int32_t oy;
};

ShadowOffset shadowOffset(double angle, double distance, FilterScale scale) {
    if (std::isnan(angle))
        angle = 0;
    if (std::isnan(distance))
        distance = 0;
    const double turned = angle + 1.57079632;
    const double u = scale.x * distance * std::sin(turned), v = scale.y * distance * std::cos(turned);
    const double rho = std::sqrt(u * u + v * v), theta = std::atan2(u, v);
    return {int32_t(std::lrint(rho * std::sin(theta) * 256 + 65536)),
            int32_t(std::lrint(rho * std::cos(theta) * -256 + 65536))};
}

int32_t halfExtent(double size, int32_t quality) {
    return int32_t(std::lrint((std::max(size, 1.0) * filterQualityFactor(quality) + 1) * 0.5));
}

// Premultiplied source-over of a colour on a pixel, red and blue, alpha
// and green in two 16-bit lanes.
uint32_t over(uint32_t colour, uint32_t pixel) {
    const uint32_t inverse = 256 - (colour >> 24);
    const uint32_t evens = (((pixel & 0x00FF00FFu) * inverse) >> 8) & 0x00FF00FFu;
    const uint32_t odds = (((pixel >> 8) & 0x00FF00FFu) * inverse) & 0xFF00FF00u;
    return (evens | odds) + colour;
}

uint32_t premultipliedOf(uint32_t straight) {
    return multiplyColorByAlpha(straight | 0xFF000000u, straight >> 24);
}

// The colours of the values met so far in a band: each computed once.
class ColoursByValue {
public:
    ColoursByValue(const DropShadowFilter& filter, uint32_t c1, uint32_t c2)
        : m_filter(filter), m_c1(c1), m_c2(c2) {}
    uint32_t of(int32_t value) {
        const size_t index = size_t(value + 255);
        if (!m_known[index]) {
            m_colours[index] = m_filter.colorOfValue(value, m_c1, m_c2);
            m_known[index] = true;
        }
        return m_colours[index];
    }

private:
    const DropShadowFilter& m_filter;
    uint32_t m_c1;
    uint32_t m_c2;
    uint32_t m_colours[511] = {};
    bool m_known[511] = {};
};

// The object's pixels of `from` into a band of the destination at `at`,
// replaced or drawn over, on canvases the caller holds locked. Sources of
// the 32-bit formats only (an opaque one reads back opaque).
void copyIntoBand(const Canvas& source, const SRECT& from, Canvas& dest, SPOINT at, bool copyMode) {
    SRECT in = from;
    SRECT to{at.x, at.x + (from.xmax - from.xmin), at.y, at.y + (from.ymax - from.ymin)};
    const int32_t format = source.pixelFormat();
    if ((format != kCanvasFormatOpaque8888 && format != kCanvasFormat8888) || source.bits() == nullptr ||
        dest.bits() == nullptr || !clipBlitRects(source.width(), source.height(), dest, in, to))
        return;
    for (int32_t y = 0; y < in.ymax - in.ymin; y++) {
        int32_t stride;
        const auto* row =
            reinterpret_cast<const uint32_t*>(canvasPixelAddress(source, {in.xmin, in.ymin + y}, stride));
        auto* out = reinterpret_cast<uint32_t*>(canvasPixelAddress(dest, {to.xmin, to.ymin + y}, stride));
        const PixelRowJob job{out, row, in.xmax - in.xmin};
        if (format == kCanvasFormatOpaque8888)
            copyOpaqueRow(job);
        else if (copyMode)
            std::memmove(out, row, size_t(job.count) * 4);
        else
            blendSourceOverRow(job);
    }
}

uint32_t pixelAt(const Canvas& canvas, int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= canvas.width() || y >= canvas.height())
        return 0;
    int32_t stride;
    uint32_t pixel;
    std::memcpy(&pixel, canvasPixelAddress(canvas, {x, y}, stride), 4);
    return pixel;
}

void copyObject(Canvas& source, const SRECT& from, Canvas& dest, SPOINT at, bool copyMode) {
    BlitSource blit(source);
    blitCanvasRect(blit, dest, from, at, nullptr, nullptr, copyMode, nullptr, nullptr);
}

}  // namespace

void DropShadowFilter::calcBounds(const SRECT& objectRect, const SRECT& inRect, SRECT& outRect, int32_t unit,
                                  FilterScale scale) const {
    const ShadowOffset o = shadowOffset(angle, distance, scale);
    const int32_t dx = unit * (o.ox / 256 - 256), dy = unit * (o.oy / 256 - 256);
    const int32_t hx = halfExtent((blurX - 1) * scale.x + 1, quality);
    const int32_t hy = halfExtent((blurY - 1) * scale.y + 1, quality);
    outRect = inRect;
    if (outRect.isEmpty())
        return;
    if (twoSided) {
        outRect = srectGrown(outRect, unit * hx + std::abs(dx), unit * hy + std::abs(dy));
    } else {
        if (dx - unit * hx < 0)
            outRect.xmin += dx - unit * hx;
        if (unit * (o.ox / 256 + hx - 256) > 0)
            outRect.xmax += unit * (o.ox / 256 + hx - 256);
        if (dy - unit * hy < 0)
            outRect.ymin += dy - unit * hy;
        if (unit * (o.oy / 256 + hy - 256) > 0)
            outRect.ymax += unit * (o.oy / 256 + hy - 256);
    }
    if (inner)
        srectIntersect(outRect, outRect, objectRect);
}

bool DropShadowFilter::applyFilter(Canvas* source, const SRECT& sourceRect, Canvas* dest,
                                   const SRECT& destRect, const SRECT& objectRect, FilterScale scale,
                                   const FilterContext& context) const {
    if (!source || !dest || dest->pixelFormat() != kCanvasFormat8888)
        return false;
    // The object drawn over the effect is read after other bands wrote
    // their rows: the bands read a copy of their own.
    std::unique_ptr<Canvas> copy;
    if (!knockout && !inner && compositeSource && !onTop && source == dest) {
        copy.reset(context.makeCanvas ? context.makeCanvas(source->width(), source->height(),
                                                           source->pixelFormat(), kShadowSurfaceFlags)
                                      : nullptr);
        if (!copy || !copy->hasPixels())
            return false;
        copyObject(*source, {0, source->width(), 0, source->height()}, *copy, {0, 0}, true);
        source = copy.get();
    }
    int32_t left = 0, top = 0;
    if (!inner)
        growth(scale, left, top);
    SRECT e;
    calcBounds(objectRect, sourceRect, e, 1, scale);
    if (e.isEmpty() || destRect.isEmpty())
        return true;
    const SRECT a{e.xmin, e.xmin + (destRect.xmax - destRect.xmin), e.ymin,
                  e.ymin + (destRect.ymax - destRect.ymin)};
    const SRECT q = srectMoved(destRect, left, top);
    SRECT qc;
    srectIntersect(qc, q, {0, dest->width(), 0, dest->height()});
    if (qc.isEmpty())
        return true;
    const SRECT clipped{a.xmin + qc.xmin - q.xmin, a.xmax + qc.xmax - q.xmax, a.ymin + qc.ymin - q.ymin,
                        a.ymax + qc.ymax - q.ymax};
    if (clipped.xmax < clipped.xmin || clipped.ymax < clipped.ymin)
        return false;
    const SRECT pointRect = context.contentVersion < 10 ? a : clipped;
    return applyInBands(source, clipped, dest, qc, objectRect, scale, nullptr, pointRect, context);
}

uint32_t DropShadowFilter::colorOfValue(int32_t value, uint32_t c1, uint32_t) const {
    return multiplyColorByAlpha(c1, uint32_t(std::min<int64_t>(255, (int64_t(strength) * value) >> 8)));
}

uint32_t BevelFilter::colorOfValue(int32_t value, uint32_t c1, uint32_t c2) const {
    if (value < 0)
        return multiplyColorByAlpha(c2, uint32_t(std::min<int64_t>(255, (int64_t(strength) * -value) >> 8)));
    return multiplyColorByAlpha(c1, uint32_t(std::min<int64_t>(255, (int64_t(strength) * value) >> 8)));
}

uint32_t GradientFilter::colorOfValue(int32_t value, uint32_t, uint32_t) const {
    int64_t index = (int64_t(strength) * value) >> 8;
    if (twoSided)
        index = (index + 256) / 2;
    return ramp[std::clamp<int64_t>(index, 0, 255)];
}

bool DropShadowFilter::applyFilterToCanvas(Canvas* source, const SRECT& srcBand, Canvas* dest,
                                           const SRECT& dstBand, const SRECT& objectRect, FilterScale scale,
                                           Canvas*, const SRECT& pointRect) const {
    if (!source || !dest)
        return false;
    const ShadowOffset o = shadowOffset(angle, distance, scale);
    const int32_t ex = o.ox / 256 - 256, ey = o.oy / 256 - 256;
    const int32_t fx = ((o.ox - (o.ox / 256) * 256) % 256 + 256) % 256;
    const int32_t fy = ((o.oy - (o.oy / 256) * 256) % 256 + 256) % 256;
    const double bx = (blurX - 1) * scale.x + 1, by = (blurY - 1) * scale.y + 1;
    int32_t padX = std::max(halfExtent(bx, quality) + 1, 0), padY = std::max(halfExtent(by, quality) + 1, 0);
    const bool byValue = colorByValue();
    const uint32_t c1 = premultipliedOf(color), c2 = premultipliedOf(shadowColor);
    const int32_t w00 = ((256 - fy) * (256 - fx)) >> 8, w01 = ((256 - fy) * fx) >> 8,
                  w10 = (fy * (256 - fx)) >> 8;
    const int32_t w11 = 256 - w00 - w01 - w10;
    const bool drawnOver = !knockout && !inner && compositeSource && !onTop;
    const SPOINT bandAt{dstBand.xmin, dstBand.ymin};

    const SRECT r = srcBand.isEmpty() ? srcBand
                    : twoSided        ? srectGrown(srcBand, std::abs(ex), std::abs(ey))
                                      : srectMoved(srcBand, -ex, -ey);
    if (!knockout && compositeSource && (inner || onTop))
        copyIntoBand(*source, srcBand, *dest, bandAt, true);
    if (dest->hasPixels() && source->hasPixels() && !r.isEmpty() && !dstBand.isEmpty()) {
        int32_t width = (r.xmax + 1 - r.xmin) + 2 * padX;
        int32_t height = (r.ymax + 1 - r.ymin) + 2 * padY;
        if (double(height >> 1) < by) {
            const int32_t extra = int32_t(std::lrint(by - (height >> 1)));
            height += 2 * extra;
            padY += extra;
        }
        if (!isBitmapSizeAllowed(kNewestContentVersion, width, height))
            return false;
        const SRECT b{r.xmin - padX - 1, r.xmax + padX, r.ymin - padY - 1, r.ymax + padY};
        SRECT bc;
        srectIntersect(bc, b, objectRect);
        const bool invert = inner && !byValue;
        ShadowPlaneFill fill{source, {b.xmin, b.ymin}, SRECT::empty(), invert, uint8_t(invert ? 255 : 0)};
        if (!bc.isEmpty() && bc.xmax > bc.xmin && bc.ymax > bc.ymin)
            fill.objectPart = srectMoved(bc, -b.xmin, -b.ymin);
        // What the sampling below reads: the one-sided kinds' 2 × 2 samples
        // from (padX, padY) on; the two-sided kinds' from both offsets, in
        // one plane while the offsets are near, else in one plane each.
        const int32_t bandWidth = dstBand.xmax - dstBand.xmin, bandHeight = dstBand.ymax - dstBand.ymin;
        const int32_t kx = ex >= 0 ? 2 * ex + 1 : 1, ky = ey >= 0 ? 2 * ey + 1 : 1;
        const int32_t lx = std::abs(ex) - ex, ly = std::abs(ey) - ey;
        const auto readsFrom = [&](int32_t x0, int32_t x1, int32_t y0, int32_t y1) {
            return SRECT{std::max(padX + x0, 0), std::min(padX + x1 + bandWidth + 1, width),
                         std::max(padY + y0, 0), std::min(padY + y1 + bandHeight + 1, height)};
        };
        const bool blurs = quality > 0 && (bx > 1.00001 || by > 1.00001);
        const auto make = [&](const SRECT& reads, ShadowAlphaPlane& into) {
            into.width = width;
            into.height = height;
            return reads.xmax <= reads.xmin || reads.ymax <= reads.ymin ||
                   makeShadowAlphaPlane(fill, width, height, reads, blurs, bx, by, quality, into);
        };
        const auto area = [](const SRECT& r) { return int64_t(r.xmax - r.xmin) * int64_t(r.ymax - r.ymin); };
        ShadowAlphaPlane plane, negative;
        const ShadowAlphaPlane* opposite = &plane;
        if (!twoSided) {
            if (!make(readsFrom(0, 0, 0, 0), plane))
                return false;
        } else {
            const SRECT both =
                readsFrom(std::min(kx, lx), std::max(kx, lx), std::min(ky, ly), std::max(ky, ly));
            const SRECT atPositive = readsFrom(kx, kx, ky, ky), atNegative = readsFrom(lx, lx, ly, ly);
            if (area(both) <= 2 * (area(atPositive) + area(atNegative))) {
                if (!make(both, plane))
                    return false;
            } else {
                if (!make(atPositive, plane) || !make(atNegative, negative))
                    return false;
                opposite = &negative;
            }
        }

        ColoursByValue colours{*this, c1, c2};
        const bool whole = w00 == 256;
        const bool plainOneSided = !twoSided && !inner && !knockout && !(byValue && onTop);
        const int32_t objectWidth = objectRect.xmax - objectRect.xmin,
                      objectHeight = objectRect.ymax - objectRect.ymin;
        for (int32_t j = 0; j < dstBand.ymax - dstBand.ymin; j++) {
            int32_t stride;
            auto* row = reinterpret_cast<uint32_t*>(
                canvasPixelAddress(*dest, {dstBand.xmin, dstBand.ymin + j}, stride));
            const int32_t sy = pointRect.ymin + j;
            // The one-sided kinds' two plane rows; a whole-pixel offset
            // takes the lower right sample alone (its weight is 256).
            const uint8_t* above = twoSided ? nullptr : plane.pointer(padX, padY + j);
            const uint8_t* below = twoSided ? nullptr : above + plane.stride();
            if (inner && (sy < 0 || sy >= source->height())) {
                std::memset(row, 0, size_t(dstBand.xmax - dstBand.xmin) * 4);
                continue;
            }
            if (plainOneSided) {
                // An outer effect on its own: every pixel takes its colour.
                for (int32_t i = 0; i < bandWidth; i++) {
                    const int32_t a = above[i], bb = above[i + 1], c = below[i], d = below[i + 1];
                    const int32_t value = whole ? d
                                          : a == bb && a == c && a == d
                                              ? a
                                              : (a * w11 + bb * w10 + c * w01 + d * w00) >> 8;
                    row[i] = colours.of(value);
                }
                continue;
            }
            for (int32_t i = 0; i < bandWidth; i++) {
                int32_t value;
                if (twoSided) {
                    value = plane.footprint(padX + kx + i, padY + ky + j, w00, w01, w10, w11) -
                            opposite->footprint(padX + lx + i, padY + ly + j, w11, w10, w01, w00);
                } else if (whole) {
                    value = below[i + 1];
                } else {
                    const int32_t a = above[i], bb = above[i + 1], c = below[i], d = below[i + 1];
                    value = a == bb && a == c && a == d ? a : (a * w11 + bb * w10 + c * w01 + d * w00) >> 8;
                }
                const uint32_t colour = colours.of(value);
                const int32_t sx = pointRect.xmin + i;
                const bool inside = sx >= 0 && sx < objectWidth && sy >= 0 && sy < objectHeight;
                uint32_t& out = row[i];
                if (inner) {
                    if (sx < 0 || sx >= source->width()) {
                        out = 0;
                    } else if (!compositeSource || knockout) {
                        out = multiplyColorByAlpha(colour, pixelAt(*source, sx, sy) >> 24);
                    } else if ((out >> 24) == 255) {
                        out = over(colour, out);
                    } else {
                        const uint32_t alpha = out >> 24;
                        out = multiplyColorByAlpha(over(colour, unmultiplyColorByAlpha(out) | 0xFF000000u),
                                                   alpha);
                    }
                } else if (knockout && !(byValue && onTop)) {
                    out = inside ? multiplyColorByAlpha(colour, 255 - (pixelAt(*source, sx, sy) >> 24))
                                 : colour;
                } else if (!knockout && byValue && onTop && inside) {
                    out = over(colour, out);
                } else {
                    out = colour;
                }
            }
        }
    }
    if (drawnOver)
        copyIntoBand(*source, srcBand, *dest, bandAt, false);
    return true;
}
