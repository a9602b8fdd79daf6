// SQL statements through the engine's statement layer (a synchronous
// connection: jobs run inline, rows are copied for the owner) beside the
// same work through the sqlite3 C API (SqlWorkloadBenchSupport.h). The
// engine's run is also measured on an encrypted database.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/SqlWorkloadBenchSupport.h"
#include "player/util/ASyncManager.h"
#include "player/util/MessageQueue.h"
#include "player/util/MessageQueueOwner.h"
#include "storage/sql/connection/SqlConnection.h"
#include "storage/sql/connection/SqlConnectionHost.h"
#include "storage/sql/connection/SqlConnectionJobs.h"
#include "storage/sql/connection/SqlOpenJob.h"
#include "storage/sql/connection/SqlStatement.h"

namespace {

using namespace storage::sql;

using benchsupport::kSqlInserts;
using benchsupport::kSqlSelects;
using benchsupport::kSqlSelectStride;

void BM_CApi(benchmark::State& state) {
    benchsupport::runSqlWorkloadThroughTheCApi(state);
}
BENCHMARK(BM_CApi)->Unit(benchmark::kMillisecond);

// The peer of the encrypted run: the same page cipher done by OpenSSL.
void BM_CApiEvpCipher(benchmark::State& state) {
    benchsupport::runSqlWorkloadThroughTheCApi(state, true);
}
BENCHMARK(BM_CApiEvpCipher)->Unit(benchmark::kMillisecond);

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
    void sqlRowUpdated(int, const std::string&, double, bool) override {}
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
    const std::string path = benchsupport::sqlScratchPath(encrypted ? "sqlbench-keyed" : "sqlbench-plain");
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
        for (int i = 0; i < kSqlInserts; ++i) {
            SqlBoundParameter text;
            text.name = u":b";
            text.kind = SqlParameterKind::String;
            text.text = u"row text";
            insert->execute(u"insert into t(a, b) values (:a, :b)",
                            {integerParameter(u":a", i), std::move(text)}, false, -1, nullptr, 10);
        }
        command("commit;");
        for (int i = 0; i < kSqlSelects; ++i)
            select->execute(u"select a, b from t where a = :a", {integerParameter(u":a", i * kSqlSelectStride)}, false, -1,
                            nullptr, 10);
        update->execute(u"update t set b = b || 'x' where a < 5000", {}, false, -1, nullptr, 10);
    }
    benchsupport::checkSqlChecksum(state, owner.checksum);
    for (const auto& statement : {insert, select, update})
        statement->ownerDied();
    connection->ownerDied();
    std::filesystem::remove(path);
}
BENCHMARK_CAPTURE(BM_Statements, plain, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Statements, encrypted, true)->Unit(benchmark::kMillisecond);

}  // namespace
