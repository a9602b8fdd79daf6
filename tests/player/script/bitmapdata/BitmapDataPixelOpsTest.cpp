// The BitmapData natives of channels, colours, search, noise and encode as
// script calls them: the errors their arguments raise, what they return,
// and that they write the record's pixels and tell its dependants.
#include <cstring>
#include <string>
#include <vector>

#include "content/ScriptPlayer.h"
#include "content/images/ImageDecode.h"
#include "display/DisplayObject.h"
#include "display/SObject.h"
#include "display/bitmapdata/BitmapDataImpl.h"
#include "render/bitmap/SBitmapCore.h"
#include "tests/player/script/bitmapdata/BitmapDataTestSupport.h"
#include "vm/library/data/ByteArray.h"
#include "vm/library/data/ByteArrayClass.h"

namespace player_script_testing {
namespace {

class BitmapDataPixelOpsTest : public EventTest {};

// A new plain Object.
Nerith::ScriptInstance* newPlainObject(EventScene& scene) {
    return scene.toplevel->builtinClass(Nerith::CoreLibraryAbc::Object::kClassId)->constructNoArguments();
}

Nerith::ByteArray& byteArrayStoreOf(Nerith::TaggedValue value) {
    return static_cast<Nerith::ByteArrayObject*>(Nerith::scriptObjectOf(value))->store();
}

TEST_F(BitmapDataPixelOpsTest, ArgumentErrors) {
    // With a debugger the messages carry their arguments.
    withEvents(Debugger::kAttached, [](EventScene& scene) {
        BitmapScript s{scene};
        PlayerScript::BitmapDataObject* bitmap = s.bitmap(4, 4);
        const Nerith::TaggedValue self = bitmap->toValue();
        const Nerith::TaggedValue rect = s.rect(0, 0, 4, 4)->toValue();
        const Nerith::TaggedValue point = s.point(0, 0)->toValue();
        const Nerith::TaggedValue none = Nerith::kNullObjectValue;
        struct Case {
            const char* method;
            std::vector<Nerith::TaggedValue> args;
            const char* error;
            int32_t id;
            const char* named;  // in the message
        };
        const Case cases[] = {
            {"threshold",
             {self, rect, point, scene.string("="), s.uint(0)},
             "ArgumentError",
             2005,
             "Operation"},
            {"threshold", {self, rect, point, none, s.uint(0)}, "TypeError", 2007, "operationStr"},
            {"copyChannel", {none, rect, point, s.uint(1), s.uint(1)}, "TypeError", 2007, "sourceBitmapData"},
            {"merge",
             {self, none, point, s.uint(1), s.uint(1), s.uint(1), s.uint(1)},
             "TypeError",
             2007,
             "sourceRect"},
            {"paletteMap", {self, rect, none}, "TypeError", 2007, "destPoint"},
            {"compare", {none}, "TypeError", 2007, "otherBitmapData"},
            {"hitTest", {none, s.uint(1), point}, "TypeError", 2007, "firstPoint"},
            {"hitTest", {point, s.uint(1), s.number(3)}, "ArgumentError", 2005, "BitmapData"},
            {"hitTest", {point, s.uint(1), self, none}, "TypeError", 2007, "secondBitmapDataPoint"},
            {"pixelDissolve",
             {self, rect, point, s.integer(0), s.integer(-1)},
             "RangeError",
             2027,
             "numPixels"},
            // encode
            {"encode",
             {s.rect(4, 0, 2, 2)->toValue(),
              scene.construct(BitmapAbc::PNGEncoderOptions::kClassId, {})->toValue()},
             "ArgumentError",
             2006,
             ""},
            {"encode",
             {none, scene.construct(BitmapAbc::PNGEncoderOptions::kClassId, {})->toValue()},
             "TypeError",
             2007,
             "rectangle"},
            {"encode", {rect, Nerith::kFalseValue}, "TypeError", 2007, "compressor"},
            {"encode", {rect, s.integer(0)}, "TypeError", 2007, "compressor"},
            {"encode",
             {rect, scene.construct(BitmapAbc::JPEGEncoderOptions::kClassId, {s.uint(101)})->toValue()},
             "RangeError",
             2006,
             ""},
            {"encode",
             {rect, scene.construct(BitmapAbc::JPEGXREncoderOptions::kClassId, {s.uint(101)})->toValue()},
             "RangeError",
             2006,
             ""},
            {"encode",
             {rect,
              scene.construct(BitmapAbc::JPEGXREncoderOptions::kClassId, {s.uint(20), scene.string("x")})
                  ->toValue()},
             "ArgumentError",
             2004,
             ""},
            {"encode",
             {rect,
              scene.construct(BitmapAbc::JPEGXREncoderOptions::kClassId, {s.uint(20), none})->toValue()},
             "TypeError",
             2007,
             "colorspace"},
            {"encode",
             {rect, scene
                        .construct(BitmapAbc::JPEGXREncoderOptions::kClassId,
                                   {s.uint(20), scene.string("4:2:0"), s.uint(256)})
                        ->toValue()},
             "RangeError",
             2006,
             ""},
            {"encode", {rect, newPlainObject(scene)->toValue()}, "ArgumentError", 2004, ""},
        };
        for (const Case& c : cases) {
            const Raised error = raised(scene.core, [&] {
                const Nerith::TaggedValue method = scene.property(bitmap, c.method);
                Nerith::TaggedValue argv[BitmapScript::kMaxBitmapArgs + 1] = {self};
                for (size_t i = 0; i < c.args.size(); i++)
                    argv[i + 1] = c.args[i];
                Nerith::scriptObjectOf(method)->call(uint32_t(c.args.size()), argv);
            });
            EXPECT_EQ(error.name, c.error) << c.method << " " << c.named;
            EXPECT_EQ(error.id, c.id) << c.method << " " << c.named;
            EXPECT_NE(error.message.find(c.named), std::string::npos) << c.method << ": " << error.message;
        }
        // Quality 0 is accepted.
        EXPECT_EQ(
            s.raisedByCall(
                 bitmap, "encode",
                 {rect, scene.construct(BitmapAbc::JPEGEncoderOptions::kClassId, {s.uint(0)})->toValue()})
                .name,
            "");
        s.call(bitmap, "dispose");
        EXPECT_EQ(s.raisedByCall(bitmap, "noise", {s.integer(1)}).id, 2015);
    });
}

TEST_F(BitmapDataPixelOpsTest, SearchResults) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        BitmapScript s{scene};
        // threshold "==" on the alpha of an opaque bitmap replaces all.
        PlayerScript::BitmapDataObject* opaque = s.bitmap(5, 3, false, 0x123456);
        const Nerith::TaggedValue count =
            s.call(opaque, "threshold",
                   {opaque->toValue(), s.rect(0, 0, 5, 3)->toValue(), s.point(0, 0)->toValue(),
                    scene.string("=="), s.uint(0xFF000000), s.uint(0xFF00FF00), s.uint(0xFF000000)});
        EXPECT_EQ(s.uintOf(count), 15u);
        EXPECT_EQ(BitmapScript::stored(opaque, 4, 2), 0xFF00FF00u);

