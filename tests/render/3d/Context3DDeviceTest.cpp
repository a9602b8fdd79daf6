// The device core through the empty device: render state, submit and
// present, resources and their accounting, and draw validation.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "diagnostics/Telemetry.h"
#include "render/3d/core/Context3DEmptyDevice.h"
#include "render/3d/core/DrawValidation.h"
#include "render/3d/core/TexturePixels.h"
#include "tests/render/3d/support/KgalAssembler.h"
#include "tests/render/3d/support/RecordingToplevel.h"
#include "tests/render/software/support/PixelCanvas.h"

using kgaltest::assemble;

namespace {

class Context3DDeviceTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(device.configureBackBuffer(64, 64, 0, true, 1.0f), 1); }

    // A program whose vertex stage reads va0 and whose fragment stage
    // samples fs0 and fs3 as given.
    Context3DProgram* program(const char* sampler0 = "fs0 <2d,nearest>",
                              const char* sampler3 = "fs3 <2d,nearest>") {
        Context3DProgram* p = device.createProgram();
        const auto vertex = assemble(0, "mov op, va0\nmov v0, va0");
        const auto fragment = assemble(
            1, std::string("tex ft0, v0, ") + sampler0 + "\ntex ft1, v0, " + sampler3 + "\nadd oc, ft0, ft1");
        KgalErrorReporter reporter;
        initKgalErrorReporter(reporter, &toplevel, false);
        EXPECT_EQ(validateAndAnalyze(*p, fragment.data(), fragment.size(), vertex.data(), vertex.size(), 1,
                                     reporter),
                  1)
            << toplevel.lastText();
        return p;
    }

    // A ready draw: cleared, program set, an uploaded index buffer of
    // `indexCount` indices 0..2 and a stream on va0.
    void prepareDraw(int32_t indexCount = 30) {
        ASSERT_EQ(device.clear(0, 0, 0, 1, 0, 1, 7, false), 1);
        Context3DProgram* p = program();
        device.setProgram(p);
        p->release();
        indices = device.createIndexBuffer(indexCount, nullptr);
        indices->notUploaded().removeRange(0, uint32_t(indexCount));
        const std::vector<uint16_t> data(indexCount, 2);
        indices->copyIndices(data.data(), nullptr, uint32_t(indexCount));
        Context3DVertexBuffer* vertices = device.createVertexBuffer(3, 4, nullptr);
        vertices->notUploaded().removeRange(0, 3);
        device.setVertexBufferAt(0, vertices, 0, 64, &toplevel);
        vertices->release();
        for (int i : {0, 3}) {
            textures[i] = device.createTexture(4, 4, 1, false, 0);
            textures[i]->requestedFormat = 1;
            textures[i]->markAllLevelsPresent(0);
        }
        device.setTextureAt(0, textures[0], &toplevel);
        device.setTextureAt(3, textures[3], &toplevel);
    }
    void TearDown() override {
        for (Context3DTexture* t : textures)
            if (t)
                t->release();
        if (indices)
            indices->release();
    }

    int draw(int32_t triangles, int32_t first = 0) {
        Context3DRenderState& s = device.state();
        s.command = kContext3DDraw;
        s.indexBuffer.reset(indices);
        s.triangleCount = triangles;
        s.firstIndex = first;
        toplevel.clear();
        return validateDraw(device, s, &toplevel);
    }

    Context3DEmptyDevice device{false, kBaseline};
    RecordingToplevel toplevel;
    Context3DIndexBuffer* indices = nullptr;
    Context3DTexture* textures[4] = {};
};

TEST_F(Context3DDeviceTest, BackBufferSizesAndAntialias) {
    EXPECT_EQ(device.configureBackBuffer(31, 64, 0, false, 1.0f), 0);
    EXPECT_EQ(device.backBufferWidth(), 0);
    EXPECT_EQ(device.clear(0, 0, 0, 1, 0, 1, 1, false), 0);
    EXPECT_EQ(device.drawTriangles(nullptr, 1, 0, false), 0);
    EXPECT_EQ(validateDraw(device, device.state(), &toplevel), 0);
    EXPECT_EQ(toplevel.lastId(), 3698);
    EXPECT_EQ(toplevel.lastText(), "The back buffer is not configured.");
    EXPECT_EQ(device.configureBackBuffer(64, 64, 9, false, 1.0f), 0);
    EXPECT_EQ(device.configureBackBuffer(64, 64, 8, false, 1.0f), 1);
    EXPECT_EQ(device.configureBackBuffer(2049, 64, 0, false, 1.0f), 0);
}

