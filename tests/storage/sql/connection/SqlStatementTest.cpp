#include "storage/sql/connection/SqlStatement.h"

#include "platform/ios/system/ThreadEvent.h"
#include "tests/RealTimeWait.h"
#include "tests/storage/sql/connection/SqlConnectionTestSupport.h"

namespace sqlconnectiontest {
namespace {

// Rows as "a=1,b=x" texts; results as "result 2 complete", failures as
// "error 1 1004".
class RecordingStatementHost : public SqlStatementHost {
public:
    void sqlRowsArrived(std::vector<SqlResultRow>& rows) override {
        ++batches;
        for (const SqlResultRow& row : rows) {
            std::string text;
            for (size_t i = 0; i < row.values.size(); ++i) {
                const SqlColumnValue& value = row.values[i];
                text += (i ? "," : "") + row.columns->names[i] + "=";
                if (value.storageClass == SQLITE_TEXT)
                    text += "'" + std::string(value.text.begin(), value.text.end()) + "'";
                else if (value.storageClass == SQLITE_NULL)
                    text += "null";
                else if (value.storageClass == SQLITE_BLOB)
                    text += "blob" + std::to_string(value.blob.size());
                else
                    text += std::to_string(int64_t(value.number));
            }
            pending.push_back(text);
        }
    }
    void sqlResultReady(bool complete, double rowsAffected, double lastInsertRowID,
                        SqlResponder* responder) override {
        results.push_back({pending, complete, rowsAffected, lastInsertRowID, responder != nullptr});
        pending.clear();
    }
    void sqlExecuteFailed(int resultCode, const SqlErrorDetail& detail, bool synchronous,
                          SqlResponder* responder) override {
        pending.clear();
        if (synchronous && responder == nullptr)
            throw ThrownSqlError{"EXECUTE", resultCode, detail};
        failures.push_back("error " + std::to_string(resultCode) + " " + std::to_string(detail.detailId));
        lastDetail = detail;
    }

    struct Result {
        std::vector<std::string> rows;
        bool complete;
        double rowsAffected;
        double lastInsertRowID;
        bool toResponder;
    };
    std::vector<std::string> pending;
    std::vector<Result> results;
    std::vector<std::string> failures;
    SqlErrorDetail lastDetail;
    int batches = 0;
};

// Holds the worker until released.
class BlockingJob final : public SqlJob {
public:
    explicit BlockingJob(std::shared_ptr<SqlConnection> connection)
        : SqlJob(std::move(connection), "BEGIN", nullptr, 10) {}
    static inline ThreadEvent running{nullptr};
    static inline ThreadEvent release{nullptr};

protected:
    void work(std::atomic<sqlite3*>&) override {
        running.signal();
        release.wait(ThreadEvent::kWaitForever);
    }
};

class SqlStatementTest : public SqlConnectionTest {
protected:
    void SetUp() override {
        SqlConnectionTest::SetUp();
        statement = std::make_shared<SqlStatement>(statementHost);
        statement->setConnection(connection);
    }
    void TearDown() override {
        statement->ownerDied();
        statement.reset();
        SqlConnectionTest::TearDown();
    }
    void open(bool synchronous) {
        if (synchronous) {
            connection->setSynchronous(true);
            submitOpen({});
        } else {
            openAsync();
        }
    }
    void execute(const char16_t* text, int prefetch = -1, std::vector<SqlBoundParameter> parameters = {}) {
        statement->execute(text, std::move(parameters), true, prefetch, nullptr, 10);
    }
    // Waits for the statement's next outcome.
    void awaitOutcome() {
        const size_t before = statementHost.results.size() + statementHost.failures.size();
        for (RealTimeWait wait(std::chrono::microseconds(50)); wait.next();) {
            if (statementHost.results.size() + statementHost.failures.size() > before)
                return;
            queue.processASyncMessages(100);
        }
        FAIL() << "no outcome";
    }
    void run(bool synchronous, const char16_t* text, int prefetch = -1) {
        execute(text, prefetch);
        if (!synchronous)
            awaitOutcome();
    }