        // compare: sizes, then equal, then the difference bitmap.
        PlayerScript::BitmapDataObject* a = s.bitmap(10, 10, false, 0x112233);
        EXPECT_EQ(s.uintOf(s.call(a, "compare", {s.bitmap(10, 11, false, 0x112233)->toValue()})),
                  uint32_t(-4));
        EXPECT_EQ(s.uintOf(s.call(a, "compare", {s.bitmap(11, 10, false, 0x112233)->toValue()})),
                  uint32_t(-3));
        EXPECT_EQ(s.uintOf(s.call(a, "compare", {s.bitmap(10, 10, false, 0x112233)->toValue()})), 0u);
        const Nerith::TaggedValue difference =
            s.call(a, "compare", {s.bitmap(10, 10, false, 0x102030)->toValue()});
        Nerith::ScriptInstance* result = Nerith::scriptObjectOf(difference);
        EXPECT_EQ(s.uintOf(s.call(result, "getPixel32", {s.integer(3), s.integer(7)})), 0xFF010203u);
        EXPECT_TRUE(scene.core.valueToBoolean(scene.property(result, "transparent")));

        // paletteMap with one red entry.
        PlayerScript::BitmapDataObject* source = s.bitmap(2, 1, false, 0x000A0B);
        s.call(source, "setPixel", {s.integer(1), s.integer(0), s.uint(0x050A0B)});
        Nerith::ScriptInstance* reds = scene.newLog();
        s.call(reds, "push", {s.uint(0x00FF0000)});
        PlayerScript::BitmapDataObject* mapped = s.bitmap(2, 1, false, 0);
        s.call(mapped, "paletteMap",
               {source->toValue(), s.rect(0, 0, 2, 1)->toValue(), s.point(0, 0)->toValue(), reds->toValue()});
        EXPECT_EQ(BitmapScript::stored(mapped, 0, 0), 0xFFFF0A0Bu);
        EXPECT_EQ(BitmapScript::stored(mapped, 1, 0), 0xFF000A0Bu);

