// The display list's script values and options as content code uses them:
// the enumeration classes, ColorTransform, Transform, the blend mode, the
// filter classes and filter lists, coordinates, bounds and hit tests.
#include <cmath>
#include <limits>
#include <string>

#include "PlayerLibraryConstants.h"
#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "display/DisplayObject.h"
#include "display/SObject.h"
#include "display/SObjectAuxiliaryData.h"
#include "display/bitmapdata/BitmapDataObject.h"
#include "display/filters/BlurFilter.h"
#include "display/filters/DropShadowFilter.h"
#include "display/filters/FilterList.h"
#include "display/filters/FilterObjects.h"
#include "net/SecurityContext.h"
#include "tests/player/script/events/EventTestSupport.h"
#include "vm/objects/ClassClosure.h"
#include "vm/strings/StringText.h"

namespace player_script_testing {
namespace {

namespace OptionsAbc = PlayerScript::PlayerLibraryAbc;
namespace OptionsGlobals = EventsBlock::Script_DisplayPropertiesTest::Global::Name;
using PlayerScript::DisplayObject;

class DisplayOptionsTest : public EventTest {};

// What script code sees of the display options.
struct OptionsScript {
    EventScene& scene;

    Nerith::TaggedValue number(double value) const { return scene.core.doubleToValue(value); }
    Nerith::TaggedValue make(uint32_t classId, std::initializer_list<Nerith::TaggedValue> args = {}) const {
        return scene.construct(classId, args)->toValue();
    }
    Nerith::TaggedValue get(Nerith::TaggedValue target, const char* name) const {
        return scene.toplevel->getPublicProperty(target, scene.core.internCString(name));
    }
    double numberOf(Nerith::TaggedValue target, const char* name) const {
        return scene.core.valueToNumber(get(target, name));
    }
    std::string textOf(Nerith::TaggedValue value) const { return text(scene.core.valueToString(value)); }
    // target[name] = value through content code; what reads back.
    Nerith::TaggedValue assign(Nerith::TaggedValue target, const char* name,
                               Nerith::TaggedValue value) const {
        return scene.block.call(OptionsGlobals::assign, {target, scene.string(name), value});
    }
    Raised assignRaises(Nerith::TaggedValue target, const char* name, Nerith::TaggedValue value) const {
        return scene.raisedBy(OptionsGlobals::assign, {target, scene.string(name), value});
    }
    Nerith::TaggedValue call(Nerith::TaggedValue target, const char* name,
                             std::initializer_list<Nerith::TaggedValue> args = {}) const {
        const Nerith::TaggedValue* a = args.begin();
        switch (args.size()) {
            case 0:
                return scene.block.call(OptionsGlobals::invoke0, {target, scene.string(name)});
            case 1:
                return scene.block.call(OptionsGlobals::invoke1, {target, scene.string(name), a[0]});
            case 2:
                return scene.block.call(OptionsGlobals::invoke2, {target, scene.string(name), a[0], a[1]});
            default:
                return scene.block.call(OptionsGlobals::invoke3,
                                        {target, scene.string(name), a[0], a[1], a[2]});
        }
    }
    Nerith::TaggedValue classValue(uint32_t classId) const {
        return scene.toplevel->playerClass(classId)->toValue();
    }
};

// A script-made sprite at (x, y) holding a `width` x `height` pixel box.
DisplayObject* boxedSprite(EventScene& scene, double x, double y, int32_t width, int32_t height) {
    const Nerith::TaggedValue cls = scene.toplevel->playerClass(OptionsAbc::Sprite::kClassId)->toValue();
    auto* sprite = static_cast<DisplayObject*>(
        Nerith::scriptObjectOf(scene.block.call(OptionsGlobals::newDisplayObject, {cls})));
    scene.keep(sprite);
    SCharacter* shape = SCharacter::create(scene.block.content, 1, SCharacter::kShape, 2);
    shape->bounds = {0, width * 20, 0, height * 20};
    shape->edgeBounds = shape->bounds;
    SObject* inside = SObject::create(scene.core.gc());
    inside->setCharacter(shape);
    sprite->node()->addChild(inside);
    scene.block.call(OptionsGlobals::writeAndRead,
                     {sprite->toValue(), scene.string("x"), scene.core.doubleToValue(x)});
    scene.block.call(OptionsGlobals::writeAndRead,
                     {sprite->toValue(), scene.string("y"), scene.core.doubleToValue(y)});
    return sprite;
}

TEST_F(DisplayOptionsTest, EnumerationClassesHoldTheirConstants) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        OptionsScript s{scene};
        struct Case {
            uint32_t classId;
            const char* name;
            const char* reads;
        };
        const Case cases[] = {
            {OptionsAbc::StageScaleMode::kClassId, "EXACT_FIT", "exactFit"},
            {OptionsAbc::NativeWindowResize::kClassId, "NONE", ""},
            {OptionsAbc::NativeWindowResize::kClassId, "BOTTOM_RIGHT", "BR"},
            {OptionsAbc::StageQuality::kClassId, "HIGH_16X16_LINEAR", "16x16linear"},
            {OptionsAbc::BitmapDataChannel::kClassId, "ALPHA", "8"},
            {OptionsAbc::SWFVersion::kClassId, "ZARVO12", "12"},
            {OptionsAbc::KeyLocation::kClassId, "D_PAD", "4"},
            {OptionsAbc::ShaderParameterType::kClassId, "MATRIX4X4", "matrix4x4"},
            {OptionsAbc::MultitouchInputMode::kClassId, "TOUCH_POINT", "touchPoint"},
            {OptionsAbc::FocusDirection::kClassId, "BOTTOM", "bottom"},
            {OptionsAbc::BitmapFilterQuality::kClassId, "HIGH", "3"},
            {OptionsAbc::DisplacementMapFilterMode::kClassId, "IGNORE", "ignore"},
        };
        for (const Case& c : cases)
            EXPECT_EQ(s.textOf(s.get(s.classValue(c.classId), c.name)), c.reads) << c.name;

