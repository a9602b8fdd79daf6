#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/ios/system/BackgroundThread.h"
#include "render/software/BackgroundRenderThreads.h"
#include "render/software/Rasterizer.h"
#include "tests/render/software/support/EdgeList.h"
#include "tests/render/software/support/PixelCanvas.h"
#include "tests/render/software/support/RenderScene.h"
#include "tests/render/software/support/TestBacking.h"
#include "render/software/RenderHost.h"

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

namespace {

// A canvas with pixels and a GPU backing that notes the rectangles it was
// handed.
class UploadingBackedCanvas final : public Canvas, public TestBacking {
public:
    UploadingBackedCanvas(int32_t width, int32_t height)
        : Canvas(testCanvasLock(), width, height, kCanvasFormat8888, 0) {
        allocatePixels();
    }
    bool hasPixels() const override { return m_first != nullptr; }
    bool allocatePixels() override {
        CanvasStorage storage;
        if (!computeStorage(width(), height(), pixelFormat(), storage))
            return false;
        m_memory.assign(size_t(storage.allocationBytes) + 16, 0);
        const uintptr_t address = reinterpret_cast<uintptr_t>(m_memory.data());
        m_first = m_memory.data() + ((16 - (address & 15)) & 15);
        m_stride = storage.rowBytes;
        setPixels(m_first, m_stride);
        return true;
    }
    void upload(Canvas&, const SRECT& rect, int32_t, int32_t) override { uploads.push_back(rect); }
    std::vector<uint8_t> bytes() const {
        std::vector<uint8_t> out;
        for (int32_t y = 0; y < height(); y++)
            out.insert(out.end(), m_first + int64_t(y) * m_stride, m_first + int64_t(y) * m_stride + width() * 4);
        return out;
    }

    std::vector<SRECT> uploads;

protected:
    IGPUCompositing* ownBacking() const override {
        return const_cast<IGPUCompositing*>(static_cast<const IGPUCompositing*>(this));
    }

private:
    std::vector<uint8_t> m_memory;
    uint8_t* m_first = nullptr;
    int32_t m_stride = 0;
};

TEST(ClipLayersTest, PaintsIntoABackedCanvasKeepClippingOnceTheClipLayersAreRestored) {
    // A mask drawn as a subtree (an outline copy bounding a member of its
    // clip colour) and a leaf mask inside it (its own ring), fills clipped
    // by each, painted into a backed canvas in three batches with the clip
    // layers restored after each: the bytes of the same batches of the
    // fills cut to their masks. Without the restore the later fills would
    // show nowhere.
    const ClipRect outerArea{20, 160, 15, 130}, innerArea{60, 190, 40, 100};
    const ClipRect fillAreas[4] = {{0, 120, 0, 80}, {90, 200, 30, 150}, {40, 140, 50, 140}, {100, 200, 0, 70}};
    const uint8_t shades[4][4] = {{200, 40, 30, 255}, {40, 60, 220, 150}, {20, 160, 60, 255}, {250, 250, 20, 90}};
    for (int aa : {1, 4, 16}) {
        RenderHost host;
        auto paint = [&](bool clipped, std::vector<SRECT>* uploads) {
            UploadingBackedCanvas canvas(kClipSceneWidth, kClipSceneHeight);
            canvas.suspendCount = clipped ? 0 : 1;  // the cut fills paint plainly
            Rasterizer rasterizer(host);
            EXPECT_TRUE(canvas.lock(nullptr, 0));
            rasterizer.setup(&canvas, nullptr, aa);
            rasterizer.resetEdges();
            rasterizer.beginPaint(0x808080, Rasterizer::kBackgroundSolid, nullptr, 0);
            RColor fills[4];
            EdgeList outerEdges, innerEdges, fillEdges[4];
            PassClipLayers& store = rasterizer.passClipLayers();
            RColor inner;
            RColor* layer = nullptr;
            if (clipped) {
                layer = store.newClipColour(rasterizer);
                addClipRect(outerEdges, outerArea, aa, store.newClipMember(rasterizer, layer));
                rasterizer.addShape(store.copyOutline(outerEdges.head(), layer->clipMembers), nullptr);
                rasterizer.addShape(nullptr, layer, nullptr, nullptr);
                asClipColour(inner);
                addClipRect(innerEdges, innerArea, aa, &inner);
            }
            for (int i = 0; i < 4; i++) {
                fills[i].setSolid(nullptr, shades[i][0], shades[i][1], shades[i][2], shades[i][3]);
                ClipRect area = intersectRects(fillAreas[i], outerArea);
                if (i >= 2)
                    area = intersectRects(area, innerArea);
                addClipRect(fillEdges[i], clipped ? fillAreas[i] : area, aa, &fills[i]);
            }
            auto batchEnds = [&](RColor* clip) {
                if (!clipped) {
                    rasterizer.finish();
                    return;
                }
                rasterizer.paintToBackedCanvas();
                if (clip != nullptr)
                    store.restoreClipLayers(rasterizer, clip);
            };
            rasterizer.addShape(fillEdges[0].head(), &fills[0], layer, nullptr);
            batchEnds(layer);
            rasterizer.addShape(fillEdges[1].head(), &fills[1], layer, nullptr);
            if (clipped) {
                rasterizer.addShape(innerEdges.head(), &inner, layer, nullptr);
                store.noteOutline(innerEdges.head(), &inner, layer, &inner);
            }
            rasterizer.addShape(fillEdges[2].head(), &fills[2], clipped ? &inner : nullptr, nullptr);
            batchEnds(clipped ? &inner : nullptr);
            rasterizer.addShape(fillEdges[3].head(), &fills[3], clipped ? &inner : nullptr, nullptr);
            batchEnds(nullptr);
            rasterizer.releaseFills();
            for (RColor& fill : fills)
                fill.freeFillData();
            canvas.unlock(0);
            if (uploads != nullptr)
                *uploads = canvas.uploads;
            return canvas.bytes();
        };
        std::vector<SRECT> uploads;
        EXPECT_EQ(paint(true, &uploads), paint(false, nullptr)) << "aa " << aa;
        ASSERT_EQ(uploads.size(), 3u) << "aa " << aa;
        // The first batch holds the background: the whole canvas.
        EXPECT_EQ(uploads[0].xmin, 0);
        EXPECT_EQ(uploads[0].xmax, kClipSceneWidth);
        EXPECT_EQ(uploads[0].ymax, kClipSceneHeight);
    }
}

}  // namespace