        // copyChannel from channel 3 writes 0.
        PlayerScript::BitmapDataObject* channels = s.bitmap(2, 2, false, 0xFFFFFF);
        s.call(channels, "copyChannel",
               {opaque->toValue(), s.rect(0, 0, 2, 2)->toValue(), s.point(0, 0)->toValue(), s.uint(3),
                s.uint(1)});
        EXPECT_EQ(BitmapScript::stored(channels, 1, 1), 0xFF00FFFFu);

        // getColorBoundsRect gives a new Rectangle.
        s.call(a, "setPixel", {s.integer(6), s.integer(2), s.uint(0xFF0000)});
        Nerith::ScriptInstance* box =
            Nerith::scriptObjectOf(s.call(a, "getColorBoundsRect", {s.uint(0xFFFFFFFF), s.uint(0xFFFF0000)}));
        EXPECT_EQ(s.numberOf(scene.property(box, "x")), 6);
        EXPECT_EQ(s.numberOf(scene.property(box, "y")), 2);
        EXPECT_EQ(s.numberOf(scene.property(box, "width")), 1);

        // hitTest with a Point on the far edge.
        for (const bool transparent : {false, true}) {
            PlayerScript::BitmapDataObject* hit = s.bitmap(4, 3, transparent, 0xFF000000);
            const Nerith::TaggedValue answer =
                s.call(hit, "hitTest", {s.point(10, 20)->toValue(), s.uint(1), s.point(14, 20)->toValue()});
            EXPECT_EQ(scene.core.valueToBoolean(answer), !transparent);
        }
        // Against a rectangle and another bitmap, placed by their points.
        PlayerScript::BitmapDataObject* clear = s.bitmap(4, 4, true, 0);
        s.call(clear, "setPixel32", {s.integer(2), s.integer(2), s.uint(0x80000000)});
        PlayerScript::BitmapDataObject* solid = s.bitmap(2, 2, false, 0);
        struct Hit {
            Nerith::TaggedValue second;
            Nerith::TaggedValue secondAt;
            bool hit;
        };
        const Hit hits[] = {
            {s.rect(2, 2, 1, 1)->toValue(), Nerith::kNullObjectValue, true},
            {s.rect(0, 0, 2, 2)->toValue(), Nerith::kNullObjectValue, false},
            {solid->toValue(), s.point(1, 1)->toValue(), true},
            {solid->toValue(), s.point(3, 3)->toValue(), false},
            {clear->toValue(), s.point(0, 0)->toValue(), true},
        };
        for (const Hit& h : hits) {
            const Nerith::TaggedValue answer =
                s.call(clear, "hitTest", {s.point(0, 0)->toValue(), s.uint(0x80), h.second, h.secondAt});
            EXPECT_EQ(scene.core.valueToBoolean(answer), h.hit);
        }
        // A Bitmap stands for the BitmapData it shows; one showing none is
        // no BitmapData.
        auto* shown = scene.newDisplayObject(BitmapAbc::Bitmap::kClassId);
        const auto hitsShown = [&] {
            return s.call(clear, "hitTest",
                          {s.point(0, 0)->toValue(), s.uint(0x80), shown->toValue(), s.point(1, 1)->toValue()});
        };
        EXPECT_EQ(raised(scene.core, hitsShown).id, 2005);
        scene.toplevel->setPublicProperty(shown->toValue(), scene.core.internCString("bitmapData"),
                                          solid->toValue());
        EXPECT_TRUE(scene.core.valueToBoolean(hitsShown()));
    });
}