        const Nerith::TaggedValue scaleModes = s.classValue(OptionsAbc::StageScaleMode::kClassId);
        const Raised written = s.assignRaises(scaleModes, "EXACT_FIT", scene.string("noScale"));
        EXPECT_EQ(written.name, "ReferenceError");
        EXPECT_EQ(written.id, 1074);
        EXPECT_EQ(s.textOf(s.get(scaleModes, "EXACT_FIT")), "exactFit");
        EXPECT_TRUE(Nerith::isObjectValue(s.make(OptionsAbc::BlendMode::kClassId)));
    });
}

TEST_F(DisplayOptionsTest, ColorTransformColourConcatAndText) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        OptionsScript s{scene};
        const Nerith::TaggedValue tint = s.make(OptionsAbc::ColorTransform::kClassId);
        EXPECT_EQ(s.textOf(tint),
                  "(redMultiplier=1, greenMultiplier=1, blueMultiplier=1, alphaMultiplier=1, redOffset=0, "
                  "greenOffset=0, blueOffset=0, alphaOffset=0)");
        s.assign(tint, "alphaMultiplier", s.number(0.25));
        s.assign(tint, "color", Nerith::integerValue(0x336699));
        EXPECT_EQ(
            s.textOf(tint),
            "(redMultiplier=0, greenMultiplier=0, blueMultiplier=0, alphaMultiplier=0.25, redOffset=51, "
            "greenOffset=102, blueOffset=153, alphaOffset=0)");
        EXPECT_EQ(s.numberOf(tint, "color"), 0x336699);
        // Offsets outside a byte spill into the neighbouring bits.
        s.assign(tint, "redOffset", s.number(300));
        EXPECT_EQ(s.numberOf(tint, "color"), double((300u << 16) | (102u << 8) | 153u));
        s.assign(tint, "blueOffset", s.number(-1));
        EXPECT_EQ(s.numberOf(tint, "color"), double(0xFFFFFFFFu));

        const Nerith::TaggedValue first = s.make(OptionsAbc::ColorTransform::kClassId,
                                                 {s.number(2), s.number(1), s.number(1), s.number(0.5),
                                                  s.number(10), s.number(0), s.number(0), s.number(0)});
        const Nerith::TaggedValue second = s.make(OptionsAbc::ColorTransform::kClassId,
                                                  {s.number(1), s.number(1), s.number(1), s.number(1),
                                                   s.number(5), s.number(0), s.number(0), s.number(100)});
        s.call(first, "concat", {second});
        EXPECT_EQ(s.numberOf(first, "redMultiplier"), 2);
        EXPECT_EQ(s.numberOf(first, "redOffset"), 20);
        EXPECT_EQ(s.numberOf(first, "alphaMultiplier"), 0.5);
        EXPECT_EQ(s.numberOf(first, "alphaOffset"), 50);
        const Raised nullSecond = scene.raisedBy(OptionsGlobals::invoke1,
                                                 {first, scene.string("concat"), Nerith::kNullObjectValue});
        EXPECT_EQ(nullSecond.id, 1009);
        EXPECT_EQ(s.numberOf(first, "redOffset"), 20);
    });
}

