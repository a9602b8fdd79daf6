// One frame of the tweening library's colour plugins' render step over
// 1,000 display objects: each object's transform.colorTransform read,
// changed and assigned back, beside the same objects' alpha set. The
// game's frame goal is 2 ms of CPU time on the phone; the figure here is
// the host's.
#include <benchmark/benchmark.h>

#include "vm/abc/AotAbcDescriptor.h"

#include "PlayerContentBenchSupport.h"
#include "PlayerLibraryConstants.h"
#include "TweenLibraryConstants.h"
#include "TweenLibraryGlue.h"
#include "vm/exec/CallFrameRecord.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/objects/ClassClosure.h"

namespace {

namespace Library = Tweening::TweenLibraryAbc;
namespace Player = PlayerScript::PlayerLibraryAbc;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

constexpr uint32_t kObjects = 1000;

// Any block serves as the content whose code context the frame runs under.
const Nerith::AotAbcDescriptor* const kColourBlocks[] = {&Library::aotAbcDescriptor};
const Nerith::AotAbcDescriptorTable kColourBlockTable{kColourBlocks, 1};

// 1,000 sprites made by script, held by an Array the benchmark keeps on
// its stack.
Nerith::ArrayObject* newSprites(PlayerScript::PlayerToplevel* toplevel) {
    Nerith::ArrayObject* sprites = Nerith::ArrayClass::ofToplevel(toplevel)->newArray(kObjects);
    Nerith::ClassClosure* sprite = toplevel->playerClass(Player::Sprite::kClassId);
    for (uint32_t i = 0; i < kObjects; i++) {
        TaggedValue argv[] = {sprite->toValue()};
        sprites->setIndexedProperty(i, sprite->construct(0, argv));
    }
    return sprites;
}

template <class Step>
void runFrames(benchmark::State& state, Step&& step) {
    benchsupport::withBenchContent(kColourBlockTable, Library::aotAbcDescriptor,
                                   [&](benchsupport::BenchContent& loaded) {
                                       PlayerScript::PlayerToplevel* toplevel = loaded.toplevel;
                                       Nerith::CallFrameScope frame(loaded.core, loaded.context);
                                       Nerith::ArrayObject* sprites = newSprites(toplevel);
                                       double ratio = 0;
                                       for (auto _ : state) {
                                           ratio = ratio >= 1 ? 0 : ratio + 0.01;
                                           for (uint32_t i = 0; i < kObjects; i++)
                                               step(loaded, sprites->getIndexedProperty(i), ratio);
                                       }
                                       benchmark::DoNotOptimize(sprites);
                                       state.SetItemsProcessed(int64_t(state.iterations()) * kObjects);
                                   });
}

// var t = sprite.transform, c = t.colorTransform;
// c.redMultiplier = 1 - ratio; c.redOffset = 255 * ratio; t.colorTransform = c;
void BM_ColorTransformFrame(benchmark::State& state) {
    Nerith::String *transformName = nullptr, *colorName = nullptr, *multiplierName = nullptr,
                   *offsetName = nullptr;
    runFrames(state, [&](benchsupport::BenchContent& loaded, TaggedValue sprite, double ratio) {
        PlayerScript::PlayerToplevel* toplevel = loaded.toplevel;
        PlayerScript::PlayerAvmCore* core = loaded.core;
        if (transformName == nullptr) {
            transformName = core->internCString("transform");
            colorName = core->internCString("colorTransform");
            multiplierName = core->internCString("redMultiplier");
            offsetName = core->internCString("redOffset");
        }
        const TaggedValue transform = toplevel->getPublicProperty(sprite, transformName);
        const TaggedValue colour = toplevel->getPublicProperty(transform, colorName);
        toplevel->setPublicProperty(colour, multiplierName, core->doubleToValue(1 - ratio));
        toplevel->setPublicProperty(colour, offsetName, core->doubleToValue(255 * ratio));
        toplevel->setPublicProperty(transform, colorName, colour);
    });
}
BENCHMARK(BM_ColorTransformFrame)->Unit(benchmark::kMicrosecond);

// sprite.alpha = 1 - ratio;
void BM_AlphaFrame(benchmark::State& state) {
    Nerith::String* alphaName = nullptr;
    runFrames(state, [&](benchsupport::BenchContent& loaded, TaggedValue sprite, double ratio) {
        if (alphaName == nullptr)
            alphaName = loaded.core->internCString("alpha");
        loaded.toplevel->setPublicProperty(sprite, alphaName, loaded.core->doubleToValue(1 - ratio));
    });
}
BENCHMARK(BM_AlphaFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
