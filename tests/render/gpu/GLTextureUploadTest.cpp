// Textures of the render interface on Mesa: allocation in the device's
// storage format, and uploads that go to GL as they are or through the
// row converters, read back through a framebuffer.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "render/bitmap/SBitmapCore.h"
#include "render/gpu/context/GLGPUDisplayContext.h"
#include "render/gpu/interface/GLRenderInterface.h"
#include "render/gpu/interface/GLTexture.h"
#include "render/gpu/interface/GLTextureHolder.h"
#include "tests/render/gpu/support/StageHost.h"
#include "tests/render/software/support/PixelCanvas.h"

namespace {

class GLTextureUploadTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!ioskit::GLContext::isAvailable())
            GTEST_SKIP() << "EGL makes no OpenGL ES context on this machine";
        glContext = ioskit::GLContext::create(ioskit::GLContext::kApiOpenGLES2);
        ASSERT_NE(glContext, nullptr);
        host.context = glContext.get();
        layer = std::make_unique<ioskit::EAGLLayer>(16, 16);
        host.layer = layer.get();
        context = std::make_unique<GLGPUDisplayContext>(
            GLDisplayTarget{&host, &host, &testCanvasLock(), nullptr}, 16, 16);
        ASSERT_TRUE(context->initialize());
        ri = std::make_unique<GLRenderInterface>(*context);
        ASSERT_TRUE(ri->setupTextureFormats());
        texture = ri->createTexture();
    }
    void TearDown() override {
        if (texture != nullptr)
            texture->release(*ri, false);
        ri.reset();
        context.reset();
        ioskit::GLContext::setCurrentContext(nullptr);
    }

    // The texture's pixels as red, green, blue, alpha bytes, bottom row
    // (GL's first) first.
    std::vector<uint8_t> readBack() const { return readBack(*texture); }
    std::vector<uint8_t> readBack(const GLTexture& texture) const {
        GLuint framebuffer = 0;
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.glName(), 0);
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
        std::vector<uint8_t> rgba(size_t(texture.allocatedWidth()) * size_t(texture.allocatedHeight()) * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, texture.allocatedWidth(), texture.allocatedHeight(), GL_RGBA, GL_UNSIGNED_BYTE,
                     rgba.data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        context->markStateDirty(GLDisplayContext::kDirtyFramebuffer);
        return rgba;
    }

    StageHost host;
    std::unique_ptr<ioskit::GLContext> glContext;
    std::unique_ptr<ioskit::EAGLLayer> layer;
    std::unique_ptr<GLGPUDisplayContext> context;
    std::unique_ptr<GLRenderInterface> ri;
    std::unique_ptr<GLTexture> texture;
};

TEST_F(GLTextureUploadTest, AllocationTakesTheStorageFormatAndRefusesEmptySizes) {
    const struct {
        int32_t format;
        int32_t stored;
    } cases[] = {{8, 8}, {3, 11}, {10, 11}, {13, 15}, {15, 15}};
    for (const auto& each : cases) {
        ASSERT_TRUE(texture->allocate(*ri, 8, 4, each.format)) << each.format;
        EXPECT_EQ(texture->formatIndex(), each.stored) << each.format;
    }
    const uint32_t name = texture->glName();
    EXPECT_TRUE(texture->allocate(*ri, 8, 4, 15));
    EXPECT_EQ(texture->glName(), name);
    EXPECT_FALSE(texture->allocate(*ri, 0, 10, 15));
    EXPECT_FALSE(texture->isValid());
    EXPECT_EQ(texture->formatIndex(), GLTexture::kNoFormat);
    EXPECT_FALSE(texture->allocate(*ri, 8, 4, 16));
}

TEST_F(GLTextureUploadTest, SixteenBitPixelsInTheirOwnFormatGoUpAsTheyAre) {
    ASSERT_TRUE(texture->allocate(*ri, 2, 1, 8));
    const std::array<uint16_t, 2> pixels{0xF800, 0x001F};
    ASSERT_TRUE(
        texture->upload(*ri, 0, 0, 2, 1, reinterpret_cast<const uint8_t*>(pixels.data()), 4, 8, nullptr));
    EXPECT_EQ(readBack(), (std::vector<uint8_t>{255, 0, 0, 255, 0, 0, 255, 255}));
}

TEST_F(GLTextureUploadTest, PaletteAndPaddedRowsConvertIntoTheTexture) {
    // An 8-bit palette image: its entries are blue, green, red, alpha.
    std::array<uint8_t, 256 * 4> palette{};
    const std::array<uint8_t, 4> red{0, 0, 255, 255};
    const std::array<uint8_t, 4> teal{128, 128, 0, 255};  // red 0, green 128, blue 128
    std::copy(red.begin(), red.end(), palette.begin() + 4);
    std::copy(teal.begin(), teal.end(), palette.begin() + 8);
    // Two rows of two indices, each row padded to 4 bytes.
    const std::array<uint8_t, 8> indices{1, 2, 0xEE, 0xEE, 2, 1, 0xEE, 0xEE};
    ASSERT_TRUE(texture->allocate(*ri, 2, 2, 3));
    ASSERT_TRUE(texture->upload(*ri, 0, 0, 2, 2, indices.data(), 4, 3, palette.data()));
    // Stored as B, G, R, A bytes taken as RGBA: red and blue exchanged,
    // which the drawing undoes.
    EXPECT_TRUE(ri->formatNeedsSwap(3));
    EXPECT_EQ(readBack(), (std::vector<uint8_t>{0, 0, 255, 255, 128, 128, 0, 255,  //
                                                128, 128, 0, 255, 0, 0, 255, 255}));

    // RGBA rows with padding in the texture's own format, into a corner.
    ASSERT_TRUE(texture->allocate(*ri, 2, 2, 15));
    const std::array<uint8_t, 16> rgba{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    ASSERT_TRUE(texture->upload(*ri, 0, 0, 2, 2, rgba.data(), 8, 15, nullptr));
    ASSERT_TRUE(texture->upload(*ri, 1, 1, 1, 1, rgba.data() + 12, 12, 15, nullptr));
    EXPECT_EQ(readBack(), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
}

TEST_F(GLTextureUploadTest, BitmapCoresUploadThroughTheirHolderUntilTheInterfaceGoes) {
    SBitmapCore core;
    ASSERT_TRUE(core.setup(bm16Bit, 2, 1, nullptr, false, false));
    // x1R5G5B5: red, then blue.
    const std::array<uint16_t, 2> pixels{0x7C00, 0x001F};
    core.lockBits(true);
    std::memcpy(core.bits(), pixels.data(), sizeof pixels);
    core.unlockBits();
    ASSERT_TRUE(core.uploadTexture(*ri, 0, 0, 2));
    const auto& holder = static_cast<const GLTextureHolder&>(*core.backing());
    EXPECT_EQ(readBack(holder.texture()), (std::vector<uint8_t>{255, 0, 0, 255, 0, 0, 255, 255}));
    EXPECT_TRUE(holder.isUploaded(*ri));
    core.lockBits(true);
    EXPECT_FALSE(holder.isUploaded(*ri));
    core.unlockBits();

    texture.reset();
    ri.reset();
    EXPECT_EQ(core.backing(), nullptr);
    EXPECT_EQ(core.renderInterface(), nullptr);
}

}  // namespace
