// The core library's text natives, sorting and object making on the
// workloads that bench/node/text-workloads.js runs in node: 1 MiB texts,
// 100,000-element arrays, a JSON document of a few MiB and a million small
// objects. The inputs are made by the same generator on both sides, so the
// texts are equal byte for byte; bench/node/compare.js prints both columns
// and their ratios. Each benchmark runs on a fresh core over the core
// library; only the work itself is timed.
//
// ReplaceFirstString has no counterpart in node, which answers a replace
// with a rope: its goal is at most twice ResultCopy, one copy of a string
// of the result's length.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "TextNativesBlockConstants.h"
#include "TextNativesBlockGlue.h"
#include "bench/CoreLibraryBenchSupport.h"
#include "vm/abc/AotAbcDescriptor.h"
#include "vm/abc/AotAbcStub.h"
#include "vm/abc/PoolBytes.h"
#include "vm/abc/PoolObject.h"
#include "vm/core/CodeContext.h"
#include "vm/core/CompatibilityFlags.h"
#include "vm/core/Domain.h"
#include "vm/core/DomainEnv.h"
#include "vm/exec/MethodEnv.h"
#include "vm/exec/PoolEnv.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/library/collections/ArraySort.h"
#include "vm/library/dates/DateClass.h"
#include "vm/library/text/RegExpClass.h"
#include "vm/names/ApiVersions.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/objects/JSONClass.h"
#include "vm/objects/StringClass.h"
#include "vm/strings/VmString.h"

