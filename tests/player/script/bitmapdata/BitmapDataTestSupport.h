// Scaffolding for the BitmapData tests: bitmaps made and called as script
// does (through the public names), the record behind a bitmap, and the
// stored words of its pixels.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "PlayerLibraryConstants.h"
#include "display/bitmapdata/BitmapDataImpl.h"
#include "display/bitmapdata/BitmapDataObject.h"
#include "tests/player/script/events/EventTestSupport.h"
#include "vm/errors/Exception.h"
#include "vm/exec/TryFrame.h"
#include "vm/objects/BuiltinClassTable.h"

namespace player_script_testing {

namespace BitmapAbc = PlayerScript::PlayerLibraryAbc;

// Script calls on the objects of one event scene.
struct BitmapScript {
    EventScene& scene;

    static constexpr size_t kMaxBitmapArgs = 9;

    Nerith::TaggedValue number(double value) const { return scene.core.doubleToValue(value); }
    Nerith::TaggedValue uint(uint32_t value) const { return scene.core.uintToValue(value); }
    Nerith::TaggedValue integer(int32_t value) const { return scene.core.intToValue(value); }
    static Nerith::TaggedValue boolean(bool value) {
        return value ? Nerith::kTrueValue : Nerith::kFalseValue;
    }

    // new BitmapData(width, height, transparent, fillColor).
    PlayerScript::BitmapDataObject* bitmap(int32_t width, int32_t height, bool transparent = true,
                                           uint32_t fill = 0xFFFFFFFF) {
        return static_cast<PlayerScript::BitmapDataObject*>(
            scene.construct(BitmapAbc::BitmapData::kClassId,
                            {integer(width), integer(height), boolean(transparent), uint(fill)}));
    }
    Nerith::ScriptInstance* rect(double x, double y, double width, double height) {
        return scene.construct(BitmapAbc::Rectangle::kClassId,
                               {number(x), number(y), number(width), number(height)});
    }
    Nerith::ScriptInstance* point(double x, double y) {
        return scene.construct(BitmapAbc::Point::kClassId, {number(x), number(y)});
    }
    // target.name(args...), as script calls it.
    Nerith::TaggedValue call(Nerith::ScriptInstance* target, const char* name,
                             std::initializer_list<Nerith::TaggedValue> args = {}) {
        const Nerith::TaggedValue method = scene.property(target, name);
        Nerith::TaggedValue argv[kMaxBitmapArgs + 1] = {target->toValue()};
        uint32_t count = 0;
        for (Nerith::TaggedValue arg : args)
            argv[++count] = arg;
        return Nerith::scriptObjectOf(method)->call(count, argv);
    }
    // What the call raised ("" when nothing).
    Raised raisedByCall(Nerith::ScriptInstance* target, const char* name,
                        std::initializer_list<Nerith::TaggedValue> args = {}) {
        return raised(scene.core, [&] { call(target, name, args); });
    }
    // The builtin error class of what the call raised, by its class id
    // (kBuiltinClass...); -1 when nothing or something else was raised.
    int64_t raisedClassOfCall(Nerith::ScriptInstance* target, const char* name,
                              std::initializer_list<Nerith::TaggedValue> args,
                              std::initializer_list<uint32_t> classIds) {
        return Nerith::tryCatch(
            &scene.core, 0,
            [&]() -> int64_t {
                call(target, name, args);
                return -1;
            },
            [&](Nerith::Exception* exception) -> int64_t {
                for (uint32_t id : classIds) {
                    if (scene.toplevel->builtinClass(id)->isInstance(exception->value()))
                        return id;
                }
                return -1;
            });
    }
    uint32_t uintOf(Nerith::TaggedValue value) const { return uint32_t(scene.core.valueToInt32(value)); }
    double numberOf(Nerith::TaggedValue value) const { return scene.core.valueToNumber(value); }

    // The stored word of a pixel (premultiplied in a transparent bitmap).
    static uint32_t stored(PlayerScript::BitmapDataObject* bitmap, int32_t x, int32_t y) {
        return bitmap->impl()->row(y)[x];
    }
};

}  // namespace player_script_testing
