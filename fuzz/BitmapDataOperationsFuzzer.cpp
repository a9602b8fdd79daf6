// libFuzzer target for BitmapData as script drives it: each input is a
// sequence of operations on three small bitmaps (at most 8 × 8, transparent
// or opaque, sized by the input) through their public methods: single
// pixels, fills, copies within and between bitmaps (with alpha bitmaps and
// merging), scrolls, byte arrays and vectors out and back in, colour
// transforms, histograms, clones, draws through a matrix, filters, lock,
// unlock and dispose. Rectangles and points reach past the bitmaps on every
// side. Script errors are expected; after every operation each valid
// bitmap must still hold well-formed pixels (opaque ones alpha 0xFF,
// transparent ones no channel above its alpha). Anything else (a broken
// pixel, a crash, a sanitizer report) is a finding.
//
// One headless player with its script core serves every input
// (HeapLeakRoots.h).
//
// Some 250 inputs a second: libFuzzer's bookkeeping of the twenty thousand
// edges a run of script calls passes takes three quarters of an input, and an
// input whose bitmaps stay for their finalizers ends its second run with a
// collection of both class libraries (HeapLeakRoots.h).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "PlayerLibraryConstants.h"
#include "ScriptCallInput.h"
#include "SharedScriptPlayer.h"
#include "display/bitmapdata/BitmapDataImpl.h"
#include "display/bitmapdata/BitmapDataObject.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "vm/core/Toplevel.h"
#include "vm/exec/TryFrame.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/objects/ClassClosure.h"

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
using Nerith::TaggedValue;
using PlayerScript::BitmapDataObject;
using PlayerScript::PlayerToplevel;

constexpr int kBitmapCount = 3;
constexpr int kMaxCalls = 64;

struct OperationBytes : scriptfuzz::InputBytes {
    using InputBytes::InputBytes;

    // A coordinate from −4 to 11: past the bitmaps on both sides.
    double coordinate() { return double(int(next() & 15) - 4); }
};

struct BitmapScene {
    PlayerToplevel* toplevel;
    Nerith::AvmCore* core;
    BitmapDataObject* bitmaps[kBitmapCount] = {};

    TaggedValue number(double value) { return core->doubleToValue(value); }
    TaggedValue uint(uint32_t value) { return core->uintToValue(value); }
    TaggedValue make(uint32_t classId, std::initializer_list<TaggedValue> args) {
        return scriptfuzz::construct(toplevel->playerClass(classId), args);
    }
    TaggedValue rect(OperationBytes& in) {
        return make(Abc::Rectangle::kClassId, {number(in.coordinate()), number(in.coordinate()),
                                               number(in.coordinate()), number(in.coordinate())});
    }
    TaggedValue point(OperationBytes& in) {
        return make(Abc::Point::kClassId, {number(in.coordinate()), number(in.coordinate())});
    }
    TaggedValue bitmap(OperationBytes& in) { return bitmaps[in.next() % kBitmapCount]->toValue(); }
    TaggedValue call(TaggedValue target, const char* name, std::initializer_list<TaggedValue> args) {
        return scriptfuzz::callMethod(toplevel, target, name, args);
    }
};

// Every stored pixel is well formed for its bitmap's kind.
void checkPixels(BitmapDataObject* bitmap) {
    BitmapDataImpl* impl = bitmap->impl();
    if (impl == nullptr || impl->pixels() == nullptr)
        return;
    for (int32_t y = 0; y < impl->height(); y++) {
        const uint32_t* row = impl->row(y);
        for (int32_t x = 0; x < impl->width(); x++) {
            const uint32_t pixel = row[x];
            const uint32_t alpha = pixel >> 24;
            if (!impl->isTransparent() && alpha != 0xFF)
                std::abort();
            if (((pixel >> 16) & 255) > alpha || ((pixel >> 8) & 255) > alpha || (pixel & 255) > alpha)
                std::abort();
        }
    }
}

