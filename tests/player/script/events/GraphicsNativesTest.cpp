// Graphics as script calls it: what each native records in the owner node's
// drawing (twips, stored alphas, flag bits), what it refuses, and the node a
// Shape made by script gets.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "PlayerLibraryConstants.h"
#include "content/SCharacter.h"
#include "display/DisplayObject.h"
#include "display/StageObject.h"
#include "display/SObject.h"
#include "display/edges/DrawingCommandBuffer.h"
#include "render/software/GradientRamp.h"
#include "tests/player/script/events/EventTestSupport.h"
#include "tests/player/script/events/GraphicsTestSurface.h"
#include "vm/library/collections/VectorClass.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/objects/ClassClosure.h"

namespace player_script_testing {
namespace {

namespace GraphicsAbc = PlayerScript::PlayerLibraryAbc;
using Nerith::TaggedValue;
using PlayerScript::DisplayObject;

constexpr double kGraphicsNaN = std::numeric_limits<double>::quiet_NaN();

class GraphicsNativesTest : public EventTest {};

TEST_F(GraphicsNativesTest, ShapesMadeByScriptShareTheSyntheticShapeAndKeepOneGraphics) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        DrawingSurface one(scene);
        DrawingSurface two(scene);
        ASSERT_NE(one.shape->node(), nullptr);
        SCharacter* character = one.shape->node()->character();
        EXPECT_EQ(character->id(), 65528);
        EXPECT_EQ(character->kind(), SCharacter::kShape);
        EXPECT_EQ(two.shape->node()->character(), character);
        EXPECT_EQ(scene.property(one.shape, "graphics"), one.graphics->toValue());
        EXPECT_NE(one.graphics, two.graphics);
        DisplayObject* sprite = scene.newDisplayObject(GraphicsAbc::Sprite::kClassId);
        EXPECT_TRUE(Nerith::isObjectValue(scene.property(sprite, "graphics")));
    });
}

TEST_F(GraphicsNativesTest, LineStylesRoundThicknessToWholePixelsAndMapStyleNames) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        DrawingSurface g(scene);
        g.call("lineStyle");
        EXPECT_EQ(g.last()->kind, kDrawLineStyle);
        EXPECT_EQ(g.last()->flag, 1) << "no thickness: no line";
        EXPECT_EQ(g.lastAs<DrawLineStyleRecord>().width, 0);
        struct Case {
            double thickness;
            uint16_t width;
        };
        for (const Case c : {Case{0.5, 0}, Case{1.5, 40}, Case{2.5, 40}, Case{300, 5100}, Case{-4, 0}}) {
            g.call("lineStyle", {g.number(c.thickness)});
            EXPECT_EQ(g.last()->flag, 0);
            EXPECT_EQ(g.lastAs<DrawLineStyleRecord>().width, c.width) << c.thickness;
        }
        g.call("lineStyle",
               {g.number(1), g.number(0x123456), g.number(2), Nerith::kTrueValue, g.string("none"),
                g.string("square"), g.string("miter"), g.number(kGraphicsNaN)});
        const DrawLineStyleRecord& style = g.lastAs<DrawLineStyleRecord>();
        EXPECT_EQ(style.flags, 0x1 | 0x6 | 0x280 | 0x20);
        EXPECT_EQ(style.miter, 256) << "a NaN limit is the least";
        EXPECT_EQ(style.alpha, 25500);
        EXPECT_EQ(style.colour, 0x123456u);
        g.call("lineStyle", {g.number(1), g.number(0), g.number(1), Nerith::kFalseValue, g.string("vertical"),
                             g.string("none"), g.string("bevel"), g.number(10)});
        EXPECT_EQ(g.lastAs<DrawLineStyleRecord>().flags, 0x2 | 0x140 | 0x10);
        EXPECT_EQ(g.lastAs<DrawLineStyleRecord>().miter, 0) << "only miter joints keep a limit";
    });
}