TEST_F(DisplayOptionsTest, TransformReadsAndWritesTheNode) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        OptionsScript s{scene};
        DisplayObject* tile = boxedSprite(scene, 10, 20, 100, 50);
        const Nerith::TaggedValue transform = s.get(tile->toValue(), "transform");
        const Nerith::TaggedValue half = s.make(OptionsAbc::ColorTransform::kClassId,
                                                {s.number(0.5), s.number(0.5), s.number(0.5), s.number(0.5),
                                                 s.number(127.5), s.number(0), s.number(0), s.number(0)});
        tile->node()->setFlag(SObject::kNeedsRedraw, false);
        s.assign(transform, "colorTransform", half);
        EXPECT_TRUE(tile->node()->hasFlag(SObject::kNeedsRedraw));
        const Nerith::TaggedValue back = s.get(s.get(tile->toValue(), "transform"), "colorTransform");
        EXPECT_EQ(s.numberOf(back, "redMultiplier"), 0.5);
        EXPECT_EQ(s.numberOf(back, "redOffset"), 127);
        EXPECT_TRUE(Nerith::isNull(s.get(transform, "matrix3D")));
        EXPECT_EQ(s.textOf(s.get(transform, "matrix")), "(a=1, b=0, c=0, d=1, tx=10, ty=20)");

        // Terms saturate into 16 bits; NaN gives 0.
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const Nerith::TaggedValue strong =
            s.make(OptionsAbc::ColorTransform::kClassId,
                   {s.number(200), s.number(nan), s.number(-200), s.number(1), s.number(100000),
                    s.number(-100000), s.number(nan), s.number(0)});
        s.assign(transform, "colorTransform", strong);
        const ColorTransform& stored = tile->node()->aux().colorTransform;
        EXPECT_EQ(stored.redMultiplier, 32767);
        EXPECT_EQ(stored.greenMultiplier, 0);
        EXPECT_EQ(stored.blueMultiplier, -32768);
        EXPECT_EQ(stored.redOffset, 32767);
        EXPECT_EQ(stored.greenOffset, -32768);
        EXPECT_EQ(stored.blueOffset, 0);

        // a.transform = b.transform copies b's matrix and colour transform.
        DisplayObject* other = boxedSprite(scene, 0, 0, 10, 10);
        s.assign(tile->toValue(), "transform", s.get(other->toValue(), "transform"));
        EXPECT_EQ(tile->node()->matrix().tx, 0);
        EXPECT_FALSE(tile->node()->aux().colorTransform.hasTerms());

        // A null matrix: TypeError 2007 from SWF 9 code; later code makes
        // the object three-dimensional.
        SecurityContext* context = scene.block.content->securityContext();
        context->setSwfVersion(9);
        const Raised old = s.assignRaises(transform, "matrix", Nerith::kNullObjectValue);
        EXPECT_EQ(old.name, "TypeError");
        EXPECT_EQ(old.id, 2007);
        context->setSwfVersion(10);
        EXPECT_EQ(s.assignRaises(transform, "matrix", Nerith::kNullObjectValue).name, "");
        EXPECT_NE(tile->node()->transform3D(), nullptr);
        const Raised nullTransform =
            scene.raisedBy(OptionsGlobals::writeAndRead,
                           {tile->toValue(), scene.string("transform"), Nerith::kNullObjectValue});
        EXPECT_EQ(nullTransform.id, 2007);
    });
}

