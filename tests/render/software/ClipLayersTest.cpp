#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/ios/system/BackgroundThread.h"
#include "render/software/BackgroundRenderThreads.h"
#include "render/software/Rasterizer.h"
#include "tests/render/software/support/EdgeList.h"
#include "tests/render/software/support/PixelCanvas.h"
#include "tests/render/software/support/RenderScene.h"

namespace {

constexpr int32_t kClipSceneWidth = 200, kClipSceneHeight = 150;

struct ClipRect {
    int32_t xmin, xmax, ymin, ymax;  // pixels, plus sub-pixel offsets added below
};

ClipRect intersectRects(ClipRect a, ClipRect b) {
    return {std::max(a.xmin, b.xmin), std::min(a.xmax, b.xmax), std::max(a.ymin, b.ymin),
            std::min(a.ymax, b.ymax)};
}

RColor* asClipColour(RColor& fill) {
    fill.setFillType(FillType::Clip);
    fill.flags |= RColor::kClipColour;
    return &fill;
}

// A scene drawn under clip layers, and the same scene drawn plainly with
// each clipped rectangle cut to its masks: the paint pass must write the
// same bytes for both.
struct ClipCase {
    const char* name;
    ClipRect under;           // an unclipped opaque shape below the masks
    ClipRect outer;
    bool nested;          // b lies under a second mask, inside outer
    ClipRect inner;
    ClipRect a, b;            // a clipped by outer, b by inner (or outer)
    ClipRect over;            // an unclipped translucent shape above everything
};

// Rectangles at sub-pixel positions: each coordinate times the factor
// plus a fraction of a pixel.
void addClipRect(EdgeList& list, ClipRect r, int aa, RColor* fill) {
    auto at = [aa](int32_t v) { return v * aa + (v * 7 % aa); };
    if (r.xmin < r.xmax && r.ymin < r.ymax) {
        list.addRect(at(r.xmin), at(r.xmax), at(r.ymin), at(r.ymax), fill, kRuleEvenOdd);
    }
}

std::vector<uint8_t> paintCase(const ClipCase& c, int aa, bool clipped, const PaintRun& run) {
    RColor under, outer, inner, a, b, over;
    under.setSolid(nullptr, 20, 160, 60, 255);
    a.setSolid(nullptr, 200, 40, 30, 255);
    b.setSolid(nullptr, 40, 60, 220, 150);
    over.setSolid(nullptr, 250, 250, 20, 90);
    EdgeList underEdges, outerEdges, innerEdges, aEdges, bEdges, overEdges;
    addClipRect(underEdges, c.under, aa, &under);
    addClipRect(overEdges, c.over, aa, &over);
    std::vector<SceneShape> shapes{{underEdges.head(), &under}};
    const bool nested = c.nested;
    if (clipped) {
        addClipRect(outerEdges, c.outer, aa, asClipColour(outer));
        addClipRect(aEdges, c.a, aa, &a);
        shapes.push_back({outerEdges.head(), &outer});
        shapes.push_back({aEdges.head(), &a, nullptr, &outer});
        RColor* bClip = &outer;
        if (nested) {
            addClipRect(innerEdges, c.inner, aa, asClipColour(inner));
            shapes.push_back({innerEdges.head(), &inner, nullptr, &outer});
            bClip = &inner;
        }
        addClipRect(bEdges, c.b, aa, &b);
        shapes.push_back({bEdges.head(), &b, nullptr, bClip});
    } else {
        addClipRect(aEdges, intersectRects(c.a, c.outer), aa, &a);
        shapes.push_back({aEdges.head(), &a});
        ClipRect bCut = intersectRects(c.b, c.outer);
        addClipRect(bEdges, nested ? intersectRects(bCut, c.inner) : bCut, aa, &b);
        shapes.push_back({bEdges.head(), &b});
    }
    shapes.push_back({overEdges.head(), &over});
    return paintedBytes(kClipSceneWidth, kClipSceneHeight, shapes, {.aa = aa, .backgroundRgb = 0x808080}, run);
}

struct ClipBandPool {
    BackgroundThreadManager manager{testCanvasLock(), 4};
    BackgroundRenderThreads pool{manager};
};

TEST(ClipLayersTest, MaskedShapesGiveTheBytesOfTheirIntersectionsDrawnUnmasked) {
    const ClipCase cases[] = {
        {"one mask", {0, 60, 0, 150}, {30, 170, 20, 120}, false, {}, {10, 120, 5, 100}, {100, 195, 60, 145},
         {90, 110, 0, 150}},
        {"nested masks", {0, 200, 100, 150}, {20, 150, 10, 140}, true, {60, 190, 40, 90}, {0, 80, 0, 150},
         {50, 200, 30, 150}, {0, 0, 0, 0}},
        {"a mask covering nothing", {0, 200, 0, 150}, {250, 260, 0, 10}, false, {}, {0, 200, 0, 150},
         {10, 190, 10, 140}, {5, 195, 70, 80}},
        {"an empty mask in a mask", {10, 20, 10, 20}, {0, 200, 0, 150}, true, {40, 40, 10, 20}, {30, 170, 20, 130},
         {0, 200, 0, 150}, {}},
    };
    ClipBandPool threads;
    for (const ClipCase& c : cases) {
        for (int aa : {1, 2, 4, 8, 16}) {
            for (bool shortcuts : {true, false}) {
                for (RenderThreadPool* pool : {static_cast<RenderThreadPool*>(nullptr),
                                               static_cast<RenderThreadPool*>(&threads.pool)}) {
                    PaintRun run{.shortcuts = shortcuts, .pool = pool};
                    EXPECT_EQ(paintCase(c, aa, true, run), paintCase(c, aa, false, run))
                        << c.name << ", aa " << aa << (shortcuts ? "" : ", no shortcuts")
                        << (pool ? ", in bands" : "");
                }
            }
        }
    }
}

TEST(ClipLayersTest, OverlappingMemberOutlinesUniteInTheirClipColour) {
    // Two overlapping shapes of one mask, each bounding a member of the
    // mask's clip colour, clip as their union would: the fill drawn as
    // its two cut pieces.
    ClipBandPool threads;
    const ClipRect first{20, 120, 10, 100}, second{80, 190, 40, 140}, fillArea{0, 150, 0, 150};
    for (int aa : {1, 4, 16}) {
        for (RenderThreadPool* pool : {static_cast<RenderThreadPool*>(nullptr),
                                       static_cast<RenderThreadPool*>(&threads.pool)}) {
            auto paint = [&](bool clipped) {
                RColor fill, piece, unite, one, two;
                fill.setSolid(nullptr, 30, 90, 200, 255);
                piece.setSolid(nullptr, 30, 90, 200, 255);  // apart: one fill's pieces would cancel
                EdgeList firstEdges, secondEdges, fillEdges, pieceEdges;
                std::vector<SceneShape> shapes;
                if (clipped) {
                    asClipColour(unite);
                    unite.clipMembers = asClipColour(one);
                    one.nextClipMember = asClipColour(two);
                    addClipRect(firstEdges, first, aa, &one);
                    addClipRect(secondEdges, second, aa, &two);
                    addClipRect(fillEdges, fillArea, aa, &fill);
                    shapes = {{firstEdges.head(), nullptr}, {secondEdges.head(), nullptr},
                              {nullptr, &unite}, {fillEdges.head(), &fill, nullptr, &unite}};
                } else {
                    addClipRect(fillEdges, intersectRects(first, fillArea), aa, &fill);
                    addClipRect(pieceEdges, intersectRects(second, fillArea), aa, &piece);
                    shapes = {{fillEdges.head(), &fill}, {pieceEdges.head(), &piece}};
                }
                return paintedBytes(kClipSceneWidth, kClipSceneHeight, shapes, {.aa = aa},
                                    {.pool = pool});
            };
            EXPECT_EQ(paint(true), paint(false)) << "aa " << aa << (pool ? ", in bands" : "");
        }
    }
}

TEST(ClipLayersTest, CurvedMaskCutsAFillThatCoversIt) {
    // A rectangle under a curved mask it covers draws the mask's outline in
    // its fill, as a curved shape of that fill would.
    for (int aa : {1, 4, 16}) {
        auto paint = [aa](bool clipped) {
            RColor fill, mask;
            fill.setSolid(nullptr, 30, 90, 200, 200);
            EdgeList curve, rect;
            RColor* outline = clipped ? asClipColour(mask) : &fill;
            auto s = [aa](int32_t v) { return v * aa; };
            curve.addCurve({s(100), s(5)}, {s(230), s(75)}, {s(100), s(145)}, outline, kRuleEvenOdd);
            curve.addCurve({s(100), s(145)}, {s(-30), s(75)}, {s(100), s(5)}, outline, kRuleEvenOdd);
            rect.addRect(0, s(kClipSceneWidth), 0, s(kClipSceneHeight), &fill, kRuleEvenOdd);
            std::vector<SceneShape> shapes{{curve.head(), clipped ? &mask : &fill}};
            if (clipped) {
                shapes.push_back({rect.head(), &fill, nullptr, &mask});
            }
            return paintedBytes(kClipSceneWidth, kClipSceneHeight, shapes, {.aa = aa}, {});
        };
        EXPECT_EQ(paint(true), paint(false)) << "aa " << aa;
    }
}

}  // namespace

