// Bitmap as script makes and changes it: what a new Bitmap shows, how its
// pixel snapping and smoothing are set and reset, and that every Bitmap
// showing one BitmapData hears of its pixel changes.
#include "content/SCharacter.h"
#include "display/BitmapObject.h"
#include "display/SObject.h"
#include "display/bitmapdata/BitmapDataUse.h"
#include "tests/player/script/bitmapdata/BitmapDataTestSupport.h"
#include "vm/strings/StringText.h"

namespace player_script_testing {
namespace {

class BitmapObjectTest : public EventTest {
protected:
    // new Bitmap() by content code, then its bitmapData set when given.
    static PlayerScript::BitmapObject* newBitmap(EventScene& scene, Nerith::ScriptInstance* data = nullptr) {
        auto* bitmap =
            static_cast<PlayerScript::BitmapObject*>(scene.newDisplayObject(BitmapAbc::Bitmap::kClassId));
        if (data != nullptr)
            set(scene, bitmap, "bitmapData", data->toValue());
        return bitmap;
    }
    static void set(EventScene& scene, Nerith::ScriptInstance* target, const char* name,
                    Nerith::TaggedValue value) {
        scene.toplevel->setPublicProperty(target->toValue(), scene.core.internCString(name), value);
    }
    static std::string textOf(EventScene& scene, Nerith::TaggedValue value) {
        return text(scene.core.valueToString(value));
    }
};

TEST_F(BitmapObjectTest, ANewBitmapShowsAnEmptyBitmapAndSettingDataResetsItsSettings) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        BitmapScript s{scene};
        PlayerScript::BitmapObject* empty = newBitmap(scene);
        ASSERT_NE(empty->node(), nullptr);
        EXPECT_EQ(empty->node()->characterKind(), SCharacter::kBitmapShape);
        EXPECT_TRUE(Nerith::isNull(scene.property(empty, "bitmapData")));
        EXPECT_EQ(textOf(scene, scene.property(empty, "pixelSnapping")), "auto");
        EXPECT_EQ(textOf(scene, scene.property(empty, "smoothing")), "false");

        PlayerScript::BitmapDataObject* data = s.bitmap(3, 2);
        PlayerScript::BitmapObject* shown = newBitmap(scene, data);
        set(scene, shown, "pixelSnapping", scene.string("always"));
        set(scene, shown, "smoothing", Nerith::kTrueValue);
        EXPECT_EQ(scene.property(shown, "bitmapData"), data->toValue());
        EXPECT_EQ(textOf(scene, scene.property(shown, "pixelSnapping")), "always");
        EXPECT_EQ(textOf(scene, scene.property(shown, "smoothing")), "true");
        const SRECT bounds = shown->node()->character()->bounds;
        EXPECT_EQ(bounds.xmax, 60);
        EXPECT_EQ(bounds.ymax, 40);

        set(scene, shown, "bitmapData", s.bitmap(1, 1)->toValue());
        EXPECT_EQ(textOf(scene, scene.property(shown, "smoothing")), "false");
        EXPECT_EQ(textOf(scene, scene.property(shown, "pixelSnapping")), "auto");

        const auto setSnapping = [&](Nerith::TaggedValue value) {
            return raised(scene.core, [&] {
                scene.toplevel->setPublicProperty(shown->toValue(), scene.core.internCString("pixelSnapping"),
                                                  value);
            });
        };
        EXPECT_EQ(setSnapping(scene.string("x")).id, 2008);
        EXPECT_EQ(setSnapping(Nerith::kNullObjectValue).id, 2007);
        EXPECT_EQ(textOf(scene, scene.property(shown, "pixelSnapping")), "auto");

        PlayerScript::BitmapDataObject* disposed = s.bitmap(2, 2);
        s.call(disposed, "dispose");
        EXPECT_EQ(raised(scene.core, [&] { newBitmap(scene, disposed); }).name, "");
    });
}

TEST_F(BitmapObjectTest, APixelChangeRedrawsEveryBitmapThatShowsIt) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        BitmapScript s{scene};
        PlayerScript::BitmapDataObject* data = s.bitmap(4, 4);
        PlayerScript::BitmapObject* one = newBitmap(scene, data);
        PlayerScript::BitmapObject* two = newBitmap(scene, data);
        BitmapDataImpl* impl = data->impl();
        EXPECT_EQ(impl->refCount(), 3);
        EXPECT_EQ(impl->dependantCount(), 2u);
        for (PlayerScript::BitmapObject* bitmap : {one, two})
            bitmap->node()->setFlag(SObject::kNeedsRedraw, false);
        s.call(data, "setPixel32", {s.integer(1), s.integer(2), s.uint(0xFF000000)});
        for (PlayerScript::BitmapObject* bitmap : {one, two}) {
            EXPECT_TRUE(bitmap->node()->hasFlag(SObject::kNeedsRedraw));
            const SRECT changed = bitmap->node()->character()->bitmapUse()->changedRect;
            EXPECT_EQ(changed.xmin, 0);
            EXPECT_EQ(changed.xmax, 3);
            EXPECT_EQ(changed.ymin, 1);
            EXPECT_EQ(changed.ymax, 4);
        }
        set(scene, two, "bitmapData", Nerith::kNullObjectValue);
        EXPECT_EQ(impl->refCount(), 2);
        EXPECT_EQ(impl->dependantCount(), 1u);
    });
}

}  // namespace
}  // namespace player_script_testing
