// The page codec's cost: the same statement mix (10,000 inserts in one
// transaction, indexed selects, an update) on a database opened through
// the codec VFS with a key, beside the same database without one (the
// shim passes its pages through), beside the unix VFS itself. The cache is
// kept small so that pages really move between the cache and the file.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "storage/sql/CodecVfs.h"
#include "storage/sql/DatabaseKeys.h"

namespace {

enum class SqlBenchDatabase { Unix, CodecPlain, CodecKeyed };

void runStatementMix(sqlite3* db) {
    sqlite3_exec(db, "CREATE TABLE items(id INTEGER PRIMARY KEY, name TEXT, score REAL); "
                     "CREATE INDEX items_name ON items(name)",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO items(name, score) VALUES(?, ?)", -1, &insert, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (int i = 0; i < 10000; ++i) {
        const std::string name = "item-" + std::to_string(i * 7919 % 10000);
        sqlite3_bind_text(insert, 1, name.c_str(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(insert, 2, i * 0.5);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_finalize(insert);
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "SELECT id, score FROM items WHERE name = ?", -1, &select, nullptr);
    double total = 0;
    for (int i = 0; i < 2000; ++i) {
        const std::string name = "item-" + std::to_string(i * 13 % 10000);
        sqlite3_bind_text(select, 1, name.c_str(), int(name.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(select) == SQLITE_ROW)
            total += sqlite3_column_double(select, 1);
        sqlite3_reset(select);
    }
    sqlite3_finalize(select);
    benchmark::DoNotOptimize(total);
    sqlite3_exec(db, "UPDATE items SET score = score + 1 WHERE id % 3 = 0", nullptr, nullptr, nullptr);
}

void BM_SqlStatementMix(benchmark::State& state) {
    const auto kind = SqlBenchDatabase(state.range(0));
    const std::string path = "/tmp/sql-codec-bench-" + std::to_string(getpid()) + ".db";
    for (auto _ : state) {
        state.PauseTiming();
        std::remove(path.c_str());
        std::remove((path + "-journal").c_str());
        state.ResumeTiming();
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        kind == SqlBenchDatabase::Unix ? nullptr : storage::sql::codecVfsName());
        if (kind == SqlBenchDatabase::CodecKeyed)
            storage::sql::applyDatabaseKey(db, "main", "benchmark key 16", 16);
        sqlite3_exec(db, "PRAGMA cache_size=64", nullptr, nullptr, nullptr);
        runStatementMix(db);
        sqlite3_close(db);
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_SqlStatementMix)
    ->ArgName("unix0_plain1_keyed2")
    ->Arg(int(SqlBenchDatabase::Unix))
    ->Arg(int(SqlBenchDatabase::CodecPlain))
    ->Arg(int(SqlBenchDatabase::CodecKeyed))
    ->Unit(benchmark::kMillisecond);

}  // namespace
