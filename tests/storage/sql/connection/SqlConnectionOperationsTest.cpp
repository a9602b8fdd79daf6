#include "storage/sql/connection/SqlConnection.h"
#include "storage/sql/connection/SqlPragmas.h"
#include "storage/sql/connection/SqlSchemaJob.h"
#include "storage/sql/connection/SqlStatement.h"
#include "storage/sql/connection/SqlTexts.h"
#include "tests/RealTimeWait.h"
#include "tests/storage/sql/connection/SqlConnectionTestSupport.h"

namespace sqlconnectiontest {
namespace {

using Reports = std::vector<std::string>;

// A statement owner that only lets results pass.
class QuietStatementHost : public SqlStatementHost {
public:
    void sqlRowsArrived(std::vector<SqlResultRow>&) override {}
    void sqlResultReady(bool, double, double, SqlResponder*) override { ++results; }
    void sqlExecuteFailed(int, const SqlErrorDetail&, bool, SqlResponder*) override { ++failures; }
    int results = 0;
    int failures = 0;
};

class SqlConnectionOperationsTest : public SqlConnectionTest {
protected:
    void openSync(SqlOpenRequest request = {}) {
        connection->setSynchronous(true);
        submitOpen(std::move(request));
    }
    void loadSchema(SqlSchemaRequest request, std::shared_ptr<SqlResponder> responder = nullptr) {
        connection->submit(
            std::make_unique<SqlSchemaJob>(connection, std::move(request), std::move(responder), 10));
    }
};

TEST_F(SqlConnectionOperationsTest, NamesInTheEnginesTextsStayOneIdentifier) {
    EXPECT_EQ(detachText("a'b"), "detach \"a'b\";");
    EXPECT_EQ(detachText("x\"; drop table t; --"), "detach \"x\"\"; drop table t; --\";");
    std::string name = "main.x y";
    EXPECT_EQ(analyzeText(&name), "analyze \"main\".\"x y\";");
    EXPECT_EQ(analyzeText(nullptr), "analyze;");
    EXPECT_EQ(attachText("/tmp/it's.db", "o\"n"), "attach '/tmp/it''s.db' as \"o\"\"n\";");
    EXPECT_EQ(savepointText("release savepoint", "a\"b"), "release savepoint \"a\"\"b\";");

    openSync();
    command("BEGIN", "create table \"x y\"(a); insert into \"x y\" values (1);");
    command("DETACH", detachText("a'b").c_str(), responder("d"));
    EXPECT_EQ(host.reports.back(), "error DETACH 1 2058@d");
    EXPECT_EQ(host.lastDetail.text, "no such database: 'a'b'");
    // A name the content quoted itself is shown without its quotes.
    command("DETACH", detachText("[other]").c_str(), responder("q"));
    EXPECT_EQ(host.reports.back(), "error DETACH 1 2058@q");
    EXPECT_EQ(host.lastDetail.text, "no such database: 'other'");
    command("ANALYZE", analyzeText(&name).c_str());
    EXPECT_EQ(host.reports.back(), "ANALYZE");
    command("SET_SAVEPOINT", savepointText("savepoint", "a\"b").c_str());
    command("BEGIN", "insert into \"x y\" values (2);");
    EXPECT_TRUE(connection->inTransaction());
    command("RELEASE_SAVEPOINT", savepointText("release savepoint", "a\"b").c_str());
    EXPECT_EQ(host.reports.back(), "RELEASE_SAVEPOINT");
    EXPECT_FALSE(connection->inTransaction());
}

TEST_F(SqlConnectionOperationsTest, ASecondAsynchronousBeginFailsInsideTheFirstsTransaction) {
    openAsync();
    command("BEGIN", "begin ;");
    command("BEGIN", "begin ;", responder("second"));
    awaitReports(3);
    EXPECT_EQ(host.reports, (Reports{"OPEN", "BEGIN", "error BEGIN 1 2509@second"}));
}

TEST_F(SqlConnectionOperationsTest, AttachMarksANewFileAndTakesItsKeyOutsideTheText) {
    openSync();
    const std::string path = folder.file("attached.db");
    SqlOpenRequest request;
    request.path = path;
    request.key = std::vector<uint8_t>(16, 7);
    connection->submit(std::make_unique<SqlAttachJob>(connection, "other", request, nullptr, 10));
    EXPECT_EQ(host.reports.back(), "ATTACH");
    EXPECT_EQ(readPragma(connection->database(), "user_version", "other"), 400000);
    command("BEGIN", "create table other.t(a); insert into other.t values (5);");
    command("DETACH", detachText("other").c_str());
    EXPECT_EQ(host.reports.back(), "DETACH");
    // Only the key reads it back.
    request.fileExisted = true;
    connection->submit(std::make_unique<SqlAttachJob>(connection, "again", request, nullptr, 10));
    std::vector<std::string> rows;
    EXPECT_EQ(sqltest::queryRows(connection->database(), "select a from again.t", rows), SQLITE_OK);
    EXPECT_EQ(rows, std::vector<std::string>{"5"});
    EXPECT_FALSE(sqltest::containsText(sqltest::fileBytes(path), "CREATE TABLE"));
    // A failed attach is a file that could not be opened.
    request.path = folder.file("no/such/folder.db");
    request.fileExisted = false;
    connection->submit(std::make_unique<SqlAttachJob>(connection, "missing", request, responder("m"), 10));
    EXPECT_EQ(host.reports.back(), "error ATTACH 14 2201@m");
    EXPECT_EQ(host.lastDetail.text, "unable to open database: 'folder.db'");
    EXPECT_EQ(host.lastDetail.arguments, std::vector<std::string>{"folder.db"});
}

TEST_F(SqlConnectionOperationsTest, RekeyOfAPlainFileIsRefusedAndOfAKeyedOneKeepsEveryRow) {
    const std::string plain = folder.file("plain.db");
    SqlOpenRequest request;
    request.path = plain;
    openSync(request);
    connection->submit(
        std::make_unique<SqlRekeyJob>(connection, std::vector<uint8_t>(16, 1), responder("r"), 10));
    EXPECT_EQ(host.reports.back(), "error REENCRYPT 102 -1@r");
    connection->close(nullptr, 10);

    const std::string keyed = folder.file("keyed.db");
    request.path = keyed;
    request.key = std::vector<uint8_t>(16, 1);
    submitOpen(request);
    command("BEGIN",
            "create table t(a); insert into t values ('x'); insert into t values ('y'); delete from t "
            "where a = 'x';");
    connection->submit(std::make_unique<SqlRekeyJob>(connection, std::vector<uint8_t>(16, 2), nullptr, 10));
    EXPECT_EQ(host.reports.back(), "REENCRYPT");
    connection->close(nullptr, 10);
    request.fileExisted = true;
    submitOpen(request, responder("old"));
    EXPECT_EQ(host.reports.back(), "error OPEN 26 -1@old");
    request.key = std::vector<uint8_t>(16, 2);
    submitOpen(request);
    std::vector<std::string> rows;
    EXPECT_EQ(sqltest::queryRows(connection->database(), "select rowid, a from t", rows), SQLITE_OK);
    EXPECT_EQ(rows, std::vector<std::string>{"2|y"});
}

TEST_F(SqlConnectionOperationsTest, SchemaLoads) {
    for (const bool synchronous : {true, false}) {
        SCOPED_TRACE(synchronous);
        host.reports.clear();
        host.schemaRows.clear();
        if (synchronous)
            openSync();
        else
            openAsync();
        command("BEGIN", "create table t(a); create index i on t(a); create view v as select a from t;");
        loadSchema({});
        SqlSchemaRequest named;
        named.name = "t";
        loadSchema(named);
        SqlSchemaRequest missing;
        missing.name = "nothing";
        loadSchema(missing, responder("x"));
        if (!synchronous)
            awaitReports(host.reports.size() + 4);
        EXPECT_EQ(host.schemaRows,
                  (Reports{"main:table t", "main:index i", "main:view v", "main:table t", "main:index i"}));
        EXPECT_EQ(host.columnsOfLastTable, std::vector<std::string>{"a"});
        EXPECT_EQ(host.reports.back(), "error SCHEMA 1 1008@x");
        EXPECT_EQ(host.lastDetail.arguments, (std::vector<std::string>{"nothing", "main"}));
        EXPECT_EQ(host.lastDetail.text,
                  "The schema object with name 'nothing' in database 'main' was not found.");
        connection->close(nullptr, 10);
        if (!synchronous)
            awaitReports(host.reports.size() + 1);
    }
}

TEST_F(SqlConnectionOperationsTest, UpdateListenersHearChangedRows) {
    for (const bool synchronous : {true, false}) {
        SCOPED_TRACE(synchronous);
        host.updates.clear();
        if (synchronous)
            openSync();
        else
            openAsync();
        QuietStatementHost statementHost;
        auto statement = std::make_shared<SqlStatement>(statementHost);
        statement->setConnection(connection);
        const auto run = [&](const char16_t* text) {
            const int before = statementHost.results;
            statement->execute(text, {}, true, -1, nullptr, 10);
            for (RealTimeWait wait(std::chrono::microseconds(50));
                 wait.next() && statementHost.results == before;)
                queue.processASyncMessages(100);
        };
        run(u"create table t(a)");
        run(u"insert into t values (1)");  // nobody listens
        connection->registerUpdateNotification();
        run(u"insert into t values (2)");
        run(u"update t set a = 3 where a = 2");
        run(u"delete from t where a = 3");
        connection->unregisterUpdateNotification();
        connection->unregisterUpdateNotification();  // never below 0
        EXPECT_EQ(connection->updateListenerCount(), 0);
        run(u"insert into t values (4)");
        EXPECT_EQ(host.updates, (Reports{"18 t 2", "23 t 2", "9 t 2"}));
        statement->ownerDied();
        connection->close(nullptr, 10);
        if (!synchronous)
            awaitReports(host.reports.size() + 1);
    }
}

TEST_F(SqlConnectionOperationsTest, GettersReadTheDatabaseAndAnswerZeroWithoutOne) {
    EXPECT_EQ(connection->pageSize(), 0);
    EXPECT_FALSE(connection->autoCompact());
    EXPECT_EQ(connection->lastInsertRowID(), 0);
    SqlOpenRequest request;
    request.path = folder.file("getters.db");
    request.autoCompact = true;
    request.pageSize = 2048;
    openSync(request);
    EXPECT_EQ(connection->pageSize(), 2048);
    EXPECT_TRUE(connection->autoCompact());
    connection->setCacheSize(300);
    EXPECT_EQ(connection->cacheSize(), 300);
    command("BEGIN", "create table t(a); insert into t values (1), (2);");
    EXPECT_EQ(connection->lastInsertRowID(), 2);
    EXPECT_EQ(connection->totalChanges(), 2);
    EXPECT_FALSE(connection->inTransaction());
    EXPECT_TRUE(connection->setColumnNameStyle(2));
    EXPECT_EQ(connection->columnNameStyle(), 2);
}

}  // namespace
}  // namespace sqlconnectiontest