TEST_F(GraphicsNativesTest, FillAlphasClampAndTheNoColourIsRemembered) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        DrawingSurface g(scene);
        struct Case {
            double colour, alpha;
            uint16_t stored;
            uint8_t noColour;
        };
        for (const Case c :
             {Case{0xFF0000, 2, 25500, 0}, Case{0xFF0000, -1, 0, 0}, Case{0xFF0000, kGraphicsNaN, 0, 0},
              Case{0xFF0000, 0.5, 12750, 0}, Case{4294967295.0, 1, 25500, 1}}) {
            g.call("beginFill", {g.number(c.colour), g.number(c.alpha)});
            const DrawSolidFillRecord& fill = g.lastAs<DrawSolidFillRecord>();
            EXPECT_EQ(fill.alpha, c.stored) << c.alpha;
            EXPECT_EQ(fill.header.flag, c.noColour);
            EXPECT_EQ(fill.colour, c.noColour ? 0xFFFFFFu : 0xFF0000u);
        }
    });
}

TEST_F(GraphicsNativesTest, GradientsKeepSixteenStopsClampTheFocusAndRefuseBadArguments) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        DrawingSurface g(scene);
        TaggedValue twenty = g.array({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20});
        g.call("beginGradientFill",
               {g.string("linear"), twenty, Nerith::kNullObjectValue, Nerith::kNullObjectValue});
        ASSERT_EQ(g.last()->kind, kDrawGradient);
        const DrawGradientRecord& linear = g.lastAs<DrawGradientRecord>();
        EXPECT_EQ(linear.stops().count, 16);
        EXPECT_EQ(linear.stops().ratios[15], 255) << "stops spread evenly without ratios";
        EXPECT_EQ(linear.stops().ratios[1], 17);
        EXPECT_EQ(linear.type, 0);

        const size_t before = g.records().size();
        g.call("beginGradientFill",
               {g.string("linear"), g.array({1, 2, 3}), g.array({1, 1}), g.array({0, 128, 255})});
        EXPECT_EQ(g.records().size(), before) << "alphas of another length record nothing";

        struct Focus {
            double ratio;
            uint32_t bits;
        };
        for (const Focus f : {Focus{2, 255}, Focus{-2, 0x101}, Focus{0.5, 128}}) {
            g.call("lineGradientStyle",
                   {g.string("radial"), g.array({1, 2}), g.array({1, 1}), g.array({0, 255}),
                    Nerith::kNullObjectValue, g.string("reflect"), g.string("linearRGB"), g.number(f.ratio)});
            const DrawGradientRecord& radial = g.lastAs<DrawGradientRecord>();
            EXPECT_EQ(radial.flags, kDrawSpreadReflect | kDrawLinearRgb | f.bits) << f.ratio;
            EXPECT_EQ(radial.header.lineFlag, 1);
            EXPECT_EQ(radial.type, 1);
        }

        const Raised wrongType =
            g.raisedBy("beginGradientFill", {g.string("Linear"), g.array({1}), g.array({1}), g.array({0})});
        EXPECT_EQ(wrongType.name, "ArgumentError");
        EXPECT_EQ(wrongType.id, 2008);
        const Raised nullType = g.raisedBy(
            "beginGradientFill", {Nerith::kNullObjectValue, g.array({1}), g.array({1}), g.array({0})});
        EXPECT_EQ(nullType.name, "TypeError");
        EXPECT_EQ(nullType.id, 2007);
    });
}

