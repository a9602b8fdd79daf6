// What a stream's decoders get from the view: surfaces by display-context
// kind, textures (StageVideo's own kind first, unusable ones refused), the
// hardware query, and reused frame buffers.
#include "net/stream/VideoSurfaceProvider.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class CountedResource final : public VideoDisplayResource {
public:
    void release() override { releases++; }
    bool usable() const override { return isUsable; }
    int releases = 0;
    bool isUsable = true;
};

class CountedRenderInterface final : public VideoRenderInterface {
public:
    int32_t textureOperation(int32_t a, int32_t b) override { return a + b; }
    void notify(uintptr_t value) override { notified.push_back(value); }
    void release() override { releases++; }
    std::vector<uintptr_t> notified;
    int releases = 0;
};

class LendingView final : public VideoSurfaceView {
public:
    PlatformCriticalSection& viewLock() override { return m_lock; }
    int32_t displayContextKind() override { return contextKind; }
    VideoDisplayResource* createSurface(int32_t, int32_t, int32_t, uint32_t) override { return &surface; }
    VideoDisplayResource* createContextTexture(int32_t kind) override {
        contextKinds.push_back(kind);
        return kind == refusedKind ? nullptr : &texture;
    }
    VideoDisplayResource* createClientTexture(int32_t kind) override {
        clientKinds.push_back(kind);
        return &texture;
    }
    bool allowsHardwareVideo() override { return hardware; }
    int32_t contextHardwareDecoder(int32_t, bool) override { return 2; }
    int32_t clientHardwareDecoder(int32_t) override { return 3; }
    VideoRenderInterface* renderInterface() override { return &render; }

    int32_t contextKind = kSurfaceContext;
    int32_t refusedKind = -1;
    bool hardware = true;
    CountedResource surface;
    CountedResource texture;
    CountedRenderInterface render;
    std::vector<int32_t> contextKinds;
    std::vector<int32_t> clientKinds;

private:
    PlatformCriticalSection m_lock;
};

TEST(VideoSurfaceProvider, AContextOnlySurfaceComesOnlyFromAFullDisplayContext) {
    const struct {
        bool withView;
        int32_t contextKind;
        uint32_t flags;
        bool made;
    } cases[] = {
        {false, VideoSurfaceView::kSurfaceContext, 0, false},
        {true, VideoSurfaceView::kSurfaceContext, VideoSurfaceProvider::kContextOnlySurface, true},
        {true, 1, VideoSurfaceProvider::kContextOnlySurface, false},
        {true, 1, 0, true},
    };
    for (const auto& c : cases) {
        LendingView view;
        view.contextKind = c.contextKind;
        VideoSurfaceProvider provider;
        if (c.withView)
            provider.setView(&view);
        EXPECT_EQ(provider.createSurface(64, 48, 0, c.flags) != nullptr, c.made) << c.contextKind << " " << c.flags;
        EXPECT_EQ(provider.allocated(), c.made);
    }
}

TEST(VideoSurfaceProvider, TexturesAndTheHardwareQueryFollowTheOutput) {
    LendingView view;
    VideoSurfaceProvider provider;
    provider.setView(&view);
    provider.setStageVideoOutput(true);
    EXPECT_EQ(provider.createTexture(3), &view.texture);
    EXPECT_EQ(view.contextKinds, std::vector<int32_t>{VideoSurfaceProvider::kStageVideoTexture});
    view.refusedKind = VideoSurfaceProvider::kStageVideoTexture;
    EXPECT_EQ(provider.createTexture(3), &view.texture);
    EXPECT_EQ(view.contextKinds, (std::vector<int32_t>{7, 7, 3})) << "the kind asked after the video texture";
    EXPECT_EQ(provider.hardwareSupport(7, 2048), 2) << "a StageVideo asks the display context";
    EXPECT_EQ(provider.renderInterfaceCall(4, 5), 9);
    provider.setStageVideoOutput(false);
    EXPECT_EQ(provider.hardwareSupport(7, 2048), 3) << "a Video asks the platform client";
    EXPECT_EQ(provider.hardwareSupport(4, 2048), 0);
    EXPECT_EQ(provider.renderInterfaceCall(4, 5), 0) << "only for StageVideo output";
    view.contextKind = VideoSurfaceView::kNoDisplayContext;
    EXPECT_EQ(provider.createTexture(3), &view.texture);
    EXPECT_EQ(view.clientKinds, std::vector<int32_t>{3});
    view.hardware = false;
    EXPECT_EQ(provider.hardwareSupport(7, 2048), 0);

    view.texture.isUsable = false;
    EXPECT_EQ(provider.createTexture(3), nullptr);
    EXPECT_EQ(view.texture.releases, 1) << "an unusable texture goes back";
}

TEST(VideoSurfaceProvider, FrameBuffersAreReusedUntilThePoolIsDrained) {
    LendingView view;
    VideoSurfaceProvider provider;
    provider.setView(&view);
    provider.setStageVideoOutput(true);
    ASSERT_NE(provider.getRenderInterface(), nullptr);
    std::unique_ptr<VideoFrameBuffer> buffer = provider.takeFrameBuffer();
    VideoFrameBuffer* first = buffer.get();
    provider.returnFrameBuffer(std::move(buffer));
    EXPECT_EQ(provider.takeFrameBuffer().get(), first);
    VideoSurfaceProvider::FrameRecord record;
    record.buffer = provider.takeFrameBuffer();
    record.surface = &view.surface;
    record.texture = &view.texture;
    provider.releaseFrameRecord(record);
    EXPECT_EQ(view.surface.releases, 1);
    EXPECT_EQ(view.render.notified, std::vector<uintptr_t>{reinterpret_cast<uintptr_t>(&view.texture)});
    EXPECT_EQ(record.buffer, nullptr);
    EXPECT_EQ(provider.pooledCount(), 1u) << "its buffer back in the pool";
    provider.releaseSurfaces();
    EXPECT_EQ(provider.pooledCount(), 0u);
    EXPECT_EQ(view.render.releases, 1);
    EXPECT_FALSE(provider.allocated());
}

}  // namespace
