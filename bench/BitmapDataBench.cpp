// BitmapData's pixel operations on 1024 × 1024 bitmaps as script calls
// them: copyPixels replacing and merging, and fillRect, each beside pixman
// doing the same to the same memory (pixman's SRC and OVER composites and
// its fill; a benchmark peer only); colorTransform; a vector scene drawn
// with draw; and getPixel / setPixel loops over one row.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include "vm/abc/AotAbcDescriptor.h"

#include "PlayerContentBenchSupport.h"
#include "PlayerLibraryConstants.h"
#include "TweenLibraryConstants.h"
#include "TweenLibraryGlue.h"
#include "display/DisplayObject.h"
#include "display/bitmapdata/BitmapDataImpl.h"
#include "display/bitmapdata/BitmapDataObject.h"
#include "vm/exec/CallFrameRecord.h"
#include "vm/objects/ClassClosure.h"

namespace {

namespace Player = PlayerScript::PlayerLibraryAbc;
using Nerith::TaggedValue;

constexpr int32_t kSide = 1024;

// Any block serves as the content whose code context the calls run under.
const Nerith::AotAbcDescriptor* const kBitmapBlocks[] = {&Tweening::TweenLibraryAbc::aotAbcDescriptor};
const Nerith::AotAbcDescriptorTable kBitmapBlockTable{kBitmapBlocks, 1};

struct BitmapBench {
    benchsupport::BenchContent& loaded;