TEST_F(GraphicsNativesTest, RectanglesRoundTheirPointsAndRefuseNaNSizes) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        DrawingSurface g(scene);
        const Raised nanWidth = raised(scene.core, [&] { g.numbers("drawRect", {0, 0, kGraphicsNaN, 5}); });
        EXPECT_EQ(nanWidth.name, "ArgumentError");
        EXPECT_EQ(nanWidth.id, 2004);
        EXPECT_EQ(g.records().size(), 0u);

        g.numbers("drawRect", {kGraphicsNaN, 1.025, 2, 3});
        const auto rect = g.records();
        ASSERT_EQ(rect.size(), 5u);
        const auto& move = *reinterpret_cast<const DrawPointRecord*>(rect[0]);
        EXPECT_EQ(move.x, 0) << "a NaN x draws from 0";
        EXPECT_EQ(move.y, 20) << "20.5 twips rounds to even";
        const auto& corner = *reinterpret_cast<const DrawPointRecord*>(rect[2]);
        EXPECT_EQ(corner.x, 40);
        EXPECT_EQ(corner.y, 80) << "the sum is rounded, not its parts";

        g.call("clear");
        g.numbers("drawRoundRectComplex", {0, 0, 10, 100, 8, 8, 0, 0});
        // Both top radii become 5 pixels: the top edge has no line, and the
        // top-right corner ends 100 twips down the right edge.
        const auto complex = g.records();
        ASSERT_EQ(complex[complex.size() - 2]->kind, kDrawCurve);
        const auto& topRight = *reinterpret_cast<const DrawCurveRecord*>(complex[complex.size() - 2]);
        EXPECT_EQ(topRight.anchorX, 200);
        EXPECT_EQ(topRight.anchorY, 100);

        g.call("clear");
        g.numbers("drawCircle", {10, 20, 5});
        const SRECT& box = g.drawing()->fillBounds();
        EXPECT_EQ((std::vector<int32_t>{box.xmin, box.xmax, box.ymin, box.ymax}),
                  (std::vector<int32_t>{100, 300, 300, 500}));
        const auto circle = g.records();
        ASSERT_EQ(circle.size(), 1u + 4 * 3);
        const auto& start = *reinterpret_cast<const DrawPointRecord*>(circle[0]);
        EXPECT_EQ(start.x, 300);
        EXPECT_EQ(start.y, 400);
    });
}

TEST_F(GraphicsNativesTest, PathsAndTrianglesCheckTheirLengthsAndContinueOnePath) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        DrawingSurface g(scene);
        const TaggedValue commands = g.vector(Nerith::kBuiltinClassInt, {1, 2});
        const Raised odd =
            g.raisedBy("drawPath", {commands, g.vector(Nerith::kBuiltinClassNumber, {1, 2, 3})});
        EXPECT_EQ(odd.id, 2004);
        const Raised winding = g.raisedBy(
            "drawPath", {commands, g.vector(Nerith::kBuiltinClassNumber, {1, 2, 3, 4}), g.string("nonzero")});
        EXPECT_EQ(winding.id, 2008);
        const TaggedValue data = g.vector(Nerith::kBuiltinClassNumber, {1, 2, 3, 4});
        g.call("drawPath", {commands, data, g.string("nonZero")});
        g.call("drawPath", {commands, data, g.string("nonZero")});
        g.call("drawPath", {commands, data});
        std::vector<uint8_t> kinds;
        for (const DrawingRecordHeader* r : g.records())
            kinds.push_back(r->kind);
        EXPECT_EQ(kinds, (std::vector<uint8_t>{kDrawMove, kDrawPath, kDrawPath, kDrawMove, kDrawPath}));
        EXPECT_EQ(g.last()->flag, 0) << "even-odd";

        const Raised unindexed =
            g.raisedBy("drawTriangles", {g.vector(Nerith::kBuiltinClassNumber, {0, 0, 1, 0, 1, 1, 0, 1})});
        EXPECT_EQ(unindexed.id, 2004);
        const Raised badUvt = g.raisedBy(
            "drawTriangles", {g.vector(Nerith::kBuiltinClassNumber, {0, 0, 1, 0, 1, 1}),
                              Nerith::kNullObjectValue, g.vector(Nerith::kBuiltinClassNumber, {0, 0, 1, 0})});
        EXPECT_EQ(badUvt.id, 2004);
        g.call("drawTriangles", {g.vector(Nerith::kBuiltinClassNumber, {0, 0, 1, 0, 1, 1}),
                                 Nerith::kNullObjectValue, Nerith::kNullObjectValue, g.string("negative")});
        ASSERT_EQ(g.last()->kind, kDrawTriangles);
        EXPECT_EQ(g.lastAs<DrawTrianglesRecord>().range.culling, -1);
    });
}

