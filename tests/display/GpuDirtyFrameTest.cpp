// The gpu mode's frames through a view on the gpu context, each drawing
// only the stage's dirty rectangles over the last frame: frame after frame
// (a square moves, nothing changes, a cached sprite cut by a cached mask
// moves, a filtered sprite moves, a square is removed, two and three
// places change at once) the presented picture equals the same frames each
// drawn whole, and a frame in which one small square moves draws only the
// rectangles around its two places. A multisampled screen, which keeps no
// frame, draws the whole stage each time, to the same pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "display/DisplayList.h"
#include "display/PlaceInfo.h"
#include "display/SObject.h"
#include "platform/ioskit/GLContext.h"
#include "player/view/View.h"
#include "tests/display/support/DisplayTreeFixture.h"
#include "tests/display/support/FilterScene.h"
#include "tests/display/support/GLViewClient.h"
#include "tests/display/support/TileScene.h"

namespace gpu_dirty_frame {

using display_testing::DisplayTreeTest;
using display_testing::GpuViewClient;
using display_testing::SceneContent;

constexpr int32_t kWidth = display_testing::kFilterSceneWidth;
constexpr int32_t kHeight = display_testing::kFilterSceneHeight;
// Depths of the filter scene's nodes this test moves.
constexpr int32_t kGlowSprite = 12;
constexpr int32_t kFirstFilterSprite = 10;
constexpr int32_t kCachedSprite = 30;
constexpr int32_t kCachedMask = 31;
// Three plain squares beside the filter scene.
constexpr int32_t kSquareA = 40;
constexpr int32_t kSquareB = 41;
constexpr int32_t kSquareC = 42;

void buildScene(DisplayList& list, SceneContent& content) {
    list.setBackgroundColor(0xFFFFFF, -1);
    list.setStageRect({0, kWidth * 20, 0, kHeight * 20});
    list.setCamera({0, kWidth * 20, 0, kHeight * 20}, {0, kWidth, 0, kHeight}, 2, StageCamera::kShowAll);
    display_testing::buildFilterScene(content, list);
    content.place(list, list.root(), content.rect(60, 0, 0, 10 * 20, 10 * 20, 0xFFC03060), kSquareA, 96 * 20,
                  44 * 20);
    content.place(list, list.root(), content.rect(61, 0, 0, 8 * 20, 8 * 20, 0xFF3060C0), kSquareB, 150 * 20,
                  76 * 20);
    content.place(list, list.root(), content.rect(62, 0, 0, 9 * 20, 9 * 20, 0xFF60A030), kSquareC, 120 * 20,
                  80 * 20);
}

// The node at the depth moved to (x, y) pixels, as its timeline moves it.
void moveTo(DisplayList& list, int32_t depth, int32_t x, int32_t y) {
    PlaceInfo move;
    move.flags = PlaceInfo::kHasMatrix;
    move.depth = depth;
    move.matrix.setTranslation(x * 20, y * 20, MatrixForm::Float);
    ASSERT_NE(list.moveObject(list.root(), move), nullptr) << "depth " << depth;
}

struct FrameChange {
    const char* what;
    std::function<void(DisplayList&)> apply;
};

const std::vector<FrameChange>& frameChanges() {
    static const std::vector<FrameChange> changes = {
        {"the first frame", [](DisplayList&) {}},
        {"one square moves", [](DisplayList& list) { moveTo(list, kSquareA, 110, 48); }},
        {"nothing changes", [](DisplayList&) {}},
        {"the cached sprite under its cached mask moves",
         [](DisplayList& list) { moveTo(list, kCachedSprite, 12, 42); }},
        {"the glowing sprite moves", [](DisplayList& list) { moveTo(list, kGlowSprite, 50, 14); }},
        {"a square is removed",
         [](DisplayList& list) {
             SObject* node = list.findChildAtDepth(list.root(), kSquareB);
             ASSERT_NE(node, nullptr);
             list.removeAtDepth(node);
             EXPECT_EQ(list.findChildAtDepth(list.root(), kSquareB), nullptr);
         }},
        {"two squares far apart move",
         [](DisplayList& list) {
             moveTo(list, kSquareA, 100, 60);
             moveTo(list, kSquareC, 160, 84);
         }},
        {"three places change",
         [](DisplayList& list) {
             moveTo(list, kFirstFilterSprite, 6, 8);
             moveTo(list, kCachedMask, 16, 36);
             moveTo(list, kSquareC, 140, 70);
         }},
    };
    return changes;
}

// The largest channel difference between two frames of the same size.
int largestDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size())
        return 256;
    int largest = 0;
    for (size_t i = 0; i < a.size(); i++)
        largest = std::max(largest, std::abs(int(a[i]) - int(b[i])));
    return largest;
}

int64_t areaOf(const std::vector<SRECT>& rects) {
    int64_t area = 0;
    for (const SRECT& r : rects)
        area += int64_t(r.xmax - r.xmin) * int64_t(r.ymax - r.ymin);
    return area;
}

