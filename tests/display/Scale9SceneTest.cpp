// A sprite under a scale-9 grid placed at three times its size, drawn by
// the cpu mode's frame and by the gpu mode's pass, against a nine-slice
// image computed by hand: the frame keeps its 4 px bars, the corner dots
// their 2 px, and only the centre stretches. The grid comes from the
// character's DefineScalingGrid (copied to every node placed from it), or
// is set on the node as the script setter sets it; the sprite is drawn
// plainly and from its bitmap cache. PNGs of the frames go to
// SCALE9_SCENE_SHOTS when that names a folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "content/SCharacter.h"
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "display/SObjectAuxiliaryData.h"
#include "platform/ioskit/GLContext.h"
#include "tests/display/support/CpuSceneFrame.h"
#include "tests/display/support/DisplayTreeFixture.h"
#include "tests/display/support/GpuSceneFrame.h"
#include "tests/display/support/TileScene.h"
#include "tests/render/software/support/PngFile.h"
#include "tools/swfgen/SwfBuffer.h"

namespace scale9_scene {

using display_testing::DisplayTreeTest;
using display_testing::SceneContent;

constexpr int32_t kStage = 140;   // pixels, square
constexpr int32_t kOrigin = 10;   // the sprite's corner on the stage, pixels
constexpr int32_t kContent = 40;  // the sprite's content, pixels square
constexpr int32_t kGridMin = 10;  // the grid, pixels, on both axes
constexpr int32_t kGridMax = 30;
constexpr int32_t kScale = 3;
constexpr uint32_t kWhite = 0xFFFFFFFF;

struct Box {
    int32_t x, y, width, height;  // pixels of the sprite's content
    uint32_t argb;
};

// The frame's four bars, a dot in each corner and the centre square.
constexpr Box kBoxes[] = {
    {0, 0, 40, 4, 0xFF203080},  {0, 36, 40, 4, 0xFF203080}, {0, 4, 4, 32, 0xFF203080},
    {36, 4, 4, 32, 0xFF203080}, {6, 6, 2, 2, 0xFFC02020},   {32, 6, 2, 2, 0xFFC02020},
    {6, 32, 2, 2, 0xFFC02020},  {32, 32, 2, 2, 0xFFC02020}, {14, 14, 12, 12, 0xFF20A040},
};

// Where a content coordinate lands on one axis under the grid: the margins
// keep their size, the centre takes what the scaled content leaves.
int32_t nineSlice(int32_t v) {
    const int32_t right = kContent * kScale - (kContent - kGridMax);
    if (v <= kGridMin)
        return v;
    if (v >= kGridMax)
        return right + (v - kGridMax);
    return kGridMin + (v - kGridMin) * (right - kGridMin) / (kGridMax - kGridMin);
}

RgbaImage nineSliceReference() {
    RgbaImage image{kStage, kStage, std::vector<uint8_t>(size_t(kStage) * kStage * 4)};
    const auto paint = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t argb) {
        for (int32_t y = y0; y < y1; y++)
            for (int32_t x = x0; x < x1; x++) {
                uint8_t* p = &image.pixels[(size_t(y) * kStage + size_t(x)) * 4];
                p[0] = uint8_t(argb >> 16);
                p[1] = uint8_t(argb >> 8);
                p[2] = uint8_t(argb);
                p[3] = uint8_t(argb >> 24);
            }
    };
    paint(0, 0, kStage, kStage, kWhite);
    for (const Box& b : kBoxes)
        paint(kOrigin + nineSlice(b.x), kOrigin + nineSlice(b.y), kOrigin + nineSlice(b.x + b.width),
              kOrigin + nineSlice(b.y + b.height), b.argb);
    return image;
}

// The largest channel difference over the image.
int largestDifference(const RgbaImage& a, const RgbaImage& b) {
    int largest = 0;
    for (size_t i = 0; i < a.pixels.size(); i++)
        largest = std::max(largest, std::abs(int(a.pixels[i]) - int(b.pixels[i])));
    return largest;
}

void keepShot(const RgbaImage& image, const std::string& name) {
    if (const char* folder = std::getenv("SCALE9_SCENE_SHOTS"))
        writePng(std::string(folder) + "/" + name + ".png", image);
}

enum class GridFrom { Tag, Node };