TEST_F(BitmapDataPixelOpsTest, FloodFillSignalsOnlyWhatItChanges) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        BitmapScript s{scene};
        PlayerScript::BitmapDataObject* bitmap = s.bitmap(5, 4, false, 0x123456);
        PlayerScript::DisplayObject* shown = scene.newDisplayObject(BitmapAbc::Sprite::kClassId);
        SObject* node = shown->node();
        bitmap->impl()->addRef(node);
        const auto dirtyAfter = [&](uint32_t color) {
            node->setFlag(SObject::kNeedsRedraw, false);
            s.call(bitmap, "floodFill", {s.integer(2), s.integer(1), s.uint(color)});
            return node->hasFlag(SObject::kNeedsRedraw);
        };
        EXPECT_TRUE(dirtyAfter(0xFF0000));
        for (int32_t y = 0; y < 4; y++) {
            for (int32_t x = 0; x < 5; x++) {
                ASSERT_EQ(BitmapScript::stored(bitmap, x, y), 0xFFFF0000u);
            }
        }
        EXPECT_FALSE(dirtyAfter(0xFF0000)) << "the seed colour: nothing to fill";
        bitmap->impl()->release(node);
    });
}

TEST_F(BitmapDataPixelOpsTest, NoiseAndDissolve) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        BitmapScript s{scene};
        PlayerScript::BitmapDataObject* zero = s.bitmap(6, 4, false);
        PlayerScript::BitmapDataObject* one = s.bitmap(6, 4, false);
        s.call(zero, "noise", {s.integer(0)});
        s.call(one, "noise", {s.integer(1)});
        for (int32_t y = 0; y < 4; y++) {
            for (int32_t x = 0; x < 6; x++) {
                ASSERT_EQ(BitmapScript::stored(zero, x, y), BitmapScript::stored(one, x, y));
            }
        }
        struct Octaves {
            bool fractal;
            uint32_t stored;
        } octaves[] = {{true, 0xFF7F7F7F}, {false, 0xFF000000}};
        for (const Octaves& o : octaves) {
            PlayerScript::BitmapDataObject* perlin = s.bitmap(3, 3, false);
            s.call(perlin, "perlinNoise",
                   {s.number(10), s.number(10), s.uint(0), s.integer(5), BitmapScript::boolean(false),
                    BitmapScript::boolean(o.fractal)});
            EXPECT_EQ(BitmapScript::stored(perlin, 2, 2), o.stored);
        }
        // Offsets that are Points move their octave.
        PlayerScript::BitmapDataObject* plain = s.bitmap(8, 8, false);
        PlayerScript::BitmapDataObject* moved = s.bitmap(8, 8, false);
        Nerith::ScriptInstance* offsets = scene.newLog();
        s.call(offsets, "push", {s.point(3, 0)->toValue()});
        s.call(
            plain, "perlinNoise",
            {s.number(4), s.number(4), s.uint(1), s.integer(5), BitmapScript::boolean(false),
             BitmapScript::boolean(true), s.uint(7), BitmapScript::boolean(false), Nerith::kNullObjectValue});
        s.call(moved, "perlinNoise",
               {s.number(4), s.number(4), s.uint(1), s.integer(5), BitmapScript::boolean(false),
                BitmapScript::boolean(true), s.uint(7), BitmapScript::boolean(false), offsets->toValue()});
        EXPECT_EQ(BitmapScript::stored(moved, 0, 5), BitmapScript::stored(plain, 3, 5));

        // pixelDissolve: a rectangle one pixel wide keeps its seed.
        PlayerScript::BitmapDataObject* column = s.bitmap(1, 10, false, 0);
        const Nerith::TaggedValue seed = s.call(column, "pixelDissolve",
                                                {column->toValue(), s.rect(0, 0, 1, 10)->toValue(),
                                                 s.point(0, 0)->toValue(), s.integer(1234), s.integer(5)});
        EXPECT_EQ(scene.core.valueToInt32(seed), 1234);
        PlayerScript::BitmapDataObject* square = s.bitmap(2, 2, false, 0);
        s.call(square, "pixelDissolve",
               {square->toValue(), s.rect(0, 0, 2, 2)->toValue(), s.point(0, 0)->toValue(), s.integer(0),
                s.integer(3), s.uint(0xFF00FF00)});
        for (int32_t y = 0; y < 2; y++) {
            for (int32_t x = 0; x < 2; x++) {
                EXPECT_EQ(BitmapScript::stored(square, x, y), 0xFF00FF00u) << x << "," << y;
            }
        }
    });
}

