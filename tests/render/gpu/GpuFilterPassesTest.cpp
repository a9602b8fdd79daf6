// The GPU filters' passes on Mesa: the colour matrix's offsets and
// transparent texels, the convolution's large kernels, divisor and bias,
// the blur's plans and growth, the shadow family's hidden object, inner
// padding and extents, and a pass whose program GL refuses.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "render/3d/kgal/GLSLProgramBuilder.h"
#include "render/gpu/context/GLGPUDisplayContext.h"
#include "render/gpu/filters/GPUBlurFilter.h"
#include "render/gpu/filters/GPUColorMatrixFilter.h"
#include "render/gpu/filters/GPUConvolutionFilter.h"
#include "render/gpu/filters/GPUShadowFilter.h"
#include "render/gpu/filters/GpuFilterTargets.h"
#include "render/gpu/interface/GLRenderInterface.h"
#include "tests/render/gpu/support/GLContextFixture.h"

namespace {

using Rgba = std::array<uint8_t, 4>;

// A filter whose only pass has a fragment stage GL cannot compile.
class RefusedPassFilter final : public GPUFilter {
public:
    using GPUFilter::GPUFilter;

protected:
    int32_t passCount(const SRECT&, const PassRect&) override { return 1; }
    uint32_t setupPass(int32_t, const SRECT& source, FilterPass& pass) override {
        pass.commonSetup(source);
        return 0x1FF;
    }
    void emitShader(int32_t, GLSLProgramBuilder& b) override {
        b.appendBody(GLSLProgramBuilder::kFragment, "cur_color = no_such_value;\n");
    }
    void setUniforms(int32_t, float, float, float, float, const FilterPass&, GLShaderProgram&) override {}
};

class GpuFilterPassesTest : public GLContextFixture<GLGPUDisplayContext> {
protected:
    void SetUp() override {
        GLContextFixture::SetUp();
        if (IsSkipped())
            return;
        makeContext(16, 16);
        ri = std::make_unique<GLRenderInterface>(*context);
        ASSERT_TRUE(ri->setupTextureFormats());
        ri->beginFrame();
    }
    void TearDown() override {
        if (m_texture != 0)
            glDeleteTextures(1, &m_texture);
        ri.reset();
        GLContextFixture::TearDown();
    }

