// BitmapData as an object: its premultiplied storage seen through the
// single-pixel natives, which sizes make a valid bitmap for which content
// version, dispose, lock and unlock, clone and rect; and the encoder option
// and shader classes' script side.
#include <string>

#include "content/ScriptPlayer.h"
#include "display/DisplayObject.h"
#include "display/SObject.h"
#include "display/bitmapdata/BitmapDataImpl.h"
#include "player/CorePlayer.h"
#include "tests/player/script/bitmapdata/BitmapDataTestSupport.h"
#include "vm/strings/StringText.h"

namespace player_script_testing {
namespace {

class BitmapDataObjectTest : public EventTest {};

TEST_F(BitmapDataObjectTest, ColoursArePremultipliedInStoreAndStraightThroughScript) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        BitmapScript s{scene};
        struct Case {
            const char* what;
            bool transparent;
            uint32_t fill;
            uint32_t stored;
            uint32_t pixel32;
            uint32_t pixel;
        };
        const Case cases[] = {
            {"half-transparent red", true, 0x80FF0000, 0x80800000, 0x80FF0000, 0xFF0000},
            {"opaque ignores alpha", false, 0x00123456, 0xFF123456, 0xFF123456, 0x123456},
            {"transparent zero", true, 0x00FFFFFF, 0, 0, 0},
        };
        for (const Case& c : cases) {
            PlayerScript::BitmapDataObject* bitmap = s.bitmap(2, 2, c.transparent, c.fill);
            EXPECT_EQ(BitmapScript::stored(bitmap, 1, 1), c.stored) << c.what;
            EXPECT_EQ(s.uintOf(s.call(bitmap, "getPixel32", {s.integer(1), s.integer(1)})), c.pixel32)
                << c.what;
            EXPECT_EQ(s.uintOf(s.call(bitmap, "getPixel", {s.integer(1), s.integer(1)})), c.pixel) << c.what;
        }
        // setPixel keeps the stored alpha; setPixel32 replaces it.
        struct Write {
            const char* method;
            uint32_t before;
            uint32_t color;
            uint32_t stored;
        };
        const Write writes[] = {
            {"setPixel", 0x80000000, 0x00FF00, 0x80008000},
            {"setPixel", 0x00000000, 0x00FF00, 0},
            {"setPixel32", 0x00000000, 0x80FF0000, 0x80800000},
            {"setPixel32", 0xFF000000, 0x00FF0000, 0},
        };
        for (const Write& w : writes) {
            PlayerScript::BitmapDataObject* bitmap = s.bitmap(1, 1, true, w.before);
            s.call(bitmap, w.method, {s.integer(0), s.integer(0), s.uint(w.color)});
            EXPECT_EQ(BitmapScript::stored(bitmap, 0, 0), w.stored)
                << w.method << " " << std::hex << w.before;
        }
        // Outside the bitmap: 0, and nothing written.
        PlayerScript::BitmapDataObject* small = s.bitmap(2, 1, false, 0x112233);
        for (const int32_t x : {-1, 2}) {
            EXPECT_EQ(s.uintOf(s.call(small, "getPixel32", {s.integer(x), s.integer(0)})), 0u) << x;
            s.call(small, "setPixel32", {s.integer(x), s.integer(0), s.uint(0)});
        }
        EXPECT_EQ(BitmapScript::stored(small, 0, 0), 0xFF112233u);
        EXPECT_EQ(BitmapScript::stored(small, 1, 0), 0xFF112233u);
    });
}

TEST_F(BitmapDataObjectTest, SizesAreValidByContentVersion) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        BitmapScript s{scene};
        struct Case {
            int version;
            int32_t width;
            int32_t height;
            bool valid;
        };
        const Case cases[] = {
            {9, 0, 0, false},    {9, -1, 10, false},  {9, 0, 10, false},    {9, 2880, 2880, true},
            {9, 2881, 1, false}, {10, 8191, 1, true}, {10, 8192, 1, false}, {13, 8192, 1, true},
        };
        for (const Case& c : cases) {
            scene.player.rootPlayer()->setSwfVersion(c.version);
            const Raised error = raised(scene.core, [&] { s.bitmap(c.width, c.height); });
            if (c.valid) {
                EXPECT_EQ(error.name, "") << c.version << ": " << c.width << " x " << c.height;
            } else {
                EXPECT_EQ(error.name, "ArgumentError") << c.version << ": " << c.width << " x " << c.height;
                EXPECT_EQ(error.id, 2015);
            }
        }
    });
}

TEST_F(BitmapDataObjectTest, DisposeLeavesAnInvalidObjectThatMayBeDisposedAgain) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        BitmapScript s{scene};
        PlayerScript::BitmapDataObject* bitmap = s.bitmap(4, 4);
        const uint32_t reported = bitmap->impl()->reportedBytes();
        EXPECT_GE(reported, 64u);
        s.call(bitmap, "dispose");
        EXPECT_EQ(bitmap->impl()->width(), 0);
        EXPECT_EQ(bitmap->impl()->reportedBytes(), reported)
            << "the bytes stay reported until the record goes";
        for (const char* getter : {"width", "height", "transparent", "rect"}) {
            const Raised error = raised(scene.core, [&] { scene.property(bitmap, getter); });
            EXPECT_EQ(error.id, 2015) << getter;
        }
        EXPECT_EQ(s.raisedByCall(bitmap, "getPixel", {s.integer(0), s.integer(0)}).id, 2015);
        EXPECT_EQ(s.raisedByCall(bitmap, "clone").id, 2015);
        EXPECT_EQ(s.raisedByCall(bitmap, "dispose").name, "");
    });
}