namespace {

TEST(ClipLayersTest, WindingClipOpensOverAFillWhoseEdgesAllLieOutsideIt) {
    // A large square under a smaller clip whose outline counts by winding:
    // no edge of the square crosses the clip, so the clip colour is the only
    // thing that changes inside it.
    const ClipRect clipArea{60, 140, 40, 110}, square{10, 190, 5, 145};
    ClipBandPool threads;
    for (EdgeRule rule : {kRuleWinding, kRuleEvenOdd}) {
        for (int aa : {1, 2, 4, 16}) {
            for (bool shortcuts : {true, false}) {
                for (RenderThreadPool* pool : {static_cast<RenderThreadPool*>(nullptr),
                                               static_cast<RenderThreadPool*>(&threads.pool)}) {
                    auto paint = [&](bool clipped) {
                        RColor fill, mask;
                        fill.setSolid(nullptr, 200, 40, 30, 255);
                        auto at = [aa](int32_t v) { return v * aa + (v * 7 % aa); };
                        EdgeList clipEdges, fillEdges;
                        std::vector<SceneShape> shapes;
                        if (clipped) {
                            clipEdges.addRect(at(clipArea.xmin), at(clipArea.xmax), at(clipArea.ymin),
                                              at(clipArea.ymax), asClipColour(mask), rule);
                            fillEdges.addRect(at(square.xmin), at(square.xmax), at(square.ymin),
                                              at(square.ymax), &fill, kRuleWinding);
                            shapes = {{clipEdges.head(), &mask}, {fillEdges.head(), &fill, nullptr, &mask}};
                        } else {
                            addClipRect(fillEdges, intersectRects(clipArea, square), aa, &fill);
                            shapes = {{fillEdges.head(), &fill}};
                        }
                        return paintedBytes(kClipSceneWidth, kClipSceneHeight, shapes, {.aa = aa},
                                            {.shortcuts = shortcuts, .pool = pool});
                    };
                    EXPECT_EQ(paint(true), paint(false))
                        << (rule == kRuleWinding ? "winding" : "even-odd") << ", aa " << aa
                        << (shortcuts ? "" : ", no shortcuts") << (pool ? ", in bands" : "");
                }
            }
        }
    }
}

}  // namespace
