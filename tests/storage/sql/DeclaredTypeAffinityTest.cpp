#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SqlTestSupport.h"

namespace {

// STRING, XML and XMLLIST columns keep text as written; other declared
// types keep SQLite's affinity rules.
TEST(DeclaredTypeAffinityTest, StringAndXmlColumnsKeepTextAsWritten) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    ASSERT_EQ(sqltest::exec(db,
                            "CREATE TABLE t(s STRING, x xml, l XMLList, n NUMERIC, i INTEGER, b BOOLEAN, "
                            "w STRINGS);"
                            "INSERT INTO t VALUES('0123', '0123', '0123', '0123', '0123', '0123', '0123')"),
              SQLITE_OK);
    std::vector<std::string> rows;
    ASSERT_EQ(
        sqltest::queryRows(db,
                           "SELECT typeof(s) || ':' || s, typeof(x) || ':' || x, typeof(l) || ':' || l, "
                           "typeof(n) || ':' || n, typeof(i) || ':' || i, typeof(b) || ':' || b, "
                           "typeof(w) || ':' || w, CAST('0123' AS STRING) FROM t",
                           rows),
        SQLITE_OK);
    EXPECT_EQ(rows,
              (std::vector<std::string>{"text:0123|text:0123|text:0123|integer:123|integer:123|integer:123|"
                                        "integer:123|0123"}));
    sqlite3_close(db);
}

}  // namespace
