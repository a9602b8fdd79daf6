// Triangle meshes: the builder's index checks, vertex expansion and
// texture coordinate forms, a textured mesh drawn on Mesa; and the helpers
// beside them: the upload's ordered dither and row scaler, and the key
// frame test of embedded video frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "render/bitmap/SBitmapCore.h"
#include "render/gpu/context/GLGPUDisplayContext.h"
#include "render/gpu/interface/GLRenderInterface.h"
#include "render/gpu/interface/PixelRowConverter.h"
#include "render/gpu/interface/VideoKeyFrames.h"
#include "render/gpu/mesh/GPUTriangleMesh.h"
#include "tests/render/gpu/support/GLContextFixture.h"
#include "tests/render/gpu/support/OffscreenTestTarget.h"

namespace {

struct MeshInput {
    std::vector<float> xy;
    std::vector<float> uv;
    std::vector<int32_t> indices;
    bool indexed = true;
};

TriangleCommand commandOf(const MeshInput& input, SBitmapCore* bitmap) {
    TriangleCommand command;
    command.vertices = input.xy.data();
    command.vertexCount = int32_t(input.xy.size() / 2);
    command.setTexCoords(input.uv.empty() ? nullptr : input.uv.data(), int64_t(input.uv.size()));
    command.indices = input.indexed ? input.indices.data() : nullptr;
    command.indexCount = int32_t(input.indices.size());
    command.bitmap = bitmap;
    return command;
}

TEST(GPUTriangleMeshTest, InvalidIndicesCutTheListToWholeTrianglesBeforeThem) {
    SBitmapCore core;
    struct Case {
        std::vector<int32_t> indices;
        std::vector<uint16_t> kept;
    };
    for (const Case& c : {Case{{0, 1, 2, 3, 4, 9}, {0, 1, 2}}, Case{{0, 1, 2, 3}, {0, 1, 2, 3}},
                          Case{{0, 1, -1}, {}}}) {
        MeshInput input{std::vector<float>(12, 0.0f), {}, c.indices};
        TriangleCommand command = commandOf(input, &core);
        const std::unique_ptr<GPUTriangleMesh> mesh = GPUTriangleMesh::build(command);
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->indices(), c.kept);
        EXPECT_EQ(mesh->vertices().size(), 6u);
        EXPECT_EQ(command.vertices, nullptr) << "the command is cleared";
    }
}

TEST(GPUTriangleMeshTest, LargeListsAreExpandedAlongTheirIndices) {
    SBitmapCore core;
    MeshInput input;
    input.xy.resize(70000 * 2);
    for (size_t i = 0; i < input.xy.size(); i++)
        input.xy[i] = float(i);
    input.indices = {5, 69999, 0};
    TriangleCommand command = commandOf(input, &core);
    const std::unique_ptr<GPUTriangleMesh> mesh = GPUTriangleMesh::build(command);
    ASSERT_NE(mesh, nullptr);
    EXPECT_FALSE(mesh->hasIndices());
    ASSERT_EQ(mesh->vertices().size(), 3u);
    EXPECT_EQ(mesh->vertices()[1].x, 139998.0f);
    EXPECT_EQ(mesh->memorySize(), 60u);
}

TEST(GPUTriangleMeshTest, TextureCoordinatesCountTwoOrThreePerVertexOrAreIgnored) {
    SBitmapCore core;
    struct Case {
        std::vector<float> uv;
        std::array<float, 3> firstUVT;
        bool vertexCoordinates;
    };
    for (const Case& c : {Case{{0.25f, 0.5f, 1, 1, 0, 0}, {0.25f, 0.5f, 1.0f}, true},
                          Case{{0.25f, 0.5f, 2, 1, 1, 1, 0, 0, 1}, {0.25f, 0.5f, 2.0f}, true},
                          Case{{0.25f, 0.5f, 2, 1}, {0.0f, 0.0f, 1.0f}, false}}) {
        MeshInput input{{0, 0, 1, 0, 0, 1}, c.uv, {}, false};
        TriangleCommand command = commandOf(input, &core);
        const std::unique_ptr<GPUTriangleMesh> mesh = GPUTriangleMesh::build(command);
        ASSERT_NE(mesh, nullptr);
        const GPUTriangleMesh::Vertex& v = mesh->vertices().front();
        EXPECT_EQ((std::array<float, 3>{v.u, v.v, v.t}), c.firstUVT) << c.uv.size() << " coordinates";
        EXPECT_EQ(mesh->fill().vertexCoordinates(), c.vertexCoordinates);
    }
    MeshInput noBitmap{{0, 0, 1, 0, 0, 1}, {}, {}, false};
    TriangleCommand command = commandOf(noBitmap, nullptr);
    EXPECT_EQ(GPUTriangleMesh::build(command), nullptr);
}