TEST_F(Context3DDeviceTest, IndexRangesRaiseRangeError2006) {
    const float four[4 * 2] = {};
    EXPECT_EQ(device.setProgramConstantsFromFloats(1, four, 27, 1, &toplevel), 1);
    EXPECT_EQ(device.setProgramConstantsFromFloats(1, four, 28, 1, &toplevel), 0);
    ASSERT_EQ(toplevel.lastId(), 2006);
    EXPECT_EQ(toplevel.errors.back().errorClass, Context3DErrorClass::kRangeError);
    EXPECT_EQ(device.setProgramConstantsFromFloats(0, four, 127, 1, &toplevel), 1);
    // A huge count is refused, never wrapped past the check.
    EXPECT_EQ(device.setProgramConstantsFromFloats(0, four, 1, int64_t(1) << 62, &toplevel), 0);
    toplevel.clear();
    EXPECT_EQ(device.setSamplerStateAt(8, 0, 0, 0, &toplevel), 0);
    EXPECT_EQ(toplevel.lastId(), 2006);
    EXPECT_EQ(device.setTextureAt(7, nullptr, &toplevel), 1);
    // Without a toplevel the refusal is silent.
    toplevel.clear();
    EXPECT_EQ(device.setVertexBufferAt(8, nullptr, 0, 0, nullptr), 0);
    EXPECT_TRUE(toplevel.errors.empty());
}

TEST_F(Context3DDeviceTest, DrawCallsPerFrameAreLimited) {
    for (int i = 0; i < 32768; ++i)
        ASSERT_EQ(device.countDrawCall(), 1);
    EXPECT_EQ(device.countDrawCall(), 0);
    device.resetDrawCount();
    EXPECT_EQ(device.countDrawCall(), 1);
}

TEST_F(Context3DDeviceTest, PresentWithoutColourClearRaisesOnlyWhenChecking) {
    bool newFrame = true;
    EXPECT_EQ(device.present(false, &toplevel, &newFrame), 1);
    EXPECT_FALSE(newFrame);
    EXPECT_TRUE(toplevel.errors.empty());
    EXPECT_EQ(device.present(true, &toplevel, &newFrame), 0);
    EXPECT_EQ(toplevel.lastId(), 3692);
    EXPECT_EQ(device.presentCount(), 1u);

    Telemetry telemetry;
    telemetry.setActive(true);
    device.setTelemetry(&telemetry);
    ASSERT_EQ(device.clear(0, 0, 0, 1, 0, 1, 1, false), 1);
    EXPECT_EQ(device.backBufferCleared(), 1u);
    EXPECT_EQ(device.present(true, &toplevel, &newFrame), 1);
    EXPECT_TRUE(newFrame);
    EXPECT_EQ(device.backBufferCleared(), 0u);
    ASSERT_EQ(telemetry.metrics().size(), 1u);
    EXPECT_STREQ(telemetry.metrics()[0].name, ".rend.tumblemound.present");
    EXPECT_EQ(telemetry.metrics()[0].number, 1);
}

TEST_F(Context3DDeviceTest, SpecialFlag4KeepsTheScriptsSamplerState) {
    device.setSamplerStateAt(0, 1, 1, 2, &toplevel);
    device.setSamplerStateAt(3, 1, 1, 2, &toplevel);
    Context3DProgram* p = program("fs0 <2d,nearest,flags=4>", "fs3 <2d,nearest>");
    device.setProgram(p);
    EXPECT_EQ(device.state().samplerStates[0].filter(), 1);
    EXPECT_EQ(device.state().samplerStates[0].wrap(), 1);
    EXPECT_EQ(device.state().samplerStates[0].specialFlags(), 4);
    EXPECT_EQ(device.state().samplerStates[3].filter(), 0);
    EXPECT_EQ(device.state().samplerStates[3].wrap(), 0);
    EXPECT_EQ(device.state().samplerStates[1].type(), 0);
    device.setProgram(nullptr);
    p->release();
}

TEST_F(Context3DDeviceTest, NoOpCommands) {
    Context3DRenderState& s = device.state();
    s.command = kContext3DClear;
    s.clearMask = 0;
    EXPECT_TRUE(Context3DDevice::isNoOp(s));
    s.command = kContext3DDraw;
    s.triangleCount = 1;
    EXPECT_FALSE(Context3DDevice::isNoOp(s));
    device.setCulling(3);
    EXPECT_TRUE(Context3DDevice::isNoOp(s));
    device.setCulling(2);
    device.setColorMask(false, false, false, false);
    device.setDepthTest(false, 2);
    EXPECT_TRUE(Context3DDevice::isNoOp(s));
    // Back faces culled: the front-face group's action still writes.
    device.setStencilActions(1, 0, 0, 0, 3);
    EXPECT_FALSE(Context3DDevice::isNoOp(s));
    device.setCulling(1);
    EXPECT_TRUE(Context3DDevice::isNoOp(s));
}

