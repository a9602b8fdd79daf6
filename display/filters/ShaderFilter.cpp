#include "display/filters/ShaderFilter.h"

#include <algorithm>
#include <memory>

#include "render/shader/ShaderInterpreter.h"
#include "render/software/Canvas.h"
#include "render/software/SurfacePixels.h"

namespace {

// The border surface's request flags.
constexpr uint32_t kBorderSurfaceFlags = 256;

int32_t saturated(int64_t value) {
    return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

bool isShaderCanvas(const Canvas& canvas) {
    return canvas.pixelFormat() == kCanvasFormatOpaque8888 || canvas.pixelFormat() == kCanvasFormat8888;
}

// A canvas as an interpreter image of 8-bit channels: bottom-up rows are
// walked from the last row with a negative stride.
ShaderImageDescriptor canvasImage(const Canvas& canvas) {
    ShaderImageDescriptor image;
    image.width = uint16_t(std::min(canvas.width(), 65535));
    image.height = uint16_t(std::min(canvas.height(), 65535));
    int32_t stride = canvas.rowBytes();
    uint8_t* pixels = canvas.bits();
    if (canvas.isFlipped()) {
        pixels += int64_t(canvas.height() - 1) * stride;
        stride = -stride;
    }
    image.format = ShaderImageDescriptor::makeFormat(kShaderImageBytes, 4, stride);
    image.pixels = pixels;
    return image;
}

uint8_t* pixelAddress(const Canvas& canvas, int32_t x, int32_t y) {
    const int32_t row = canvas.isFlipped() ? canvas.height() - 1 - y : y;
    return canvas.bits() + int64_t(row) * canvas.rowBytes() + int64_t(x) * 4;
}

}  // namespace

DisplayFilter* ShaderFilter::clone() const {
    auto* copy = new ShaderFilter();
    copy->assign(*this);
    return copy;
}

void ShaderFilter::assign(const ShaderFilter& other) {
    m_shader = other.m_shader;
    m_program = nullptr;
    leftExtension = other.leftExtension;
    rightExtension = other.rightExtension;
    topExtension = other.topExtension;
    bottomExtension = other.bottomExtension;
}

bool ShaderFilter::equals(const DisplayFilter& other) const {
    return other.filterType() == kShaderKind && static_cast<const ShaderFilter&>(other).shader() == shader();
}

void ShaderFilter::calcBounds(const SRECT&, const SRECT& inRect, SRECT& outRect, int32_t unit, FilterScale) const {
    outRect = {saturated(int64_t(inRect.xmin) - int64_t(unit) * leftExtension),
               saturated(int64_t(inRect.xmax) + int64_t(unit) * rightExtension),
               saturated(int64_t(inRect.ymin) - int64_t(unit) * topExtension),
               saturated(int64_t(inRect.ymax) + int64_t(unit) * bottomExtension)};
}

// The object is copied into a surface one pixel larger on every side whose
// border is transparent, so sampling at the object's edge mixes in nothing
// from beyond it.
bool ShaderFilter::applyFilter(Canvas* source, const SRECT& sourceRect, Canvas* dest, const SRECT& destRect,
                               const SRECT& objectRect, FilterScale scale, const FilterContext& context) const {
    if (source == nullptr || dest == nullptr || context.makeCanvas == nullptr)
        return false;
    const int32_t w = source->width(), h = source->height();
    std::unique_ptr<Canvas> bordered(context.makeCanvas(w + 2, h + 2, source->pixelFormat(), kBorderSurfaceFlags));
    if (bordered == nullptr || !bordered->hasPixels() || !bordered->lock(nullptr, 0))
        return false;
    const SRECT borders[4] = {{0, w + 2, 0, 1}, {0, 1, 0, h + 2}, {0, w + 2, h + 1, h + 2}, {w + 1, w + 2, 0, h + 2}};
    for (const SRECT& border : borders)
        bordered->clearRect(&border);
    BlitSource blit(*source);
    blitCanvasRect(blit, *bordered, {0, w, 0, h}, {1, 1}, nullptr, nullptr, true, nullptr, nullptr);
    bordered->unlock(0);
    int32_t left, top;
    growth(scale, left, top);
    return applyInBands(bordered.get(), sourceRect, dest, srectMoved(destRect, left, top), objectRect, scale,
                        nullptr, SRECT::empty(), context);
}

// One band: the output pixels of the band's rows, the program seeing each
// at its centre in the coordinates of the unextended object.
bool ShaderFilter::applyFilterToCanvas(Canvas* source, const SRECT&, Canvas* dest, const SRECT& destRect,
                                       const SRECT&, FilterScale, Canvas*, const SRECT&) const {
    if (source == nullptr || dest == nullptr)
        return false;
    SRECT clipped;
    srectIntersect(clipped, destRect, {0, dest->width(), 0, dest->height()});
    if (clipped.isEmpty())
        return true;
    if (!isShaderCanvas(*dest) || !isShaderCanvas(*source) || !hasProgram())
        return false;
    if (dest->bits() == nullptr || source->bits() == nullptr)
        return true;
    std::unique_ptr<ShaderInterpreter> interpreter = createShaderInterpreters(*m_program, false);
    const float x0 = float(clipped.xmin - leftExtension) + 0.5f, y0 = float(clipped.ymin - topExtension) + 0.5f;
    ShaderImageDescriptor& output = interpreter->image(0);
    output = canvasImage(*dest);
    interpreter->setImageFlags(0, 0);
    interpreter->setImageMapping(0, x0, y0, 1, 0, 0, 1);
    interpreter->image(1) = canvasImage(*source);
    interpreter->setImageFlags(1, 0);
    interpreter->setImageMapping(1, -0.5f, -0.5f, 1, 0, 0, 1);
    ShaderLanes& inputSteps = interpreter->imageBlock(1, kShaderBlockSteps);
    inputSteps.setF(2, 0.5f);
    inputSteps.setF(3, 0.5f);
    const int32_t width = clipped.xmax - clipped.xmin, rows = clipped.ymax - clipped.ymin;
    const int32_t wide = width & ~3;
    // The output image starts at the band's first pixel: the span set-up
    // checks the image holds the span.
    auto pointOutputAt = [&](int32_t x) {
        output.pixels = pixelAddress(*dest, x, clipped.ymin);
        output.width = uint16_t(std::min(dest->width() - x, 65535));
        output.height = uint16_t(std::min(dest->height() - clipped.ymin, 65535));
    };
    if (wide > 3) {
        pointOutputAt(clipped.xmin);
        interpreter->runSpan(wide, rows, 4);
    }
    if (width > wide) {
        interpreter->setImageMapping(0, x0 + float(wide), y0, 1, 0, 0, 1);
        pointOutputAt(clipped.xmin + wide);
        interpreter->runSpan(width - wide, rows, width - wide);
    }
    return true;
}
