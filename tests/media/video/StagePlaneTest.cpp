// Stage planes: the part of the picture a zoom, pan and crop show, the
// letterbox of a full-screen stage, cutting a plane to the view, where a
// plane shows on a view, and the ring of frame slots.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "media/video/StagePlane.h"
#include "media/video/VideoSurface.h"

namespace {

class FakeSurface final : public VideoSurface {
public:
    int32_t frameWidth() const override { return width; }
    int32_t frameHeight() const override { return height; }
    void writeYuvPlanes(const YuvPlanes&, int32_t, int32_t, int32_t, int32_t) override {}
    bool switchToRgba() override { return false; }
    void writeRgbRows(const uint8_t*, int32_t, int32_t) override {}
    int32_t width = 0;
    int32_t height = 0;
};

class FakePlane final : public VideoStagePlane {
public:
    int32_t made = 0;

protected:
    void update() override {}
    VideoSurface* fitSlotFrame(int32_t index, int32_t width, int32_t height) override {
        std::unique_ptr<FakeSurface>& frame = m_frames[size_t(index)];
        if (!frame) {
            frame = std::make_unique<FakeSurface>();
            ++made;
        }
        frame->width = width;
        frame->height = height;
        setSurfaceEntry(index, frame.get());
        return frame.get();
    }
    void destroySlotFrame(int32_t index) override {
        m_frames[size_t(index)].reset();
        setSurfaceEntry(index, nullptr);
    }

private:
    std::unique_ptr<FakeSurface> m_frames[kSurfaceEntries];
};

SRECT sourceOf(FakePlane& plane, double zoomX, double zoomY, double panX, double panY) {
    plane.setZoomPan(zoomX, zoomY, panX, panY);
    return plane.zoomedSourceRect();
}

bool sameRect(const SRECT& a, const SRECT& b) {
    return a.xmin == b.xmin && a.xmax == b.xmax && a.ymin == b.ymin && a.ymax == b.ymax;
}

TEST(StagePlane, ZoomAndPanPickThePartShown) {
    FakePlane plane;
    plane.setSize(640, 480);
    const SRECT whole = sourceOf(plane, 1, 1, 0, 0);
    EXPECT_TRUE(sameRect(whole, SRECT{0, 640, 0, 480}));
    EXPECT_TRUE(sameRect(sourceOf(plane, 0.5, 0.5, 0, 0), whole));
    EXPECT_TRUE(sameRect(sourceOf(plane, 16, 16, 0, 0), sourceOf(plane, 8, 8, 0, 0)));
    EXPECT_TRUE(sameRect(sourceOf(plane, 2, 2, 2, -3), sourceOf(plane, 2, 2, 1, -1)));
    // Zoom 2 with pan 1 shows the right half.
    const SRECT right = sourceOf(plane, 2, 1, 1, 0);
    EXPECT_EQ(right.xmin, 320);
    EXPECT_EQ(right.xmax, 640);
    EXPECT_EQ(right.ymin, 0);
    EXPECT_EQ(right.ymax, 480);
    // The crop comes off before the zoom.
    plane.setCrop({40, 0, 0, 80});
    EXPECT_TRUE(sameRect(sourceOf(plane, 1, 1, 0, 0), SRECT{40, 640, 0, 400}));
}

TEST(StagePlane, FullScreenLetterboxAndCutting) {
    const std::optional<SRECT> box = StagePlane::letterboxRect(SRECT{0, 1024, 0, 768}, 480, 320);
    ASSERT_TRUE(box.has_value());
    EXPECT_TRUE(sameRect(*box, SRECT{0, 1024, 42, 725}));
    const std::optional<SRECT> tall = StagePlane::letterboxRect(SRECT{0, 1024, 0, 768}, 320, 480);
    ASSERT_TRUE(tall.has_value());
    EXPECT_TRUE(sameRect(*tall, SRECT{256, 768, 0, 768}));
    EXPECT_FALSE(StagePlane::letterboxRect(SRECT{0, 1024, 0, 768}, 0, 320).has_value());
    // 100 of 400 pixels off the left edge: a quarter of the source goes.
    SRECT destination{-100, 300, 10, 110};
    SRECT source{0, 640, 0, 480};
    StagePlane::clipToBounds(destination, source, SRECT{0, 1024, 0, 768});
    EXPECT_TRUE(sameRect(destination, SRECT{0, 300, 10, 110}));
    EXPECT_TRUE(sameRect(source, SRECT{160, 640, 0, 480}));
}

class ShapedPlane final : public StagePlane {
public:
    int32_t shape = 0;
    int32_t flags() const override { return shape; }

protected:
    void update() override {}
};

TEST(StagePlane, RectanglesOnAView) {
    const SRECT view{0, 200, 0, 100};
    const struct {
        const char* name;
        int32_t flags;
        SRECT rectangle;
        double zoom, pan;
        bool visible;
        SRECT destination, source;
    } cases[] = {
        {"as placed", 0, {10, 110, 20, 70}, 1, 0, true, {10, 110, 20, 70}, {0, 64, 0, 32}},
        {"zoomed to the right half", 0, {10, 110, 20, 70}, 2, 1, true, {10, 110, 20, 70}, {32, 64, 8, 24}},
        {"off the left edge, kept", 0, {-50, 50, 0, 50}, 1, 0, true, {-50, 50, 0, 50}, {0, 64, 0, 32}},
        {"off the left edge, cut",
         StagePlane::kClipToBounds,
         {-50, 50, 0, 50},
         1,
         0,
         true,
         {0, 50, 0, 50},
         {32, 64, 0, 32}},
        {"turned", StagePlane::kFlipRows, {10, 110, 20, 70}, 1, 0, true, {10, 110, 30, 80}, {0, 64, 0, 32}},
        {"wholly right of the view", 0, {201, 300, 0, 50}, 1, 0, false, {}, {}},
        {"wholly above the view", 0, {0, 50, -60, -10}, 1, 0, false, {}, {}},
    };
    for (const auto& c : cases) {
        ShapedPlane plane;
        plane.setSize(64, 32);
        plane.shape = c.flags;
        plane.setRectangle(c.rectangle);
        plane.setZoomPan(c.zoom, c.zoom, c.pan, 0);
        SRECT destination;
        SRECT source;
        ASSERT_EQ(plane.computeRects(view, destination, source), c.visible) << c.name;
        if (!c.visible)
            continue;
        EXPECT_TRUE(sameRect(destination, c.destination)) << c.name;
        EXPECT_TRUE(sameRect(source, c.source)) << c.name;
    }
    // A picture of no size shows nothing.
    ShapedPlane empty;
    empty.setRectangle({10, 110, 20, 70});
    SRECT destination;
    SRECT source;
    EXPECT_FALSE(empty.computeRects(view, destination, source));
}

TEST(StagePlane, SlotsGrowWhileEveryOneIsBusy) {
    FakePlane plane;
    EXPECT_EQ(plane.slotCount(), 2);
    VideoSurface* first = plane.acquireSlot(64, 32);
    VideoSurface* second = plane.acquireSlot(64, 32);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, first);
    VideoSurface* third = plane.acquireSlot(64, 32);
    EXPECT_EQ(plane.slotCount(), 3);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(plane.made, 3);
    // A released frame's slot is taken again, refitted to the size.
    plane.releaseFrame(second);
    EXPECT_EQ(plane.acquireSlot(32, 16), second);
    EXPECT_EQ(second->frameWidth(), 32);
    for (int32_t i = 3; i < VideoStagePlane::kSurfaceEntries; ++i)
        ASSERT_NE(plane.acquireSlot(8, 8), nullptr) << i;
    EXPECT_EQ(plane.acquireSlot(8, 8), nullptr);
    EXPECT_EQ(plane.slotCount(), VideoStagePlane::kSurfaceEntries);
    plane.releaseFrame(first);
    plane.releaseIdleSlots();
    EXPECT_EQ(plane.surfaceEntry(0).surface, nullptr);
    EXPECT_NE(plane.surfaceEntry(1).surface, nullptr);
}

}  // namespace