TEST_F(Context3DDeviceTest, ResourceBudgetsAndSizes) {
    for (int i = 0; i < 4096; ++i)
        ASSERT_EQ(device.reserveResource(kContext3DTexture, 16), 1);
    EXPECT_EQ(device.reserveResource(kContext3DTexture, 0), 0);
    EXPECT_EQ(device.reserveResource(kContext3DCubeTexture, (uint64_t(1) << 32) + 16), 0);
    EXPECT_EQ(device.memoryInUse(kContext3DCubeTexture), 0u);
    EXPECT_EQ(Context3DDevice::textureMemorySize(512, 512, 1, false), 1572864u);
    EXPECT_EQ(Context3DDevice::textureMemorySize(512, 512, 1, true), 1048576u);
    EXPECT_EQ(Context3DDevice::textureMemorySize(4, 4, 6, true), 8u);
    EXPECT_EQ(Context3DDevice::textureMemorySize(4, 4, 6, false), 12u);
    EXPECT_EQ(mipLevelCount(256, 0, 0), 9u);
}

TEST_F(Context3DDeviceTest, IdentifiersStartAtTwo) {
    Context3DEmptyDevice fresh(false, kBaseline);
    Context3DProgram* p = fresh.createProgram();
    EXPECT_EQ(p->id(), 2u);
    p->release();
}

TEST_F(Context3DDeviceTest, MipLevelsAndStreaming) {
    Context3DTexture* t = device.createTexture(256, 256, 1, false, 2);
    EXPECT_EQ(t->missingLevels(), 0x1FFu);
    for (uint32_t level = 2; level <= 8; ++level)
        t->levelUploaded(level);
    EXPECT_TRUE(t->isComplete(false));
    EXPECT_FALSE(t->isComplete(true));
    EXPECT_EQ(t->availableBaseLevel, 2);
    t->levelUploaded(1);
    t->levelUploaded(0);
    EXPECT_TRUE(t->isComplete(true));
    EXPECT_EQ(t->availableBaseLevel, 0);
    t->release();
}

TEST_F(Context3DDeviceTest, RangeListsAndIndexExtremes) {
    UploadRangeList ranges;
    ranges.resetRanges(10);
    ASSERT_TRUE(ranges.removeRange(2, 3));
    EXPECT_EQ(ranges.ranges(), (std::vector<std::pair<uint32_t, uint32_t>>{{0, 2}, {5, 10}}));
    EXPECT_FALSE(ranges.removeRange(8, 3));
    EXPECT_FALSE(ranges.removeRange(1, 0xFFFFFFFF));
    ASSERT_TRUE(ranges.removeRange(0, 10));
    EXPECT_TRUE(ranges.empty());

    Context3DIndexBuffer* buffer = device.createIndexBuffer(6, nullptr);
    const uint16_t some[3] = {7, 2, 9};
    ASSERT_TRUE(buffer->copyIndices(some, nullptr, 3));
    EXPECT_EQ(buffer->smallestIndex(), 2);
    EXPECT_EQ(buffer->largestIndex(), 9);
    const uint32_t whole[6] = {0, 0, 0, 0, 0, 0x10001};
    uint16_t out[6];
    ASSERT_TRUE(buffer->copyIndices(whole, out, 6));
    EXPECT_EQ(buffer->smallestIndex(), 0);
    EXPECT_EQ(buffer->largestIndex(), 1);
    EXPECT_FALSE(buffer->copyIndices(whole, out, 7));
    buffer->release();
}

TEST_F(Context3DDeviceTest, AttachedResourceLivesUntilThePresent) {
    Context3DTexture* t = device.createTexture(4, 4, 1, false, 0);
    const size_t live = device.liveResourceCount();
    t->addPendingUse();
    t->release();
    EXPECT_EQ(device.deferredCount(), 1u);
    EXPECT_EQ(device.liveResourceCount(), live);
    t->removePendingUse();
    bool newFrame;
    device.present(false, &toplevel, &newFrame);
    EXPECT_EQ(device.deferredCount(), 0u);
    EXPECT_EQ(device.liveResourceCount(), live - 1);
}

TEST_F(Context3DDeviceTest, ShutdownOrphansWhatScriptStillHolds) {
    Context3DTexture* t;
    {
        Context3DEmptyDevice other(false, kBaseline);
        t = other.createTexture(4, 4, 1, false, 0);
    }
    EXPECT_EQ(t->owner(), nullptr);
    t->release();
}