TEST_F(DisplayOptionsTest, BlendModeNamesAndCodes) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        OptionsScript s{scene};
        DisplayObject* tile = boxedSprite(scene, 0, 0, 10, 10);
        EXPECT_EQ(s.textOf(s.assign(tile->toValue(), "blendMode", scene.string("shader"))), "shader");
        EXPECT_EQ(tile->node()->aux().blendMode, 15);
        EXPECT_TRUE(Nerith::isNull(s.assign(tile->toValue(), "blendMode", scene.string("opaque"))));
        EXPECT_EQ(tile->node()->aux().blendMode, 0);
        struct Case {
            Nerith::TaggedValue value;
            const char* error;
            int32_t id;
        };
        for (const Case& c : {Case{scene.string("Add"), "ArgumentError", 2008},
                              Case{Nerith::kNullObjectValue, "TypeError", 2007}}) {
            const Raised raised = s.assignRaises(tile->toValue(), "blendMode", c.value);
            EXPECT_EQ(raised.name, c.error);
            EXPECT_EQ(raised.id, c.id);
        }
        EXPECT_EQ(tile->node()->aux().blendMode, 0);
    });
}

TEST_F(DisplayOptionsTest, CacheAsBitmapAndOpaqueBackgroundReadBackWhatWasSet) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        OptionsScript s{scene};
        DisplayObject* tile = boxedSprite(scene, 0, 0, 10, 10);
        const Nerith::TaggedValue v = tile->toValue();
        EXPECT_EQ(s.get(v, "cacheAsBitmap"), Nerith::kFalseValue);
        EXPECT_TRUE(Nerith::isNull(s.get(v, "opaqueBackground")));
        EXPECT_EQ(s.assign(v, "cacheAsBitmap", Nerith::kTrueValue), Nerith::kTrueValue);
        EXPECT_TRUE(tile->node()->getCacheAsBitmap());
        struct Case {
            Nerith::TaggedValue value;
            double reads;  // -1: null
        };
        for (const Case& c : {Case{s.number(0x1FF8040), 0xFF8040}, Case{s.number(-1), 0xFFFFFF},
                              Case{scene.string("255"), 255}, Case{Nerith::kUndefinedValue, -1},
                              Case{s.number(0), 0}, Case{Nerith::kNullObjectValue, -1}}) {
            const Nerith::TaggedValue read = s.assign(v, "opaqueBackground", c.value);
            if (c.reads < 0)
                EXPECT_TRUE(Nerith::isNull(read));
            else
                EXPECT_EQ(scene.core.valueToNumber(read), c.reads);
        }
        EXPECT_EQ(s.assign(v, "cacheAsBitmap", Nerith::kFalseValue), Nerith::kFalseValue);
        EXPECT_FALSE(tile->node()->getCacheAsBitmap());
    });
}

TEST_F(DisplayOptionsTest, CacheAsBitmapMatrixReadsBackACopyAndRefusesASingularMatrix) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        OptionsScript s{scene};
        DisplayObject* tile = boxedSprite(scene, 0, 0, 10, 10);
        const Nerith::TaggedValue v = tile->toValue();
        EXPECT_TRUE(Nerith::isNull(s.get(v, "cacheAsBitmapMatrix")));
        const auto matrixOf = [&s](double a, double d, double tx, double ty) {
            return s.make(OptionsAbc::Matrix::kClassId,
                          {s.number(a), s.number(0), s.number(0), s.number(d), s.number(tx), s.number(ty)});
        };
        const Nerith::TaggedValue given = matrixOf(0.5, 2, 3, 4);
        s.assign(v, "cacheAsBitmapMatrix", given);
        const Nerith::TaggedValue read = s.get(v, "cacheAsBitmapMatrix");
        EXPECT_NE(read, given);
        EXPECT_EQ(s.numberOf(read, "a"), 0.5);
        EXPECT_EQ(s.numberOf(read, "d"), 2);
        EXPECT_EQ(s.numberOf(read, "tx"), 3);
        EXPECT_EQ(s.numberOf(read, "ty"), 4);
        ASSERT_NE(tile->node()->cacheAsBitmapMatrix(), nullptr);
        EXPECT_EQ(tile->node()->cacheAsBitmapMatrix()->tx, 60);

        // A matrix without an inverse clears the one stored, then raises.
        const Raised raised = s.assignRaises(v, "cacheAsBitmapMatrix", matrixOf(0, 0, 1, 1));
        EXPECT_EQ(raised.name, "ArgumentError");
        EXPECT_EQ(raised.id, 2004);
        EXPECT_TRUE(Nerith::isNull(s.get(v, "cacheAsBitmapMatrix")));
        s.assign(v, "cacheAsBitmapMatrix", given);
        EXPECT_TRUE(Nerith::isNull(s.assign(v, "cacheAsBitmapMatrix", Nerith::kNullObjectValue)));
        EXPECT_EQ(tile->node()->cacheAsBitmapMatrix(), nullptr);
    });
}

