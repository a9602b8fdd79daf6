// The OpenGL ES device on Mesa, through the device's own calls: clearing,
// drawing a triangle with an m44 program, sampling a texture, and the
// upload errors.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "render/3d/core/DrawValidation.h"
#include "render/3d/gl/GLContext3DDevice.h"
#include "render/3d/gl/GLContext3DResources.h"
#include "render/3d/kgal/GLSLProgramBuilder.h"
#include "tests/render/3d/support/HeadlessStage3DSurface.h"
#include "tests/render/3d/support/KgalAssembler.h"
#include "tests/render/3d/support/RecordingToplevel.h"
#include "tests/render/software/support/PixelCanvas.h"

using kgaltest::assemble;

namespace {

constexpr int32_t kSize = 64;

class GLContext3DDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        HeadlessStage3DSurface* surface = HeadlessStage3DSurface::create(kSize, kSize);
        if (surface == nullptr)
            GTEST_SKIP() << "EGL makes no OpenGL ES context on this machine";
        device = std::make_unique<GLContext3DDevice>(*surface);
        ASSERT_EQ(device->detectCapabilities(), 1);
        ASSERT_EQ(device->configureBackBuffer(kSize, kSize, 0, true, 1.0f), 1);
    }

    GLProgram3D* upload(const char* vertex, const char* fragment) {
        auto* program = static_cast<GLProgram3D*>(device->createProgram());
        const auto v = assemble(0, vertex);
        const auto f = assemble(1, fragment);
        EXPECT_EQ(uploadProgram(*program, v.data(), v.size(), f.data(), f.size(), &toplevel), 1)
            << (toplevel.errors.empty() ? "" : toplevel.lastText());
        return program;
    }

    // Binds `floats` (words per vertex) on streams 0.. and draws its
    // triangles.
    void drawTriangles(const std::vector<float>& floats, int32_t wordsPerVertex,
                       std::vector<int32_t> formats) {
        const int32_t vertices = int32_t(floats.size()) / wordsPerVertex;
        auto* buffer =
            static_cast<GLVertexBuffer3D*>(device->createVertexBuffer(vertices, wordsPerVertex, nullptr));
        ASSERT_TRUE(buffer->upload(floats.data(), 0, uint32_t(vertices)));
        int32_t offset = 0;
        for (size_t i = 0; i < formats.size(); ++i) {
            device->setVertexBufferAt(int32_t(i), buffer, offset, formats[i], &toplevel);
            offset += formats[i] / 16;
        }
        buffer->release();
        std::vector<uint16_t> order(static_cast<size_t>(vertices));
        for (int32_t i = 0; i < vertices; ++i)
            order[size_t(i)] = uint16_t(i);
        auto* indices = static_cast<GLIndexBuffer3D*>(device->createIndexBuffer(vertices, nullptr));
        ASSERT_TRUE(indices->upload(order.data(), 0, uint32_t(vertices)));
        EXPECT_EQ(device->drawTriangles(indices, -1, 0, false), 1);
        if (toplevel.errors.empty()) {
            EXPECT_EQ(validateDraw(*device, device->state(), &toplevel), 1) << toplevel.lastText();
        }
        indices->release();
    }

    // Draws `texture` (its reference handed over) over the whole back
    // buffer, sampled nearest with its top in the top row, and reads the
    // back buffer into `canvas`.
    void drawSampled(Context3DTextureBase* texture, PixelCanvas& canvas) {
        GLProgram3D* program =
            upload("mov op, va0\nmov v0, va1", "tex ft0, v0, fs0 <2d,nearest,mipnone>\nmov oc, ft0");
        device->setProgram(program);
        program->release();
        device->setTextureAt(0, texture, &toplevel);
        texture->release();
        // Two triangles over the whole buffer; v = 0 at the top.
        const std::vector<float> quad = {-1, -1, 0, 1, 0, 1, 0, 0, 1,  -1, 0, 1, 1, 1, 0, 0,
                                         -1, 1,  0, 1, 0, 0, 0, 0, 1,  -1, 0, 1, 1, 1, 0, 0,
                                         1,  1,  0, 1, 1, 0, 0, 0, -1, 1,  0, 1, 0, 0, 0, 0};
        drawTriangles(quad, 8, {64, 64});
        device->setTextureAt(0, nullptr, &toplevel);
        ASSERT_EQ(device->drawToBitmap(&canvas), 1);
    }

    uint32_t pixel(PixelCanvas& canvas, int32_t x, int32_t y) {
        canvas.lock(nullptr, 0);
        const uint32_t value = reinterpret_cast<const uint32_t*>(canvas.bits() + y * canvas.rowBytes())[x];
        canvas.unlock(0);
        return value;
    }

    RecordingToplevel toplevel;
    std::unique_ptr<GLContext3DDevice> device;
};