// Whether every pixel of the place lies in one of the rectangles.
bool covers(const std::vector<SRECT>& rects, const SRECT& place) {
    for (int32_t y = place.ymin; y < place.ymax; y++) {
        for (int32_t x = place.xmin; x < place.xmax; x++) {
            bool inside = false;
            for (const SRECT& r : rects)
                inside |= x >= r.xmin && x < r.xmax && y >= r.ymin && y < r.ymax;
            if (!inside)
                return false;
        }
    }
    return true;
}

// What each frame of the sequence presented, and the rectangles it drew.
struct FrameRun {
    std::vector<std::vector<uint8_t>> frames;
    std::vector<std::vector<SRECT>> drawn;
    std::vector<int32_t> presents;
};

class GpuDirtyFrameTest : public DisplayTreeTest {
protected:
    // The sequence through a view on a gpu context of its own at the stage
    // quality; `whole` has every frame draw the whole stage. The stage is
    // drawn twice before: the filters' scratch textures take their sizes
    // in the first frame, and their sampling with them.
    FrameRun runFrames(int32_t quality, bool whole) {
        FrameRun run;
        withDisplayList([&](CTPlayer& player, DisplayList& list) {
            SceneContent content(player, 10);
            buildScene(list, content);
            GpuViewClient client(kWidth, kHeight);
            client.host.quality = quality;
            coreplayer::View view(&list, &client);
            list.render();
            list.invalidateAll();
            list.render();
            list.clearPresentRects();
            for (const FrameChange& change : frameChanges()) {
                const int32_t presentsBefore = client.layer->presentCount();
                change.apply(list);
                if (whole)
                    list.invalidateAll();
                list.render();
                std::vector<SRECT> rects;
                for (int32_t i = 0; i < list.presentRectCount(); i++)
                    rects.push_back(list.presentRect(i));
                list.clearPresentRects();
                run.drawn.push_back(rects);
                run.presents.push_back(client.layer->presentCount() - presentsBefore);
                run.frames.push_back(client.layer->presentedFrame());
            }
        });
        ioskit::GLContext::setCurrentContext(nullptr);
        return run;
    }
};

TEST_F(GpuDirtyFrameTest, EachFrameDrawnOverTheLastEqualsAFullRedraw) {
    if (!ioskit::GLContext::isAvailable())
        GTEST_SKIP() << "EGL makes no OpenGL ES context on this machine";
    const std::vector<FrameChange>& changes = frameChanges();
    // Medium quality draws into the layer's renderbuffer, which keeps the
    // last frame; high quality into a multisampled framebuffer resolved
    // into it, so each frame draws the whole stage.
    const struct {
        int32_t quality;
        bool keepsLastFrame;
    } kCases[] = {{1, true}, {2, false}};
    for (const auto& c : kCases) {
        SCOPED_TRACE("quality " + std::to_string(c.quality));
        const FrameRun dirty = runFrames(c.quality, false);
        const FrameRun full = runFrames(c.quality, true);
        ASSERT_EQ(dirty.frames.size(), changes.size());
        ASSERT_EQ(full.frames.size(), changes.size());
        const int64_t stageArea = int64_t(kWidth) * kHeight;
        for (size_t frame = 0; frame < changes.size(); frame++) {
            SCOPED_TRACE(changes[frame].what);
            EXPECT_LE(largestDifference(dirty.frames[frame], full.frames[frame]), 2) << "off the full redraw";
            EXPECT_LE(dirty.drawn[frame].size(), 3u);
            if (frame == 0 || dirty.drawn[frame].empty())
                continue;
            if (c.keepsLastFrame)
                EXPECT_LT(areaOf(dirty.drawn[frame]), stageArea / 4);
            else
                EXPECT_EQ(areaOf(dirty.drawn[frame]), stageArea);
        }
        // No change: nothing drawn, nothing presented.
        EXPECT_TRUE(dirty.drawn[2].empty());
        EXPECT_EQ(dirty.presents[2], 0);
        if (c.keepsLastFrame) {
            // One 10-pixel square moving: its two places, each grown by two
            // pixels for the anti-aliasing, within the box around both.
            EXPECT_LE(dirty.drawn[1].size(), 2u);
            EXPECT_TRUE(covers(dirty.drawn[1], {96, 106, 44, 54}));
            EXPECT_TRUE(covers(dirty.drawn[1], {110, 120, 48, 58}));
            EXPECT_LE(areaOf(dirty.drawn[1]), (122 - 94) * (60 - 42)) << "pixels drawn for one moved square";
            // Two and three places apart are drawn as two and three.
            EXPECT_GE(dirty.drawn[6].size(), 2u);
            EXPECT_EQ(dirty.drawn[7].size(), 3u);
        }
    }
}

}  // namespace gpu_dirty_frame