TEST_F(GraphicsNativesTest, CopyFromReplacesTheDrawingAndANullSourceClearsIt) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        DrawingSurface g(scene);
        DrawingSurface other(scene);
        g.numbers("drawRect", {0, 0, 2, 3});
        g.call("copyFrom", {g.graphics->toValue()});
        EXPECT_EQ(g.records().size(), 5u) << "a copy of itself keeps the drawing";
        other.call("copyFrom", {g.graphics->toValue()});
        EXPECT_EQ(other.records().size(), 5u);
        EXPECT_NE(other.drawing(), g.drawing());
        g.call("copyFrom", {Nerith::kNullObjectValue});
        EXPECT_EQ(g.drawing(), nullptr);
        const Raised bitmap = g.raisedBy("beginBitmapFill", {Nerith::kNullObjectValue});
        EXPECT_EQ(bitmap.id, 2007);
    });
}

TEST_F(GraphicsNativesTest, BoundsAndShapeHitTestsFollowTheDrawing) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        DrawingSurface g(scene);
        scene.block.call(EventsBlock::Script_DisplayPropertiesTest::Global::Name::invoke1,
                         {scene.stage()->toValue(), scene.string("addChild"), g.shape->toValue()});
        g.call("beginFill", {g.number(0xFF0000)});
        g.call("drawCircle", {g.number(50), g.number(50), g.number(20)});
        g.call("endFill");
        auto text = [&](TaggedValue value) { return Nerith::testing::text(scene.core.valueToString(value)); };
        const TaggedValue bounds = scene.callMethod(g.shape, "getBounds", {g.shape->toValue()});
        EXPECT_EQ(text(bounds), "(x=30, y=30, w=40, h=40)");
        auto hits = [&](double x, double y) {
            return scene.callMethod(g.shape, "hitTestPoint",
                                    {g.number(x), g.number(y), Nerith::kTrueValue}) == Nerith::kTrueValue;
        };
        EXPECT_TRUE(hits(50, 50));
        EXPECT_FALSE(hits(32, 32)) << "inside the box, outside the circle";
        g.call("clear");
        EXPECT_FALSE(hits(50, 50));
        EXPECT_EQ(text(scene.callMethod(g.shape, "getBounds", {g.shape->toValue()})), "(x=0, y=0, w=0, h=0)");
    });
}