    // Premultiplied RGBA pixels, rows from the top.
    GpuFilterSource upload(int32_t width, int32_t height, const std::vector<Rgba>& pixels) {
        if (m_texture == 0)
            glGenTextures(1, &m_texture);
        glBindTexture(GL_TEXTURE_2D, m_texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        return {m_texture, width, height};
    }
    // Runs the filter over the whole source; the output's pixels.
    std::vector<Rgba> run(GPUFilter& filter, const GpuFilterSource& source, SRECT& bounds, PassRect& out) {
        bounds = SRECT{0, source.width, 0, source.height};
        out = PassRect{0, 0, float(source.width), float(source.height)};
        EXPECT_TRUE(filter.apply(source, false, bounds, out, nullptr, 1, 1));
        std::vector<Rgba> read(size_t(bounds.xmax - bounds.xmin) * size_t(bounds.ymax - bounds.ymin));
        glBindFramebuffer(GL_FRAMEBUFFER, ri->filterTargets().latest().framebuffer());
        glReadPixels(bounds.xmin, bounds.ymin, bounds.xmax - bounds.xmin, bounds.ymax - bounds.ymin, GL_RGBA,
                     GL_UNSIGNED_BYTE, read.data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return read;
    }

    std::unique_ptr<GLRenderInterface> ri;

private:
    GLuint m_texture = 0;
};

void expectNear(const Rgba& got, const Rgba& want, const char* what) {
    for (size_t c = 0; c < 4; c++)
        EXPECT_NEAR(got[c], want[c], 1) << what << ", channel " << c;
}

TEST_F(GpuFilterPassesTest, ColourMatrixOffsetsAreFractionsOf256AndTransparentTexelsStayTransparent) {
    GpuColorMatrixSettings settings;
    // Identity with a red offset of 256 (1.0) and a green one of 64.
    settings.matrix[0] = settings.matrix[6] = settings.matrix[12] = settings.matrix[18] = 1;
    settings.matrix[4] = 256;
    settings.matrix[9] = 64;
    GPUColorMatrixFilter filter(*ri, [&settings] { return settings; });
    const GpuFilterSource source = upload(2, 1, {Rgba{0, 0, 0, 0}, Rgba{0, 0, 128, 128}});
    SRECT bounds;
    PassRect out;
    const std::vector<Rgba> pixels = run(filter, source, bounds, out);
    ASSERT_EQ(pixels.size(), 2u);
    expectNear(pixels[0], Rgba{0, 0, 0, 0}, "transparent");
    // Blue 1.0 unpremultiplied, red 1.0 and green 0.25 added; alpha 0.5.
    expectNear(pixels[1], Rgba{128, 32, 128, 128}, "half-alpha blue");
}

TEST_F(GpuFilterPassesTest, ConvolutionKernelsDivisorsAndBias) {
    struct Case {
        const char* what;
        int32_t size;
        float centre;
        float divisor;
        float bias;
        Rgba expected;
    };
    // Over a premultiplied half-alpha grey of 64, alpha preserved.
    const Case cases[] = {
        {"6 x 6 kernel: only premultiplied again", 6, 9, 1, 0, {64, 64, 64, 128}},
        {"divisor 0 divides by 1", 1, 0.5f, 0, 0, {32, 32, 32, 128}},
        {"bias 255 adds 1.0", 1, 0, 1, 255, {128, 128, 128, 128}},
    };
    for (const Case& c : cases) {
        GpuConvolutionSettings settings;
        settings.matrixX = settings.matrixY = c.size;
        settings.elements.assign(size_t(c.size * c.size), 0.0f);
        settings.elements[0] = c.centre;
        settings.divisor = c.divisor;
        settings.bias = c.bias;
        GPUConvolutionFilter filter(*ri, [&settings] { return settings; });
        const GpuFilterSource source = upload(8, 8, std::vector<Rgba>(64, Rgba{64, 64, 64, 128}));
        SRECT bounds;
        PassRect out;
        const std::vector<Rgba> pixels = run(filter, source, bounds, out);
        // Grown by the half sizes on each side, as the software filter
        // grows it; pixel (3, 3) of the image moves by them.
        const int32_t half = c.size / 2, width = 8 + 2 * half;
        ASSERT_EQ(bounds.xmax - bounds.xmin, width) << c.what;
        expectNear(pixels[size_t((3 + half) * width + 3 + half)], c.expected, c.what);
    }
}

// Both forms grow the image by the half sizes; the grown corner reads the
// image's edge with the clamp, and the filter's colour without it.
TEST_F(GpuFilterPassesTest, ConvolutionsGrowByTheirHalfSizesClampedOrNot) {
    const struct {
        bool clamp;
        Rgba corner;
    } cases[] = {{true, {64, 64, 64, 128}}, {false, {0, 0, 0, 0}}};
    for (const auto& c : cases) {
        GpuConvolutionSettings settings;
        settings.matrixX = settings.matrixY = 3;
        settings.elements.assign(9, 0.0f);
        settings.elements[4] = 1;  // the pixel itself
        settings.clamp = c.clamp;
        settings.colour = 0;
        GPUConvolutionFilter filter(*ri, [&settings] { return settings; });
        const GpuFilterSource source = upload(8, 8, std::vector<Rgba>(64, Rgba{64, 64, 64, 128}));
        SRECT bounds;
        PassRect out;
        const std::vector<Rgba> pixels = run(filter, source, bounds, out);
        ASSERT_EQ(bounds.xmax - bounds.xmin, 10) << c.clamp;
        ASSERT_EQ(bounds.ymax - bounds.ymin, 10) << c.clamp;
        EXPECT_EQ(out.x0, -1.0f) << c.clamp;
        expectNear(pixels[0], c.corner, c.clamp ? "clamped corner" : "unclamped corner");
        expectNear(pixels[size_t(5 * 10 + 5)], Rgba{64, 64, 64, 128}, "inside");
    }
}

TEST_F(GpuFilterPassesTest, BlurPlansFollowQualityRadiusAndWidth) {
    struct Case {
        const char* what;
        double blur;
        int32_t quality;
        int32_t width;
        float radius;
        int32_t levels;
        int32_t taps;
        int32_t passes;
    };
    const Case cases[] = {
        {"quality 0: one copy", 16, 0, 32, 0, 0, 0, 1},
        {"blur 2 at quality 1: radius 0", 2, 1, 32, 0, 0, 0, 4},
        {"blur 16, even width", 16, 1, 32, 8, 1, 5, 5},
        {"blur 16, odd width", 16, 1, 31, 8, 1, 7, 5},
    };
    for (const Case& c : cases) {
        GPUBlurFilter filter(*ri, [&c] { return GpuBlurSettings{c.blur, c.blur, c.quality}; });
        const GpuFilterSource source = upload(c.width, 8, std::vector<Rgba>(size_t(c.width) * 8, Rgba{0, 0, 0, 255}));
        SRECT bounds;
        PassRect out;
        run(filter, source, bounds, out);
        EXPECT_EQ(filter.plannedPasses(), c.passes) << c.what;
        if (c.quality == 0) {
            EXPECT_EQ(out.x1 - out.x0, float(c.width)) << c.what;
            continue;
        }
        EXPECT_EQ(filter.radiusX(), c.radius) << c.what;
        EXPECT_EQ(filter.pyramid().levelsX, c.levels) << c.what;
        EXPECT_EQ(filter.tapsX(), c.taps) << c.what;
        // The output grows by ceil(radius) on each side.
        const float grow = std::ceil(c.radius);
        EXPECT_EQ(out.x0, -grow) << c.what;
        EXPECT_EQ(out.x1, float(c.width) + grow) << c.what;
    }
}

GpuShadowSettings shadowOf(int32_t type) {
    GpuShadowSettings s;
    s.type = type;
    s.colour = 0xFF0000FF;
    s.blurX = s.blurY = 2;
    s.quality = 1;
    s.distance = 4;
    s.angle = 0;
    s.bevel = type == 3;
    return s;
}

TEST_F(GpuFilterPassesTest, ShadowsHideTheirObjectPadInnerGlowsWhiteAndBevelsGrowBothWays) {
    // An opaque red square of 4 in an 8 x 8 transparent image.
    std::vector<Rgba> image(64, Rgba{0, 0, 0, 0});
    for (int y = 2; y < 6; y++)
        for (int x = 2; x < 6; x++)
            image[size_t(y * 8 + x)] = Rgba{255, 0, 0, 255};
    const GpuFilterSource source = upload(8, 8, image);
    SRECT bounds;
    PassRect out;

    GpuShadowSettings hidden = shadowOf(0);
    hidden.compositeSource = false;
    GPUShadowFilter shadow(*ri, [&hidden] { return hidden; });
    std::vector<Rgba> pixels = run(shadow, source, bounds, out);
    const int32_t width = bounds.xmax - bounds.xmin;
    // The object's place shows nothing; 4 to the right, the blue shadow.
    const int32_t objectX = 3 - int32_t(out.x0), objectY = 3 - int32_t(out.y0);
    expectNear(pixels[size_t(objectY * width + objectX)], Rgba{0, 0, 0, 0}, "hidden object");
    expectNear(pixels[size_t(objectY * width + objectX + 4)], Rgba{0, 0, 255, 255}, "shadow");
    EXPECT_EQ(shadow.extentLeft(), 0);
    EXPECT_EQ(shadow.extentRight(), 4);

    GpuShadowSettings bevel = shadowOf(3);
    GPUShadowFilter bevelled(*ri, [&bevel] { return bevel; });
    run(bevelled, source, bounds, out);
    EXPECT_EQ(bevelled.extentLeft(), bevelled.extentRight());
    EXPECT_EQ(bevelled.extentLeft(), 4);

    // An inner glow's mask is inverted: its padding is cleared white.
    GpuShadowSettings inner = shadowOf(2);
    inner.inner = true;
    inner.distance = 0;
    GPUShadowFilter glow(*ri, [&inner] { return inner; });
    run(glow, source, bounds, out);
    std::vector<Rgba> mask(1);
    glBindFramebuffer(GL_FRAMEBUFFER, ri->filterTargets().nextScratch().framebuffer());
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, mask.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    expectNear(mask[0], Rgba{255, 255, 255, 255}, "inner glow padding");
}

TEST_F(GpuFilterPassesTest, APassWhoseProgramIsRefusedAbandonsTheFilter) {
    RefusedPassFilter filter(*ri);
    const GpuFilterSource source = upload(2, 2, std::vector<Rgba>(4, Rgba{1, 2, 3, 255}));
    SRECT bounds{0, 2, 0, 2};
    PassRect out{0, 0, 2, 2};
    testing::internal::CaptureStderr();
    EXPECT_FALSE(filter.apply(source, false, bounds, out, nullptr, 1, 1));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("refused"), std::string::npos);
}

}  // namespace
