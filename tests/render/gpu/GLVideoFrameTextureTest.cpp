// The frame textures a gpu-mode GL context makes on request: only for the
// frame flag and a size; padded planes (luma, half-size chroma), the
// column and row past the frame repeating its edge, chroma rows following
// the luma rows written (a write reaching the end of an odd height taking
// the chroma row its last luma row has alone), each bind sampling as it
// asks, a frame outliving its context invalid, and the kept frame uploaded
// again after the GL context was lost and restored.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <array>
#include <cstdint>
#include <vector>

#include "render/gpu/context/GLGPUDisplayContext.h"
#include "render/gpu/context/GLVideoFrameTexture.h"
#include "tests/render/gpu/support/GLContextFixture.h"

namespace video_frame_texture_test {

using FrameTextureTest = GLContextFixture<GLGPUDisplayContext>;

constexpr uint32_t kFrameFlag = 0x1000;

GLVideoFrameTexture* asFrameTexture(const std::unique_ptr<VideoSurface>& surface) {
    return dynamic_cast<GLVideoFrameTexture*>(surface.get());
}

TEST_F(FrameTextureTest, OnlyTheFrameFlagAndASizeMakeATextureOfPaddedPlanes) {
    makeContext(32, 32);
    EXPECT_EQ(context->createVideoSurface(100, 50, 0), nullptr);
    EXPECT_EQ(context->createVideoSurface(0, 50, kFrameFlag), nullptr);
    EXPECT_EQ(context->createVideoSurface(100, 0, kFrameFlag), nullptr);
    const std::unique_ptr<VideoSurface> surface = context->createVideoSurface(100, 50, kFrameFlag);
    GLVideoFrameTexture* frame = asFrameTexture(surface);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->hasTexture());
    ASSERT_EQ(frame->planeCount(), 2);
    EXPECT_EQ(frame->staging().plane(0).width, 128);
    EXPECT_EQ(frame->staging().plane(0).height, 64);
    EXPECT_EQ(frame->staging().plane(1).width, 64);
    EXPECT_EQ(frame->staging().plane(1).height, 32);
    EXPECT_EQ(frame->layoutKind(), GLVideoFrameTexture::kKindYuv);
    EXPECT_EQ(frame->kindCode(), 230);
    EXPECT_EQ(frame->formatFlags(), 0x48);
    EXPECT_EQ(frame->frameByteSize(), 7500);
    EXPECT_FALSE(frame->bindPlanes(0, 2)) << "no frame written yet";
    const std::unique_ptr<VideoSurface> withAlpha = context->createVideoSurface(16, 16, kFrameFlag | 0x8000);
    ASSERT_NE(asFrameTexture(withAlpha), nullptr);
    EXPECT_EQ(asFrameTexture(withAlpha)->formatFlags(), 0x54);
    EXPECT_EQ(asFrameTexture(withAlpha)->staging().plane(0).bytesPerTexel, 2);
}

TEST_F(FrameTextureTest, EdgesRepeatAndChromaRowsFollowTheLumaRowsWritten) {
    makeContext(32, 32);
    constexpr int32_t kWidth = 33;
    constexpr int32_t kRows = 20;
    constexpr int32_t kChromaWidth = (kWidth + 1) / 2;
    const std::unique_ptr<VideoSurface> surface = context->createVideoSurface(kWidth, kRows, kFrameFlag);
    GLVideoFrameTexture* frame = asFrameTexture(surface);
    ASSERT_NE(frame, nullptr);
    std::vector<uint8_t> luma(size_t(kWidth * kRows));
    for (size_t i = 0; i < luma.size(); i++)
        luma[i] = uint8_t(i % kWidth);
    std::vector<uint8_t> first(size_t(kChromaWidth * kRows / 2)), second(first.size());
    for (size_t i = 0; i < first.size(); i++) {
        first[i] = uint8_t(10 + i % kChromaWidth);
        second[i] = uint8_t(100 + i % kChromaWidth);
    }
    frame->writeYuvPlanes({luma.data(), first.data(), second.data()}, 0, kRows / 2, kWidth, kChromaWidth);
    const FrameStagingPlanes::Plane& lumaPlane = frame->staging().plane(0);
    const FrameStagingPlanes::Plane& chroma = frame->staging().plane(1);
    EXPECT_EQ(lumaPlane.row(3)[32], 32);
    EXPECT_EQ(lumaPlane.row(3)[33], 32) << "column 33 repeats column 32";
    EXPECT_EQ(chroma.row(4)[2 * 16], 26);
    EXPECT_EQ(chroma.row(4)[2 * 17], 26) << "texel 17 repeats texel 16";
    EXPECT_EQ(chroma.row(4)[2 * 17 + 1], 116);
    EXPECT_EQ(chroma.row(5)[0], 127) << "rows 0..9 write chroma rows 0..4 only";
    frame->writeYuvPlanes({luma.data() + kWidth * 10, first.data(), second.data()}, 10, 10, kWidth,
                          kChromaWidth);
    EXPECT_EQ(chroma.row(5)[0], 10);
    EXPECT_EQ(chroma.row(9)[1], 100);
    // The rows after the frame's last luma and chroma rows repeat them, as
    // the columns after them do, so the bottom row samples no padding.
    EXPECT_EQ(chroma.row(10)[0], 10);
    EXPECT_EQ(chroma.row(10)[1], 100);
    EXPECT_EQ(chroma.row(11)[0], 127);
    EXPECT_EQ(lumaPlane.row(20)[5], 5);
    EXPECT_EQ(lumaPlane.row(20)[33], 32);
    EXPECT_TRUE(frame->bindPlanes(0, 1));
}

