// SQL statements through the engine's statement layer (a synchronous
// connection: jobs run inline, rows are copied for the owner) beside the
// same work through the sqlite3 C API on the same file layer (the codec
// VFS, unencrypted). Each iteration: 10,000 inserts in one transaction, 1,000
// indexed selects and one update over half the rows. The engine's run is
// also measured on an encrypted database.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "player/util/ASyncManager.h"
#include "player/util/MessageQueue.h"
#include "player/util/MessageQueueOwner.h"
#include "storage/sql/CodecVfs.h"
#include "storage/sql/connection/SqlConnection.h"
#include "storage/sql/connection/SqlConnectionHost.h"
#include "storage/sql/connection/SqlConnectionJobs.h"
#include "storage/sql/connection/SqlOpenJob.h"
#include "storage/sql/connection/SqlStatement.h"

namespace {

using namespace storage::sql;

constexpr int kInserts = 10000;
constexpr int kSelects = 1000;

std::string scratchPath(const char* name) {
    return (std::filesystem::temp_directory_path() /
            (std::string(name) + "-" + std::to_string(getpid()) + ".db"))
        .string();
}

// ---- the sqlite3 C API ----

void insertSelectUpdateThroughTheCApi(sqlite3* db, int64_t& checksum) {
    sqlite3_exec(db, "delete from t; begin;", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "insert into t(a, b) values (:a, :b)", -1, &insert, nullptr);
    for (int i = 0; i < kInserts; ++i) {
        sqlite3_bind_int(insert, 1, i);
        sqlite3_bind_text16(insert, 2, u"row text", -1, SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "commit;", nullptr, nullptr, nullptr);
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "select a, b from t where a = :a", -1, &select, nullptr);
    for (int i = 0; i < kSelects; ++i) {
        sqlite3_bind_int(select, 1, i * 7);
        while (sqlite3_step(select) == SQLITE_ROW) {
            checksum += sqlite3_column_int(select, 0);
            checksum += sqlite3_column_bytes16(select, 1);
        }
        sqlite3_reset(select);
    }
    sqlite3_finalize(select);
    sqlite3_exec(db, "update t set b = b || 'x' where a < 5000;", nullptr, nullptr, nullptr);
}

void BM_CApi(benchmark::State& state) {
    const std::string path = scratchPath("sqlbench-capi");
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, codecVfsName());
    sqlite3_exec(db,
                 "PRAGMA encoding = 'UTF-16'; PRAGMA page_size = 1024; create table t(a integer, b text); "
                 "create index ta on t(a);",
                 nullptr, nullptr, nullptr);
    int64_t checksum = 0;
    for (auto _ : state)
        insertSelectUpdateThroughTheCApi(db, checksum);
    benchmark::DoNotOptimize(checksum);
    sqlite3_close(db);
    std::filesystem::remove(path);
}
BENCHMARK(BM_CApi)->Unit(benchmark::kMillisecond);

// ---- the engine's statements ----

class QuietQueueOwner : public MessageQueueOwner {
public:
    bool isInFrameStep() const override { return false; }
    bool mustClose() override { return false; }
    void closeGuarded() override {}
    bool runInEntryScope(void (*delivery)(void*), void* context) override {
        delivery(context);
        return true;
    }
    bool isStoppedOrTornDown() const override { return false; }
};

// Counts what arrives, as an owner reads its rows.
class CountingOwner : public SqlConnectionHost, public SqlStatementHost {
public:
    void sqlOperationSucceeded(const char*, SqlResponder*) override {}
    void sqlOperationFailed(const char* operation, int resultCode, const SqlErrorDetail& detail, bool,
                            SqlResponder*) override {
        std::fprintf(stderr, "%s failed: %d %s\n", operation, resultCode, detail.text.c_str());
        std::abort();
    }
    void sqlSchemaRows(std::vector<SqlResultRow>&, const std::string&, bool, bool) override {}
    void sqlSchemaLoaded(SqlResponder*) override {}
    void sqlRowUpdated(int, const std::string&, double) override {}
    bool debuggerAttached() const override { return false; }
    void sqlRowsArrived(std::vector<SqlResultRow>& rows) override {
        for (const SqlResultRow& row : rows) {
            checksum += int64_t(row.values[0].number);
            checksum += int64_t(row.values[1].text.size() * 2);
        }
    }
    void sqlResultReady(bool, double, double, SqlResponder*) override {}
    void sqlExecuteFailed(int resultCode, const SqlErrorDetail& detail, bool, SqlResponder*) override {
        std::fprintf(stderr, "execute failed: %d %s\n", resultCode, detail.text.c_str());
        std::abort();
    }
    int64_t checksum = 0;
};

SqlBoundParameter integerParameter(const char16_t* name, int value) {
    SqlBoundParameter parameter;
    parameter.name = std::u16string(name);
    parameter.kind = SqlParameterKind::Integer;
    parameter.integer = value;
    return parameter;
}

void BM_Statements(benchmark::State& state, bool encrypted) {
    const std::string path = scratchPath(encrypted ? "sqlbench-keyed" : "sqlbench-plain");
    ASyncManager manager;
    QuietQueueOwner queueOwner;
    MessageQueue queue(manager, queueOwner);
    CountingOwner owner;
    auto connection = std::make_shared<SqlConnection>(queue, owner);
    connection->setSynchronous(true);
    SqlOpenRequest request;
    request.path = path;
    if (encrypted)
        request.key = std::vector<uint8_t>(16, 0x5a);
    connection->submit(std::make_unique<SqlOpenJob>(connection, request, nullptr, 10));
    const auto command = [&](const char* sql) {
        connection->submit(std::make_unique<SqlCommandJob>(connection, "BEGIN", sql, nullptr, 10));
    };
    command("create table t(a integer, b text); create index ta on t(a);");
    auto insert = std::make_shared<SqlStatement>(owner);
    auto select = std::make_shared<SqlStatement>(owner);
    auto update = std::make_shared<SqlStatement>(owner);
    for (const auto& statement : {insert, select, update})
        statement->setConnection(connection);
    for (auto _ : state) {
        command("delete from t; begin;");
        for (int i = 0; i < kInserts; ++i) {
            SqlBoundParameter text;
            text.name = u":b";
            text.kind = SqlParameterKind::String;
            text.text = u"row text";
            insert->execute(u"insert into t(a, b) values (:a, :b)",
                            {integerParameter(u":a", i), std::move(text)}, false, -1, nullptr, 10);
        }
        command("commit;");
        for (int i = 0; i < kSelects; ++i)
            select->execute(u"select a, b from t where a = :a", {integerParameter(u":a", i * 7)}, false, -1,
                            nullptr, 10);
        update->execute(u"update t set b = b || 'x' where a < 5000", {}, false, -1, nullptr, 10);
    }
    benchmark::DoNotOptimize(owner.checksum);
    for (const auto& statement : {insert, select, update})
        statement->ownerDied();
    connection->ownerDied();
    std::filesystem::remove(path);
}
BENCHMARK_CAPTURE(BM_Statements, plain, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Statements, encrypted, true)->Unit(benchmark::kMillisecond);

}  // namespace
