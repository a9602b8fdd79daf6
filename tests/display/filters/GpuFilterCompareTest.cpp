// The GPU twins of the filter scene's filters on Mesa against the same
// filters drawn on the CPU: an object with opaque and translucent parts is
// filtered both ways and the outputs, placed by their bounds, are
// compared. The share of pixels whose largest channel difference exceeds
// 16 stays below 1% for every kind (the shadow kinds sample their mask at
// the fractional offset, as the CPU does); each kind's share is printed.
// GPU_FILTER_DIFFS=1 lists the pixels.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "display/filters/DisplacementMapFilter.h"
#include "display/filters/FilterChain.h"
#include "display/filters/GpuFilterTwins.h"
#include "render/gpu/context/GLGPUDisplayContext.h"
#include "render/gpu/filters/GPUFilter.h"
#include "render/gpu/filters/GpuFilterTargets.h"
#include "render/bitmap/SBitmapCore.h"
#include "render/gpu/interface/GLRenderInterface.h"
#include "tests/display/support/FilterSceneFilters.h"
#include "tests/render/gpu/support/GLContextFixture.h"
#include "tests/render/software/support/PixelCanvas.h"

namespace {

constexpr int32_t kObjectWidth = 24;
constexpr int32_t kObjectHeight = 20;

Canvas* makeCompareCanvas(int32_t width, int32_t height, int32_t format, uint32_t) {
    return new PixelCanvas(width, height, format);
}

// An opaque square and a translucent bar over part of it, in a transparent
// frame.
void paintCompareObject(PixelCanvas& canvas) {
    for (int32_t y = 0; y < kObjectHeight; y++) {
        for (int32_t x = 0; x < kObjectWidth; x++) {
            uint32_t pixel = 0;
            if (x >= 3 && x < 15 && y >= 3 && y < 15)
                pixel = 0xFFE04040;
            if (x >= 9 && x < 21 && y >= 10 && y < 17)
                pixel = 0x80102060;  // premultiplied half-alpha blue
            canvas.setPixel32(x, y, pixel);
        }
    }
}

// Premultiplied ARGB words of an image placed at (x, y), row by row.
struct PlacedImage {
    int32_t x = 0, y = 0, width = 0, height = 0;
    std::vector<uint32_t> pixels;

    uint32_t at(int32_t px, int32_t py) const {
        if (px < x || py < y || px >= x + width || py >= y + height)
            return 0;
        return pixels[size_t(py - y) * size_t(width) + size_t(px - x)];
    }
};

PlacedImage cpuFiltered(DisplayFilter& filter, PixelCanvas& source) {
    FilterList list;
    list.append(filter.clone());
    const SRECT whole{0, kObjectWidth, 0, kObjectHeight};
    const SRECT bounds = filterChainBounds(list, whole, whole, 1, {});
    PixelCanvas out(bounds.xmax - bounds.xmin, bounds.ymax - bounds.ymin, kCanvasFormat8888);
    FilterContext context;
    context.makeCanvas = makeCompareCanvas;
    EXPECT_TRUE(applyFilterChain(list, source, kObjectWidth, kObjectHeight, out, {}, context));
    PlacedImage image{bounds.xmin, bounds.ymin, out.width(), out.height(), {}};
    for (int32_t y = 0; y < out.height(); y++)
        for (int32_t x = 0; x < out.width(); x++)
            image.pixels.push_back(out.pixel32(x, y));
    return image;
}

class GpuFilterCompareTest : public GLContextFixture<GLGPUDisplayContext> {
protected:
    PlacedImage gpuFiltered(DisplayFilter& filter, const PixelCanvas& source) {
        GLRenderInterface ri(*context);
        EXPECT_TRUE(ri.setupTextureFormats());
        ri.beginFrame();
        std::vector<uint8_t> rgba;
        for (int32_t y = 0; y < kObjectHeight; y++) {
            for (int32_t x = 0; x < kObjectWidth; x++) {
                const uint32_t p = source.pixel32(x, y);
                rgba.insert(rgba.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), uint8_t(p >> 24)});
            }
        }
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kObjectWidth, kObjectHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     rgba.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        std::unique_ptr<GPUFilter> twin = createGpuFilter(ri, filter);
        PlacedImage image;
        if (twin == nullptr) {
            ADD_FAILURE() << "no GPU twin for kind " << filter.filterType();
            return image;
        }
        SRECT bounds{0, kObjectWidth, 0, kObjectHeight};
        PassRect out{0, 0, float(kObjectWidth), float(kObjectHeight)};
        EXPECT_TRUE(twin->apply({texture, kObjectWidth, kObjectHeight}, false, bounds, out, nullptr, 1, 1));
        image.x = int32_t(std::lround(out.x0));
        image.y = int32_t(std::lround(out.y0));
        image.width = bounds.xmax - bounds.xmin;
        image.height = bounds.ymax - bounds.ymin;
        std::vector<uint8_t> read(size_t(image.width) * size_t(image.height) * 4);
        glBindFramebuffer(GL_FRAMEBUFFER, ri.filterTargets().latest().framebuffer());
        glReadPixels(bounds.xmin, bounds.ymin, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, read.data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        for (size_t i = 0; i < read.size(); i += 4)
            image.pixels.push_back(uint32_t(read[i + 3]) << 24 | uint32_t(read[i]) << 16 |
                                   uint32_t(read[i + 1]) << 8 | read[i + 2]);
        glDeleteTextures(1, &texture);
        return image;
    }
};

