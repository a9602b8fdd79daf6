// Legacy movie-clip drawing through its dispatcher: what each call records
// in the root clip's drawing buffer under the version rules of the content.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "content/ScriptPlayer.h"
#include "display/SObject.h"
#include "display/SObjectAuxiliaryData.h"
#include "display/edges/DrawingCommandBuffer.h"
#include "legacy/natives/NativeDispatchers.h"
#include "render/software/GradientRamp.h"
#include "tests/legacy/natives/GraphicsNativeTestSupport.h"
#include "tests/legacy/natives/NativeTestSupport.h"

namespace {

using namespace graphics_testing;
using legacy_testing::numberOf;
using legacy_testing::stringOf;
using DrawingNativesTest = natives_testing::NativeTest;

// Calls of the root clip's drawing and the records they leave.
struct RootDrawing {
    CorePlayer& player;

    void call(intptr_t index, std::initializer_list<ScriptAtom> arguments) {
        ScriptAtom clip;
        clip.setMovieClip(player.rootPlayer());
        legacy_testing::callNative(player, &DrawingNatives::dispatch, index, clip, arguments);
    }
    DrawingCommandBuffer* buffer() const { return player.rootPlayer()->rootNode()->graphics(); }
    std::vector<const DrawingRecordHeader*> records() const {
        std::vector<const DrawingRecordHeader*> all;
        for (const DrawingRecordHeader* r = buffer() ? buffer()->first() : nullptr; r; r = buffer()->next(r))
            all.push_back(r);
        return all;
    }
    template <class Record>
    const Record& last() const {
        return *reinterpret_cast<const Record*>(records().back());
    }
    ScriptAtom n(double value) const { return numberOf(player, value); }
};

TEST_F(DrawingNativesTest, SolidFillsSwitchOffWithoutAColour) {
    withNatives(8, [](CorePlayer& player) {
        RootDrawing d{player};
        struct Case {
            std::initializer_list<ScriptAtom> arguments;
            uint8_t none;
            uint32_t colour;
        };
        const Case cases[] = {{{}, 1, 0xFFFFFF},
                              {{ScriptAtom::undefined()}, 1, 0xFFFFFF},
                              {{ScriptAtom::null()}, 0, 0},
                              {{d.n(0x123456), d.n(50)}, 0, 0x123456}};
        for (const Case& c : cases) {
            d.call(1, c.arguments);
            const auto& fill = d.last<DrawSolidFillRecord>();
            EXPECT_EQ(fill.header.flag, c.none);
            EXPECT_EQ(fill.colour, c.colour);
        }
        EXPECT_EQ(d.last<DrawSolidFillRecord>().alpha, 50 * 255);
    });
}

TEST_F(DrawingNativesTest, PathsAndLineStylesInTwips) {
    withNatives(8, [](CorePlayer& player) {
        RootDrawing d{player};
        const double nan = std::numeric_limits<double>::quiet_NaN();
        d.call(3, {d.n(nan), d.n(nan)});
        EXPECT_EQ(d.last<DrawPointRecord>().x, 0);
        d.call(4, {d.n(10.7), d.n(-3.2)});
        EXPECT_EQ(d.last<DrawPointRecord>().x, 214);
        EXPECT_EQ(d.last<DrawPointRecord>().y, -64);
        const size_t before = d.records().size();
        d.call(4, {d.n(1)});
        d.call(10, {});
        EXPECT_EQ(d.records().size(), before);

        d.call(6, {ScriptAtom::undefined()});
        EXPECT_EQ(d.last<DrawLineStyleRecord>().header.flag, 1);
        d.call(6, {d.n(300), d.n(0xFF), d.n(100), ScriptAtom::boolean(true), stringOf(player, "none"),
                   stringOf(player, "square"), stringOf(player, "miter")});
        const auto& line = d.last<DrawLineStyleRecord>();
        EXPECT_EQ(line.width, 255 * 20);
        EXPECT_EQ(line.miter, 768);
        EXPECT_EQ(line.flags, kLinePixelHinting | 0x6 | 0x280 | kLineJoinMiter);
    });
    withNatives(7, [](CorePlayer& player) {
        RootDrawing d{player};
        d.call(6, {d.n(3), d.n(0xFF), d.n(100), ScriptAtom::boolean(true), stringOf(player, "none"),
                   stringOf(player, "square"), stringOf(player, "miter")});
        EXPECT_EQ(d.last<DrawLineStyleRecord>().flags, 0);
        EXPECT_EQ(d.last<DrawLineStyleRecord>().miter, 0);
    });
}

TEST_F(DrawingNativesTest, GradientStopsFollowTheVersion) {
    struct Case {
        int version;
        size_t stops;
        uint32_t firstColour;
    };
    // SWF 7 counts numbers only: the numeric string of the first stop is 0.
    for (const Case& c : {Case{7, 8, 0}, Case{8, 16, 0x102030}}) {
        withNatives(c.version, [&](CorePlayer& player) {
            RootDrawing d{player};
            ScriptObject* colours = player.newArray(20);
            ScriptObject* alphas = player.newArray(20);
            ScriptObject* ratios = player.newArray(20);
            for (int i = 0; i < 20; i++) {
                colours->pushElement(i == 0 ? stringOf(player, "1056816") : d.n(i), 0);
                alphas->pushElement(d.n(100), 0);
                ratios->pushElement(d.n(i * 12), 0);
            }
            ScriptObject* box = legacy_testing::newKeptObject(player);
            for (const char* name : {"a", "b", "d", "e", "g", "h"})
                box->setMemberByName(name, d.n(name[0] == 'a' || name[0] == 'e' ? 1638.4 : 0), 0);
            d.call(2,
                   {stringOf(player, "linear"), ScriptAtom::ofObject(colours), ScriptAtom::ofObject(alphas),
                    ScriptAtom::ofObject(ratios), ScriptAtom::ofObject(box)});
            const auto& gradient = d.last<DrawGradientRecord>();
            ASSERT_EQ(gradient.header.kind, kDrawGradient);
            EXPECT_EQ(gradient.stops().count, c.stops);
            EXPECT_EQ(gradient.stops().colours[0] & 0xFFFFFF, c.firstColour);
            // Arrays of different lengths draw nothing.
            const size_t before = d.records().size();
            ratios->setArrayLength(3, true);
            d.call(2,
                   {stringOf(player, "linear"), ScriptAtom::ofObject(colours), ScriptAtom::ofObject(alphas),
                    ScriptAtom::ofObject(ratios), ScriptAtom::ofObject(box)});
            EXPECT_EQ(d.records().size(), before);
        });
    }
}

TEST_F(DrawingNativesTest, FocalRatiosAreCutToNineBits) {
    withNatives(8, [](CorePlayer& player) {
        RootDrawing d{player};
        ScriptObject* matrix = legacy_testing::newKeptObject(player);
        for (const char* name : {"a", "b", "c", "d", "tx", "ty"})
            matrix->setMemberByName(name, d.n(name[0] == 'a' || name[0] == 'd' ? 0.1 : 0), 0);
        struct Case {
            double focal;
            uint32_t bits;
        };
        for (const Case& c : {Case{2.0, 255}, Case{-3.0, 0x101}, Case{0.5, 127}}) {
            d.call(2, {stringOf(player, "radial"), numberArrayOf(player, {0xFF0000, 0xFF}),
                       numberArrayOf(player, {100, 100}), numberArrayOf(player, {0, 255}),
                       ScriptAtom::ofObject(matrix), stringOf(player, "repeat"),
                       stringOf(player, "linearRGB"), d.n(c.focal)});
            const auto& gradient = d.last<DrawGradientRecord>();
            EXPECT_EQ(gradient.flags & kDrawFocalMask, c.bits) << c.focal;
            EXPECT_EQ(gradient.flags & ~uint32_t(kDrawFocalMask), kDrawSpreadRepeat | kDrawLinearRgb);
            EXPECT_EQ(gradient.type, 1);
        }
        // Without arguments the gradient is switched off.
        d.call(2, {});
        EXPECT_EQ(d.last<DrawGradientRecord>().stops().count, 0);
    });
}

}  // namespace

namespace {

TEST_F(DrawingNativesTest, EmptyClipsLandAtScriptDepthsAndGridsApplyToTheClip) {
    withNatives(8, [](CorePlayer& player) {
        RootDrawing d{player};
        d.call(0, {stringOf(player, "holder"), d.n(5)});
        SObject* made = player.rootPlayer()->rootNode()->firstChild();
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->depth(), 5 + 0x4000);
        d.call(0, {stringOf(player, "nowhere"), d.n(0x7FFFFFFF)});
        EXPECT_EQ(made->nextSibling(), nullptr) << "a depth past the int32 depths places nothing";
        d.call(13, {ScriptAtom::null()});
        EXPECT_EQ(player.rootPlayer()->rootNode()->aux().scale9Grid.xmin, SRECT::kEmpty);
    });
}

}  // namespace