    RecordingStatementHost statementHost;
    std::shared_ptr<SqlStatement> statement;
};

// Synchronous (true) and asynchronous connections.
class SqlStatementModesTest : public SqlStatementTest, public ::testing::WithParamInterface<bool> {};

INSTANTIATE_TEST_SUITE_P(Modes, SqlStatementModesTest, ::testing::Bool());

TEST_P(SqlStatementModesTest, PrefetchHandsRowsOutInStepsUntilComplete) {
    const bool synchronous = GetParam();
    {
        open(synchronous);
        command("BEGIN", "create table t(a); insert into t values (1),(2),(3),(4),(5);");
        if (!synchronous)
            awaitReports(2);
        run(synchronous, u"select a from t", 2);
        EXPECT_TRUE(statement->isExecuting());  // rows waiting
        for (const int prefetch : {2, -1}) {
            statement->next(prefetch, nullptr, 10);
            if (!synchronous)
                awaitOutcome();
        }
        const auto& results = statementHost.results;
        ASSERT_EQ(results.size(), 3u);
        EXPECT_EQ(results[0].rows, (std::vector<std::string>{"a=1", "a=2"}));
        EXPECT_EQ(results[1].rows, (std::vector<std::string>{"a=3", "a=4"}));
        EXPECT_EQ(results[2].rows, (std::vector<std::string>{"a=5"}));
        EXPECT_FALSE(results[0].complete);
        EXPECT_FALSE(results[1].complete);
        EXPECT_TRUE(results[2].complete);
        EXPECT_FALSE(statement->isExecuting());
        EXPECT_TRUE(statement->isPrepared());  // a query stays prepared
    }
}

TEST_F(SqlStatementTest, PrefetchZeroStepsNothingAndUnprepares) {
    open(true);
    command("BEGIN", "create table t(a); insert into t values (1);");
    execute(u"select a from t", 0);
    ASSERT_EQ(statementHost.results.size(), 1u);
    EXPECT_TRUE(statementHost.results[0].rows.empty());
    EXPECT_TRUE(statementHost.results[0].complete);
    EXPECT_FALSE(statement->isPrepared());
}

TEST_F(SqlStatementTest, OnlyRowStatementsStayPreparedAndChangesAreCounted) {
    open(true);
    execute(u"create table s(a integer primary key, b)");
    execute(u"alter table s rename to t");
    EXPECT_FALSE(statement->isPrepared());
    execute(u"insert into t(b) values ('x'),('y')");
    EXPECT_TRUE(statement->isPrepared());
    statement->execute(u"", {}, false, -1, nullptr, 10);  // re-run, not re-prepared
    execute(u"update t set b = 'z' where a > 1");
    const auto& results = statementHost.results;
    ASSERT_EQ(results.size(), 5u);
    EXPECT_EQ(results[2].rowsAffected, 2);
    EXPECT_EQ(results[2].lastInsertRowID, 2);
    EXPECT_EQ(results[3].lastInsertRowID, 4);
    EXPECT_EQ(results[4].rowsAffected, 3);
    EXPECT_EQ(results[4].lastInsertRowID, 0);
}

TEST_F(SqlStatementTest, ColumnNamesAndStoredValueClasses) {
    open(true);
    execute(u"create table v(n NUMERIC, t TEXT, s STRING)");
    execute(u"insert into v values ('12ab', 5, '0123'), ('', 5.5, 'x')");
    execute(u"select n, t, s, 1 as \"t.a\" from v");
    ASSERT_EQ(statementHost.results.size(), 3u);
    EXPECT_EQ(statementHost.results[2].rows,
              (std::vector<std::string>{"n='12ab',t='5',s='0123',t_a=1", "n='',t='5.5',s='x',t_a=1"}));
}

TEST_F(SqlStatementTest, FailuresOfContentText) {
    open(true);
    struct Case {
        const char16_t* text;
        int resultCode;
        int detailId;
    };
    for (const Case& c :
         {Case{u"PRAGMA user_version", 1, 2005}, Case{u"begin", 1, 2083}, Case{u"/* x */ VACUUM", 1, 2037},
          Case{u"attach 'x' as y", 1, 2053}, Case{u"selec 1", 1, 2003}, Case{u"select ?, :a", 1, 1004}}) {
        try {
            execute(c.text);
            ADD_FAILURE() << "not thrown";
        } catch (const ThrownSqlError& error) {
            EXPECT_EQ(error.resultCode, c.resultCode);
            EXPECT_EQ(error.detail.detailId, c.detailId);
        }
        EXPECT_FALSE(statement->isExecuting());
    }
}

TEST_F(SqlStatementTest, AsynchronousRowsArriveInBatchesBeforeTheResult) {
    openAsync();
    command(
        "BEGIN",
        "create table t(a); with recursive n(i) as (select 1 union all select i + 1 from n where i < 3000) "
        "insert into t select printf('%040d', i) from n;");
    awaitReports(2);
    run(false, u"select a from t");
    ASSERT_EQ(statementHost.results.size(), 1u);
    EXPECT_EQ(statementHost.results[0].rows.size(), 3000u);
    EXPECT_EQ(statementHost.results[0].rows.back(), "a='" + std::string(36, '0') + "3000'");
    EXPECT_GT(statementHost.batches, 2);  // about 51,200 estimated bytes each
}

TEST_F(SqlStatementTest, CancellingAQueuedExecutionAbortsIt) {
    openAsync();
    BlockingJob::running.reset();
    BlockingJob::release.reset();
    connection->submit(std::make_unique<BlockingJob>(connection));
    BlockingJob::running.wait(ThreadEvent::kWaitForever);
    execute(u"select 1");
    statement->cancel();
    BlockingJob::release.signal();
    awaitOutcome();
    EXPECT_EQ(statementHost.failures, std::vector<std::string>{"error 4 -1"});
    EXPECT_FALSE(statement->isPrepared());
    EXPECT_FALSE(statement->isExecuting());
    run(false, u"select 2");  // the next execution runs
    EXPECT_EQ(statementHost.results.size(), 1u);
}

// The owner lets go of a statement whose execution is still queued behind a
// running one: the execution is abandoned, nothing is reported, and the
// statement is finalized by the job, not under it.
TEST_F(SqlStatementTest, AStatementWhoseOwnerDiesLeavesItsQueuedJobNothingToReport) {
    openAsync();
    run(false, u"select 1");  // prepared on the worker
    BlockingJob::running.reset();
    BlockingJob::release.reset();
    connection->submit(std::make_unique<BlockingJob>(connection));
    BlockingJob::running.wait(ThreadEvent::kWaitForever);
    statement->next(-1, nullptr, 10);
    statement->ownerDied();
    EXPECT_TRUE(statement->isPrepared());  // the queued job may still use it
    std::weak_ptr<SqlStatement> watched = statement;
    statement.reset();
    BlockingJob::release.signal();
    command("COMMIT", "select 1;");
    awaitReports(3);
    EXPECT_EQ(statementHost.results.size(), 1u);
    EXPECT_TRUE(statementHost.failures.empty());
    EXPECT_TRUE(watched.expired());
    statement = std::make_shared<SqlStatement>(statementHost);  // for the fixture's end
}

TEST_F(SqlStatementTest, ConnectionCancelAbortsQueuedExecutionsAndReportsOnce) {
    openAsync();
    BlockingJob::running.reset();
    BlockingJob::release.reset();
    connection->submit(std::make_unique<BlockingJob>(connection));
    BlockingJob::running.wait(ThreadEvent::kWaitForever);
    execute(u"select 1");
    connection->cancel(responder("c"), 10);
    BlockingJob::release.signal();
    awaitOutcome();
    awaitReports(3);  // open, the blocking job, cancel
    EXPECT_EQ(statementHost.failures, std::vector<std::string>{"error 4 -1"});
    EXPECT_EQ(host.reports.back(), "CANCEL@c");
}

TEST_P(SqlStatementModesTest, CloseFinalizesTheConnectionsStatements) {
    const bool synchronous = GetParam();
    {
        open(synchronous);
        run(synchronous, u"select 1");
        EXPECT_TRUE(statement->isPrepared());
        connection->close(nullptr, 10);
        if (!synchronous)
            awaitReports(2);
        EXPECT_EQ(host.reports.back(), "CLOSE");  // sqlite3_close found no statement left
        EXPECT_FALSE(statement->isPrepared());
    }
}

}  // namespace
}  // namespace sqlconnectiontest