namespace {

using namespace Nerith;
using Nerith::bench::HeapMappingCounter;
using Nerith::bench::withCoreLibrary;

constexpr uint32_t kTextBytes = 1 << 20;
constexpr uint32_t kArrayLength = 100000;
constexpr uint32_t kObjectCount = 1000000;
constexpr uint32_t kJsonRecords = 30000;

// ---- The inputs (the same generator as text-workloads.js) ----

// A 31-bit linear congruential generator, exact in JavaScript too.
class Lcg {
public:
    explicit Lcg(uint32_t seed) : m_state(seed) {}
    uint32_t next() {
        m_state = (m_state * 1103515245u + 12345u) & 0x7FFFFFFFu;
        return m_state >> 8;
    }

private:
    uint32_t m_state;
};

// Words of a small vocabulary, each followed by a space, to kTextBytes.
std::string wordText() {
    static const char* const kWords[] = {"the",   "quick", "brown", "fox", "jumps", "over", "lazy",  "dog",
                                         "lorem", "ipsum", "dolor", "sit", "amet",  "tile", "merge", "score"};
    Lcg random(1);
    std::string text;
    while (text.size() < kTextBytes) {
        text += kWords[random.next() % 16];
        text += ' ';
    }
    text.resize(kTextBytes);
    return text;
}

// The word text with "needle" in its middle.
std::string textWithNeedle() {
    std::string text = wordText();
    text.insert(text.size() / 2, "needle");
    return text;
}

std::vector<double> randomNumbers() {
    Lcg random(2);
    std::vector<double> numbers(kArrayLength);
    for (double& n : numbers)
        n = double(random.next() % 1000000) / 4;
    return numbers;
}

String* newText(AvmCore& core, const std::string& text) {
    return core.newStringUTF8(text.data(), int32_t(text.size()));
}

TaggedValue call(Toplevel* toplevel, TaggedValue receiver, const char* name, std::vector<TaggedValue> args) {
    const TaggedValue function = toplevel->getPublicProperty(receiver, toplevel->core()->internCString(name));
    args.insert(args.begin(), receiver);
    return toplevel->callValue(function, uint32_t(args.size() - 1), args.data());
}

StringClass* stringClass(Toplevel* toplevel) {
    return static_cast<StringClass*>(toplevel->builtinClass(kBuiltinClassString));
}

JSONClass* jsonClass(Toplevel* toplevel) {
    return static_cast<JSONClass*>(toplevel->builtinClass(kBuiltinClassJSON));
}

// body(core, toplevel, the text as a string) on a new core over the core
// library.
template <class Body>
void withSubject(const std::string& text, Body&& body) {
    withCoreLibrary([&](AvmCore& core, Toplevel* toplevel) { body(core, toplevel, newText(core, text)); });
}

ArrayObject* numberArray(AvmCore& core, ArrayClass* arrays, const std::vector<double>& numbers) {
    ArrayObject* a = arrays->newArray(uint32_t(numbers.size()));
    for (const double n : numbers) {
        const TaggedValue v = core.doubleToValue(n);
        a->push(&v, 1);
    }
    return a;
}

// The document: kJsonRecords records of numbers, strings, booleans, a list
// and a nested object.
TaggedValue jsonDocument(AvmCore& core, Toplevel* toplevel) {
    ArrayClass* arrays = ArrayClass::ofToplevel(toplevel);
    ArrayObject* records = arrays->newArray(kJsonRecords);
    auto name = [&](const char* text) { return stringValue(core.internCString(text)); };
    const TaggedValue tags[] = {name("tile"), name("merge")};
    for (uint32_t i = 0; i < kJsonRecords; i++) {
        ScriptInstance* position = toplevel->objectClass()->constructNoArguments();
        position->setNamedProperty(name("x"), integerValue(int32_t(i % 4)));
        position->setNamedProperty(name("y"), integerValue(int32_t((i >> 2) % 4)));
        ScriptInstance* record = toplevel->objectClass()->constructNoArguments();
        record->setNamedProperty(name("id"), integerValue(int32_t(i)));
        const std::string label = "item " + std::to_string(i);
        record->setNamedProperty(name("name"), stringValue(newText(core, label)));
        record->setNamedProperty(name("tags"), arrays->newArrayFromValues(tags, 2)->toValue());
        record->setNamedProperty(name("score"), core.doubleToValue(i * 1.5));
        record->setNamedProperty(name("active"), i % 2 == 0 ? kTrueValue : kFalseValue);
        record->setNamedProperty(name("position"), position->toValue());
        const TaggedValue element = record->toValue();
        records->push(&element, 1);
    }
    return records->toValue();
}

// ---- The script block (comparator, object literals) ----

namespace Block = BenchBlocks::TextNatives;
namespace Globals = Block::Script_TextNatives::Global;

const AotAbcDescriptor* const kBlockDescriptors[] = {&Block::aotAbcDescriptor};
const AotAbcDescriptorTable kBlocks{kBlockDescriptors, 1};

// A package function of the block, as a value.
TaggedValue blockFunction(Toplevel* toplevel, ScriptInstance* global, uint32_t nameIndex) {
    const Multiname* name = &Block::aotAbcDescriptor.pool->buildNameTable()->at(nameIndex);
    return toplevel->getProperty(global->toValue(), name, global->dispatchTable());
}

// body(core, toplevel, global of the block) on a new core over the core
// library, with the block loaded as content is.
template <class Body>
void withBlock(Body&& body) {
    withCoreLibrary([&](AvmCore& core, Toplevel* toplevel) {
        core.setCompiledBlocks(&kBlocks);
        DomainEnv* builtins = toplevel->builtinEnvironment()->poolEnv()->domainEnv();
        DomainEnv* domainEnv =
            DomainEnv::create(&core, Domain::create(&core, core.builtinDomain()), builtins);
        CodeContext* context = CodeContext::create(
            core.gc(), domainEnv, core.createCompatibilityFlags(kBuiltinCompatibilityVersion));
        const std::array<uint8_t, kAotAbcStubSize> stub =
            AotAbcStub{0, Block::aotAbcDescriptor.identifier}.toBytes();
        PoolBytes* bytes = PoolBytes::wrapStatic(core.gc(), stub.data(), uint32_t(stub.size()));
        ScriptEnvironment* main = core.loadAbcBlock(bytes, toplevel, domainEnv, context, kApiVersionNewest);
        body(core, toplevel, main->initGlobal());
        core.setCompiledBlocks(nullptr);
    });
}

// ---- String search and replace ----

void ReplaceFirstString(benchmark::State& state) {
    withSubject(textWithNeedle(), [&](AvmCore& core, Toplevel* toplevel, String* subject) {
        const TaggedValue needle = stringValue(core.newStringFromCString("needle"));
        const TaggedValue pin = stringValue(core.newStringFromCString("pin"));
        for (auto _ : state)
            benchmark::DoNotOptimize(stringClass(toplevel)->_replace(subject, needle, pin));
    });
}
BENCHMARK(ReplaceFirstString)->Unit(benchmark::kMicrosecond);

// One copy of a string of the replace's result length: its goal's unit.
void ResultCopy(benchmark::State& state) {
    withSubject(textWithNeedle(), [&](AvmCore& core, Toplevel*, String* subject) {
        const int32_t length = subject->length() - 3;
        for (auto _ : state) {
            benchmark::DoNotOptimize(
                String::createDynamic(core.gc(), subject->rawUnits(), length, subject->width(), true));
        }
    });
}
BENCHMARK(ResultCopy)->Unit(benchmark::kMicrosecond);

void IndexOfAbsent(benchmark::State& state) {
    withSubject(wordText(), [&](AvmCore& core, Toplevel*, String* subject) {
        String* needle = core.newStringFromCString("zebra");
        for (auto _ : state)
            benchmark::DoNotOptimize(subject->AS3_indexOf(needle, 0));
    });
}
BENCHMARK(IndexOfAbsent)->Unit(benchmark::kMicrosecond);

void IndexOfCount(benchmark::State& state) {
    withSubject(wordText(), [&](AvmCore& core, Toplevel*, String* subject) {
        String* needle = core.newStringFromCString("fox ");
        for (auto _ : state) {
            int32_t count = 0;
            for (int32_t at = subject->AS3_indexOf(needle, 0); at >= 0;
                 at = subject->AS3_indexOf(needle, at + 1))
                count++;
            benchmark::DoNotOptimize(count);
        }
    });
}
BENCHMARK(IndexOfCount)->Unit(benchmark::kMicrosecond);

// ---- JSON ----

void JSONStringify(benchmark::State& state) {
    withCoreLibrary([&](AvmCore& core, Toplevel* toplevel) {
        const TaggedValue document = jsonDocument(core, toplevel);
        int64_t bytes = 0;
        HeapMappingCounter maps(state);
        for (auto _ : state) {
            String* text = jsonClass(toplevel)->stringifySpecializedToString(document, nullptr, nullptr,
                                                                             core.emptyString());
            bytes = text->length();
        }
        state.counters["length"] = double(bytes);
    });
}
BENCHMARK(JSONStringify)->Unit(benchmark::kMillisecond);

void JSONParse(benchmark::State& state) {
    withCoreLibrary([&](AvmCore& core, Toplevel* toplevel) {
        String* text = jsonClass(toplevel)->stringifySpecializedToString(
            jsonDocument(core, toplevel), nullptr, nullptr, core.emptyString());
        HeapMappingCounter maps(state);
        for (auto _ : state)
            benchmark::DoNotOptimize(jsonClass(toplevel)->parseCore(text));
    });
}
BENCHMARK(JSONParse)->Unit(benchmark::kMillisecond);

// ---- Sorting ----

// sort(argument) of a fresh copy of the numbers, timed without the copy.
void timeSorts(benchmark::State& state, AvmCore& core, Toplevel* toplevel, TaggedValue argument) {
    const std::vector<double> numbers = randomNumbers();
    ArrayClass* arrays = ArrayClass::ofToplevel(toplevel);
    ArrayObject* args = arrays->newArrayFromValues(&argument, 1);
    for (auto _ : state) {
        state.PauseTiming();
        ArrayObject* a = numberArray(core, arrays, numbers);
        state.ResumeTiming();
        benchmark::DoNotOptimize(arraysort::sort(toplevel, a->toValue(), args));
    }
}

void SortWithComparator(benchmark::State& state) {
    withBlock([&](AvmCore& core, Toplevel* toplevel, ScriptInstance* global) {
        timeSorts(state, core, toplevel, blockFunction(toplevel, global, Globals::Name::byValue));
    });
}
BENCHMARK(SortWithComparator)->Unit(benchmark::kMillisecond);

void SortNumeric(benchmark::State& state) {
    withCoreLibrary([&](AvmCore& core, Toplevel* toplevel) {
        timeSorts(state, core, toplevel, integerValue(kSortNumeric));
    });
}
BENCHMARK(SortNumeric)->Unit(benchmark::kMillisecond);

// ---- Objects ----

void SmallObjects(benchmark::State& state) {
    withBlock([&](AvmCore&, Toplevel* toplevel, ScriptInstance* global) {
        const TaggedValue makeObjects = blockFunction(toplevel, global, Globals::Name::makeObjects);
        HeapMappingCounter maps(state);
        for (auto _ : state) {
            TaggedValue argv[] = {global->toValue(), integerValue(int32_t(kObjectCount))};
            toplevel->callValue(makeObjects, 1, argv);
        }
    });
}
BENCHMARK(SmallObjects)->Unit(benchmark::kMillisecond);

// ---- Replacing with a function ----

// text.replace(/\w+/g, function (match, index, input) { return match; })
void ReplaceWithFunction(benchmark::State& state) {
    withBlock([&](AvmCore& core, Toplevel* toplevel, ScriptInstance* global) {
        String* subject = newText(core, wordText());
        const TaggedValue sameWord = blockFunction(toplevel, global, Globals::Name::sameWord);
        auto* regExps = static_cast<RegExpClass*>(toplevel->builtinClass(kBuiltinClassRegExp));
        RegExpObject* words = regExps->newRegExp(core.newStringUTF8("\\w+"), core.newStringUTF8("g"));
        int64_t length = 0;
        HeapMappingCounter maps(state);
        for (auto _ : state)
            length = words->replaceWithFunction(subject, sameWord)->length();
        state.counters["length"] = double(length);
    });
}
BENCHMARK(ReplaceWithFunction)->Unit(benchmark::kMillisecond);

// ---- The rest of the table: join, split, concatenation, number text,
// Date.parse ----

void Join(benchmark::State& state) {
    withCoreLibrary([&](AvmCore& core, Toplevel* toplevel) {
        ArrayObject* a = numberArray(core, ArrayClass::ofToplevel(toplevel), randomNumbers());
        const TaggedValue comma = stringValue(core.internCString(","));
        for (auto _ : state)
            benchmark::DoNotOptimize(call(toplevel, a->toValue(), "join", {comma}));
    });
}
BENCHMARK(Join)->Unit(benchmark::kMillisecond);

void Split(benchmark::State& state) {
    withSubject(wordText(), [&](AvmCore& core, Toplevel* toplevel, String* subject) {
        const TaggedValue space = stringValue(core.internCString(" "));
        for (auto _ : state)
            benchmark::DoNotOptimize(stringClass(toplevel)->_split(subject, space, 0xFFFFFFFFu));
    });
}
BENCHMARK(Split)->Unit(benchmark::kMillisecond);

// s += word, to 1 MiB.
void Concatenation(benchmark::State& state) {
    withCoreLibrary([&](AvmCore& core, Toplevel*) {
        String* words[4] = {core.internCString("tile "), core.internCString("merge "),
                            core.internCString("score "), core.internCString("x ")};
        for (auto _ : state) {
            String* s = core.emptyString();
            for (uint32_t i = 0; s->length() < int32_t(kTextBytes); i++)
                s = core.concatStrings(s, words[i % 4]);
            benchmark::DoNotOptimize(s);
        }
    });
}
BENCHMARK(Concatenation)->Unit(benchmark::kMillisecond);

// String(n) for 100,000 numbers.
void NumberText(benchmark::State& state) {
    const std::vector<double> numbers = randomNumbers();
    withCoreLibrary([&](AvmCore& core, Toplevel*) {
        for (auto _ : state) {
            for (const double n : numbers)
                benchmark::DoNotOptimize(core.numberToText(n * 1.37));
        }
    });
}
BENCHMARK(NumberText)->Unit(benchmark::kMillisecond);

// Date.parse of 100,000 dates in the text form Date.toString gives.
void DateParse(benchmark::State& state) {
    withCoreLibrary([&](AvmCore& core, Toplevel* toplevel) {
        auto* dates = static_cast<DateClass*>(toplevel->builtinClass(CoreLibraryAbc::Date::kClassId));
        ArrayObject* texts = ArrayClass::ofToplevel(toplevel)->newArray(kArrayLength);
        for (uint32_t i = 0; i < kArrayLength; i++) {
            const std::string text = "Mon Jan " + std::to_string(1 + i % 28) + " " +
                                     std::to_string(10 + i % 12) + ":" + std::to_string(10 + i % 50) +
                                     ":30 GMT+0100 2024";
            const TaggedValue v = stringValue(newText(core, text));
            texts->push(&v, 1);
        }
        for (auto _ : state) {
            double sum = 0;
            for (uint32_t i = 0; i < kArrayLength; i++)
                sum += dates->parse(texts->getIndexedProperty(i));
            benchmark::DoNotOptimize(sum);
        }
    });
}
BENCHMARK(DateParse)->Unit(benchmark::kMillisecond);

}  // namespace