TEST_F(DisplayOptionsTest, FilterListsAreCopiedBothWays) {
    withEvents(Debugger::kAttached, [](EventScene& scene) {
        OptionsScript s{scene};
        DisplayObject* tile = boxedSprite(scene, 0, 0, 10, 10);
        const Nerith::TaggedValue blur =
            s.make(OptionsAbc::BlurFilter::kClassId, {s.number(8), s.number(6), Nerith::integerValue(2)});
        Nerith::ScriptInstance* list = scene.newLog();
        list->setIndexedProperty(0, blur);
        s.assign(tile->toValue(), "filters", list->toValue());
        s.assign(blur, "blurX", s.number(1));
        const Nerith::TaggedValue first = s.get(tile->toValue(), "filters");
        const Nerith::TaggedValue second = s.get(tile->toValue(), "filters");
        EXPECT_NE(first, second);
        const Nerith::TaggedValue copy = s.get(first, "0");
        EXPECT_NE(copy, blur);
        EXPECT_NE(copy, s.get(second, "0"));
        EXPECT_EQ(s.numberOf(copy, "blurX"), 8);
        EXPECT_EQ(s.numberOf(copy, "quality"), 2);
        EXPECT_EQ(tile->node()->filters()->count(), 1);

        // The second element is no filter: the first stays installed.
        list->setIndexedProperty(1, scene.string("glow"));
        const Raised wrong = s.assignRaises(tile->toValue(), "filters", list->toValue());
        EXPECT_EQ(wrong.name, "ArgumentError");
        EXPECT_EQ(wrong.id, 2005);
        EXPECT_NE(wrong.message.find("Parameter 0"), std::string::npos) << wrong.message;
        EXPECT_NE(wrong.message.find("Filter"), std::string::npos) << wrong.message;
        ASSERT_EQ(tile->node()->filters()->count(), 1);
        EXPECT_EQ(static_cast<const BlurFilter*>(tile->node()->filters()->head())->blurX, 1);

        s.assign(tile->toValue(), "filters", Nerith::kNullObjectValue);
        EXPECT_EQ(tile->node()->filters()->count(), 0);
        EXPECT_EQ(s.numberOf(s.get(tile->toValue(), "filters"), "length"), 0);
    });
}

TEST_F(DisplayOptionsTest, FilterPropertiesConvertAndClamp) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        OptionsScript s{scene};
        const Nerith::TaggedValue shadow = s.make(OptionsAbc::DropShadowFilter::kClassId);
        const std::pair<const char*, double> defaults[] = {
            {"distance", 4}, {"angle", 45},   {"color", 0},   {"alpha", 1}, {"blurX", 4},
            {"blurY", 4},    {"strength", 1}, {"quality", 1}, {"inner", 0}, {"hideObject", 0},
        };
        for (const auto& [name, value] : defaults)
            EXPECT_NEAR(s.numberOf(shadow, name), value, 1e-12) << name;
        struct Case {
            const char* name;
            double value;
            double reads;
        };
        const Case cases[] = {
            {"angle", 405, 45},     {"angle", -30, -30}, {"blurX", 300, 255},         {"blurX", -1, 0},
            {"strength", 300, 255}, {"quality", 20, 15}, {"alpha", 0.5, 127 / 255.0}, {"alpha", 2, 1},
        };
        for (const Case& c : cases)
            EXPECT_NEAR(s.scene.core.valueToNumber(s.assign(shadow, c.name, s.number(c.value))), c.reads,
                        1e-12)
                << c.name << " " << c.value;

        const Nerith::TaggedValue bevel = s.make(OptionsAbc::BevelFilter::kClassId);
        EXPECT_EQ(s.textOf(s.get(bevel, "type")), "inner");
        EXPECT_EQ(s.textOf(s.assign(bevel, "type", scene.string("sideways"))), "full");
        EXPECT_EQ(s.textOf(s.assign(bevel, "type", scene.string("outer"))), "outer");
        EXPECT_EQ(s.assignRaises(bevel, "type", Nerith::kNullObjectValue).id, 2007);
        const Nerith::TaggedValue copy = s.call(bevel, "clone");
        EXPECT_NE(copy, bevel);
        EXPECT_EQ(s.textOf(s.get(copy, "type")), "outer");
        EXPECT_EQ(s.numberOf(copy, "highlightColor"), 0xFFFFFF);

        EXPECT_EQ(raised(scene.core, [&] { s.make(OptionsAbc::BitmapFilter::kClassId); }).id, 2012);
        EXPECT_EQ(raised(scene.core, [&] { s.make(OptionsAbc::ShaderFilter::kClassId); }).id, -1);
        const Nerith::TaggedValue matrix = s.make(OptionsAbc::ColorMatrixFilter::kClassId);
        EXPECT_EQ(s.textOf(s.get(matrix, "matrix")), "1,0,0,0,0,0,1,0,0,0,0,0,1,0,0,0,0,0,1,0");
    });
}