TEST_F(Context3DDeviceTest, ResourceMetricsAreSentOnChange) {
    Telemetry telemetry;
    telemetry.setActive(true);
    device.setTelemetry(&telemetry);
    device.reportResourceMetrics(&toplevel);
    device.reportResourceMetrics(&toplevel);
    EXPECT_EQ(telemetry.metrics().size(), 19u);
    device.reserveResource(kContext3DProgram, 1);
    device.reportResourceMetrics(&toplevel);
    EXPECT_EQ(telemetry.metrics().size(), 21u);
}

TEST_F(Context3DDeviceTest, DrawValidationOrder) {
    prepareDraw(10);
    EXPECT_EQ(draw(3, 1), 1) << toplevel.lastText();
    EXPECT_EQ(draw(4, 1), 0);
    ASSERT_EQ(toplevel.lastId(), 3603);
    EXPECT_EQ(toplevel.errors.back().errorClass, Context3DErrorClass::kRangeError);
    EXPECT_EQ(toplevel.lastText(),
              "Not enough indices in this buffer. 4 triangles at offset 1, but there are only 10 indices in "
              "buffer.");
    EXPECT_EQ(draw(16777216), 0);
    EXPECT_EQ(toplevel.lastId(), 3602);
    EXPECT_EQ(draw(16777215), 0);
    EXPECT_EQ(toplevel.lastId(), 3603);
    EXPECT_EQ(draw(1, -1), 0);
    EXPECT_EQ(toplevel.lastId(), 3603);

    device.setScissorRectangle(64, 0, 10, 10);
    EXPECT_EQ(draw(1), 0);
    EXPECT_EQ(toplevel.lastId(), 3706);
    device.setScissorRectangle(63, 0, 0, 10);
    EXPECT_EQ(draw(1), 1);
}

TEST_F(Context3DDeviceTest, DepthAndStencilMustBeClearedToo) {
    prepareDraw();
    ASSERT_EQ(device.present(false, &toplevel, nullptr), 1);
    ASSERT_EQ(device.clear(0, 0, 0, 1, 0, 1, 1, false), 1);
    EXPECT_EQ(draw(1), 0);
    EXPECT_EQ(toplevel.lastId(), 3692);
    ASSERT_EQ(device.clear(0, 0, 0, 1, 0, 1, 7, false), 1);
    EXPECT_EQ(draw(1), 1);
}

TEST_F(Context3DDeviceTest, OneTextureOnTwoSamplersNeedsEqualStates) {
    prepareDraw();
    device.setTextureAt(3, textures[0], &toplevel);
    EXPECT_EQ(draw(1), 1) << toplevel.lastText();
    device.state().samplerStates[3].high |= 1u << 28;
    EXPECT_EQ(draw(1), 0);
    ASSERT_EQ(toplevel.lastId(), 3695);
    EXPECT_EQ(toplevel.errors.back().args, (std::vector<std::string>{"3", "0"}));
}

TEST_F(Context3DDeviceTest, SamplerBindings) {
    prepareDraw();
    Context3DCubeTexture* cube = device.createCubeTexture(4, 1, false, 0);
    cube->requestedFormat = 1;
    for (int face = 0; face < 6; ++face)
        cube->markAllLevelsPresent(face);
    kgal::Sampler sampler;
    sampler.high = kgal::kSampler | 1u << 12 | 1u << 20;  // cube, repeat
    EXPECT_EQ(checkSamplerBinding(device, sampler, cube, &toplevel), 0);
    EXPECT_EQ(toplevel.lastId(), 3753);
    sampler.high &= ~(0xFu << 20);
    EXPECT_EQ(checkSamplerBinding(device, sampler, cube, &toplevel), 1);
    EXPECT_EQ(checkSamplerBinding(device, sampler, textures[0], &toplevel), 0);
    EXPECT_EQ(toplevel.lastId(), 3754);
    // A read mode that the format does not declare: 3763 with the switch.
    sampler.high = kgal::kSampler | 1u << 8;
    EXPECT_EQ(checkSamplerBinding(device, sampler, textures[0], &toplevel), 0);
    EXPECT_EQ(toplevel.lastId(), 3763);
    const uint16_t noReadModeReport = 0x00FF & ~(1u << 8);
    device.applyCompatibilityFlags(&noReadModeReport);
    device.state().samplerStates[0].high |= 1u << 8;
    EXPECT_EQ(draw(1), 0);
    EXPECT_EQ(toplevel.lastId(), 3606);
    cube->release();
}

