#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "render/bitmap/CoreTextureInterface.h"
#include "render/bitmap/SBitmapCore.h"

namespace {

// Records what the cores ask of it; uploads of the listed widths fail.
class RecordingTextureInterface : public CoreTextureInterface {
public:
    std::vector<std::string> log;
    std::set<int32_t> failingWidths;
    std::set<SBitmapCore*> registered;
    int holders = 0;

    class Holder : public TextureHolder {
    public:
        explicit Holder(RecordingTextureInterface& owner) : m_owner(owner) { m_owner.holders++; }
        ~Holder() override { m_owner.holders--; }
        bool isUploaded(CoreTextureInterface&) const override { return m_uploaded; }
        void discard(CoreTextureInterface&, int32_t) override { m_uploaded = false; }
        bool bind(CoreTextureInterface&, int32_t, int32_t) override { return true; }
        void changed(int32_t, int32_t) override {}
        void beginWrite(CoreTextureInterface&) override { m_owner.log.push_back("write"); }
        bool allocate(CoreTextureInterface&, int32_t, int32_t, int32_t) override { return true; }
        bool upload(CoreTextureInterface&, int32_t, int32_t, int32_t width, int32_t height, const uint8_t*,
                    int32_t, int32_t formatCode, const uint32_t*) override {
            m_owner.log.push_back(std::to_string(width) + "x" + std::to_string(height) + " f" +
                                  std::to_string(formatCode));
            m_uploaded = m_owner.failingWidths.count(width) == 0;
            return m_uploaded;
        }

    private:
        RecordingTextureInterface& m_owner;
        bool m_uploaded = false;
    };

    std::unique_ptr<TextureHolder> createBacking(SBitmapCore&) override { return std::make_unique<Holder>(*this); }
    void registerCore(SBitmapCore& core) override { registered.insert(&core); }
    void unregisterCore(SBitmapCore& core) override { registered.erase(&core); }
    uint32_t formatCaps(int32_t) const override { return 0x1; }
    int32_t maxTextureSide() const override { return maxSide; }
    int32_t maxSide = 0;
};

TEST(SBitmapCoreTexture, FlagsAddHalfSizeAndAlpha) {
    struct Case {
        int32_t width, height;
        bool alpha, noMips;
        uint32_t flags;
    };
    const Case cases[] = {
        {101, 100, false, false, 0x1},
        {100, 100, true, false, 0x1 | 0x20 | 0x4},
        {100, 100, false, true, 0x1},
    };
    RecordingTextureInterface ri;
    for (const Case& c : cases) {
        SBitmapCore core;
        ASSERT_TRUE(core.setup(bm32Bit, c.width, c.height, nullptr, false, c.noMips));
        core.setAlphaPresent(c.alpha);
        EXPECT_EQ(core.textureFormatFlags(ri), c.flags) << c.width << " " << c.alpha;
    }
}

TEST(SBitmapCoreTexture, SkippedLevelFailureFallsBackFromFullSize) {
    RecordingTextureInterface ri;
    SBitmapCore core;
    ASSERT_TRUE(core.setup(bm32Bit, 64, 64, nullptr, false, false));
    EXPECT_TRUE(core.uploadTexture(ri, 0, 2, 0));
    EXPECT_EQ(ri.log, (std::vector<std::string>{"16x16 f11"}));

    SBitmapCore failing;
    ASSERT_TRUE(failing.setup(bm32Bit, 64, 64, nullptr, false, false));
    ri.log.clear();
    ri.failingWidths = {16, 64};
    EXPECT_TRUE(failing.uploadTexture(ri, 0, 2, 0));
    EXPECT_EQ(ri.log, (std::vector<std::string>{"16x16 f11", "64x64 f11", "32x32 f11"}));
}

// Past the device's texture side the first half-size level that fits is
// uploaded; with none that fits, nothing is.
TEST(SBitmapCoreTexture, OnlyLevelsTheDeviceCanHoldAreUploaded) {
    RecordingTextureInterface ri;
    ri.maxSide = 20;
    SBitmapCore core;
    ASSERT_TRUE(core.setup(bm32Bit, 64, 40, nullptr, false, false));
    EXPECT_TRUE(core.uploadTexture(ri, 0, 0, 0));
    EXPECT_EQ(ri.log, (std::vector<std::string>{"16x10 f11"}));

    ri.log.clear();
    SBitmapCore odd;
    ASSERT_TRUE(odd.setup(bm32Bit, 42, 42, nullptr, false, false));
    EXPECT_FALSE(odd.uploadTexture(ri, 0, 0, 0));
    EXPECT_TRUE(ri.log.empty());
}

TEST(SBitmapCoreTexture, WriteLockMakesTheNextUploadSendAgain) {
    RecordingTextureInterface ri;
    SBitmapCore core;
    ASSERT_TRUE(core.setup(bm16Bit, 8, 8, nullptr, false, false));
    EXPECT_TRUE(core.uploadTexture(ri, 0, 0, 0));
    EXPECT_TRUE(core.uploadTexture(ri, 0, 0, 0));
    EXPECT_EQ(ri.log.size(), 1u);
    core.lockBits(true);
    core.unlockBits();
    EXPECT_TRUE(core.uploadTexture(ri, 0, 0, 0));
    EXPECT_EQ(ri.log, (std::vector<std::string>{"8x8 f7", "8x8 f7"}));
}

TEST(SBitmapCoreTexture, RegistrationEndsWithTheCoreAndMovesBetweenInterfaces) {
    RecordingTextureInterface first;
    RecordingTextureInterface second;
    {
        SBitmapCore core;
        ASSERT_TRUE(core.setup(bm8Bit, 4, 4, nullptr, false, false));
        EXPECT_TRUE(core.uploadTexture(first, 0, 0, 0));
        EXPECT_EQ(first.registered.count(&core), 1u);
        // Another interface's discard takes the first one's holder with the
        // registration.
        core.discardTextureUpload(&second, 0);
        EXPECT_TRUE(first.registered.empty());
        EXPECT_EQ(first.holders, 0);
        EXPECT_TRUE(core.uploadTexture(second, 0, 0, 0));
        EXPECT_EQ(second.registered.count(&core), 1u);
    }
    EXPECT_TRUE(second.registered.empty());
    EXPECT_EQ(second.holders, 0);
}

TEST(SBitmapCoreTexture, CoreWithoutPixelsUploadsNothing) {
    RecordingTextureInterface ri;
    SBitmapCore core;
    ASSERT_TRUE(core.setup(bmTexture, 8, 8, nullptr, false, true));
    EXPECT_FALSE(core.uploadTexture(ri, 0, 0, 0));
    EXPECT_TRUE(ri.log.empty());
}

}  // namespace