    TaggedValue number(double value) { return loaded.core->doubleToValue(value); }
    TaggedValue make(uint32_t classId, std::initializer_list<TaggedValue> args) {
        Nerith::ClassClosure* cls = loaded.toplevel->playerClass(classId);
        TaggedValue argv[10] = {cls->toValue()};
        uint32_t count = 0;
        for (TaggedValue arg : args)
            argv[++count] = arg;
        return cls->construct(count, argv);
    }
    TaggedValue bitmap(bool transparent, uint32_t fill) {
        return make(Player::BitmapData::kClassId, {number(kSide), number(kSide),
                                                  transparent ? Nerith::kTrueValue : Nerith::kFalseValue,
                                                  loaded.core->uintToValue(fill)});
    }
    TaggedValue method(TaggedValue target, const char* name) {
        return loaded.toplevel->getPublicProperty(target, loaded.core->internCString(name));
    }
    TaggedValue call(TaggedValue target, TaggedValue method, std::initializer_list<TaggedValue> args) {
        TaggedValue argv[10] = {target};
        uint32_t count = 0;
        for (TaggedValue arg : args)
            argv[++count] = arg;
        return Nerith::scriptObjectOf(method)->call(count, argv);
    }
    static BitmapDataImpl& impl(TaggedValue bitmap) {
        return *static_cast<PlayerScript::BitmapDataObject*>(Nerith::scriptObjectOf(bitmap))->impl();
    }
};

template <class Body>
void withBitmaps(benchmark::State& state, Body&& body) {
    benchsupport::withBenchContent(kBitmapBlockTable, Tweening::TweenLibraryAbc::aotAbcDescriptor,
                                   [&](benchsupport::BenchContent& loaded) {
                                       Nerith::CallFrameScope frame(loaded.core, loaded.context);
                                       BitmapBench bench{loaded};
                                       body(bench);
                                   });
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
}

pixman_image_t* pixmanView(BitmapDataImpl& impl) {
    return pixman_image_create_bits(impl.isTransparent() ? PIXMAN_a8r8g8b8 : PIXMAN_x8r8g8b8, impl.width(),
                                    impl.height(), impl.pixels(), impl.rowStride() * 4);
}

void copyPixels(benchmark::State& state, bool merge) {
    withBitmaps(state, [&](BitmapBench& b) {
        const TaggedValue source = b.bitmap(true, 0x80336699);
        const TaggedValue target = b.bitmap(true, 0xFF102030);
        const TaggedValue rect = b.make(Player::Rectangle::kClassId, {b.number(0), b.number(0), b.number(kSide),
                                                                     b.number(kSide)});
        const TaggedValue origin = b.make(Player::Point::kClassId, {b.number(0), b.number(0)});
        const TaggedValue copy = b.method(target, "copyPixels");
        const TaggedValue mergeValue = merge ? Nerith::kTrueValue : Nerith::kFalseValue;
        for (auto _ : state)
            b.call(target, copy, {source, rect, origin, Nerith::kNullObjectValue, Nerith::kNullObjectValue, mergeValue});
    });
}

void BM_CopyPixelsReplace(benchmark::State& state) {
    copyPixels(state, false);
}
BENCHMARK(BM_CopyPixelsReplace)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CopyPixelsMerge(benchmark::State& state) {
    copyPixels(state, true);
}
BENCHMARK(BM_CopyPixelsMerge)->Unit(benchmark::kMillisecond)->UseRealTime();

void pixmanComposite(benchmark::State& state, pixman_op_t op) {
    withBitmaps(state, [&](BitmapBench& b) {
        const TaggedValue source = b.bitmap(true, 0x80336699);
        const TaggedValue target = b.bitmap(true, 0xFF102030);
        pixman_image_t* from = pixmanView(BitmapBench::impl(source));
        pixman_image_t* to = pixmanView(BitmapBench::impl(target));
        for (auto _ : state)
            pixman_image_composite32(op, from, nullptr, to, 0, 0, 0, 0, 0, 0, kSide, kSide);
        pixman_image_unref(from);
        pixman_image_unref(to);
    });
}

void BM_PixmanCompositeSrc(benchmark::State& state) {
    pixmanComposite(state, PIXMAN_OP_SRC);
}
BENCHMARK(BM_PixmanCompositeSrc)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PixmanCompositeOver(benchmark::State& state) {
    pixmanComposite(state, PIXMAN_OP_OVER);
}
BENCHMARK(BM_PixmanCompositeOver)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FillRect(benchmark::State& state) {
    withBitmaps(state, [&](BitmapBench& b) {
        const TaggedValue target = b.bitmap(true, 0);
        const TaggedValue rect = b.make(Player::Rectangle::kClassId, {b.number(0), b.number(0), b.number(kSide),
                                                                     b.number(kSide)});
        const TaggedValue fill = b.method(target, "fillRect");
        uint32_t colour = 0x80FF8040;
        for (auto _ : state)
            b.call(target, fill, {rect, b.loaded.core->uintToValue(colour++)});
    });
}
BENCHMARK(BM_FillRect)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PixmanFill(benchmark::State& state) {
    withBitmaps(state, [&](BitmapBench& b) {
        BitmapDataImpl& target = BitmapBench::impl(b.bitmap(true, 0));
        uint32_t colour = 0x80402010;
        for (auto _ : state)
            pixman_fill(target.pixels(), target.rowStride(), 32, 0, 0, kSide, kSide, colour++);
    });
}
BENCHMARK(BM_PixmanFill)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ColorTransform(benchmark::State& state) {
    withBitmaps(state, [&](BitmapBench& b) {
        const TaggedValue target = b.bitmap(true, 0x80336699);
        const TaggedValue rect = b.make(Player::Rectangle::kClassId, {b.number(0), b.number(0), b.number(kSide),
                                                                     b.number(kSide)});
        const TaggedValue transform = b.make(Player::ColorTransform::kClassId,
                                             {b.number(0.9), b.number(1.1), b.number(1), b.number(1), b.number(3),
                                              b.number(-2), b.number(1), b.number(0)});
        const TaggedValue apply = b.method(target, "colorTransform");
        for (auto _ : state)
            b.call(target, apply, {rect, transform});
    });
}
BENCHMARK(BM_ColorTransform)->Unit(benchmark::kMillisecond)->UseRealTime();

// Twenty overlapping circles and rectangles of a Sprite drawn over the
// whole bitmap.
void BM_DrawVectorScene(benchmark::State& state) {
    withBitmaps(state, [&](BitmapBench& b) {
        const TaggedValue target = b.bitmap(true, 0);
        const TaggedValue sprite = b.make(Player::Sprite::kClassId, {});
        const TaggedValue graphics = b.method(sprite, "graphics");
        for (int i = 0; i < 20; i++) {
            b.call(graphics, b.method(graphics, "beginFill"),
                   {b.loaded.core->uintToValue(0x102030u * uint32_t(i + 1)), b.number(0.5 + i / 40.0)});
            const double at = 40.0 * i;
            if (i % 2 == 0)
                b.call(graphics, b.method(graphics, "drawCircle"), {b.number(at + 60), b.number(1000 - at), b.number(150)});
            else
                b.call(graphics, b.method(graphics, "drawRect"),
                       {b.number(at), b.number(at), b.number(300), b.number(200)});
        }
        const TaggedValue draw = b.method(target, "draw");
        for (auto _ : state)
            b.call(target, draw, {sprite});
    });
}
BENCHMARK(BM_DrawVectorScene)->Unit(benchmark::kMillisecond)->UseRealTime();

// One row of 1024 pixels read and written back one at a time.
void BM_GetSetPixelRow(benchmark::State& state) {
    benchsupport::withBenchContent(kBitmapBlockTable, Tweening::TweenLibraryAbc::aotAbcDescriptor,
                                   [&](benchsupport::BenchContent& loaded) {
                                       Nerith::CallFrameScope frame(loaded.core, loaded.context);
                                       BitmapBench b{loaded};
                                       const TaggedValue target = b.bitmap(true, 0x80336699);
                                       const TaggedValue get = b.method(target, "getPixel32");
                                       const TaggedValue set = b.method(target, "setPixel32");
                                       const TaggedValue row = loaded.core->intToValue(7);
                                       for (auto _ : state) {
                                           for (int32_t x = 0; x < kSide; x++) {
                                               const TaggedValue column = loaded.core->intToValue(x);
                                               const TaggedValue pixel = b.call(target, get, {column, row});
                                               b.call(target, set, {column, row, pixel});
                                           }
                                       }
                                   });
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide);
}
BENCHMARK(BM_GetSetPixelRow)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