TEST_F(Context3DDeviceTest, StreamsMatchTheVertexProgram) {
    prepareDraw();
    EXPECT_EQ(draw(1), 1);
    Context3DVertexBuffer* buffer = device.createVertexBuffer(3, 5, nullptr);
    buffer->notUploaded().removeRange(0, 3);
    device.setVertexBufferAt(1, buffer, 0, 16, &toplevel);
    EXPECT_EQ(draw(1), 0);
    EXPECT_EQ(toplevel.lastId(), 3607);
    device.setVertexBufferAt(1, nullptr, 0, 0, &toplevel);
    device.setVertexBufferAt(0, buffer, 2, 48, &toplevel);
    EXPECT_EQ(draw(1), 1);
    device.setVertexBufferAt(0, buffer, 3, 48, &toplevel);
    EXPECT_EQ(draw(1), 0);
    EXPECT_EQ(toplevel.lastId(), 3610);
    buffer->release();
    device.setVertexBufferAt(0, nullptr, 0, 0, &toplevel);
    EXPECT_EQ(draw(1), 0);
    EXPECT_EQ(toplevel.lastId(), 3611);
}

}  // namespace

namespace {

TEST(Context3DEmptyDeviceTest, InvalidDevicePaintsNoise) {
    Context3DEmptyDevice invalid(true);
    std::string info;
    invalid.driverInfo(info);
    EXPECT_EQ(info, "Invalid");
    EXPECT_EQ(invalid.drawToBitmap(nullptr), 0);
    PixelCanvas canvas(4, 3, kCanvasFormat8888);
    ASSERT_EQ(invalid.drawToBitmap(&canvas), 1);
    canvas.lock(nullptr, 0);
    for (int32_t y = 0; y < 3; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(canvas.bits() + y * canvas.rowBytes());
        EXPECT_EQ(row[0] & ~0xFF00u, 0u);
        EXPECT_EQ(row[3], row[0]);
    }
    canvas.unlock(0);
    Context3DEmptyDevice empty(false);
    empty.driverInfo(info);
    EXPECT_EQ(info, "Empty");
    EXPECT_EQ(empty.createRectangleTexture(4, 4, 1, false), nullptr);
}

TEST(TexturePixels, SixteenBitConversionsAndRowHelpers) {
    Context3DTexture texture(nullptr, 2, 1, 1);
    const uint8_t rgb565[4] = {0xFF, 0xFF, 0x00, 0xF8};  // white, pure red
    int32_t rowBytes = 0;
    auto out = convertPixelsForUpload(texture, rgb565, 9, 4, 2, 1, 1, rowBytes);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(rowBytes, 8);
    EXPECT_EQ(std::vector<uint8_t>(out.get(), out.get() + 8),
              (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF}));
    const uint8_t bgra[4] = {0xFF, 0x00, 0x00, 0xFF};
    out = convertPixelsForUpload(texture, bgra, 1, 4, 1, 1, 9, rowBytes);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out[0] | out[1] << 8, 0x1F);
    EXPECT_EQ(convertPixelsForUpload(texture, bgra, 1, 4, 1, 1, 1, rowBytes), nullptr);

    // A packed ByteArray upload is widened to 32 bits and packed again for
    // the GPU: every 16-bit value comes back unchanged.
    std::vector<uint8_t> every(65536 * 2);
    for (uint32_t v = 0; v < 65536; ++v) {
        every[2 * v] = uint8_t(v);
        every[2 * v + 1] = uint8_t(v >> 8);
    }
    for (int32_t packed : {9, 10}) {
        auto wide = convertPixelsForUpload(texture, every.data(), packed, 65536 * 2, 65536, 1, 1, rowBytes);
        ASSERT_NE(wide, nullptr);
        auto again =
            convertPixelsForUpload(texture, wide.get(), 1, 65536 * 4, 65536, 1, uint32_t(packed), rowBytes);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(std::vector<uint8_t>(again.get(), again.get() + every.size()), every) << packed;
    }

    uint32_t rows[6] = {1, 2, 3, 4, 5, 6};
    flipRows(rows, 2, 3, 2);
    EXPECT_EQ(std::vector<uint32_t>(rows, rows + 6), (std::vector<uint32_t>{5, 6, 3, 4, 1, 2}));
    const uint8_t pixel[4] = {1, 2, 3, 4};
    uint8_t padded[16];
    std::memset(padded, 0xEE, sizeof padded);
    copyRowsPadded(pixel, 4, 4, 8, 1, 1, 1, 1, padded, true);
    EXPECT_EQ(std::vector<uint8_t>(padded, padded + 16),
              (std::vector<uint8_t>{3, 2, 1, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

}  // namespace