TEST_F(GraphicsNativesTest, DataClassesCheckTheirNamesAndPathsBuildTheirVectors) {
    withEvents(Debugger::kAttached, [](EventScene& scene) {
        auto text = [&](TaggedValue value) { return Nerith::testing::text(scene.core.valueToString(value)); };
        const TaggedValue null = Nerith::kNullObjectValue;
        auto gradient = [&](const char* type, TaggedValue spread) {
            return raised(scene.core, [&] {
                scene.construct(GraphicsAbc::GraphicsGradientFill::kClassId,
                                {scene.string(type), null, null, null, null, spread});
            });
        };
        EXPECT_EQ(gradient("radial", scene.string("none")).name, "");
        const Raised capitalised = gradient("Radial", scene.string("pad"));
        EXPECT_EQ(capitalised.id, 2008);
        EXPECT_NE(capitalised.message.find("type"), std::string::npos) << capitalised.message;
        const Raised undefinedSpread = gradient("linear", Nerith::kUndefinedValue);
        EXPECT_EQ(undefinedSpread.id, 2008);
        EXPECT_NE(undefinedSpread.message.find("spreadMethod"), std::string::npos) << undefinedSpread.message;

        Nerith::ScriptInstance* stroke = scene.construct(GraphicsAbc::GraphicsStroke::kClassId, {});
        EXPECT_EQ(text(scene.property(stroke, "thickness")), "NaN");
        EXPECT_EQ(text(scene.property(stroke, "caps")), "none");
        EXPECT_EQ(text(scene.property(stroke, "joints")), "round");
        EXPECT_EQ(text(scene.property(stroke, "scaleMode")), "normal");
        EXPECT_EQ(text(scene.property(stroke, "miterLimit")), "3");

        Nerith::ScriptInstance* path = scene.construct(GraphicsAbc::GraphicsPath::kClassId, {});
        EXPECT_EQ(scene.property(path, "commands"), null);
        scene.callMethod(path, "lineTo", {scene.core.doubleToValue(1), scene.core.doubleToValue(2)});
        scene.callMethod(path, "wideMoveTo", {scene.core.doubleToValue(3), scene.core.doubleToValue(4)});
        EXPECT_EQ(text(scene.property(path, "commands")), "2,4");
        EXPECT_EQ(text(scene.property(path, "data")), "1,2,0,0,3,4");
        const Raised winding = raised(scene.core, [&] {
            scene.toplevel->setPublicProperty(path->toValue(), scene.core.internCString("winding"),
                                              scene.string("nonzero"));
        });
        EXPECT_EQ(winding.id, 2008);
        EXPECT_EQ(text(scene.property(path, "winding")), "evenOdd");
    });
}

TEST_F(GraphicsNativesTest, DrawGraphicsDataDrawsFillsPathsAndStrokesInOrder) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        DrawingSurface g(scene);
        Nerith::ScriptInstance* path = scene.construct(GraphicsAbc::GraphicsPath::kClassId, {});
        scene.callMethod(path, "moveTo", {g.number(0), g.number(0)});
        scene.callMethod(path, "lineTo", {g.number(10), g.number(0)});
        Nerith::ScriptInstance* list = Nerith::VectorClass::newVector(
            scene.toplevel, scene.toplevel->playerClass(GraphicsAbc::IGraphicsData::kClassId), 0);
        scene.keep(list);
        const TaggedValue items[] = {
            scene.construct(GraphicsAbc::GraphicsSolidFill::kClassId, {g.number(0xFF), g.number(0.5)})
                ->toValue(),
            path->toValue(), Nerith::kNullObjectValue,
            scene.construct(GraphicsAbc::GraphicsEndFill::kClassId, {})->toValue(),
            scene.construct(GraphicsAbc::GraphicsStroke::kClassId, {g.number(2)})->toValue()};
        for (uint32_t i = 0; i < 5; i++)
            list->setIndexedProperty(i, items[i]);
        g.call("drawGraphicsData", {list->toValue()});
        std::vector<uint8_t> kinds;
        for (const DrawingRecordHeader* r : g.records())
            kinds.push_back(r->kind);
        EXPECT_EQ(kinds,
                  (std::vector<uint8_t>{kDrawSolidFill, kDrawMove, kDrawPath, kDrawEndFill, kDrawLineStyle}));
        EXPECT_EQ(g.records()[0]->flag, 0);
        EXPECT_EQ(g.lastAs<DrawLineStyleRecord>().header.flag, 1) << "a stroke without fill: lineStyle()";
    });
}