TEST_F(BitmapDataObjectTest, CloneCopiesThePixelsAndRectIsNewOnEveryRead) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        BitmapScript s{scene};
        PlayerScript::BitmapDataObject* bitmap = s.bitmap(3, 2, true, 0x80FF0000);
        auto* copy =
            static_cast<PlayerScript::BitmapDataObject*>(Nerith::scriptObjectOf(s.call(bitmap, "clone")));
        scene.keep(copy);
        ASSERT_NE(copy->impl(), bitmap->impl());
        EXPECT_EQ(copy->impl()->width(), 3);
        EXPECT_EQ(copy->impl()->height(), 2);
        EXPECT_TRUE(copy->impl()->isTransparent());
        s.call(bitmap, "setPixel32", {s.integer(0), s.integer(0), s.uint(0xFF0000FF)});
        EXPECT_EQ(BitmapScript::stored(copy, 0, 0), 0x80800000u) << "the copy is independent";
        const Nerith::TaggedValue one = scene.property(bitmap, "rect");
        const Nerith::TaggedValue two = scene.property(bitmap, "rect");
        EXPECT_NE(one, two);
        EXPECT_EQ(text(scene.core.valueToString(one)), "(x=0, y=0, w=3, h=2)");
    });
}

TEST_F(BitmapDataObjectTest, LockHoldsBackChangesThatUnlockSignals) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        BitmapScript s{scene};
        PlayerScript::BitmapDataObject* bitmap = s.bitmap(4, 4);
        PlayerScript::DisplayObject* shown = scene.newDisplayObject(BitmapAbc::Sprite::kClassId);
        SObject* node = shown->node();
        BitmapDataImpl* impl = bitmap->impl();
        impl->addRef(node);
        const auto dirtyAfter = [&](auto&& change) {
            node->setFlag(SObject::kNeedsRedraw, false);
            change();
            return node->hasFlag(SObject::kNeedsRedraw);
        };
        EXPECT_TRUE(dirtyAfter([&] { s.call(bitmap, "setPixel", {s.integer(1), s.integer(1), s.uint(0)}); }));
        s.call(bitmap, "lock");
        EXPECT_FALSE(dirtyAfter([&] {
            s.call(bitmap, "setPixel32", {s.integer(1), s.integer(1), s.uint(0)});
        }));
        EXPECT_TRUE(dirtyAfter([&] { s.call(bitmap, "unlock"); }));
        EXPECT_EQ(impl->refCount(), 2);
        impl->release(node);
    });
}

TEST_F(BitmapDataObjectTest, EncoderOptionsKeepTheirDefaultsAndShadersTheirData) {
    withEvents(Debugger::kAttached, [](EventScene& scene) {
        BitmapScript s{scene};
        struct Case {
            uint32_t classId;
            const char* field;
            const char* value;
        };
        const Case cases[] = {
            {BitmapAbc::PNGEncoderOptions::kClassId, "fastCompression", "false"},
            {BitmapAbc::JPEGEncoderOptions::kClassId, "quality", "80"},
            {BitmapAbc::JPEGXREncoderOptions::kClassId, "quantization", "20"},
            {BitmapAbc::JPEGXREncoderOptions::kClassId, "colorSpace", "auto"},
            {BitmapAbc::JPEGXREncoderOptions::kClassId, "trimFlexBits", "0"},
        };
        for (const Case& c : cases) {
            Nerith::ScriptInstance* options = scene.construct(c.classId, {});
            EXPECT_EQ(text(scene.core.valueToString(scene.property(options, c.field))), c.value) << c.field;
        }
        Nerith::ScriptInstance* quality =
            scene.construct(BitmapAbc::JPEGEncoderOptions::kClassId, {s.uint(101)});
        EXPECT_EQ(text(scene.core.valueToString(scene.property(quality, "quality"))), "101");

        Nerith::ScriptInstance* shader = scene.construct(BitmapAbc::Shader::kClassId, {});
        EXPECT_TRUE(Nerith::isNull(scene.property(shader, "data")));
        const Raised nullCode = raised(scene.core, [&] {
            scene.construct(BitmapAbc::ShaderData::kClassId, {Nerith::kNullObjectValue});
        });
        EXPECT_EQ(nullCode.id, 2007);
        EXPECT_NE(nullCode.message.find("byteCode"), std::string::npos) << nullCode.message;
        Nerith::ScriptInstance* job = scene.construct(BitmapAbc::ShaderJob::kClassId, {});
        EXPECT_EQ(text(scene.core.valueToString(scene.property(job, "width"))), "0");
        // Without a shader: TypeError 2007.
        EXPECT_EQ(s.raisedByCall(job, "start").id, 2007);
    });
}

}  // namespace
}  // namespace player_script_testing
