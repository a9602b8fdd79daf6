// Drawing into a BitmapData: a display object lands where the draw matrix
// puts it and keeps its own place, colour and blend; bitmaps draw through
// the matrix; wrong arguments raise before anything is drawn; a filter
// applied to a bitmap marks the area its output covers.
#include "content/SCharacter.h"
#include "display/BitmapObject.h"
#include "display/DisplayObject.h"
#include "display/SObject.h"
#include "display/bitmapdata/BitmapDataUse.h"
#include "tests/player/script/bitmapdata/BitmapDataTestSupport.h"
#include "vm/strings/StringText.h"

namespace player_script_testing {
namespace {

class BitmapDataDrawTest : public EventTest {
protected:
    static void setProperty(EventScene& scene, Nerith::ScriptInstance* target, const char* name,
                            Nerith::TaggedValue value) {
        scene.toplevel->setPublicProperty(target->toValue(), scene.core.internCString(name), value);
    }
    static std::string textOf(EventScene& scene, Nerith::TaggedValue value) {
        return text(scene.core.valueToString(value));
    }
};

TEST_F(BitmapDataDrawTest, ASpriteDrawnWithoutMatrixLandsAtTheOriginAndKeepsItsOwnState) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        BitmapScript s{scene};
        PlayerScript::DisplayObject* sprite = scene.newDisplayObject(BitmapAbc::Sprite::kClassId);
        Nerith::ScriptInstance* graphics = Nerith::scriptObjectOf(scene.property(sprite, "graphics"));
        s.call(graphics, "beginFill", {s.uint(0xFF0000)});
        s.call(graphics, "drawRect", {s.number(0), s.number(0), s.number(4), s.number(3)});
        setProperty(scene, sprite, "x", s.number(100));
        setProperty(scene, sprite, "y", s.number(100));
        setProperty(scene, sprite, "blendMode", scene.string("multiply"));
        PlayerScript::BitmapDataObject* bitmap = s.bitmap(8, 8, true, 0);
        s.call(bitmap, "draw", {sprite->toValue()});
        struct Pixel {
            int32_t x;
            int32_t y;
            uint32_t stored;
        };
        for (const Pixel p :
             {Pixel{0, 0, 0xFFFF0000}, Pixel{3, 2, 0xFFFF0000}, Pixel{4, 0, 0}, Pixel{0, 3, 0}})
            EXPECT_EQ(BitmapScript::stored(bitmap, p.x, p.y), p.stored) << p.x << ", " << p.y;
        EXPECT_EQ(textOf(scene, scene.property(sprite, "x")), "100");
        EXPECT_EQ(textOf(scene, scene.property(sprite, "y")), "100");
        EXPECT_EQ(textOf(scene, scene.property(sprite, "blendMode")), "multiply");

        // Through a matrix and a colour transform; a bitmap source too.
        Nerith::ScriptInstance* shift =
            scene.construct(BitmapAbc::Matrix::kClassId,
                            {s.number(1), s.number(0), s.number(0), s.number(1), s.number(2), s.number(4)});
        Nerith::ScriptInstance* half = scene.construct(
            BitmapAbc::ColorTransform::kClassId, {s.number(1), s.number(1), s.number(1), s.number(0.5)});
        PlayerScript::BitmapDataObject* moved = s.bitmap(8, 8, true, 0);
        s.call(moved, "draw", {bitmap->toValue(), shift->toValue(), half->toValue()});
        EXPECT_EQ(BitmapScript::stored(moved, 2, 4), 0x7F7F0000u) << "alpha 255 × 128 >> 8";
        EXPECT_EQ(BitmapScript::stored(moved, 1, 4), 0u);
    });
}

// The drawn object's fills are built for the draw: a bitmap fill lands
// where its matrix puts it (its inverse was the identity when the object
// was off the display list).
TEST_F(BitmapDataDrawTest, ABitmapFillIsPlacedByItsMatrix) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        BitmapScript s{scene};
        // Red at (0, 0), blue elsewhere.
        PlayerScript::BitmapDataObject* texture = s.bitmap(2, 2, false, 0xFF0000FF);
        s.call(texture, "setPixel32", {s.integer(0), s.integer(0), s.uint(0xFFFF0000)});
        PlayerScript::DisplayObject* sprite = scene.newDisplayObject(BitmapAbc::Sprite::kClassId);
        Nerith::ScriptInstance* graphics = Nerith::scriptObjectOf(scene.property(sprite, "graphics"));
        Nerith::ScriptInstance* moved = scene.construct(
            BitmapAbc::Matrix::kClassId, {s.number(1), s.number(0), s.number(0), s.number(1), s.number(4), s.number(4)});
        s.call(graphics, "beginBitmapFill",
               {texture->toValue(), moved->toValue(), BitmapScript::boolean(false), BitmapScript::boolean(false)});
        s.call(graphics, "drawRect", {s.number(0), s.number(0), s.number(8), s.number(8)});
        PlayerScript::BitmapDataObject* bitmap = s.bitmap(8, 8, true, 0);
        s.call(bitmap, "draw", {sprite->toValue()});
        struct Pixel {
            int32_t x;
            int32_t y;
            uint32_t stored;
        };
        for (const Pixel p : {Pixel{4, 4, 0xFFFF0000}, Pixel{5, 4, 0xFF0000FF}, Pixel{4, 5, 0xFF0000FF},
                              Pixel{7, 7, 0xFF0000FF}})
            EXPECT_EQ(BitmapScript::stored(bitmap, p.x, p.y), p.stored) << p.x << ", " << p.y;
    });
}