// An Array of the numbers.
Nerith::TaggedValue numberArray(EventScene& scene, std::initializer_list<double> values) {
    Nerith::ScriptInstance* array = scene.newLog();
    uint32_t i = 0;
    for (double value : values)
        array->setIndexedProperty(i++, scene.core.doubleToValue(value));
    return array->toValue();
}

TEST_F(DisplayOptionsTest, GradientConvolutionAndMatrixFiltersKeepTheirValues) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        OptionsScript s{scene};
        const Nerith::TaggedValue glow = s.make(OptionsAbc::GradientGlowFilter::kClassId);
        std::initializer_list<double> twenty = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                                11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
        s.assign(glow, "colors", numberArray(scene, twenty));
        EXPECT_EQ(s.numberOf(s.get(glow, "colors"), "length"), 16);
        s.assign(glow, "colors", numberArray(scene, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x102030}));
        s.assign(glow, "alphas", numberArray(scene, {0.5, 2}));
        EXPECT_EQ(s.textOf(s.get(glow, "alphas")), "0.4980392156862745,1,1,1,1");
        s.assign(glow, "ratios", numberArray(scene, {0, 128, 300}));
        EXPECT_EQ(s.textOf(s.get(glow, "ratios")), "0,128,255");
        EXPECT_EQ(s.textOf(s.get(glow, "colors")), "16711680,65280,255");
        EXPECT_EQ(s.assignRaises(glow, "colors", Nerith::kNullObjectValue).id, 2007);
        EXPECT_EQ(s.textOf(s.assign(glow, "type", scene.string("both"))), "full");
        EXPECT_EQ(s.assignRaises(glow, "type", Nerith::kNullObjectValue).id, 2007);
        EXPECT_EQ(s.textOf(s.get(s.call(glow, "clone"), "ratios")), "0,128,255");

        // A two-sided gradient reads back from a display object's list as
        // the bevel class.
        const Nerith::TaggedValue bevel = s.make(OptionsAbc::GradientBevelFilter::kClassId);
        DisplayObject* tile = boxedSprite(scene, 0, 0, 10, 10);
        Nerith::ScriptInstance* list = scene.newLog();
        list->setIndexedProperty(0, bevel);
        list->setIndexedProperty(1, glow);
        s.assign(tile->toValue(), "filters", list->toValue());
        const Nerith::TaggedValue back = s.get(tile->toValue(), "filters");
        EXPECT_NE(
            dynamic_cast<PlayerScript::GradientBevelFilterObject*>(Nerith::scriptObjectOf(s.get(back, "0"))),
            nullptr);
        EXPECT_NE(
            dynamic_cast<PlayerScript::GradientGlowFilterObject*>(Nerith::scriptObjectOf(s.get(back, "1"))),
            nullptr);
        const auto* installed = static_cast<const GradientFilter*>(tile->node()->filters()->tail());
        EXPECT_EQ(installed->colorCount, 3);
        EXPECT_EQ(installed->ramp[0], 0x7F7F0000u);

        const Nerith::TaggedValue convolution = s.make(OptionsAbc::ConvolutionFilter::kClassId);
        EXPECT_EQ(scene.core.valueToNumber(s.assign(convolution, "matrixX", s.number(3.9))), 3);
        s.assign(convolution, "matrixY", s.number(3));
        s.assign(convolution, "matrix", numberArray(scene, {1, 2, 3, 4, 5, 6, 7, 8, 9}));
        s.assign(convolution, "matrixX", s.number(2));
        s.assign(convolution, "matrixY", s.number(2));
        EXPECT_EQ(s.textOf(s.get(convolution, "matrix")), "1,2,3,4,5,6,7,8,9");
        EXPECT_EQ(s.numberOf(convolution, "matrixX"), 2);
        EXPECT_EQ(s.assignRaises(convolution, "matrix", Nerith::kNullObjectValue).id, 2007);
        const Nerith::TaggedValue made = s.make(OptionsAbc::ConvolutionFilter::kClassId,
                                                {s.number(2), s.number(1), numberArray(scene, {1, 1})});
        EXPECT_EQ(s.textOf(s.get(s.call(made, "clone"), "matrix")), "1,1");

        const Nerith::TaggedValue matrix = s.make(OptionsAbc::ColorMatrixFilter::kClassId);
        s.assign(matrix, "matrix", numberArray(scene, {1, 2, 3, 4, 5}));
        EXPECT_EQ(s.textOf(s.get(matrix, "matrix")), "1,2,3,4,5,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0");
    });
}

