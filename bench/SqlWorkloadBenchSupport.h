// The SQL benchmarks' shared workload and its yardstick: each iteration
// empties a table t(a integer, b text) indexed on a, inserts 10,000 rows in
// one transaction, runs 1,000 indexed selects and one update over half the
// rows. Here the same work straight through the sqlite3 C API, on the same
// file layer (the codec VFS, unencrypted) and the same database settings
// (UTF-16, 1 KiB pages) as a connection's; for encrypted databases, the
// same through OpenSSL's EVP doing the codec's page cipher.
#pragma once

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/SqlEvpPageCipherSupport.h"
#include "storage/sql/CodecVfs.h"

namespace benchsupport {

constexpr int kSqlInserts = 10000;
constexpr int kSqlSelects = 1000;
// The selected keys: every seventh row.
constexpr int kSqlSelectStride = 7;

// What one iteration's selects add to a checksum: each finds its one row,
// whose key and text's UTF-16 byte count are added.
constexpr int64_t kSqlChecksumPerIteration =
    int64_t(kSqlSelectStride) * (kSqlSelects - 1) * kSqlSelects / 2 + int64_t(kSqlSelects) * 16;

// Stops the benchmark when the selects did not read what was inserted.
inline void checkSqlChecksum(const benchmark::State& state, int64_t checksum) {
    if (checksum != kSqlChecksumPerIteration * int64_t(state.iterations())) {
        std::fprintf(stderr, "the selects read %lld, not the rows inserted\n", static_cast<long long>(checksum));
        std::abort();
    }
}

// A database file of this process under the temporary directory.
inline std::string sqlScratchPath(const char* name) {
    return (std::filesystem::temp_directory_path() /
            (std::string(name) + "-" + std::to_string(getpid()) + ".db"))
        .string();
}

inline void sqlWorkloadThroughTheCApi(sqlite3* db, int64_t& checksum) {
    sqlite3_exec(db, "delete from t; begin;", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "insert into t(a, b) values (:a, :b)", -1, &insert, nullptr);
    for (int i = 0; i < kSqlInserts; ++i) {
        sqlite3_bind_int(insert, 1, i);
        sqlite3_bind_text16(insert, 2, u"row text", -1, SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "commit;", nullptr, nullptr, nullptr);
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "select a, b from t where a = :a", -1, &select, nullptr);
    for (int i = 0; i < kSqlSelects; ++i) {
        sqlite3_bind_int(select, 1, i * kSqlSelectStride);
        while (sqlite3_step(select) == SQLITE_ROW) {
            checksum += sqlite3_column_int(select, 0);
            checksum += sqlite3_column_bytes16(select, 1);
        }
        sqlite3_reset(select);
    }
    sqlite3_finalize(select);
    sqlite3_exec(db, "update t set b = b || 'x' where a < 5000;", nullptr, nullptr, nullptr);
}

// The workload's benchmark loop through the C API; `encrypted`: on the
// EVP shim of the codec's page cipher, with the codec's 32 reserved bytes.
inline void runSqlWorkloadThroughTheCApi(benchmark::State& state, bool encrypted = false) {
    const std::string path = sqlScratchPath(encrypted ? "sqlbench-capi-evp" : "sqlbench-capi");
    static const uint8_t key[16] = {0x5a, 0x5a, 0x5a, 0x5a, 0x5a, 0x5a, 0x5a, 0x5a,
                                    0x5a, 0x5a, 0x5a, 0x5a, 0x5a, 0x5a, 0x5a, 0x5a};
    EvpPageCipher cipher(key);
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                    encrypted ? EvpCodecVfs::name(&cipher) : storage::sql::codecVfsName());
    sqlite3_exec(db, "PRAGMA encoding = 'UTF-16'; PRAGMA page_size = 1024;", nullptr, nullptr, nullptr);
    if (encrypted) {
        int reserve = EvpPageCipher::kReserve;
        sqlite3_file_control(db, "main", SQLITE_FCNTL_RESERVE_BYTES, &reserve);
    }
    sqlite3_exec(db, "create table t(a integer, b text); create index ta on t(a);", nullptr, nullptr, nullptr);
    int reserve = -1;
    sqlite3_file_control(db, "main", SQLITE_FCNTL_RESERVE_BYTES, &reserve);
    if (reserve != (encrypted ? EvpPageCipher::kReserve : 0)) {
        std::fprintf(stderr, "the database keeps %d reserved bytes\n", reserve);
        std::abort();
    }
    int64_t checksum = 0;
    for (auto _ : state)
        sqlWorkloadThroughTheCApi(db, checksum);
    checkSqlChecksum(state, checksum);
    sqlite3_close(db);
    std::filesystem::remove(path);
}

}  // namespace benchsupport