TEST_F(BitmapDataDrawTest, WrongArgumentsRaiseBeforeDrawing) {
    withEvents(Debugger::kAttached, [](EventScene& scene) {
        BitmapScript s{scene};
        PlayerScript::BitmapDataObject* bitmap = s.bitmap(2, 2, true, 0x12345678);
        PlayerScript::BitmapDataObject* other = s.bitmap(2, 2, false, 0);
        const Nerith::TaggedValue none = Nerith::kNullObjectValue;
        EXPECT_EQ(s.raisedByCall(bitmap, "draw", {other->toValue(), none, none, scene.string("Normal")}).id,
                  2008);
        EXPECT_EQ(s.raisedByCall(bitmap, "draw", {other->toValue(), none, none, scene.string("normal")}).name,
                  "");
        EXPECT_EQ(
            s.raisedByCall(bitmap, "drawWithQuality",
                           {other->toValue(), none, none, none, none, Nerith::kFalseValue, scene.string("x")})
                .id,
            2004);
        const Raised number = s.raisedByCall(bitmap, "draw", {s.number(3)});
        EXPECT_EQ(number.id, 2005);
        EXPECT_NE(number.message.find("IBitmapDrawable"), std::string::npos) << number.message;
        EXPECT_EQ(BitmapScript::stored(bitmap, 1, 1), 0xFF000000u)
            << "only the normal draw of black changed it";
    });
}

// A drawn object's own filters draw past its bounds, and the bitmap's
// changed area takes their reach in.
TEST_F(BitmapDataDrawTest, ADrawnObjectsFiltersWidenTheChangedArea) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        BitmapScript s{scene};
        PlayerScript::BitmapDataObject* source = s.bitmap(4, 4, true, 0xFF00FF00);
        auto* drawn =
            static_cast<PlayerScript::BitmapObject*>(scene.newDisplayObject(BitmapAbc::Bitmap::kClassId));
        setProperty(scene, drawn, "bitmapData", source->toValue());
        PlayerScript::BitmapDataObject* target = s.bitmap(40, 40, true, 0);
        auto* shown =
            static_cast<PlayerScript::BitmapObject*>(scene.newDisplayObject(BitmapAbc::Bitmap::kClassId));
        setProperty(scene, shown, "bitmapData", target->toValue());
        BitmapDataUse* use = shown->node()->character()->bitmapUse();
        Nerith::ScriptInstance* moved =
            scene.construct(BitmapAbc::Matrix::kClassId,
                            {s.number(1), s.number(0), s.number(0), s.number(1), s.number(10), s.number(10)});
        struct Case {
            bool filtered;
            int32_t xmin;
        };
        for (const Case c : {Case{false, 10}, Case{true, 6}}) {
            SCOPED_TRACE(c.filtered);
            Nerith::ScriptInstance* list = scene.newLog();
            if (c.filtered)
                list->setIndexedProperty(0, scene
                                                .construct(BitmapAbc::BlurFilter::kClassId,
                                                           {s.number(8), s.number(8), s.integer(1)})
                                                ->toValue());
            setProperty(scene, drawn, "filters", list->toValue());
            use->clearChangedRect();
            s.call(target, "draw", {drawn->toValue(), moved->toValue()});
            // The use holds the marked area grown by one pixel.
            EXPECT_EQ(use->changedRect.xmin, c.xmin - 1);
            EXPECT_EQ(use->changedRect.ymin, c.xmin - 1);
            EXPECT_EQ(use->changedRect.xmax, 2 * 10 + 4 - c.xmin + 1);
        }
    });
}

TEST_F(BitmapDataDrawTest, AFilterMarksTheAreaItsOutputCovers) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        BitmapScript s{scene};
        PlayerScript::BitmapDataObject* source = s.bitmap(4, 4, true, 0xFF00FF00);
        PlayerScript::BitmapDataObject* target = s.bitmap(40, 40, true, 0);
        PlayerScript::BitmapObject* shown =
            static_cast<PlayerScript::BitmapObject*>(scene.newDisplayObject(BitmapAbc::Bitmap::kClassId));
        setProperty(scene, shown, "bitmapData", target->toValue());
        BitmapDataUse* use = shown->node()->character()->bitmapUse();
        use->clearChangedRect();
        Nerith::ScriptInstance* blur =
            scene.construct(BitmapAbc::BlurFilter::kClassId, {s.number(8), s.number(8), s.integer(1)});
        Nerith::ScriptInstance* spread = Nerith::scriptObjectOf(
            s.call(target, "generateFilterRect", {s.rect(0, 0, 4, 4)->toValue(), blur->toValue()}));
        EXPECT_EQ(textOf(scene, spread->toValue()), "(x=-4, y=-4, w=12, h=12)");
        s.call(
            target, "applyFilter",
            {source->toValue(), s.rect(0, 0, 4, 4)->toValue(), s.point(10, 10)->toValue(), blur->toValue()});
        // The use holds the marked area grown by one pixel.
        EXPECT_EQ(use->changedRect.xmin, 5);
        EXPECT_EQ(use->changedRect.ymin, 5);
        EXPECT_EQ(use->changedRect.xmax, 19);
        EXPECT_NE(BitmapScript::stored(target, 7, 7), 0u) << "the blur reaches past the source";
        EXPECT_EQ(BitmapScript::stored(target, 5, 5), 0u);
        // An opaque bitmap stays opaque where the blur's edges fade.
        PlayerScript::BitmapDataObject* opaque = s.bitmap(12, 12, false, 0);
        s.call(opaque, "applyFilter",
               {source->toValue(), s.rect(0, 0, 4, 4)->toValue(), s.point(4, 4)->toValue(), blur->toValue()});
        for (int32_t x = 0; x < 12; x++)
            EXPECT_EQ(BitmapScript::stored(opaque, x, 5) >> 24, 0xFFu) << x;
    });
}

}  // namespace
}  // namespace player_script_testing