class GPUTriangleMeshDrawTest : public GLContextFixture<GLGPUDisplayContext> {};

TEST_F(GPUTriangleMeshDrawTest, AMeshSamplesItsBitmapAtItsVertexCoordinatesAndCullsAsAsked) {
    constexpr int32_t kSize = 16;
    makeContext(kSize, kSize);
    GLRenderInterface ri(*context);
    ASSERT_TRUE(ri.setupTextureFormats());
    OffscreenTestTarget target(*context, kSize);
    SBitmapCore core;
    ASSERT_TRUE(core.setup(bm32Bit, 2, 1, nullptr, false, false));
    const uint32_t pixels[2] = {0xFFFF0000, 0xFF0000FF};
    core.lockBits(true);
    std::memcpy(core.bits(), pixels, 8);
    core.unlockBits();
    // A square of two triangles over the target's left half, the bitmap's
    // right (blue) half mapped onto it; then the same clockwise on screen
    // culled as a back face, and as a front face.
    struct Case {
        int32_t culling;
        std::array<uint8_t, 4> drawn;
    };
    for (const Case& c : {Case{0, {0, 0, 255, 255}}, Case{1, {0, 0, 0, 255}}, Case{-1, {0, 0, 255, 255}}}) {
        MeshInput input{{0, 0, 8, 0, 0, 16, 8, 16}, {0.75f, 0, 1, 0, 0.75f, 1, 1, 1}, {0, 1, 2, 1, 3, 2}};
        TriangleCommand command = commandOf(input, &core);
        command.culling = c.culling;
        std::unique_ptr<GPUTriangleMesh> mesh = GPUTriangleMesh::build(command);
        ASSERT_NE(mesh, nullptr);
        const SRECT whole{0, kSize, 0, kSize};
        ASSERT_TRUE(ri.beginStagePass(target, &whole, 1, 0xFF000000));
        GpuDrawState state{};
        state.matrix.setIdentity(MatrixForm::Float);
        EXPECT_TRUE(mesh->draw(ri, state, nullptr));
        ri.endPass();
        EXPECT_EQ(target.pixelAt(3, 8), c.drawn) << "culling " << c.culling;
        EXPECT_EQ(target.pixelAt(12, 8), (std::array<uint8_t, 4>{0, 0, 0, 255}));
    }
    core.releaseTextureBacking();
}

TEST(UploadHelpersTest, TheDitherAddsAtMost15AndKeeps255) {
    for (int32_t y = 0; y < 4; y++) {
        std::vector<uint8_t> row(4 * 4);
        for (size_t i = 0; i < row.size(); i++)
            row[i] = i % 4 == 3 ? 255 : uint8_t(100);
        orderedDither(row.data(), 0, y, 4);
        int32_t raised = 0;
        for (size_t i = 0; i < row.size(); i++) {
            if (i % 4 == 3) {
                EXPECT_EQ(row[i], 255);
            } else {
                EXPECT_LE(row[i] - 100, 15);
                raised = std::max(raised, row[i] - 100);
            }
        }
        EXPECT_GE(raised, 10) << "row " << y;
    }
}

TEST(UploadHelpersTest, HalvingARowTakesEverySecondPixel) {
    std::vector<uint8_t> source(512 * 4), halved(256 * 4);
    for (size_t i = 0; i < 512; i++)
        source[4 * i] = uint8_t(i), source[4 * i + 1] = uint8_t(i >> 8);
    const auto reader = makeConverter(15, source.data(), 512 * 4, 512, 1, nullptr);
    const auto writer = makeConverter(15, halved.data(), 256 * 4, 256, 1, nullptr);
    convertPixels(*reader, *writer);
    for (size_t j = 0; j < 256; j++)
        ASSERT_EQ(halved[4 * j] | halved[4 * j + 1] << 8, int(2 * j)) << j;
}

TEST(VideoKeyFramesTest, KeyFramesAreReadFromTheCodecsFrameHeaders) {
    struct Case {
        int32_t codec;
        std::vector<uint8_t> data;
        bool key;
    };
    const Case cases[] = {
        {4, {0x7F}, true},
        {4, {0x80}, false},
        {4, {}, false},
        {2, {0, 0, 0, 0}, false},
        {2, {0, 0, 0, 0x00, 31}, true},
        {2, {0, 0, 0, 0x00, 32}, false},
        {2, {0, 0, 0, 0x20, 9, 0, 31}, true},
        {2, {0, 0, 0, 0x20, 9, 1, 0}, false},
        {2, {0, 0, 31, 0x40, 9}, true},
        {7, {}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isEmbeddedKeyFrame(c.codec, c.data.data(), int32_t(c.data.size())), c.key)
            << "codec " << c.codec << ", " << c.data.size() << " bytes";
}

}  // namespace