// The items of a read-back drawing, one line each: the class and what it
// holds.
std::string describeGraphicsData(EventScene& scene, TaggedValue list) {
    auto text = [&](TaggedValue value) { return Nerith::testing::text(scene.core.valueToString(value)); };
    struct Kind {
        uint32_t classId;
        const char* name;
        std::vector<const char*> fields;
    };
    const Kind kinds[] = {
        {GraphicsAbc::GraphicsSolidFill::kClassId, "solid", {"color", "alpha"}},
        {GraphicsAbc::GraphicsGradientFill::kClassId,
         "gradient",
         {"type", "colors", "alphas", "ratios", "matrix", "spreadMethod", "interpolationMethod",
          "focalPointRatio"}},
        {GraphicsAbc::GraphicsBitmapFill::kClassId, "bitmap", {"matrix", "repeat", "smooth"}},
        {GraphicsAbc::GraphicsStroke::kClassId, "stroke", {"thickness", "fill"}},
        {GraphicsAbc::GraphicsPath::kClassId, "path", {"winding", "commands", "data"}},
        {GraphicsAbc::GraphicsEndFill::kClassId, "end", {}},
    };
    std::string out;
    Nerith::ScriptInstance* items = Nerith::scriptObjectOf(list);
    for (uint32_t i = 0; i < items->getLengthValue(); i++) {
        Nerith::ScriptInstance* item = Nerith::scriptObjectOf(items->getIndexedProperty(i));
        for (const Kind& kind : kinds) {
            if (!scene.toplevel->playerClass(kind.classId)->isInstance(item->toValue()))
                continue;
            out += kind.name;
            for (const char* field : kind.fields) {
                const TaggedValue value = scene.property(item, field);
                const bool bitmapFill =
                    Nerith::isObjectValue(value) &&
                    scene.toplevel->playerClass(GraphicsAbc::GraphicsBitmapFill::kClassId)->isInstance(value);
                if (std::string(field) == "fill" && bitmapFill)
                    out += " [bitmap " + text(scene.property(Nerith::scriptObjectOf(value), "matrix")) + "]";
                else if (std::string(field) == "fill" && Nerith::isObjectValue(value))
                    out += " [" + text(scene.property(Nerith::scriptObjectOf(value), "color")) + "]";
                else
                    out += " " + text(value);
            }
            break;
        }
        out += "\n";
    }
    return out;
}

TEST_F(GraphicsNativesTest, ReadGraphicsDataTracesEachFillAndStrokeIntoPaths) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        DrawingSurface g(scene);
        g.call("beginFill", {g.number(0xFF0000), g.number(0.5)});
        g.call("lineStyle", {g.number(2), g.number(0x0000FF)});
        g.numbers("drawRect", {0, 0, 10, 5});
        g.call("endFill");
        EXPECT_EQ(describeGraphicsData(scene, g.call("readGraphicsData")),
                  "solid 16711680 0.4980392156862745\n"
                  "path evenOdd 1,2,2,2,2 0,0,10,0,10,5,0,5,0,0\n"
                  "end\n"
                  "stroke 2 [255]\n"
                  "path evenOdd 1,2,2,2,2 0,0,10,0,10,5,0,5,0,0\n"
                  "stroke NaN null\n"
                  "end\n")
            << "a fill and then its stroke, each closed";
        EXPECT_NE(g.call("readGraphicsData"), g.call("readGraphicsData")) << "a new vector every call";

        g.call("clear");
        EXPECT_EQ(describeGraphicsData(scene, g.call("readGraphicsData")), "");
        TaggedValue matrix = scene.construct(GraphicsAbc::Matrix::kClassId,
                                             {g.number(0.01), g.number(0), g.number(0), g.number(0.02),
                                              g.number(30), g.number(40)})
                                 ->toValue();
        g.call("beginGradientFill",
               {g.string("radial"), g.array({0xFF0000, 0x00FF00}), g.array({1, 0.6}), g.array({0, 255}), matrix,
                g.string("reflect"), g.string("linearRGB"), g.number(0.5)});
        g.call("curveTo", {g.number(20), g.number(0), g.number(20), g.number(20)});
        g.call("lineTo", {g.number(0), g.number(20)});
        EXPECT_EQ(describeGraphicsData(scene, g.call("readGraphicsData")),
                  "gradient radial 4294901760,2566979328 1,0.6 0,255 "
                  "(a=0.009999999776482582, b=0, c=0, d=0.019999999552965164, tx=30, ty=40) "
                  "reflect linearRGB 0.5019607843137255\n"
                  "path evenOdd 1,3,2,2 0,0,20,0,20,20,0,20,0,0\n"
                  "end\n")
            << "an open fill closes back to its start; a gradient keeps its stops, square and modes";
    });
}