void runOperation(BitmapScene& s, OperationBytes& in) {
    const TaggedValue self = s.bitmap(in);
    const TaggedValue none = Nerith::kNullObjectValue;
    switch (in.next() % 18) {
        case 0:
            s.call(self, "setPixel32", {s.number(in.coordinate()), s.number(in.coordinate()), s.uint(in.word())});
            break;
        case 1:
            s.call(self, "setPixel", {s.number(in.coordinate()), s.number(in.coordinate()), s.uint(in.word())});
            break;
        case 2:
            s.call(self, "fillRect", {s.rect(in), s.uint(in.word())});
            break;
        case 3:
            s.call(self, "copyPixels", {s.bitmap(in), s.rect(in), s.point(in)});
            break;
        case 4:
            s.call(self, "copyPixels", {s.bitmap(in), s.rect(in), s.point(in), s.bitmap(in), s.point(in),
                                        (in.next() & 1) ? Nerith::kTrueValue : Nerith::kFalseValue});
            break;
        case 5:
            s.call(self, "scroll", {s.number(in.coordinate()), s.number(in.coordinate())});
            break;
        case 6: {
            const TaggedValue bytes = s.call(self, "getPixels", {s.rect(in)});
            s.call(Nerith::scriptObjectOf(bytes)->toValue(), "writeByte", {s.number(in.next())});
            s.toplevel->setPublicProperty(bytes, s.core->internCString("position"), s.number(in.next() & 7));
            s.call(s.bitmap(in), "setPixels", {s.rect(in), bytes});
            break;
        }
        case 7: {
            const TaggedValue vector = s.call(self, "getVector", {s.rect(in)});
            s.call(s.bitmap(in), "setVector", {s.rect(in), vector});
            break;
        }
        case 8: {
            const TaggedValue transform = s.make(
                Abc::ColorTransform::kClassId,
                {s.number((in.next() - 128) / 32.0), s.number((in.next() - 128) / 32.0), s.number(in.next() / 64.0),
                 s.number(in.next() / 128.0), s.number(in.next() - 128), s.number(in.next() - 128),
                 s.number(in.next() - 128), s.number(in.next() - 128)});
            s.call(self, "colorTransform", {s.rect(in), transform});
            break;
        }
        case 9:
            s.call(self, "histogram", {(in.next() & 1) ? s.rect(in) : none});
            break;
        case 10:
            s.call(self, "getPixel32", {s.number(in.coordinate()), s.number(in.coordinate())});
            break;
        case 11:
            s.call(self, "clone", {});
            break;
        case 12: {
            const TaggedValue matrix = s.make(
                Abc::Matrix::kClassId, {s.number((in.next() - 128) / 32.0), s.number((in.next() - 128) / 64.0),
                                        s.number((in.next() - 128) / 64.0), s.number((in.next() - 128) / 32.0),
                                        s.number(in.coordinate()), s.number(in.coordinate())});
            s.call(self, "draw", {s.bitmap(in), matrix, none, none, (in.next() & 1) ? s.rect(in) : none,
                                  (in.next() & 1) ? Nerith::kTrueValue : Nerith::kFalseValue});
            break;
        }
        case 13: {
            const TaggedValue blur =
                s.make(Abc::BlurFilter::kClassId, {s.number(in.next() & 15), s.number(in.next() & 15),
                                                   s.number(in.next() & 3)});
            s.call(self, "applyFilter", {s.bitmap(in), s.rect(in), s.point(in), blur});
            s.call(self, "generateFilterRect", {s.rect(in), blur});
            break;
        }
        case 14:
            s.call(self, "lock", {});
            break;
        case 15:
            s.call(self, "unlock", {(in.next() & 1) ? s.rect(in) : none});
            break;
        case 16:
            if ((in.next() & 7) == 0)
                s.call(self, "dispose", {});
            break;
        default:
            s.call(self, "getPixels", {s.rect(in)});
            break;
    }
}

scriptfuzz::SharedScriptPlayer* g_bitmapDataShared = nullptr;

void runInput(PlayerScript::PlayerAvmCore* core, PlayerToplevel* toplevel, const uint8_t* data, int32_t size) {
    OperationBytes in(data, size_t(size));
    BitmapScene scene{toplevel, core};
    Nerith::tryCatch(
        core, Nerith::TryFrame::kCatchAll,
        [&] {
            for (BitmapDataObject*& bitmap : scene.bitmaps) {
                const uint8_t shape = in.next();
                bitmap = static_cast<BitmapDataObject*>(Nerith::scriptObjectOf(
                    scene.make(Abc::BitmapData::kClassId,
                               {scene.number(1 + (shape & 7)), scene.number(1 + ((shape >> 3) & 7)),
                                (shape & 0x40) ? Nerith::kTrueValue : Nerith::kFalseValue, scene.uint(in.word())})));
            }
        },
        [&](Nerith::Exception*) {});
    for (BitmapDataObject* bitmap : scene.bitmaps) {
        if (bitmap == nullptr)
            return;
    }
    for (int calls = 0; calls < kMaxCalls && !in.done(); calls++) {
        Nerith::tryCatch(
            core, Nerith::TryFrame::kCatchAll, [&] { runOperation(scene, in); }, [&](Nerith::Exception*) {});
        for (BitmapDataObject* bitmap : scene.bitmaps)
            checkPixels(bitmap);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_bitmapDataShared = &scriptfuzz::openSharedScriptPlayer();
    // Each input's bitmaps and byte arrays own their pixels and bytes
    // outside the collected heap, until their finalizers run.
    g_bitmapDataShared->collectRepeatedRuns = true;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096)
        return 0;
    scriptfuzz::runOnSharedScriptPlayer(*g_bitmapDataShared, [&](scriptfuzz::SharedScriptPlayer& shared) {
        runInput(shared.core, shared.toplevel, data, int32_t(size));
    });
    return 0;
}
