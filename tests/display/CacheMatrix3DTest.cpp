// A 3D object inside a sprite cached through a cacheAsBitmapMatrix is
// projected in the sprite's own space: the sprite's bitmap holds the
// projection, and the sprite's transform only places it. Moved by whole
// pixels, the sprite keeps its bitmap, and a bitmap drawn afresh where it
// now is shows the same pixels; the pointer finds the 3D object where it
// shows. A camera of the sprite's own has its centre in the sprite's
// pixels whether or not the sprite caches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "content/SCharacter.h"
#include "display/DisplayList.h"
#include "display/NodeCacheSurface.h"
#include "display/SObject.h"
#include "display/geometry/PerspectiveProjectionRecord.h"
#include "display/geometry/Transform3DRecord.h"
#include "player/view/View.h"
#include "render/bitmap/SBitmapCore.h"
#include "tests/display/support/BitmapNodeScene.h"
#include "tests/display/support/DisplayTreeFixture.h"
#include "tests/display/support/HeadlessViewClient.h"
#include "tests/display/support/TileScene.h"
#include "tests/render/software/support/PngFile.h"

namespace {

using display_testing::DisplayTreeTest;
using display_testing::HeadlessViewClient;
using display_testing::SceneContent;

constexpr int32_t kSpaceWidth = 200;
constexpr int32_t kSpaceHeight = 120;

class CacheMatrix3DTest : public DisplayTreeTest {};

// The largest channel difference between the left half of `a` and the
// right half of `b`.
int largestOffAcross(const RgbaImage& a, const RgbaImage& b) {
    int largest = 0;
    const int32_t half = a.width / 2;
    for (int32_t y = 0; y < a.height; y++)
        for (int32_t x = 0; x < half; x++)
            for (size_t c = 0; c < 4; c++) {
                const int pa = a.pixels[(size_t(y) * size_t(a.width) + size_t(x)) * 4 + c];
                const int pb = b.pixels[(size_t(y) * size_t(b.width) + size_t(x + half)) * 4 + c];
                largest = std::max(largest, std::abs(pa - pb));
            }
    return largest;
}

TEST_F(CacheMatrix3DTest, ATurnedChildIsProjectedInItsCachedParentsOwnSpace) {
    withDisplayList([](CTPlayer& player, DisplayList& list) {
        SceneContent content(player, 10);
        list.setBackgroundColor(0xFFFFFF, -1);
        list.setStageRect({0, kSpaceWidth * 20, 0, kSpaceHeight * 20});
        list.setCamera({0, kSpaceWidth * 20, 0, kSpaceHeight * 20}, {0, kSpaceWidth, 0, kSpaceHeight}, 2,
                       StageCamera::kShowAll);
        HeadlessViewClient client(kSpaceWidth, kSpaceHeight);
        coreplayer::View view(&list, &client);

        // A sprite turned 20° in 2D, cached through an identity matrix,
        // holding a 40 × 40 board turned 50° about y.
        SObject* parent = content.place(list, list.root(), content.sprite(10), 1);
        SCharacter* bitmap = content.content->createCharacter(11);
        bitmap->setKind(SCharacter::kBitmap);
        bitmap->setBitmapCore(display_testing::bitmapNodeCore(40, 40, false, [](int32_t x, int32_t y) {
            return (x / 10 + y / 10) % 2 == 0 ? 0xFF2040A0u : 0xFFF0E0C0u;
        }));
        SCharacter* shape = SCharacter::create(content.content, 1011, SCharacter::kBitmapShape, 255);
        shape->setShownBitmap(bitmap);
        shape->bounds = shape->edgeBounds = {0, 40 * 20, 0, 40 * 20};
        SObject* board = content.place(list, parent, shape, 1, 10 * 20, 10 * 20);
        Transform3DRecord& turned = board->ensure3DSurface();
        turned.setRotation(1, 50);
        MATRIX identity;
        identity.setIdentity(MatrixForm::Float);
        parent->setCacheAsBitmap(true);
        parent->setCacheAsBitmapMatrix(&identity);
        const auto placeParent = [&](int32_t x) {
            MATRIX m;
            m.setFloatRotation(20);
            m.tx = x * 20;
            m.ty = 10 * 20;
            parent->setMatrix(m);
            parent->setDirty(SObject::kNeedsRedraw);
        };
        placeParent(20);
        list.render();
        const RgbaImage before = imageOfCanvas(client.lastContext->pixels());
        const uint32_t redraws = parent->cacheSurface()->redrawCount();

        // 100 pixels along: the bitmap is only placed.
        placeParent(120);
        list.render();
        const RgbaImage moved = imageOfCanvas(client.lastContext->pixels());
        EXPECT_EQ(parent->cacheSurface()->redrawCount(), redraws);
        // The same picture, resampled at the same phase (one unit of
        // rounding either way).
        EXPECT_LE(largestOffAcross(before, moved), 1);

        // Drawn afresh there, the bitmap shows the same pixels.
        parent->cacheSurface()->markStale();
        list.invalidateAll();
        list.render();
        const RgbaImage afresh = imageOfCanvas(client.lastContext->pixels());
        EXPECT_GT(parent->cacheSurface()->redrawCount(), redraws);
        EXPECT_EQ(afresh.pixels, moved.pixels);

        // The pointer finds the board inside one of its dark cells as it
        // shows.
        bool found = false;
        for (int32_t y = 1; y + 1 < kSpaceHeight && !found; y++) {
            for (int32_t x = 121; x + 1 < kSpaceWidth && !found; x++) {
                bool dark = true;
                for (int32_t dy = -1; dy <= 1; dy++)
                    for (int32_t dx = -1; dx <= 1; dx++) {
                        const uint8_t* p = &afresh.pixels[size_t((y + dy) * kSpaceWidth + x + dx) * 4];
                        dark = dark && p[0] == 0x20 && p[1] == 0x40 && p[2] == 0xA0;
                    }
                if (dark) {
                    found = true;
                    EXPECT_EQ(list.hitTestPoint({x * 20 + 10, y * 20 + 10}), board) << x << ", " << y;
                }
            }
        }
        EXPECT_TRUE(found);

    });
}

int largestOff(const RgbaImage& a, const RgbaImage& b) {
    int largest = 0;
    for (size_t at = 0; at < a.pixels.size(); at++)
        largest = std::max(largest, std::abs(int(a.pixels[at]) - int(b.pixels[at])));
    return largest;
}

TEST_F(CacheMatrix3DTest, ASpritesOwnCameraCentreIsInItsPixelsWhetherItCachesOrNot) {
    withDisplayList([](CTPlayer& player, DisplayList& list) {
        SceneContent content(player, 10);
        list.setBackgroundColor(0xFFFFFF, -1);
        list.setStageRect({0, kSpaceWidth * 20, 0, kSpaceHeight * 20});
        list.setCamera({0, kSpaceWidth * 20, 0, kSpaceHeight * 20}, {0, kSpaceWidth, 0, kSpaceHeight}, 2,
                       StageCamera::kShowAll);
        HeadlessViewClient client(kSpaceWidth, kSpaceHeight);
        coreplayer::View view(&list, &client);

        // A sprite at (60, 30) with a camera centred on its own corner,
        // holding a board turned about y and pushed back.
        SObject* parent = content.place(list, list.root(), content.sprite(10), 1, 60 * 20, 30 * 20);
        SObject* board = content.place(list, parent, content.rect(11, 0, 0, 40 * 20, 40 * 20, 0xFF2040A0), 1,
                                       10 * 20, 10 * 20);
        Transform3DRecord& turned = board->ensure3DSurface();
        turned.setRotation(1, 40);
        turned.setTranslation(2, 200);
        MATRIX identity;
        identity.setIdentity(MatrixForm::Float);
        auto* own = new PerspectiveProjectionRecord(55, identity, 4, kSpaceWidth * 20, kSpaceHeight * 20);
        own->centerX = own->centerY = 0;
        parent->setPerspectiveProjection(own);
        list.render();
        const RgbaImage uncached = imageOfCanvas(client.lastContext->pixels());

        parent->setCacheAsBitmap(true);
        parent->setCacheAsBitmapMatrix(&identity);
        parent->setDirty(SObject::kNeedsRedraw);
        list.invalidateAll();
        list.render();
        const RgbaImage cached = imageOfCanvas(client.lastContext->pixels());
        EXPECT_LE(largestOff(cached, uncached), 1);

        // The same as the stage's camera centred where the sprite's corner
        // stands.
        parent->setCacheAsBitmap(false);
        parent->setCacheAsBitmapMatrix(nullptr);
        parent->setPerspectiveProjection(nullptr);
        PerspectiveProjectionRecord& stage = list.root()->findPerspectiveProjection();
        stage.centerX = 60;
        stage.centerY = 30;
        stage.valid = false;
        parent->setDirty(SObject::kNeedsRedraw);
        list.invalidateAll();
        list.render();
        EXPECT_LE(largestOff(imageOfCanvas(client.lastContext->pixels()), uncached), 1);
    });
}

}  // namespace
