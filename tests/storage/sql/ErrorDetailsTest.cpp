#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SqlTestSupport.h"
#include "storage/sql/ErrorDetails.h"

namespace {

using storage::sql::SqlErrorDetail;

struct LibraryFailure {
    const char* sql;
    SqlErrorDetail expected;
};

// Failures raised by the library itself, with the detail its message maps to.
const LibraryFailure kLibraryFailures[] = {
    {"SELEC 1", {2003, "near 'SELEC': syntax error", {"SELEC"}}},
    {"SELECT * FROM missing", {2013, "no such table: missing", {"missing"}}},
    {"SELECT nope FROM t", {2036, "no such column: 'nope'", {"nope"}}},
    {"CREATE TABLE t(b)", {2061, "table 't' already exists", {"t"}}},
    {"SELECT nofunc(1)", {2094, "no such function: 'nofunc'", {"nofunc"}}},
    {"INSERT INTO t VALUES(1, 2)",
     {2100, "table 't' has 1 columns but 2 values were supplied", {"t", "1", "2"}}},
    {"SELECT a FROM t ORDER BY 5",
     {2016, "1st ORDER BY term out of range - should be between 1 and 1", {"1st", "ORDER", "1"}}},
    {"ROLLBACK", {2510, "cannot rollback - no transaction is active", {}}},
    {"RELEASE nowhere", {2508, "no such savepoint: 'nowhere'", {"nowhere"}}},
    {"DROP VIEW nowhere", {2058, "no such view: 'nowhere'", {"no such view", "nowhere"}}},
    {"DETACH \"[nowhere]\"", {2058, "no such database: 'nowhere'", {"no such database", "nowhere"}}},
    {"ATTACH '/no/such/folder/x.db' AS m", {2201, "unable to open database", {"/no/such/folder/x.db"}}},
    {"CREATE UNIQUE INDEX i ON t(a); INSERT INTO t VALUES(1); INSERT INTO t VALUES(1)",
     {-1, "UNIQUE constraint failed: t.a", {}}},
};

TEST(ErrorDetailsTest, LibraryMessagesMapToTheirDetails) {
    for (const LibraryFailure& failure : kLibraryFailures) {
        SCOPED_TRACE(failure.sql);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
        ASSERT_EQ(sqltest::exec(db, "CREATE TABLE t(a)"), SQLITE_OK);
        EXPECT_NE(sqltest::exec(db, failure.sql), SQLITE_OK);
        EXPECT_EQ(storage::sql::errorDetailOf(db), failure.expected);
        sqlite3_close(db);
    }
}

TEST(ErrorDetailsTest, AnyIdentifierQuoteOrNoneAroundAValueMatches) {
    for (const std::string message :
         {"near \"x y\": syntax error", "near 'x y': syntax error", "near x y: syntax error",
          "near `x y`: syntax error", "near [x y]: syntax error"}) {
        EXPECT_EQ(storage::sql::errorDetailOfMessage(message),
                  (SqlErrorDetail{2003, "near 'x y': syntax error", {"x y"}}))
            << message;
    }
    EXPECT_EQ(storage::sql::errorDetailOfMessage(""), SqlErrorDetail{});
    // Many values over a long message: the match gives up in bounded time.
    const std::string longMessage = "unknown or unsupported join type: " + std::string(5000, 'x') + "!";
    EXPECT_EQ(storage::sql::errorDetailOfMessage(longMessage).detailId, -1);
    EXPECT_EQ(storage::sql::errorDetailOf(nullptr), (SqlErrorDetail{-1, "out of memory", {}}));
    EXPECT_EQ(storage::sql::engineErrorDetail(2506, {"RELEASE"}),
              (SqlErrorDetail{2506, "RELEASE is not allowed in SQL.", {"RELEASE"}}));
}

}  // namespace
