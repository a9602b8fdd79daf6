// Arrays of the script core library beside std::vector and std::sort on the
// same work: 100,000 pushes, indexed reads and writes, sorting 100,000
// numbers (NUMERIC) and strings (the default order), and join. Each script
// benchmark runs on a fresh core with the core library's global
// environment; only the loop is timed.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "bench/CoreLibraryBenchSupport.h"
#include "vm/core/Toplevel.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/library/collections/ArraySort.h"
#include "vm/strings/VmString.h"

namespace {

using namespace Nerith;
using Nerith::bench::withCoreLibrary;

constexpr uint32_t kCount = 100000;

// body(core, Array class) on a new core over the core library.
template <class Body>
void withArrays(benchmark::State& state, Body&& body) {
    withCoreLibrary([&](AvmCore& core, Toplevel* toplevel) { body(core, ArrayClass::ofToplevel(toplevel)); });
    state.SetItemsProcessed(int64_t(state.iterations()) * kCount);
}

std::vector<double> randomNumbers() {
    std::mt19937 random(42);
    std::vector<double> numbers(kCount);
    for (double& n : numbers)
        n = double(random() % 1000000) / 4;
    return numbers;
}

std::vector<std::string> randomWords() {
    std::mt19937 random(43);
    std::vector<std::string> words(kCount);
    for (std::string& word : words) {
        word.resize(4 + random() % 8);
        for (char& c : word)
            c = char('a' + random() % 26);
    }
    return words;
}

// ---- push ----

void ScriptArrayPush(benchmark::State& state) {
    withArrays(state, [&](AvmCore&, ArrayClass* arrays) {
        for (auto _ : state) {
            ArrayObject* a = arrays->newArray();
            for (uint32_t i = 0; i < kCount; i++) {
                const TaggedValue v = integerValue(int32_t(i));
                a->push(&v, 1);
            }
            benchmark::DoNotOptimize(a);
        }
    });
}
BENCHMARK(ScriptArrayPush)->Unit(benchmark::kMillisecond);

void StdVectorPush(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<uintptr_t> v;
        for (uint32_t i = 0; i < kCount; i++)
            v.push_back(integerValue(int32_t(i)));
        benchmark::DoNotOptimize(v.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kCount);
}
BENCHMARK(StdVectorPush)->Unit(benchmark::kMillisecond);

// ---- indexed read and write ----

void ScriptArrayReadWrite(benchmark::State& state) {
    withArrays(state, [&](AvmCore&, ArrayClass* arrays) {
        ArrayObject* a = arrays->newArray();
        for (uint32_t i = 0; i < kCount; i++) {
            const TaggedValue v = integerValue(int32_t(i));
            a->push(&v, 1);
        }
        for (auto _ : state) {
            for (uint32_t i = 0; i < kCount; i++) {
                const TaggedValue v = a->getIndexedProperty(kCount - 1 - i);
                a->setIndexedProperty(i, v);
            }
            benchmark::DoNotOptimize(a);
        }
    });
}
BENCHMARK(ScriptArrayReadWrite)->Unit(benchmark::kMillisecond);

void StdVectorReadWrite(benchmark::State& state) {
    std::vector<uintptr_t> v(kCount);
    for (uint32_t i = 0; i < kCount; i++)
        v[i] = integerValue(int32_t(i));
    for (auto _ : state) {
        for (uint32_t i = 0; i < kCount; i++)
            v[i] = v[kCount - 1 - i];
        benchmark::DoNotOptimize(v.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kCount);
}
BENCHMARK(StdVectorReadWrite)->Unit(benchmark::kMillisecond);

// ---- sort ----

void ScriptArraySortNumbers(benchmark::State& state) {
    const std::vector<double> numbers = randomNumbers();
    withArrays(state, [&](AvmCore& core, ArrayClass* arrays) {
        const TaggedValue options[] = {integerValue(kSortNumeric)};
        ArrayObject* args = arrays->newArrayFromValues(options, 1);
        for (auto _ : state) {
            state.PauseTiming();
            ArrayObject* a = arrays->newArray(kCount);
            for (const double n : numbers) {
                const TaggedValue v = core.doubleToValue(n);
                a->push(&v, 1);
            }
            state.ResumeTiming();
            benchmark::DoNotOptimize(arraysort::sort(arrays->toplevel(), a->toValue(), args));
        }
    });
}
BENCHMARK(ScriptArraySortNumbers)->Unit(benchmark::kMillisecond);

void StdSortNumbers(benchmark::State& state) {
    const std::vector<double> numbers = randomNumbers();
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<double> v = numbers;
        state.ResumeTiming();
        std::sort(v.begin(), v.end());
        benchmark::DoNotOptimize(v.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kCount);
}
BENCHMARK(StdSortNumbers)->Unit(benchmark::kMillisecond);

void ScriptArraySortStrings(benchmark::State& state) {
    const std::vector<std::string> words = randomWords();
    withArrays(state, [&](AvmCore& core, ArrayClass* arrays) {
        ArrayObject* args = arrays->newArray();
        ArrayObject* source = arrays->newArray(kCount);
        for (const std::string& word : words) {
            const TaggedValue v = stringValue(core.newStringUTF8(word.c_str(), int32_t(word.size())));
            source->push(&v, 1);
        }
        for (auto _ : state) {
            state.PauseTiming();
            ArrayObject* a = arrays->newArray(kCount);
            a->tryConcat(source);
            state.ResumeTiming();
            benchmark::DoNotOptimize(arraysort::sort(arrays->toplevel(), a->toValue(), args));
        }
    });
}
BENCHMARK(ScriptArraySortStrings)->Unit(benchmark::kMillisecond);

void StdSortStrings(benchmark::State& state) {
    const std::vector<std::string> words = randomWords();
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::string> v = words;
        state.ResumeTiming();
        std::sort(v.begin(), v.end());
        benchmark::DoNotOptimize(v.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kCount);
}
BENCHMARK(StdSortStrings)->Unit(benchmark::kMillisecond);

// ---- join ----

void ScriptArrayJoin(benchmark::State& state) {
    withArrays(state, [&](AvmCore& core, ArrayClass* arrays) {
        ArrayObject* a = arrays->newArray(kCount);
        for (uint32_t i = 0; i < kCount; i++) {
            const TaggedValue v = integerValue(int32_t(i));
            a->push(&v, 1);
        }
        Toplevel* toplevel = arrays->toplevel();
        const TaggedValue join = toplevel->getPublicProperty(a->toValue(), core.internCString("join"));
        for (auto _ : state) {
            TaggedValue argv[1] = {a->toValue()};
            benchmark::DoNotOptimize(toplevel->callValue(join, 0, argv));
        }
    });
}
BENCHMARK(ScriptArrayJoin)->Unit(benchmark::kMillisecond);

void StdStringJoin(benchmark::State& state) {
    std::vector<int32_t> v(kCount);
    for (uint32_t i = 0; i < kCount; i++)
        v[i] = int32_t(i);
    for (auto _ : state) {
        std::string out;
        for (uint32_t i = 0; i < kCount; i++) {
            char digits[16];
            out.append(digits, std::to_chars(digits, digits + sizeof digits, v[i]).ptr);
            if (i + 1 < kCount)
                out.push_back(',');
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kCount);
}
BENCHMARK(StdStringJoin)->Unit(benchmark::kMillisecond);

}  // namespace