TEST_F(DisplayOptionsTest, DisplacementMapFiltersHoldTheirMapRecordAndCheckTheirValues) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        OptionsScript s{scene};
        const Nerith::TaggedValue map =
            s.make(OptionsAbc::BitmapData::kClassId, {s.number(2), s.number(2), Nerith::kFalseValue,
                                                      s.number(0x808080)});
        const Nerith::TaggedValue point = s.make(OptionsAbc::Point::kClassId, {s.number(3.9), s.number(-2.5)});
        const Nerith::TaggedValue filter =
            s.make(OptionsAbc::DisplacementMapFilter::kClassId,
                   {map, point, s.number(1), s.number(2), s.number(-100000), s.number(10.5)});
        EXPECT_EQ(s.textOf(s.get(filter, "mapPoint")), "(x=3, y=-2)");
        EXPECT_EQ(s.numberOf(filter, "scaleX"), -65535);
        EXPECT_EQ(s.numberOf(filter, "scaleY"), 10.5);
        EXPECT_EQ(s.textOf(s.get(filter, "mode")), "wrap");

        // Two reads, two objects, one record.
        const Nerith::TaggedValue first = s.get(filter, "mapBitmap");
        const Nerith::TaggedValue second = s.get(filter, "mapBitmap");
        EXPECT_NE(first, second);
        auto recordOf = [](Nerith::TaggedValue bitmap) {
            return static_cast<PlayerScript::BitmapDataObject*>(Nerith::scriptObjectOf(bitmap))->impl();
        };
        EXPECT_EQ(recordOf(first), recordOf(map));
        EXPECT_EQ(recordOf(second), recordOf(map));

        const struct {
            const char* property;
            Nerith::TaggedValue value;
            int32_t error;
        } refusals[] = {
            {"mode", scene.string("Wrap"), 2008},
            {"mode", Nerith::kNullObjectValue, 2007},
            {"mapBitmap", Nerith::kNullObjectValue, 2007},
            {"mapPoint", Nerith::kNullObjectValue, 2007},
        };
        for (const auto& refusal : refusals)
            EXPECT_EQ(s.assignRaises(filter, refusal.property, refusal.value).id, refusal.error)
                << refusal.property;
        EXPECT_EQ(s.textOf(s.get(filter, "mode")), "wrap") << "a refused mode leaves the mode";
        s.assign(filter, "mode", scene.string("color"));
        s.assign(filter, "alpha", s.number(0.5));

        // The clone and a display object's list keep the record and the
        // values; a disposed map is refused.
        const Nerith::TaggedValue copy = s.call(filter, "clone");
        EXPECT_EQ(recordOf(s.get(copy, "mapBitmap")), recordOf(map));
        EXPECT_EQ(s.textOf(s.get(copy, "mode")), "color");
        DisplayObject* tile = boxedSprite(scene, 0, 0, 4, 4);
        Nerith::ScriptInstance* list = scene.newLog();
        list->setIndexedProperty(0, filter);
        s.assign(tile->toValue(), "filters", list->toValue());
        const Nerith::TaggedValue back = s.get(s.get(tile->toValue(), "filters"), "0");
        EXPECT_EQ(recordOf(s.get(back, "mapBitmap")), recordOf(map));
        EXPECT_EQ(s.numberOf(back, "alpha"), 127 / 255.0);
        s.call(map, "dispose");
        EXPECT_EQ(s.assignRaises(filter, "mapBitmap", map).id, 2015);
        EXPECT_EQ(recordOf(s.get(filter, "mapBitmap")), recordOf(map)) << "the old map stays";
    });
}