// Every whole thickness reads back as drawn: odd ones too, whose diagonal
// through the capture's matrix falls just short of a whole twip.
TEST_F(GraphicsNativesTest, StrokeThicknessesReadBackAsDrawn) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        DrawingSurface g(scene);
        for (int thickness : {1, 2, 3, 4, 5, 6, 7, 9, 11, 12, 13, 17, 30, 99, 100, 254, 255}) {
            g.call("clear");
            g.call("lineStyle", {g.number(thickness), g.number(0x0000FF)});
            g.numbers("moveTo", {0, 0});
            g.numbers("lineTo", {10, 0});
            EXPECT_EQ(describeGraphicsData(scene, g.call("readGraphicsData")),
                      "stroke " + std::to_string(thickness) +
                          " [255]\n"
                          "path evenOdd 1,2 0,0,10,0\n"
                          "stroke NaN null\n"
                          "end\n")
                << thickness;
        }
    });
}

TEST_F(GraphicsNativesTest, BitmapFillsAndBitmapLinesReadBackWithTheirPixelsAndPixelMatrices) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        DrawingSurface g(scene);
        Nerith::ScriptInstance* pixels =
            scene.construct(GraphicsAbc::BitmapData::kClassId, {g.number(4), g.number(4), Nerith::kFalseValue,
                                                                g.number(0x336699)});
        scene.keep(pixels);
        TaggedValue matrix = scene.construct(GraphicsAbc::Matrix::kClassId,
                                             {g.number(2), g.number(0), g.number(0), g.number(0.5),
                                              g.number(10), g.number(-20)})
                                 ->toValue();
        g.call("beginBitmapFill", {pixels->toValue(), matrix, Nerith::kFalseValue, Nerith::kTrueValue});
        g.numbers("drawRect", {0, 0, 8, 2});
        g.call("endFill");
        const TaggedValue fillRead = g.call("readGraphicsData");
        EXPECT_EQ(describeGraphicsData(scene, fillRead),
                  "bitmap (a=2, b=0, c=0, d=0.5, tx=10, ty=-20) true false\n"
                  "path evenOdd 1,2,2,2,2 0,0,8,0,8,2,0,2,0,0\n"
                  "end\n")
            << "the pixel matrix reads back exactly; repeat and smooth read their defaults";
        Nerith::ScriptInstance* readBack = Nerith::scriptObjectOf(
            scene.property(Nerith::scriptObjectOf(Nerith::scriptObjectOf(fillRead)->getIndexedProperty(0)),
                           "bitmapData"));
        EXPECT_NE(readBack, pixels) << "a new BitmapData";
        EXPECT_EQ(Nerith::testing::text(
                      scene.core.valueToString(scene.callMethod(readBack, "getPixel", {g.number(3), g.number(3)}))),
                  "3368601")
            << "of the same pixels";

        g.call("clear");
        g.call("lineStyle", {g.number(2)});
        g.call("lineBitmapStyle", {pixels->toValue()});
        g.numbers("moveTo", {0, 0});
        g.numbers("lineTo", {10, 0});
        const std::vector<const DrawingRecordHeader*> records = g.records();
        ASSERT_FALSE(records.empty());
        EXPECT_EQ(records.back()->kind, kDrawLine);
        std::vector<std::pair<uint8_t, uint8_t>> kinds;
        for (const DrawingRecordHeader* r : records)
            kinds.emplace_back(r->kind, r->lineFlag);
        EXPECT_EQ(kinds[1], (std::pair<uint8_t, uint8_t>{kDrawBitmapFill, 1}))
            << "the bitmap line style follows its line style";
        EXPECT_EQ(describeGraphicsData(scene, g.call("readGraphicsData")),
                  "stroke 2 [bitmap (a=1, b=0, c=0, d=1, tx=0, ty=0)]\n"
                  "path evenOdd 1,2 0,0,10,0\n"
                  "stroke NaN null\n"
                  "end\n");
        const Raised refused = g.raisedBy("lineBitmapStyle", {Nerith::kNullObjectValue});
        EXPECT_EQ(refused.id, 2007);

        // Shader fills and shader strokes leave the drawing and its styles
        // as they were.
        const size_t before = g.records().size();
        g.call("beginShaderFill", {Nerith::kNullObjectValue});
        g.call("lineShaderStyle", {Nerith::kNullObjectValue});
        Nerith::ScriptInstance* shaderFill = scene.construct(GraphicsAbc::GraphicsShaderFill::kClassId, {});
        Nerith::ScriptInstance* list = Nerith::VectorClass::newVector(
            scene.toplevel, scene.toplevel->playerClass(GraphicsAbc::IGraphicsData::kClassId), 0);
        scene.keep(list);
        list->setIndexedProperty(0, shaderFill->toValue());
        list->setIndexedProperty(
            1, scene.construct(GraphicsAbc::GraphicsStroke::kClassId,
                               {g.number(4), Nerith::kFalseValue, g.string("normal"), g.string("none"),
                                g.string("round"), g.number(3), shaderFill->toValue()})
                   ->toValue());
        g.call("drawGraphicsData", {list->toValue()});
        ASSERT_EQ(g.records().size(), before + 1) << "only the stroke's line style";
        EXPECT_EQ(g.records().back()->kind, kDrawLineStyle);
    });
}

