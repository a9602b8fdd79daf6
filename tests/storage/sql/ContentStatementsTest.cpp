#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SqlTestSupport.h"
#include "storage/sql/ContentStatements.h"

namespace {

using storage::sql::SqlErrorDetail;

struct RestrictedCase {
    const char16_t* sql;
    int resultCode;
    int detailId;
    std::vector<std::string> arguments;
};

const RestrictedCase kRestrictedCases[] = {
    {u"PRAGMA user_version", SQLITE_ERROR, 2005, {}},
    {u"PRAGMA main.user_version = 5", SQLITE_ERROR, 2005, {}},
    {u"begin", SQLITE_ERROR, 2083, {}},
    {u"COMMIT", SQLITE_ERROR, 2084, {}},
    {u"rollback", SQLITE_ERROR, 2085, {}},
    {u"/* x */ VACUUM", SQLITE_ERROR, 2037, {}},
    {u"-- a comment\n  vacuum main", SQLITE_ERROR, 2037, {}},
    {u"ATTACH 'other.db' AS other", SQLITE_ERROR, 2053, {}},
    {u"DETACH other", SQLITE_ERROR, 2053, {}},
    {u"ANALYZE", SQLITE_ERROR, 2051, {}},
    {u"SAVEPOINT sp", SQLITE_ERROR, 2506, {"SAVEPOINT"}},
    {u"RELEASE sp", SQLITE_ERROR, 2506, {"RELEASE"}},
    {u"CREATE VIRTUAL TABLE v USING fts5(a)", SQLITE_ERROR, 2038, {}},
    {u"SELEC 1", SQLITE_ERROR, 2003, {"SELEC"}},
    {u"SELECT vacuum FROM t", SQLITE_OK, -1, {}},
    {u"SELECT a FROM t", SQLITE_OK, -1, {}},
    {u"INSERT INTO t VALUES (1, 2)", SQLITE_OK, -1, {}},
};

TEST(ContentStatementsTest, ContentLeavesTransactionsPragmasAndAttachmentsToTheConnection) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    ASSERT_EQ(sqltest::exec(db, "CREATE TABLE t(a, vacuum)"), SQLITE_OK);
    for (const RestrictedCase& restrictedCase : kRestrictedCases) {
        const std::u16string text = restrictedCase.sql;
        SCOPED_TRACE(std::string(text.begin(), text.end()));
        sqlite3_stmt* statement = nullptr;
        const auto result = storage::sql::prepareContentStatement(db, text, &statement);
        EXPECT_EQ(result.resultCode, restrictedCase.resultCode);
        EXPECT_EQ(result.detail.detailId, restrictedCase.detailId);
        EXPECT_EQ(result.detail.arguments, restrictedCase.arguments);
        EXPECT_EQ(statement != nullptr, restrictedCase.resultCode == SQLITE_OK);
        sqlite3_finalize(statement);
    }
    // The engine's own statements stay unrestricted.
    EXPECT_EQ(sqltest::exec(db, "PRAGMA user_version = 7; BEGIN; SAVEPOINT s; RELEASE s; COMMIT"), SQLITE_OK);
    sqlite3_close(db);
}

TEST(ContentStatementsTest, TheFirstAuthorizedActionIsTheStatementKind) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    ASSERT_EQ(sqltest::exec(db, "CREATE TABLE t(a)"), SQLITE_OK);
    const struct {
        const char16_t* sql;
        int kind;
    } cases[] = {{u"SELECT a FROM t", SQLITE_SELECT},    {u"INSERT INTO t SELECT a FROM t", SQLITE_INSERT},
                 {u"UPDATE t SET a = 1", SQLITE_UPDATE}, {u"DELETE FROM t", SQLITE_DELETE},
                 {u"CREATE TABLE u(b)", SQLITE_INSERT},  {u"SELECT 1", SQLITE_SELECT}};
    for (const auto& kindCase : cases) {
        sqlite3_stmt* statement = nullptr;
        const auto result = storage::sql::prepareContentStatement(db, kindCase.sql, &statement);
        EXPECT_EQ(result.statementKind, kindCase.kind) << std::u16string(kindCase.sql).size();
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
}

TEST(ContentStatementsTest, OpenTransactionsOfAnyDatabaseAreSeen) {
    EXPECT_FALSE(storage::sql::anyTransactionOpen(nullptr));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    ASSERT_EQ(sqltest::exec(db, "CREATE TABLE t(a); INSERT INTO t VALUES(1); ATTACH ':memory:' AS aux"),
              SQLITE_OK);
    EXPECT_FALSE(storage::sql::anyTransactionOpen(db));
    ASSERT_EQ(sqltest::exec(db, "BEGIN; SELECT * FROM aux.sqlite_master"), SQLITE_OK);
    EXPECT_TRUE(storage::sql::anyTransactionOpen(db));
    ASSERT_EQ(sqltest::exec(db, "COMMIT"), SQLITE_OK);
    sqlite3_stmt* reading = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT a FROM t", -1, &reading, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(reading), SQLITE_ROW);
    EXPECT_TRUE(storage::sql::anyTransactionOpen(db));
    sqlite3_finalize(reading);
    EXPECT_FALSE(storage::sql::anyTransactionOpen(db));
    sqlite3_close(db);
}

}  // namespace