TEST_F(GLContext3DDeviceTest, TriangleColouredByAFragmentConstant) {
    ASSERT_EQ(device->clear(0, 0, 0, 1, 0, 1, 7, false), 1);
    GLProgram3D* program = upload("m44 op, va0, vc0", "mov oc, fc0");
    device->setProgram(program);
    program->release();
    // Rows of the matrix: a scale by 1 with a shift right by 0.05.
    const float matrix[16] = {1, 0, 0, 0.05f, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    device->setProgramConstantsFromFloats(0, matrix, 0, 4, &toplevel);
    const float colour[4] = {51 / 255.0f, 102 / 255.0f, 153 / 255.0f, 1};
    device->setProgramConstantsFromFloats(1, colour, 0, 1, &toplevel);
    const std::vector<float> corners = {-0.93f, -0.87f, 0, 1, 0.81f, -0.87f, 0, 1, -0.93f, 0.79f, 0, 1};
    drawTriangles(corners, 4, {64});

    PixelCanvas canvas(kSize, kSize, kCanvasFormat8888);
    ASSERT_EQ(device->drawToBitmap(&canvas), 1);
    // Our own reference: pixel centres inside the shifted triangle, rows
    // from the top.
    const double ax = -0.88, ay = -0.87, bx = 0.86, by = -0.87, cx = -0.88, cy = 0.79;
    int inside = 0;
    for (int32_t y = 0; y < kSize; ++y) {
        for (int32_t x = 0; x < kSize; ++x) {
            const double px = (x + 0.5) / 32 - 1, py = 1 - (y + 0.5) / 32;
            const auto edge = [&](double x0, double y0, double x1, double y1) {
                return ((x1 - x0) * (py - y0) - (y1 - y0) * (px - x0)) / std::hypot(x1 - x0, y1 - y0) * 32;
            };
            const double d = std::min({edge(ax, ay, bx, by), edge(bx, by, cx, cy), edge(cx, cy, ax, ay)});
            const uint32_t got = pixel(canvas, x, y);
            if (d > 0.02) {
                ++inside;
                EXPECT_EQ(got, 0xFF336699u) << x << "," << y;
            } else if (d < -0.02) {
                EXPECT_EQ(got, 0xFF000000u) << x << "," << y;
            } else {
                EXPECT_TRUE(got == 0xFF336699u || got == 0xFF000000u) << x << "," << y;
            }
        }
    }
    EXPECT_GT(inside, 1000);
}

TEST_F(GLContext3DDeviceTest, NearestSamplingGivesExactTexels) {
    ASSERT_EQ(device->clear(0, 0, 0, 1, 0, 1, 7, false), 1);
    auto* texture = static_cast<GLTexture3D*>(device->createTexture(4, 4, 1, false, 0));
    ASSERT_NE(texture, nullptr);
    texture->requestedFormat = 1;
    std::vector<uint8_t> bgra(4 * 4 * 4);
    for (int i = 0; i < 16; ++i) {
        bgra[size_t(i) * 4] = uint8_t(i * 16);       // blue
        bgra[size_t(i) * 4 + 1] = uint8_t(255 - i);  // green
        bgra[size_t(i) * 4 + 2] = uint8_t(i * 7);    // red
        bgra[size_t(i) * 4 + 3] = 255;
    }
    ASSERT_TRUE(texture->uploadLevel(0, bgra.data(), 16));
    for (uint32_t level = 1; level < 3; ++level)
        texture->levelUploaded(level);
    PixelCanvas canvas(kSize, kSize, kCanvasFormat8888);
    drawSampled(texture, canvas);
    for (int ty = 0; ty < 4; ++ty)
        for (int tx = 0; tx < 4; ++tx) {
            const int i = ty * 4 + tx;
            const uint32_t expected =
                0xFF000000u | uint32_t(i * 7) << 16 | uint32_t(255 - i) << 8 | uint32_t(i * 16);
            EXPECT_EQ(pixel(canvas, tx * 16 + 8, ty * 16 + 8), expected) << tx << "," << ty;
        }
}

// The packed formats keep 5-6-5 or 4-4-4-4 bits of each uploaded texel;
// sampling widens them again (GL's own widening, which may round one
// step away from ours).
TEST_F(GLContext3DDeviceTest, PackedTexturesKeepTheirBitsPerChannel) {
    const struct {
        uint32_t format;
        int bits[4];  // blue, green, red, alpha; 0 reads as 255
    } formats[] = {{9, {5, 6, 5, 0}}, {10, {4, 4, 4, 4}}};
    for (const auto& f : formats) {
        SCOPED_TRACE(f.format);
        ASSERT_EQ(device->clear(0, 0, 0, 1, 0, 1, 7, false), 1);
        auto* texture = static_cast<GLTexture3D*>(device->createTexture(4, 4, f.format, false, 0));
        ASSERT_NE(texture, nullptr);
        texture->requestedFormat = f.format;
        std::vector<uint8_t> bgra(4 * 4 * 4);
        for (int i = 0; i < 16; ++i) {
            bgra[size_t(i) * 4] = uint8_t(i * 16 + 5);
            bgra[size_t(i) * 4 + 1] = uint8_t(255 - i * 13);
            bgra[size_t(i) * 4 + 2] = uint8_t(i * 17 + 3);
            bgra[size_t(i) * 4 + 3] = uint8_t(250 - i * 16);
        }
        ASSERT_TRUE(texture->uploadLevel(0, bgra.data(), 16));
        EXPECT_TRUE(texture->isComplete(true));
        PixelCanvas canvas(kSize, kSize, kCanvasFormat8888);
        drawSampled(texture, canvas);
        for (int i = 0; i < 16; ++i) {
            const uint32_t got = pixel(canvas, (i % 4) * 16 + 8, (i / 4) * 16 + 8);
            for (int c = 0; c < 4; ++c) {
                const int bits = f.bits[c];
                const int top = (1 << bits) - 1;
                const int expected =
                    bits == 0 ? 255 : int(std::lround((bgra[size_t(i) * 4 + c] >> (8 - bits)) * 255.0 / top));
                EXPECT_NEAR(int(got >> (8 * c) & 0xFF), expected, 1) << "texel " << i << " channel " << c;
            }
        }
    }
}

TEST_F(GLContext3DDeviceTest, DrawingIntoATextureKeepsItsTopInRowZero) {
    auto* texture = static_cast<GLTexture3D*>(device->createTexture(32, 32, 1, false, 0));
    ASSERT_NE(texture, nullptr);
    texture->requestedFormat = 1;
    ASSERT_EQ(device->setRenderTarget(texture, false, 0, 0, 0), 1);
    ASSERT_EQ(device->clear(0, 0, 0, 1, 0, 1, 1, false), 1);
    EXPECT_EQ(texture->pendingUse(), 1);
    GLProgram3D* solid = upload("mov op, va0", "mov oc, fc0");
    device->setProgram(solid);
    solid->release();
    const float green[4] = {0, 1, 0, 1};
    device->setProgramConstantsFromFloats(1, green, 0, 1, &toplevel);
    // The upper half of the clip space.
    drawTriangles({-1, 0, 0, 1, 1, 0, 0, 1, -1, 1, 0, 1, 1, 0, 0, 1, 1, 1, 0, 1, -1, 1, 0, 1}, 4, {64});
    device->setVertexBufferAt(0, nullptr, 0, 0, &toplevel);
    ASSERT_EQ(device->setRenderTarget(nullptr, false, 0, 0, 0), 1);
    EXPECT_TRUE(texture->isComplete(true));

    ASSERT_EQ(device->clear(0, 0, 0, 1, 0, 1, 7, false), 1);
    EXPECT_EQ(texture->pendingUse(), 0);
    PixelCanvas canvas(kSize, kSize, kCanvasFormat8888);
    drawSampled(texture, canvas);
    EXPECT_EQ(pixel(canvas, 10, 10), 0xFF00FF00u);
    EXPECT_EQ(pixel(canvas, 50, 54), 0xFF000000u);
}

TEST_F(GLContext3DDeviceTest, CubeAndRectangleTextures) {
    ASSERT_EQ(device->clear(0, 0, 0, 1, 0, 1, 7, false), 1);
    auto* cube = static_cast<GLCubeTexture3D*>(device->createCubeTexture(4, 1, false, 0));
    ASSERT_NE(cube, nullptr);
    cube->requestedFormat = 1;
    // The creation call reserves the budget, never the device.
    EXPECT_EQ(device->memoryInUse(kContext3DCubeTexture), 0u);
    for (uint32_t face = 0; face < 6; ++face)
        for (uint32_t level = 0; level < 3; ++level) {
            const std::vector<uint8_t> pixels(64, uint8_t(40 * face + 10));
            ASSERT_TRUE(cube->uploadFace(face, level, pixels.data(), 16));
        }
    // The direction +x, +y and +z by vertex: each pixel reads one face.
    GLProgram3D* program =
        upload("mov op, va0\nmov v0, va1", "tex ft0, v0, fs0 <cube,nearest,mipnone>\nmov oc, ft0");
    device->setProgram(program);
    program->release();
    device->setTextureAt(0, cube, &toplevel);
    cube->release();
    const std::vector<float> plusX = {-1, -1, 0, 1, 1,  0, 0, 0, 1, -1, 0, 1,
                                      1,  0,  0, 0, -1, 1, 0, 1, 1, 0,  0, 0};
    drawTriangles(plusX, 8, {64, 64});
    PixelCanvas canvas(kSize, kSize, kCanvasFormat8888);
    ASSERT_EQ(device->drawToBitmap(&canvas), 1);
    EXPECT_EQ(pixel(canvas, 4, 60), 0x0A0A0A0Au);

    auto* rectangle = static_cast<GLRectangleTexture3D*>(device->createRectangleTexture(5, 3, 1, false));
    ASSERT_NE(rectangle, nullptr);
    rectangle->requestedFormat = 1;
    EXPECT_FALSE(rectangle->isComplete(true));
    const std::vector<uint8_t> pixels(5 * 3 * 4, 0x80);
    ASSERT_TRUE(rectangle->upload(pixels.data(), 20));
    EXPECT_TRUE(rectangle->isComplete(true));
    device->setTextureAt(0, rectangle, &toplevel);
    kgal::Sampler cubeSampler = device->state().samplerStates[0];
    EXPECT_EQ(checkSamplerBinding(*device, cubeSampler, rectangle, &toplevel), 0);
    EXPECT_EQ(toplevel.lastId(), 3754);
    rectangle->release();
}

TEST_F(GLContext3DDeviceTest, UploadErrorsAreRaisedAtTheEnd) {
    auto* program = static_cast<GLProgram3D*>(device->createProgram());
    const auto v = assemble(0, "mov op, va0\nmov v0.xyz, va0");
    const auto f = assemble(1, "mov oc, v0.xxxx");
    EXPECT_EQ(uploadProgram(*program, v.data(), v.size(), f.data(), f.size(), &toplevel), 0);
    ASSERT_EQ(toplevel.errors.size(), 1u);
    EXPECT_EQ(toplevel.lastId(), 3633);
    // A program that never linked is no valid program for a draw.
    ASSERT_EQ(device->clear(0, 0, 0, 1, 0, 1, 7, false), 1);
    device->setProgram(program);
    program->release();
    auto* indices = static_cast<GLIndexBuffer3D*>(device->createIndexBuffer(3, nullptr));
    const uint16_t order[3] = {0, 1, 2};
    ASSERT_TRUE(indices->upload(order, 0, 3));
    EXPECT_EQ(device->drawTriangles(indices, 1, 0, false), 0);
    EXPECT_EQ(validateDraw(*device, device->state(), &toplevel), 0);
    EXPECT_EQ(toplevel.lastId(), 3600);
    indices->release();

    // The text GL's failure is reported with.
    GLSLProgramBuilder builder;
    builder.setCompleteSource(0, "void main() { gl_Position = undeclared; }");
    builder.setCompleteSource(1, "void main() { gl_FragColor = vec4(1.0); }");
    ASSERT_EQ(builder.build(), nullptr);
    KgalErrorReporter reporter;
    initKgalErrorReporter(reporter, &toplevel, true);
    reportKgalExternalError(reporter, 3614, builder.message());
    raiseStoredKgalError(reporter);
    EXPECT_EQ(toplevel.lastText(),
              "The native shader compilation failed. OpenGL specific: " + builder.message());
    EXPECT_FALSE(builder.message().empty());
}

TEST_F(GLContext3DDeviceTest, BudgetsAndLiveResources) {
    const size_t live = device->liveResourceCount();
    // The device keeps what it makes on its live list; the budget is the
    // creation call's, reserved once and given back by the resource.
    Context3DTexture* texture = device->createTexture(512, 512, 1, false, 0);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(device->memoryInUse(kContext3DTexture), 0u);
    EXPECT_EQ(device->liveResourceCount(), live + 1);
    ASSERT_TRUE(device->reserveResource(kContext3DTexture, 1572864u));
    texture->accountedBytes = 1572864u;
    texture->release();
    EXPECT_EQ(device->memoryInUse(kContext3DTexture), 0u);
    EXPECT_EQ(device->countInUse(kContext3DTexture), 0u);
    EXPECT_EQ(device->liveResourceCount(), live);
    // Buffers give their share back as textures do.
    Context3DIndexBuffer* indices = device->createIndexBuffer(300, nullptr);
    Context3DVertexBuffer* vertices = device->createVertexBuffer(10, 3, nullptr);
    ASSERT_NE(indices, nullptr);
    ASSERT_NE(vertices, nullptr);
    ASSERT_TRUE(device->reserveResource(kContext3DIndexBuffer, 600));
    indices->accountedBytes = 600;
    ASSERT_TRUE(device->reserveResource(kContext3DVertexBuffer, 120));
    vertices->accountedBytes = 120;
    EXPECT_EQ(device->memoryInUse(kContext3DIndexBuffer), 600u);
    indices->release();
    vertices->release();
    EXPECT_EQ(device->memoryInUse(kContext3DIndexBuffer), 0u);
    EXPECT_EQ(device->countInUse(kContext3DIndexBuffer), 0u);
    EXPECT_EQ(device->memoryInUse(kContext3DVertexBuffer), 0u);
    EXPECT_EQ(device->countInUse(kContext3DVertexBuffer), 0u);
    EXPECT_EQ(device->liveResourceCount(), live);
    EXPECT_LE(device->maxBackBufferDimension(), 2048);
    EXPECT_EQ(device->configureBackBuffer(device->maxBackBufferDimension() + 1, 64, 0, false, 1.0f), 0);
}

}  // namespace
