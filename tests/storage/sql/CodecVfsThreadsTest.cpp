#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "SqlTestSupport.h"

namespace {

// Connections on several threads open, write and read keyed databases at
// once (one shared file in WAL mode, and one file each): the shim's
// registry of database names and each file's codec are used concurrently.
TEST(CodecVfsThreadsTest, ConnectionsOnSeveralThreadsShareTheShim) {
    sqltest::ScratchFolder folder;
    const std::string shared = folder.file("shared.db");
    {
        sqlite3* db = sqltest::openDatabase(shared, "thread key");
        ASSERT_EQ(sqltest::exec(db, "PRAGMA journal_mode=WAL; CREATE TABLE t(worker, n)"), SQLITE_OK);
        sqlite3_close(db);
    }
    constexpr int kWorkers = 4;
    constexpr int kRows = 20;
    std::vector<int> failures(kWorkers, 0);
    std::vector<std::thread> workers;
    for (int worker = 0; worker < kWorkers; ++worker) {
        workers.emplace_back([&, worker] {
            sqlite3* db = sqltest::openDatabase(shared, "thread key");
            sqlite3_busy_timeout(db, 5000);
            const std::string own = folder.file("own-" + std::to_string(worker) + ".db");
            sqlite3* mine = sqltest::openDatabase(own, "own key " + std::to_string(worker));
            // Without syncs the test stays fast; the pages move all the same.
            failures[worker] += sqltest::exec(db, "PRAGMA synchronous=OFF") != SQLITE_OK;
            failures[worker] += sqltest::exec(mine, "PRAGMA synchronous=OFF; CREATE TABLE t(n)") != SQLITE_OK;
            for (int row = 0; row < kRows; ++row) {
                const std::string values = std::to_string(worker) + ", " + std::to_string(row);
                failures[worker] += sqltest::exec(db, "INSERT INTO t VALUES(" + values + ")") != SQLITE_OK;
                failures[worker] +=
                    sqltest::exec(mine, "INSERT INTO t VALUES(" + std::to_string(row) + ")") != SQLITE_OK;
            }
            sqlite3_close(mine);
            sqlite3_close(db);
        });
    }
    for (std::thread& worker : workers)
        worker.join();
    for (int worker = 0; worker < kWorkers; ++worker)
        EXPECT_EQ(failures[worker], 0) << worker;
    sqlite3* db = sqltest::openDatabase(shared, "thread key");
    std::vector<std::string> rows;
    ASSERT_EQ(sqltest::queryRows(db, "SELECT count(*), count(DISTINCT worker) FROM t", rows), SQLITE_OK);
    EXPECT_EQ(rows,
              (std::vector<std::string>{std::to_string(kWorkers * kRows) + "|" + std::to_string(kWorkers)}));
    sqlite3_close(db);
}

}  // namespace
