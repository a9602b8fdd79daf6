// Interning 100,000 distinct names: the player's name table (records made
// in the collector, open addressing over a hash of the text) beside a
// std::unordered_map of std::u16string, the table a user would otherwise
// pick. Each iteration starts from an empty table. The goal: the name
// table stays at or below 1.5 times the map's time.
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

const std::vector<std::u16string>& benchNames() {
    static const std::vector<std::u16string> names = [] {
        std::vector<std::u16string> out;
        out.reserve(kNames);
        for (int i = 0; i < kNames; i++) {
            const std::string text = "member_" + std::to_string(i * 7919 % 1000003);
            out.emplace_back(text.begin(), text.end());
        }
        return out;
    }();
    return names;
}

void BM_PlayerNameTable(benchmark::State& state) {
    const std::vector<std::u16string>& names = benchNames();
    TXgc::GCHeap::initEntryLock();
    TXgc::GCHeap::init(TXgc::PageHeapSettings());
    CTGlobals globals;
    TXgc::runInHeapEntryFrame([&] {
        auto* gc = new TXgc::GC(TXgc::GCHeap::instance(), TXgc::CollectorSettings());
        {
            TXgc::GCEntryGuard guard(gc, false);
            CTPlayer* player = new CTPlayer(&globals, gc);
            for (auto _ : state) {
                NameTable table(player);
                for (const std::u16string& name : names)
                    benchmark::DoNotOptimize(table.internUTF16(name.c_str()));
                table.release();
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
    const std::vector<std::u16string>& names = benchNames();
    for (auto _ : state) {
        std::unordered_map<std::u16string, int> table;
        for (const std::u16string& name : names)
            benchmark::DoNotOptimize(table.emplace(name, 0).first);
    }
    state.SetItemsProcessed(state.iterations() * kNames);
}
BENCHMARK(BM_UnorderedMapOfU16String)->Unit(benchmark::kMillisecond);

}  // namespace