double shareBeyond16(const PlacedImage& a, const PlacedImage& b, int32_t& compared) {
    const int32_t x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int32_t x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    int32_t differing = 0;
    compared = 0;
    for (int32_t y = y0; y < y1; y++) {
        for (int32_t x = x0; x < x1; x++) {
            const uint32_t p = a.at(x, y), q = b.at(x, y);
            int32_t largest = 0;
            for (int shift = 0; shift < 32; shift += 8)
                largest = std::max(largest, std::abs(int32_t((p >> shift) & 0xFF) - int32_t((q >> shift) & 0xFF)));
            differing += largest > 16;
            if (largest > 16 && std::getenv("GPU_FILTER_DIFFS"))
                std::printf("  (%d, %d) cpu %08x gpu %08x\n", x, y, p, q);
            compared++;
        }
    }
    return compared == 0 ? 0.0 : double(differing) / double(compared);
}

TEST_F(GpuFilterCompareTest, EverySceneFilterOnTheGpuStaysNearItsCpuOutput) {
    makeContext(32, 32);
    PixelCanvas source(kObjectWidth, kObjectHeight, kCanvasFormat8888);
    paintCompareObject(source);
    for (int32_t kind = 0; kind <= DisplayFilter::kGradientBevel; kind++) {
        FilterList filters;
        display_testing::addFilterOfKind(kind, filters);
        DisplayFilter& filter = *filters.head();
        const PlacedImage cpu = cpuFiltered(filter, source);
        const PlacedImage gpu = gpuFiltered(filter, source);
        int32_t compared = 0;
        const double share = shareBeyond16(cpu, gpu, compared);
        std::printf("filter kind %d: %.2f%% of %d pixels differ by more than 16\n", kind, share * 100.0, compared);
        EXPECT_LT(share, 0.01) << "kind " << kind;
    }
}

TEST_F(GpuFilterCompareTest, AGradientWithoutEntriesGetsTransparentBlackAtItsEndAndKeepsIt) {
    makeContext(32, 32);
    PixelCanvas source(kObjectWidth, kObjectHeight, kCanvasFormat8888);
    paintCompareObject(source);
    GradientFilter glow(false);
    ASSERT_EQ(glow.colorCount, 0);
    gpuFiltered(glow, source);
    ASSERT_EQ(glow.colorCount, 1);
    EXPECT_EQ(glow.ratios[0], 255);
    EXPECT_EQ(glow.colors[0], 0u);
}

TEST_F(GpuFilterCompareTest, DisplacementMapsInEveryModeStayNearTheirCpuOutput) {
    makeContext(32, 32);
    PixelCanvas source(kObjectWidth, kObjectHeight, kCanvasFormat8888);
    paintCompareObject(source);
    // Red moves up to 3 pixels left or right across the map, green up to
    // 2 up or down; the map starts 2 pixels into the object.
    SBitmapCore map;
    ASSERT_TRUE(map.setup(bm32Bit, 16, 12, nullptr, false, false));
    map.lockBits(true);
    for (int32_t y = 0; y < 12; y++) {
        auto* row = reinterpret_cast<uint32_t*>(map.bits() + y * map.rowBytes());
        for (int32_t x = 0; x < 16; x++)
            row[x] = 0xFF000080u | uint32_t(128 + (x * 13 % 7 - 3) * 32) << 16 | uint32_t(128 + (y % 5 - 2) * 48) << 8;
    }
    map.unlockBits();
    for (int32_t mode = 0; mode <= DisplacementMapFilter::kColor; mode++) {
        DisplacementMapFilter filter;
        filter.setMap(&map);
        filter.componentX = DisplacementMapFilter::kRed;
        filter.componentY = DisplacementMapFilter::kGreen;
        filter.scaleX = filter.scaleY = 8;
        filter.mapPointX = filter.mapPointY = 2;
        filter.mode = mode;
        filter.color = 0x8000FF00;
        const PlacedImage cpu = cpuFiltered(filter, source);
        const PlacedImage gpu = gpuFiltered(filter, source);
        int32_t compared = 0;
        const double share = shareBeyond16(cpu, gpu, compared);
        std::printf("displacement mode %d: %.2f%% of %d pixels differ by more than 16\n", mode, share * 100.0,
                    compared);
        EXPECT_LT(share, 0.01) << "mode " << mode;
        // Not a copy: the map moves a good part of the object.
        PlacedImage unmoved{0, 0, kObjectWidth, kObjectHeight, {}};
        for (int32_t y = 0; y < kObjectHeight; y++)
            for (int32_t x = 0; x < kObjectWidth; x++)
                unmoved.pixels.push_back(source.pixel32(x, y));
        EXPECT_GT(shareBeyond16(unmoved, gpu, compared), 0.05) << "mode " << mode;
        // Without a map the pass copies.
        filter.setMap(nullptr);
        EXPECT_EQ(shareBeyond16(unmoved, gpuFiltered(filter, source), compared), 0.0) << "mode " << mode;
    }
    map.releaseTextureBacking();
}

TEST_F(GpuFilterCompareTest, ADisplayFilterKeepsItsTwinUntilTheInterfaceReleasesItsResources) {
    makeContext(32, 32);
    BlurFilter blur;
    auto first = std::make_unique<GLRenderInterface>(*context);
    GPUFilter* twin = blur.gpuFilterObject(*first);
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(blur.gpuFilterObject(*first), twin);
    EXPECT_EQ(first->resourceListeners().head(), first->resourceListeners().tail());
    first->releaseGpuResources();
    EXPECT_EQ(first->resourceListeners().head(), nullptr);
    GPUFilter* again = blur.gpuFilterObject(*first);
    ASSERT_NE(again, nullptr);
    // An interface that goes releases the twin; the filter outlives it.
    first.reset();
    GLRenderInterface second(*context);
    EXPECT_NE(blur.gpuFilterObject(second), nullptr);
    blur.releaseGpuResources();
    EXPECT_EQ(second.resourceListeners().head(), nullptr);
}

}  // namespace