class Scale9SceneTest : public DisplayTreeTest {
protected:
    // The sprite and its boxes, placed at three times its size; its
    // character holds a DefineScalingGrid when the grid comes from the tag.
    static SObject* buildScene(DisplayList& list, SceneContent& content, GridFrom from) {
        display_testing::setWhiteStage(list, kStage, kStage);
        SCharacter* sprite = content.sprite(1);
        const SRECT grid{kGridMin * 20, kGridMax * 20, kGridMin * 20, kGridMax * 20};
        if (from == GridFrom::Tag) {
            SwfGen::SwfBuffer rect;
            rect.rect(grid);
            sprite->scalingGrid = {int32_t(content.bytes.size()), int32_t(rect.bytes().size())};
            content.bytes.insert(content.bytes.end(), rect.bytes().begin(), rect.bytes().end());
            content.content->parser().attach(content.bytes.data(), 0, int32_t(content.bytes.size()));
        }
        SObject* node = content.place(list, list.root(), sprite, 1);
        uint16_t id = 2;
        for (const Box& b : kBoxes) {
            content.place(list, node,
                          content.rect(id, b.x * 20, b.y * 20, b.width * 20, b.height * 20, b.argb), id);
            id++;
        }
        MATRIX placed;
        placed.setIdentity(MatrixForm::Float);
        placed.setA(kScale);
        placed.setD(kScale);
        placed.tx = kOrigin * 20;
        placed.ty = kOrigin * 20;
        node->setMatrix(placed);
        if (from == GridFrom::Node)
            node->setScale9Grid(grid);
        node->setDirty(SObject::kNeedsRedraw);
        return node;
    }

    // Each way of giving the grid, drawn plainly and cached, by one mode:
    // `check` judges each frame against the reference.
    template <class Check>
    void drawEachWay(bool gpu, Check&& check) {
        for (GridFrom from : {GridFrom::Tag, GridFrom::Node}) {
            for (bool cached : {false, true}) {
                withDisplayList([&](CTPlayer& player, DisplayList& list) {
                    SceneContent content(player, 12);
                    SObject* node = buildScene(list, content, from);
                    node->setCacheAsBitmap(cached);
                    const RgbaImage frame = gpu ? display_testing::gpuFrameOf(list, kStage, kStage)
                                                : display_testing::cpuFrameOf(list, kStage, kStage);
                    const std::string name = std::string(from == GridFrom::Tag ? "tag" : "node") +
                                             (cached ? "-cached" : "") + (gpu ? "-gpu" : "-cpu");
                    keepShot(frame, name);
                    check(frame, name);
                });
            }
        }
    }
};

TEST_F(Scale9SceneTest, ATagsGridIsCopiedToEveryNodePlacedFromItsCharacter) {
    withDisplayList([](CTPlayer& player, DisplayList& list) {
        SceneContent content(player, 12);
        SObject* node = buildScene(list, content, GridFrom::Tag);
        const SRECT& grid = node->aux().scale9Grid;
        EXPECT_EQ(grid.xmin, kGridMin * 20);
        EXPECT_EQ(grid.xmax, kGridMax * 20);
        EXPECT_EQ(grid.ymin, kGridMin * 20);
        EXPECT_EQ(grid.ymax, kGridMax * 20);
        // A node of a character without the tag has none.
        SObject* plain = content.place(list, list.root(), content.sprite(50), 50);
        EXPECT_TRUE(plain->aux().scale9Grid.isEmpty());
    });
}

TEST_F(Scale9SceneTest, TheCpuModeDrawsTheSpriteAsNineSlices) {
    const RgbaImage reference = nineSliceReference();
    keepShot(reference, "reference");
    drawEachWay(false, [&](const RgbaImage& cpu, const std::string& name) {
        EXPECT_LE(largestDifference(cpu, reference), 1) << name;
    });
}

TEST_F(Scale9SceneTest, TheGpuModeDrawsTheSpriteAsNineSlices) {
    if (!ioskit::GLContext::isAvailable())
        GTEST_SKIP() << "EGL makes no OpenGL ES context on this machine";
    const RgbaImage reference = nineSliceReference();
    drawEachWay(true, [&](const RgbaImage& gpu, const std::string& name) {
        EXPECT_LT(display_testing::shareOffBeyond16(gpu, reference), 0.01) << name;
    });
}

}  // namespace scale9_scene
