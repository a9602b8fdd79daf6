// Choosing drawable formats from the EAGL table for each antialias level
// and the screen, and how the applied level is drawn.
#include <gtest/gtest.h>

#include <vector>

#include "render/gpu/context/DrawableFormatChoice.h"
#include "render/gpu/context/GLPlatformContext.h"
#include "render/gpu/context/GLRenderTargetHost.h"

namespace {

class ConfigHost final : public GLRenderTargetHost {
public:
    bool getSurfaceConfig(SurfaceConfig& out) const override {
        out = config;
        return true;
    }
    ioskit::GLContext* renderContext() const override { return nullptr; }
    int32_t stageQuality() const override { return 0; }
    int32_t stageColour() const override { return -1; }
    ioskit::EAGLLayer* stageLayer() const override { return nullptr; }
    SurfaceConfig config;
};

// The EAGL target's table and capabilities without GL: the offscreen
// levels hold 2 and 4 samples as on the phone, unless a test empties them.
class TablePlatform final : public GLPlatformContext {
public:
    explicit TablePlatform(GLRenderTargetHost* host, std::vector<SampleConfig> samples)
        : GLPlatformContext(host), m_samples(std::move(samples)) {}

    const RenderTargetFormat* formats(int32_t, int32_t& count) const override {
        count = kEAGLFormatCount;
        return eaglFormatTable();
    }
    bool selectFormat(int32_t, int32_t index) override {
        selected.push_back(index);
        return true;
    }
    bool createBuffers() override { return true; }
    void releaseBuffers() override {}
    bool makeCurrent() override { return true; }
    bool prefersOffscreen() const override { return true; }
    void attachToFramebuffer(uint32_t&, bool&) override {}
    bool present() override { return true; }
    bool drawableSize(int32_t&, int32_t&) const override { return false; }
    bool bindContextAndLayer() override { return true; }
    bool probeGL() override {
        mutableSampleConfigs() = m_samples;
        return true;
    }
    bool probeRenderTargetCaps() override {
        mutableCaps().maxAntialiasLevel = maxLevel;
        mutableCaps().allowSamples = true;
        mutableCaps().allowLayerSamples = mutableCaps().allowLayerCoverage = mutableCaps().allowCoverage =
            false;
        mutableCaps().allowRetained = false;
        return true;
    }
    void* procAddress(const char*) const override { return nullptr; }

    int32_t maxLevel = 2;
    std::vector<int32_t> selected;

private:
    std::vector<SampleConfig> m_samples;
};

class DrawableFormatChoiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.config.presentable = true;
        host.config.redBits = host.config.greenBits = host.config.blueBits = host.config.alphaBits = 8;
    }
    TablePlatform& platform(std::vector<SampleConfig> samples = {{}, {0, 2, 0, 0, 0}, {0, 4, 0, 0, 0}}) {
        made = std::make_unique<TablePlatform>(&host, std::move(samples));
        SurfaceConfig config;
        EXPECT_TRUE(made->init(&config));
        return *made;
    }

    ConfigHost host;
    std::unique_ptr<TablePlatform> made;
};

TEST_F(DrawableFormatChoiceTest, QualityGivesTheLevelWithinThePlatformsMaximum) {
    const struct {
        int32_t quality;
        int32_t maxLevel;
        int32_t level;
    } cases[] = {{0, 2, 0}, {1, 2, 0}, {2, 2, 1}, {3, 2, 2}, {7, 2, 2}, {3, 1, 1}, {2, 0, 0}};
    for (const auto& each : cases)
        EXPECT_EQ(DrawableFormatChoice::levelForQuality(each.quality, each.maxLevel), each.level)
            << "quality " << each.quality << ", maximum " << each.maxLevel;

    DrawableFormatChoice choice;
    EXPECT_TRUE(choice.setLevelForQuality(3, 2));
    // The same quality again changes nothing, so nothing is rebuilt.
    EXPECT_FALSE(choice.setLevelForQuality(3, 2));
    EXPECT_FALSE(choice.setLevelForQuality(4, 2));
}

TEST_F(DrawableFormatChoiceTest, FormatsFollowTheModeAndDepthAndStencil) {
    const struct {
        int32_t renderKind;
        bool depthAndStencil;
        int32_t screen;
        int32_t level0;
    } cases[] = {
        // Without retained backing: RGBA8 without depth for the screen; the
        // gpu mode's levels keep depth and stencil for its masks.
        {1, false, 14, 14},
        {2, false, 14, 2},
        {1, true, 2, 2},
        {2, true, 2, 2},
    };
    for (const auto& each : cases) {
        DrawableFormatChoice choice;
        TablePlatform& eagl = platform();
        ASSERT_TRUE(choice.selectFormats(eagl, {each.renderKind, each.depthAndStencil}, true));
        EXPECT_EQ(choice.chosenFormat(DrawableFormatChoice::kScreen), each.screen) << each.renderKind;
        EXPECT_EQ(choice.chosenFormat(0), each.level0) << each.renderKind;
        for (int32_t slot = 0; slot < 4; slot++) {
            const RenderTargetFormat& format = choice.chosenRecord(slot);
            ASSERT_GE(choice.chosenFormat(slot), 0) << slot;
            if (each.depthAndStencil) {
                EXPECT_EQ(format.depthBits, 24) << slot;
                EXPECT_EQ(format.stencilBits, 8) << slot;
            } else if (each.renderKind == 1 || slot == DrawableFormatChoice::kScreen) {
                EXPECT_EQ(format.depthBits, 0) << slot;
                EXPECT_EQ(format.stencilBits, 0) << slot;
            }
            EXPECT_FALSE(format.retainedBacking) << slot;
        }
        EXPECT_GE(choice.chosenRecord(1).samples, 2);
    }
}

TEST_F(DrawableFormatChoiceTest, TheLevelIsDrawnOffscreenOrAtTheNextLowerOne) {
    DrawableFormatChoice choice;
    choice.setLevelForQuality(3, 2);
    TablePlatform& withSamples = platform();
    ASSERT_TRUE(choice.selectFormats(withSamples, {1, false}, true));
    AppliedFormat applied;
    ASSERT_TRUE(choice.applyFormat(withSamples, true, applied));
    EXPECT_EQ(applied.level, 2);
    EXPECT_TRUE(applied.offscreen);
    EXPECT_EQ(withSamples.selected.back(), 14);  // the screen's format

    // No offscreen sample levels: level 2 falls to 0, still offscreen.
    TablePlatform& without = platform({{}});
    ASSERT_TRUE(choice.selectFormats(without, {1, false}, true));
    ASSERT_TRUE(choice.applyFormat(without, true, applied));
    EXPECT_EQ(applied.level, 0);
    EXPECT_TRUE(applied.offscreen);

    // Drawing into the layer, a level with a format of its own takes it.
    ASSERT_TRUE(choice.applyFormat(without, false, applied));
    EXPECT_EQ(applied.level, 2);
    EXPECT_FALSE(applied.offscreen);
    EXPECT_TRUE(applied.multisampled);
    EXPECT_EQ(without.selected.back(), choice.chosenFormat(2));
}

TEST_F(DrawableFormatChoiceTest, WithoutAFormatSetNothingIsApplied) {
    DrawableFormatChoice choice;
    TablePlatform& eagl = platform();
    AppliedFormat applied;
    EXPECT_TRUE(choice.applyFormat(eagl, true, applied));
    EXPECT_TRUE(eagl.selected.empty());
}

}  // namespace