TEST_F(GraphicsNativesTest, ReadGraphicsDataTakesChildrenThroughTheirTransformsOnlyWhenAsked) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        DisplayObject* sprite = scene.newDisplayObject(GraphicsAbc::Sprite::kClassId);
        DrawingSurface child(scene);
        scene.callMethod(sprite, "addChild", {child.shape->toValue()});
        scene.toplevel->setPublicProperty(child.shape->toValue(), scene.core.internCString("x"), child.number(100));
        const TaggedValue own = scene.property(sprite, "graphics");
        auto read = [&](bool recurse) {
            const TaggedValue method = scene.property(Nerith::scriptObjectOf(own), "readGraphicsData");
            TaggedValue argv[2] = {own, recurse ? Nerith::kTrueValue : Nerith::kFalseValue};
            return describeGraphicsData(scene, Nerith::scriptObjectOf(method)->call(1, argv));
        };
        child.call("beginFill", {child.number(0x00FF00)});
        child.call("drawPath", {child.vector(Nerith::kBuiltinClassInt, {1, 2, 2}),
                                child.vector(Nerith::kBuiltinClassNumber, {0, 0, 4, 0, 4, 4}),
                                child.string("nonZero")});
        EXPECT_EQ(read(false), "");
        EXPECT_EQ(read(true),
                  "solid 65280 1\n"
                  "path nonZero 1,2,2,2 100,0,104,0,104,4,100,0\n"
                  "end\n");
    });
}

TEST_F(GraphicsNativesTest, AShapeBoundToASpriteNodeMakesItAShapeAndRaisesInvalidSwf) {
    withEvents(Debugger::kAttached, [](EventScene& scene) {
        SCharacter* sprite = SCharacter::create(scene.block.content, 9, SCharacter::kSprite, 39);
        SObject* node = SObject::create(scene.core.gc());
        node->setCharacter(sprite);
        scene.core.setNodeBeingBound(node);
        const TaggedValue cls = scene.toplevel->playerClass(GraphicsAbc::Shape::kClassId)->toValue();
        const Raised error =
            raised(scene.core, [&] { scene.block.call(EventsGlobals::newEngineObject, {cls}); });
        EXPECT_EQ(error.name, "InvalidSWFError") << error.message;
        EXPECT_EQ(error.id, 2136);
        EXPECT_EQ(sprite->kind(), SCharacter::kShape);
        EXPECT_EQ(node->characterKind(), SCharacter::kShape);
    });
}

}  // namespace
}  // namespace player_script_testing
