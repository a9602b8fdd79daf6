// Interning 100,000 distinct names: the player's name table (records made
// in the collector, open addressing over a hash of the text) beside a
// std::unordered_map of std::u16string, the table a user would otherwise
// pick. Each iteration interns names new to the table (the player's table
// is weak: the collector sweeps the names of earlier iterations); the map
// starts empty. The goal: the name table stays at or below 1.5 times the
// map's time.
//
// Run by hand: build with -DBUILD_BENCHMARKS=ON, then bench/NameInterningBench.
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "memory/GC.h"
#include "memory/GCEntryGuard.h"
#include "memory/GCHeap.h"
#include "memory/HeapEntryFrame.h"
#include "platform/ios/player/CTGlobals.h"
#include "platform/ios/player/CTPlayer.h"
#include "player/legacy/NameTable.h"

namespace {

constexpr int kNames = 100000;

// The names of one iteration, distinct from every other iteration's.
std::vector<std::u16string> benchNames(int64_t iteration) {
    std::vector<std::u16string> out;
    out.reserve(kNames);
    for (int i = 0; i < kNames; i++) {
        const std::string text = "member" + std::to_string(iteration) + "_" + std::to_string(i * 7919 % 1000003);
        out.emplace_back(text.begin(), text.end());
    }
    return out;
}

void BM_PlayerNameTable(benchmark::State& state) {
    TXgc::GCHeap::initEntryLock();
    TXgc::GCHeap::init(TXgc::PageHeapSettings());
    CTGlobals globals;
    TXgc::runInHeapEntryFrame([&] {
        auto* gc = new TXgc::GC(TXgc::GCHeap::instance(), TXgc::CollectorSettings());
        {
            TXgc::GCEntryGuard guard(gc, false);
            CTPlayer* player = new CTPlayer(&globals, gc);
            NameTable& table = player->nameTable();
            int64_t iteration = 0;
            for (auto _ : state) {
                state.PauseTiming();
                const std::vector<std::u16string> names = benchNames(iteration++);
                state.ResumeTiming();
                for (const std::u16string& name : names)
                    benchmark::DoNotOptimize(table.internUTF16(name.c_str()));
            }
            player->closeGuarded();
        }
        delete gc;
    });
    TXgc::GCHeap::destroy();
    state.SetItemsProcessed(state.iterations() * kNames);
}
BENCHMARK(BM_PlayerNameTable)->Unit(benchmark::kMillisecond);

void BM_UnorderedMapOfU16String(benchmark::State& state) {
    int64_t iteration = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::vector<std::u16string> names = benchNames(iteration++);
        state.ResumeTiming();
        std::unordered_map<std::u16string, int> table;
        for (const std::u16string& name : names)
            benchmark::DoNotOptimize(table.emplace(name, 0).first);
    }
    state.SetItemsProcessed(state.iterations() * kNames);
}
BENCHMARK(BM_UnorderedMapOfU16String)->Unit(benchmark::kMillisecond);

}  // namespace