TEST_F(DisplayOptionsTest, BoundsConversionsAndHitTests) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        OptionsScript s{scene};
        DisplayObject* left = boxedSprite(scene, 10, 20, 100, 50);
        DisplayObject* right = boxedSprite(scene, 110, 20, 30, 30);
        DisplayObject* apart = boxedSprite(scene, 300, 300, 5, 5);
        EXPECT_EQ(s.textOf(s.call(left->toValue(), "getBounds", {Nerith::kNullObjectValue})),
                  "(x=0, y=0, w=100, h=50)");
        EXPECT_EQ(s.textOf(s.call(left->toValue(), "getBounds", {right->toValue()})),
                  "(x=-100, y=0, w=100, h=50)");
        EXPECT_EQ(s.call(left->toValue(), "hitTestObject", {right->toValue()}), Nerith::kTrueValue);
        EXPECT_EQ(s.call(left->toValue(), "hitTestObject", {apart->toValue()}), Nerith::kFalseValue);
        EXPECT_EQ(scene
                      .raisedBy(OptionsGlobals::invoke1,
                                {left->toValue(), scene.string("hitTestObject"), Nerith::kNullObjectValue})
                      .id,
                  2007);
        // Without the shape flag the bounds decide; with it the shape, and
        // these boxes have no outline to hit.
        EXPECT_EQ(s.call(left->toValue(), "hitTestPoint", {s.number(110), s.number(70)}), Nerith::kTrueValue);
        EXPECT_EQ(s.call(left->toValue(), "hitTestPoint", {s.number(111), s.number(70)}),
                  Nerith::kFalseValue);
        EXPECT_EQ(s.call(left->toValue(), "hitTestPoint", {s.number(50), s.number(40), Nerith::kTrueValue}),
                  Nerith::kFalseValue);

        DisplayObject* fine = boxedSprite(scene, 10.07, 0, 1, 1);
        const Nerith::TaggedValue origin = s.make(OptionsAbc::Point::kClassId);
        EXPECT_EQ(s.textOf(s.call(fine->toValue(), "localToGlobal", {origin})), "(x=10.05, y=0)");
        EXPECT_EQ(s.textOf(s.call(fine->toValue(), "globalToLocal", {origin})), "(x=-10.05, y=0)");
        const Raised flat = scene.raisedBy(OptionsGlobals::invoke1,
                                           {fine->toValue(), scene.string("globalToLocal3D"), origin});
        EXPECT_EQ(flat.name, "ArgumentError");
        EXPECT_EQ(flat.id, 2004);
    });
}

TEST_F(DisplayOptionsTest, AScrollRectangleIsKeptInWholePixelsAndReadBackAsANewRectangle) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        OptionsScript s{scene};
        DisplayObject* tile = boxedSprite(scene, 0, 0, 10, 10);
        EXPECT_EQ(s.get(tile->toValue(), "scrollRect"), Nerith::kNullObjectValue);
        struct Case {
            double x, y, width, height;
            double readX, readY, readWidth, readHeight;
        };
        // Left, right, top and bottom are rounded; a negative size is 0.
        const Case cases[] = {
            {1.4, 2.6, 10.5, -3, 1, 3, 11, 0},
            {-2.5, 0, 4, 6.5, -2, 0, 4, 6},
            {0, 0, -1, 2, 0, 0, 0, 2},
        };
        for (const Case& c : cases) {
            const Nerith::TaggedValue rect =
                s.make(OptionsAbc::Rectangle::kClassId,
                       {s.number(c.x), s.number(c.y), s.number(c.width), s.number(c.height)});
            s.assign(tile->toValue(), "scrollRect", rect);
            const Nerith::TaggedValue read = s.get(tile->toValue(), "scrollRect");
            EXPECT_NE(read, rect);
            EXPECT_EQ(s.numberOf(read, "x"), c.readX) << c.x;
            EXPECT_EQ(s.numberOf(read, "y"), c.readY) << c.y;
            EXPECT_EQ(s.numberOf(read, "width"), c.readWidth) << c.width;
            EXPECT_EQ(s.numberOf(read, "height"), c.readHeight) << c.height;
        }
        s.assign(tile->toValue(), "scrollRect", Nerith::kNullObjectValue);
        EXPECT_EQ(s.get(tile->toValue(), "scrollRect"), Nerith::kNullObjectValue);
        EXPECT_EQ(tile->node()->scrollRect(), nullptr);
    });
}

}  // namespace
}  // namespace player_script_testing