TEST_F(BitmapDataPixelOpsTest, EncodeWritesAtThePositionAndDecodesBack) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        BitmapScript s{scene};
        PlayerScript::BitmapDataObject* bitmap = s.bitmap(7, 5, false, 0);
        for (int32_t y = 0; y < 5; y++) {
            for (int32_t x = 0; x < 7; x++) {
                s.call(bitmap, "setPixel",
                       {s.integer(x), s.integer(y), s.uint(uint32_t(x * 0x240000 + y * 0x3100 + 7))});
            }
        }
        Nerith::ScriptInstance* target =
            scene.toplevel->builtinClass(Nerith::CoreLibraryAbc::ByteArray::kClassId)->constructNoArguments();
        Nerith::ByteArray& store = byteArrayStoreOf(target->toValue());
        const uint8_t head[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        store.write(head, 10);
        const Nerith::TaggedValue returned = s.call(
            bitmap, "encode",
            {s.rect(-3, -3, 20, 20)->toValue(),
             scene.construct(BitmapAbc::PNGEncoderOptions::kClassId, {})->toValue(), target->toValue()});
        EXPECT_EQ(Nerith::scriptObjectOf(returned), target);
        EXPECT_EQ(store.position(), store.length());
        ASSERT_GT(store.length(), 10u);
        EXPECT_EQ(std::vector<uint8_t>(store.bytes(), store.bytes() + 10),
                  std::vector<uint8_t>(head, head + 10));
        SBitmapCore decoded;
        ASSERT_EQ(decodeImageBytes(store.bytes() + 10, store.length() - 10, ImageDecodeOptions{}, decoded),
                  ImageDecodeError::none);
        ASSERT_EQ(decoded.width(), 7);
        ASSERT_EQ(decoded.height(), 5);
        for (int32_t y = 0; y < 5; y++) {
            for (int32_t x = 0; x < 7; x++) {
                uint32_t word;
                std::memcpy(&word, decoded.bits() + int64_t(y) * decoded.rowBytes() + 4 * x, 4);
                ASSERT_EQ(word, BitmapScript::stored(bitmap, x, y)) << x << "," << y;
            }
        }
        // Without a byte array a new one comes back; JPEG XR and JPEG too.
        for (uint32_t classId :
             {BitmapAbc::JPEGEncoderOptions::kClassId, BitmapAbc::JPEGXREncoderOptions::kClassId}) {
            const Nerith::TaggedValue fresh = s.call(
                bitmap, "encode", {s.rect(0, 0, 7, 5)->toValue(), scene.construct(classId, {})->toValue()});
            EXPECT_GT(byteArrayStoreOf(fresh).length(), 100u) << classId;
        }
        // 70,000 × 1 is a bitmap for SWF 13 content, but not a JPEG.
        scene.player.rootPlayer()->setSwfVersion(13);
        PlayerScript::BitmapDataObject* wide = s.bitmap(70000, 1, false);
        const Raised failed =
            s.raisedByCall(wide, "encode",
                           {s.rect(0, 0, 10, 1)->toValue(),
                            scene.construct(BitmapAbc::JPEGEncoderOptions::kClassId, {})->toValue()});
        EXPECT_EQ(failed.name, "Error");
        EXPECT_EQ(failed.id, 3699);
    });
}

}  // namespace
}  // namespace player_script_testing