TEST_F(FrameTextureTest, AWriteReachingTheEndOfAnOddHeightTakesTheLastChromaRow) {
    makeContext(32, 32);
    constexpr int32_t kWidth = 8;
    constexpr int32_t kRows = 21;
    const std::unique_ptr<VideoSurface> surface = context->createVideoSurface(kWidth, kRows, kFrameFlag);
    GLVideoFrameTexture* frame = asFrameTexture(surface);
    ASSERT_NE(frame, nullptr);
    const std::vector<uint8_t> luma(size_t(kWidth * kRows), 100);
    // Chroma row n holds n in the first plane, 100 + n in the second.
    std::vector<uint8_t> first, second;
    for (int32_t row = 0; row < (kRows + 1) / 2; row++)
        for (int32_t x = 0; x < kWidth / 2; x++) {
            first.push_back(uint8_t(row));
            second.push_back(uint8_t(100 + row));
        }
    frame->writeYuvPlanes({luma.data(), first.data(), second.data()}, 0, 10, kWidth, kWidth / 2);
    const FrameStagingPlanes::Plane& chroma = frame->staging().plane(1);
    EXPECT_EQ(chroma.row(4)[0], 4);
    EXPECT_EQ(chroma.row(5)[0], 127) << "rows 0..9 write chroma rows 0..4 only";
    frame->writeYuvPlanes({luma.data(), first.data() + 5 * kWidth / 2, second.data() + 5 * kWidth / 2}, 10, 11,
                          kWidth, kWidth / 2);
    EXPECT_EQ(chroma.row(9)[0], 9);
    EXPECT_EQ(chroma.row(10)[0], 10) << "the chroma row luma row 20 has alone";
    EXPECT_EQ(chroma.row(10)[1], 110);
    EXPECT_EQ(chroma.row(11)[0], 10) << "the row after it repeats it";
    EXPECT_EQ(chroma.row(12)[0], 127);
}

TEST_F(FrameTextureTest, EachBindSamplesWithTheFilteringItAsks) {
    makeContext(32, 32);
    const std::unique_ptr<VideoSurface> surface = context->createVideoSurface(8, 8, kFrameFlag);
    GLVideoFrameTexture* frame = asFrameTexture(surface);
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->bindPlanes(0, 2)) << "nothing written yet";
    const std::vector<uint8_t> luma(64, 100), chroma(16, 128);
    frame->writeYuvPlanes({luma.data(), chroma.data(), chroma.data()}, 0, 8, 8, 4);
    const struct {
        int32_t filtering;
        GLint filter;
    } binds[] = {{1, GL_NEAREST}, {2, GL_LINEAR}, {2, GL_LINEAR}, {0, GL_NEAREST}};
    for (const auto& bind : binds) {
        ASSERT_TRUE(frame->bindPlanes(0, bind.filtering));
        for (GLenum unit = 0; unit < 2; unit++) {
            glActiveTexture(GL_TEXTURE0 + unit);
            GLint minifying = 0, magnifying = 0;
            glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minifying);
            glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magnifying);
            EXPECT_EQ(minifying, bind.filter) << bind.filtering << " unit " << unit;
            EXPECT_EQ(magnifying, bind.filter) << bind.filtering << " unit " << unit;
        }
    }
    glActiveTexture(GL_TEXTURE0);
}

TEST_F(FrameTextureTest, AFrameOutlivingItsContextIsInvalidAndBindsNothing) {
    makeContext(32, 32);
    std::unique_ptr<VideoSurface> surface = context->createVideoSurface(8, 8, kFrameFlag);
    GLVideoFrameTexture* frame = asFrameTexture(surface);
    ASSERT_NE(frame, nullptr);
    const std::vector<uint8_t> luma(64, 100), chroma(16, 128);
    frame->writeYuvPlanes({luma.data(), chroma.data(), chroma.data()}, 0, 8, 8, 4);
    ASSERT_TRUE(frame->bindPlanes(0, 2));
    EXPECT_TRUE(surface->isValid());
    context.reset();
    EXPECT_FALSE(surface->isValid());
    EXPECT_FALSE(frame->bindPlanes(0, 2));
    // Going makes no call on the context that went.
    surface.reset();
}

TEST_F(FrameTextureTest, AfterAContextLossTheNextBindUploadsTheKeptFrame) {
    makeContext(32, 32);
    const std::unique_ptr<VideoSurface> surface = context->createVideoSurface(8, 8, kFrameFlag);
    GLVideoFrameTexture* frame = asFrameTexture(surface);
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->switchToRgba());
    EXPECT_TRUE(frame->switchToRgba()) << "already RGBA";
    EXPECT_EQ(frame->layoutKind(), GLVideoFrameTexture::kKindRgba);
    const std::array<uint8_t, 3> colour{0x20, 0x80, 0xe0};
    std::vector<uint8_t> rows;
    for (int32_t i = 0; i < 64; i++)
        rows.insert(rows.end(), colour.begin(), colour.end());
    frame->writeRgbRows(rows.data(), 8 * 3, VideoSurface::kRowsRgb);
    context->releaseGL();
    EXPECT_FALSE(frame->hasTexture());
    ASSERT_TRUE(context->initialize());
    ASSERT_TRUE(context->makeCurrent());
    ASSERT_TRUE(frame->bindPlanes(0, 2));
    ASSERT_TRUE(frame->hasTexture());
    // Read the texture back through a framebuffer.
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                           frame->staging().plane(0).texture, 0);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    std::array<uint8_t, 4> texel{};
    glReadPixels(3, 5, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, texel.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    EXPECT_EQ(texel, (std::array<uint8_t, 4>{0x20, 0x80, 0xe0, 0xff}));
}

}  // namespace video_frame_texture_test
