#include "storage/sql/connection/SqlConnection.h"

#include <future>

#include "storage/sql/ContentStatements.h"
#include "storage/sql/connection/SqlPragmas.h"
#include "tests/RealTimeWait.h"
#include "tests/storage/sql/connection/SqlConnectionTestSupport.h"

namespace sqlconnectiontest {
namespace {

using Reports = std::vector<std::string>;

// Holds the worker until the test lets it go.
class GateJob final : public SqlJob {
public:
    GateJob(std::shared_ptr<SqlConnection> connection, std::shared_future<void> gate)
        : SqlJob(std::move(connection), "GATE", nullptr, 10), m_gate(std::move(gate)) {}

protected:
    void work(std::atomic<sqlite3*>&) override { m_gate.wait(); }

private:
    std::shared_future<void> m_gate;
};

TEST_F(SqlConnectionTest, AsynchronousOperationsReportInSubmissionOrder) {
    connection->setSynchronous(false);
    submitOpen({});
    command("BEGIN", "begin;", responder("b"));
    command("COMMIT", "commit;");
    EXPECT_TRUE(host.reports.empty());  // nothing runs inside the calls
    awaitReports(3);
    EXPECT_EQ(host.reports, (Reports{"OPEN", "BEGIN@b", "COMMIT"}));
    EXPECT_NE(connection->database(), nullptr);
}

TEST_F(SqlConnectionTest, AfterTenIdleSecondsANewWorkerServesTheSameDatabase) {
    openAsync();
    command("BEGIN", "create table t(a); insert into t values (7);");
    awaitReports(2);
    SqlWorker* first = connection->runningSqlJobQueue();
    ASSERT_NE(first, nullptr);
    const int32_t firstId = first->id();
    clock.advanceMilliseconds(10000);
    for (RealTimeWait wait(std::chrono::microseconds(50));
         wait.next() && connection->runningSqlJobQueue() != nullptr;)
        queue.processASyncMessages(100);
    ASSERT_EQ(connection->runningSqlJobQueue(), nullptr);
    command("COMMIT", "insert into t values (8);");
    awaitReports(3);
    EXPECT_EQ(host.reports.back(), "COMMIT");
    SqlWorker* second = connection->runningSqlJobQueue();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->id(), firstId);
    std::vector<std::string> rows;
    EXPECT_EQ(sqltest::queryRows(connection->database(), "select a from t", rows), SQLITE_OK);
    EXPECT_EQ(rows, (std::vector<std::string>{"7", "8"}));
}

TEST_F(SqlConnectionTest, AnAsynchronousConnectionsJobQueueIsMadeAndStartedOnFirstUse) {
    connection->setSynchronous(true);
    EXPECT_EQ(connection->getSqlJobQueue(), nullptr);
    connection->setSynchronous(false);
    EXPECT_EQ(connection->runningSqlJobQueue(), nullptr);
    SqlWorker* queue = connection->getSqlJobQueue();
    ASSERT_NE(queue, nullptr);
    EXPECT_EQ(connection->getSqlJobQueue(), queue);
    EXPECT_EQ(connection->runningSqlJobQueue(), queue);
    // Started: a job queued on it runs and reports.
    submitOpen({});
    awaitReports(1);
    EXPECT_EQ(host.reports, (Reports{"OPEN"}));
    EXPECT_EQ(connection->runningSqlJobQueue(), queue);
}

TEST_F(SqlConnectionTest, TwoCancelsOfAnAsynchronousConnectionReportOneCancel) {
    openAsync();
    command("BEGIN", "begin; create table t(a);");
    awaitReports(2);
    ASSERT_TRUE(anyTransactionOpen(connection->database()));
    connection->cancel(responder("first"), 10);
    connection->cancel(responder("second"), 10);
    awaitReports(3);
    EXPECT_EQ(host.reports.back(), "CANCEL@first");
    EXPECT_FALSE(anyTransactionOpen(connection->database()));  // rolled back
    // A later cancel is a new one.
    connection->cancel(nullptr, 10);
    awaitReports(4);
    EXPECT_EQ(host.reports.back(), "CANCEL");
}

TEST_F(SqlConnectionTest, ASynchronousCancelRollsBackAnOpenTransactionOnly) {
    connection->setSynchronous(true);
    submitOpen({});
    command("BEGIN", "begin; create table t(a);");
    connection->cancel(responder("c"), 10);
    EXPECT_EQ(host.reports, (Reports{"OPEN", "BEGIN", "ROLLBACK@c"}));
    EXPECT_FALSE(anyTransactionOpen(connection->database()));
    connection->cancel(nullptr, 10);  // no transaction: nothing to report
    EXPECT_EQ(host.reports.size(), 3u);
}

TEST_F(SqlConnectionTest, CloseCommitsForOldContentAndRollsBackForNewer) {
    struct Case {
        int swfVersion;
        std::vector<std::string> rowsAfter;
    };
    for (const Case& c : {Case{9, {"1"}}, Case{10, {"0"}}}) {
        SCOPED_TRACE(c.swfVersion);
        const std::string path = folder.file("close" + std::to_string(c.swfVersion) + ".db");
        connection->setSynchronous(true);
        SqlOpenRequest request;
        request.path = path;
        submitOpen(request);
        command("BEGIN", "create table t(a); begin; insert into t values (1);");
        connection->close(nullptr, c.swfVersion);
        EXPECT_EQ(connection->database(), nullptr);
        EXPECT_FALSE(connection->isConnected());
        sqlite3* db = sqltest::openDatabase(path);
        std::vector<std::string> rows;
        EXPECT_EQ(sqltest::queryRows(db, "select count(*) from t", rows), SQLITE_OK);
        EXPECT_EQ(rows, c.rowsAfter);
        sqlite3_close(db);
    }
}

TEST_F(SqlConnectionTest, ACommandBetweenCloseAndItsReportFindsNoDatabase) {
    openAsync();
    connection->close(nullptr, 10);
    EXPECT_TRUE(connection->isConnected());  // until "close" arrives
    EXPECT_EQ(connection->database(), nullptr);
    command("ANALYZE", "analyze;");
    awaitReports(3);
    EXPECT_EQ(host.reports, (Reports{"OPEN", "CLOSE", "error ANALYZE 1 1002"}));
    EXPECT_EQ(host.lastDetail.text, "Database must be open to perform this operation.");
    EXPECT_FALSE(connection->isConnected());
}

TEST_F(SqlConnectionTest, ACloseAskedForWhileTheOpenIsInFlightClosesWhatItOpened) {
    connection->setSynchronous(false);
    std::promise<void> gate;
    connection->submit(std::make_unique<GateJob>(connection, gate.get_future().share()));
    SqlOpenRequest request;
    request.path = folder.file("inflight.db");
    submitOpen(request);
    connection->close(nullptr, 10);
    gate.set_value();
    awaitReports(3);
    EXPECT_EQ(host.reports, (Reports{"GATE", "OPEN", "CLOSE"}));
    EXPECT_EQ(connection->database(), nullptr);
    EXPECT_FALSE(connection->isConnected());
}

TEST_F(SqlConnectionTest, ASynchronousFailureWithoutResponderIsThrownToTheCaller) {
    connection->setSynchronous(true);
    SqlOpenRequest request;
    request.path = folder.file("missing.db");
    request.openFlags = openFlagsOfMode("update");
    try {
        submitOpen(request);
        FAIL() << "no error thrown";
    } catch (const ThrownSqlError& error) {
        EXPECT_EQ(error.operation, "OPEN");
        EXPECT_EQ(error.resultCode, SQLITE_CANTOPEN);
        EXPECT_EQ(error.detail.detailId, 1001);
    }
    EXPECT_FALSE(connection->isConnected());
    submitOpen(request, responder("r"));  // with a responder it is reported
    EXPECT_EQ(host.reports, (Reports{"error OPEN 14 1001@r"}));
}

TEST_F(SqlConnectionTest, OpenRequestChecks) {
    EXPECT_EQ(openFlagsOfMode("create"), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    EXPECT_EQ(openFlagsOfMode("update"), SQLITE_OPEN_READWRITE);
    EXPECT_EQ(openFlagsOfMode("read"), SQLITE_OPEN_READONLY);
    EXPECT_EQ(openFlagsOfMode("Read"), 0);
    struct Case {
        int pageSize;
        int flags;
        int error;
    };
    const int create = openFlagsOfMode("create");
    for (const Case& c : {Case{2048, SQLITE_OPEN_READONLY, 3139}, Case{1024, SQLITE_OPEN_READONLY, 0},
                          Case{1000, create, 0}, Case{1004, create, 3139}, Case{504, create, 3139},
                          Case{32768, create, 0}, Case{32776, create, 3139}}) {
        EXPECT_EQ(pageSizeError(c.pageSize, c.flags), c.error) << c.pageSize;
    }
}

TEST_F(SqlConnectionTest, ANewFileGetsTheEngineUserVersionAndAnOldOneKeepsItsOwn) {
    connection->setSynchronous(true);
    SqlOpenRequest request;
    request.path = folder.file("versions.db");
    submitOpen(request);
    EXPECT_EQ(readPragma(connection->database(), "user_version"), 400000);
    EXPECT_EQ(writePragma(connection->database(), "user_version", 7), SQLITE_OK);
    connection->close(nullptr, 10);
    request.fileExisted = true;
    submitOpen(request);
    EXPECT_EQ(readPragma(connection->database(), "user_version"), 7);
    EXPECT_EQ(readPragma(connection->database(), "page_size"), 1024);
}

TEST_F(SqlConnectionTest, TriggerBodiesOfDatabasesMadeBefore300000KeepTheOlderRules) {
    connection->setSynchronous(true);
    const char* const triggers[] = {
        "create trigger q after insert on t begin update main.t set a = 1; end;",
        "create trigger i after insert on t begin delete from t indexed by ta where a = 2; end;",
        "create trigger n after insert on t begin update t not indexed set a = 3; end;",
    };
    struct Case {
        int userVersion;
        std::vector<std::string> reports;
    };
    for (const Case& c :
         {Case{299999, {"BEGIN@t", "BEGIN@t", "BEGIN@t"}},
          Case{300000, {"error BEGIN 1 2512@t", "error BEGIN 1 2513@t", "error BEGIN 1 2514@t"}}}) {
        SCOPED_TRACE(c.userVersion);
        const std::string path = folder.file("v" + std::to_string(c.userVersion) + ".db");
        sqlite3* made = sqltest::openDatabase(path);
        sqltest::exec(made, ("create table t(a); create index ta on t(a); pragma user_version = " +
                             std::to_string(c.userVersion))
                                .c_str());
        sqlite3_close(made);
        SqlOpenRequest request;
        request.path = path;
        request.fileExisted = true;
        submitOpen(request);
        host.reports.clear();
        for (const char* trigger : triggers)
            command("BEGIN", trigger, responder("t"));
        EXPECT_EQ(host.reports, c.reports);
        connection->close(nullptr, 10);
    }
    // A new database gets the newest rules.
    SqlOpenRequest request;
    request.path = folder.file("new.db");
    submitOpen(request);
    command("BEGIN", "create table t(a);");
    command("BEGIN", triggers[0], responder("t"));
    EXPECT_EQ(host.reports.back(), "error BEGIN 1 2512@t");
}

TEST_F(SqlConnectionTest, KeysOfExistingFiles) {
    const std::string plain = folder.file("plain.db");
    const std::string keyed = folder.file("keyed.db");
    sqlite3* db = sqltest::openDatabase(plain);
    sqltest::exec(db, "create table t(a)");
    sqlite3_close(db);
    db = sqltest::openDatabase(keyed, std::string(16, 'k'));
    sqltest::exec(db, "create table t(a)");
    sqlite3_close(db);
    struct Case {
        std::string path;
        char keyByte;
        std::string report;
    };
    connection->setSynchronous(true);
    for (const Case& c : {Case{plain, 'k', "error OPEN 14 1011@r"}, Case{keyed, 'x', "error OPEN 26 -1@r"},
                          Case{keyed, 'k', "OPEN@r"}}) {
        SCOPED_TRACE(c.report);
        host.reports.clear();
        SqlOpenRequest request;
        request.path = c.path;
        request.fileExisted = true;
        request.key = std::vector<uint8_t>(16, uint8_t(c.keyByte));
        submitOpen(request, responder("r"));
        EXPECT_EQ(host.reports, Reports{c.report});
        if (connection->database() != nullptr)
            connection->close(nullptr, 10);
    }
}

}  // namespace
}  // namespace sqlconnectiontest