TEST(StagePlane, ResizedSlotsArePresentedByTheirFrameAndKeepTheColourCode) {
    FakePlane plane;
    ASSERT_TRUE(plane.resizeSlots(48, 32));
    EXPECT_EQ(plane.made, 2);
    EXPECT_EQ(plane.currentSurface(), -1);
    // Index -1: the slot after the current one.
    VideoSurface* next = plane.slotHandle(-1);
    EXPECT_EQ(next, plane.slotHandle(0));
    EXPECT_EQ(plane.slotHandle(2), nullptr);
    EXPECT_EQ(next->frameWidth(), 48);
    ASSERT_TRUE(plane.presentFrame(next));
    EXPECT_EQ(plane.currentSurface(), 0);
    EXPECT_TRUE(plane.changed());
    EXPECT_EQ(plane.slotHandle(-1), plane.slotHandle(1));
    FakeSurface stranger;
    EXPECT_FALSE(plane.presentFrame(&stranger));
    EXPECT_EQ(plane.currentSurface(), 0);
    const struct {
        int32_t code, colorSpace;
    } codes[] = {{0, 0}, {3, 3}, {17, 1}, {19, 3}, {4, -1}, {6, -1}, {20, -1}};
    const float matrix[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    for (const auto& c : codes) {
        plane.setColorTransform(matrix, 16, c.code);
        EXPECT_EQ(plane.colorSpace(), c.colorSpace) << c.code;
        EXPECT_EQ(plane.colorCode(), c.code);
    }
    EXPECT_EQ(plane.colorMatrix()[8], 9.0f);
    plane.setColorTransform(nullptr, 0, 6);
    EXPECT_EQ(plane.colorMatrix()[8], 0.0f);
    EXPECT_EQ(plane.lumaOffset(), 0);
}
