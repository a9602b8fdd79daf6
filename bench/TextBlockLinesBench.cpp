// A text block of 5,000 characters of Latin words laid out into 300 px
// lines: every line made from a fresh paragraph (building, analysis and
// shaping included), and every line made again over the kept paragraph
// (only the line breaking, baselines and the lines' own set-up).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "EventBenchConstants.h"
#include "EventBenchGlue.h"
#include "PlayerLibraryConstants.h"
#include "bench/PlayerContentBenchSupport.h"
#include "text/engine/script/TextBlockObject.h"
#include "text/engine/script/TextLineObject.h"
#include "vm/core/AvmCore.h"
#include "vm/errors/Exception.h"
#include "vm/exec/CallFrameRecord.h"
#include "vm/exec/TryFrame.h"
#include "vm/objects/ClassClosure.h"
#include "vm/strings/StringText.h"

namespace {

namespace Block = BenchBlocks::Events;
namespace Abc = PlayerScript::PlayerLibraryAbc;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;
using PlayerScript::TextBlockObject;
using PlayerScript::TextLineObject;

constexpr size_t kCharacters = 5000;
constexpr double kWidth = 300;

// Any block loads the content; the benchmark's code is this file.
const Nerith::AotAbcDescriptor* const kContentBlockDescriptors[] = {&Block::aotAbcDescriptor};
const Nerith::AotAbcDescriptorTable kContentBlocks{kContentBlockDescriptors, 1};

ScriptInstance* construct(benchsupport::BenchContent& loaded, uint32_t classId, std::vector<TaggedValue> args) {
    Nerith::ClassClosure* cls = loaded.toplevel->playerClass(classId);
    args.insert(args.begin(), cls->toValue());
    return Nerith::scriptObjectOf(cls->construct(uint32_t(args.size() - 1), args.data()));
}

// The block's lines, each after the last, until it is complete; the count.
size_t layOut(TextBlockObject* block, std::vector<ScriptInstance*>& lines) {
    ScriptInstance* previous = nullptr;
    size_t count = 0;
    while (ScriptInstance* line = block->DoCreateTextLine(previous, kWidth, 0, false,
                                                           count < lines.size() ? lines[count] : nullptr)) {
        if (count < lines.size())
            lines[count] = line;
        else
            lines.push_back(line);
        previous = line;
        count++;
    }
    return count;
}

// body(block, element) under the content's code, the block holding 5,000
// characters; a script error stops the benchmark.
template <class Body>
void withBlock(benchmark::State& state, Body&& body) {
    benchsupport::withBenchContent(kContentBlocks, Block::aotAbcDescriptor, [&](benchsupport::BenchContent& loaded) {
        Nerith::CallFrameScope frame(loaded.core, loaded.context);
        Nerith::tryCatch(
            loaded.core, Nerith::TryFrame::kCatchAll,
            [&] {
                std::string text;
                while (text.size() < kCharacters)
                    text += "office affinity Wave To AVA fifty flow efficient fjord ";
                text.resize(kCharacters);
                ScriptInstance* format = construct(loaded, Abc::ElementFormat::kClassId, {});
                ScriptInstance* element = construct(
                    loaded, Abc::TextElement::kClassId,
                    {Nerith::stringValue(loaded.core->internCString(text.c_str())), format->toValue()});
                auto* block = static_cast<TextBlockObject*>(
                    construct(loaded, Abc::TextBlock::kClassId, {element->toValue()}));
                // Kept from the collector by the global object.
                loaded.toplevel->setPublicProperty(loaded.global->toValue(), loaded.core->internCString("kept"),
                                                   block->toValue());
                body(block, element);
            },
            [&](Nerith::Exception* exception) {
                state.SkipWithError(Nerith::UTF8Text(loaded.core->valueToString(exception->value())).c_str());
            });
    });
}

void BM_CreateFromAFreshParagraph(benchmark::State& state) {
    withBlock(state, [&](TextBlockObject* block, ScriptInstance* element) {
        std::vector<ScriptInstance*> lines;
        size_t count = 0;
        for (auto _ : state) {
            // A new content drops the paragraph and every line.
            block->set_content(nullptr);
            block->set_content(element);
            lines.clear();
            count = layOut(block, lines);
        }
        state.counters["lines"] = double(count);
    });
}
BENCHMARK(BM_CreateFromAFreshParagraph)->Unit(benchmark::kMillisecond);

void BM_RecreateOverTheKeptParagraph(benchmark::State& state) {
    withBlock(state, [&](TextBlockObject* block, ScriptInstance*) {
        std::vector<ScriptInstance*> lines;
        layOut(block, lines);
        size_t count = 0;
        for (auto _ : state)
            count = layOut(block, lines);
        state.counters["lines"] = double(count);
    });
}
BENCHMARK(BM_RecreateOverTheKeptParagraph)->Unit(benchmark::kMillisecond);

}  // namespace
