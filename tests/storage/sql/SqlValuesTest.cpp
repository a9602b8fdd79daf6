// Values crossing into and out of SQLite: Julian days against the library's
// own julianday(), declared-type classes, parameter checks and binding.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "storage/sql/SqlColumnInfos.h"
#include "storage/sql/SqlDates.h"
#include "storage/sql/SqlDeclaredTypes.h"
#include "storage/sql/SqlParameters.h"
#include "tests/storage/sql/SqlTestSupport.h"

namespace {

using namespace storage::sql;

class SqlValuesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK); }
    void TearDown() override {
        sqlite3_finalize(statement);
        sqlite3_close(db);
    }
    void prepare(const char* sql) {
        sqlite3_finalize(statement);
        statement = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), SQLITE_OK);
    }
    static SqlBoundParameter named(const char16_t* name, int32_t value) {
        SqlBoundParameter parameter;
        parameter.name = std::u16string(name);
        parameter.kind = SqlParameterKind::Integer;
        parameter.integer = value;
        return parameter;
    }
    static SqlBoundParameter positional(int position, SqlParameterKind kind, double number) {
        SqlBoundParameter parameter;
        parameter.index = position;
        parameter.kind = kind;
        parameter.number = number;
        parameter.integer = int32_t(number);
        return parameter;
    }

    sqlite3* db = nullptr;
    sqlite3_stmt* statement = nullptr;
};

TEST_F(SqlValuesTest, JulianDaysMatchTheLibrarysOwn) {
    const SqlWallClock moments[] = {
        {2026, 12, 16, 19, 45, 12.123}, {1970, 1, 1, 0, 0, 0}, {2000, 2, 29, 23, 59, 59.999},
        {1582, 10, 15, 12, 0, 0.001},   {1, 1, 1, 0, 0, 0},    {9999, 12, 31, 23, 59, 59.999},
        {1900, 3, 1, 6, 30, 0.5},
    };
    for (const SqlWallClock& moment : moments) {
        char text[64];
        std::snprintf(text, sizeof text, "select julianday('%04d-%02d-%02d %02d:%02d:%06.3f')", moment.year,
                      moment.month, moment.day, moment.hours, moment.minutes, moment.seconds);
        prepare(text);
        ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
        const double expected = sqlite3_column_double(statement, 0);
        const double day = julianDayOf(moment);
        EXPECT_EQ(day, expected) << text;
        SqlJulianSplit split;
        ASSERT_TRUE(splitJulianDay(day, split));
        EXPECT_EQ(split.moment.year, moment.year) << text;
        EXPECT_EQ(split.moment.month, moment.month);
        EXPECT_EQ(split.moment.day, moment.day);
        EXPECT_EQ(split.moment.hours, moment.hours);
        EXPECT_EQ(split.moment.minutes, moment.minutes);
        EXPECT_EQ(split.wholeSeconds * 1000 + split.milliseconds, int(moment.seconds * 1000 + 0.5)) << text;
    }
    EXPECT_EQ(julianDayOf({-4713, 11, 24, 12, 0, 0}), 0.0);  // the count's first noon
    SqlJulianSplit split;
    EXPECT_FALSE(splitJulianDay(-1, split));
    EXPECT_FALSE(splitJulianDay(std::nan(""), split));
    EXPECT_FALSE(splitJulianDay(5373484.5, split));  // year 10000
}

TEST_F(SqlValuesTest, DeclaredTypeClasses) {
    const std::pair<const char*, SqlDeclaredTypeClass> cases[] = {
        {"INTEGER", kSqlTypeInteger}, {"BIGINT", kSqlTypeInteger},  {"VARCHAR(20)", kSqlTypeText},
        {"STRING", kSqlTypeText},     {"DOUBLE", kSqlTypeReal},     {"DATE", kSqlTypeDate},
        {"DATETIME", kSqlTypeDate},   {"BOOLEAN", kSqlTypeBoolean}, {"XML", kSqlTypeXml},
        {"XMLLIST", kSqlTypeXmlList}, {"OBJECT", kSqlTypeObject},   {"BLOB", kSqlTypeNone},
        {"NUMERIC", kSqlTypeNumeric}, {"", kSqlTypeNone},           {"BYTEARRAY", kSqlTypeByte},
        {"FLOAT TEXT", kSqlTypeText}, {"TEXT DATE", kSqlTypeText},
    };
    for (const auto& [type, expected] : cases)
        EXPECT_EQ(declaredTypeClassOf(type), expected) << type;
    ASSERT_EQ(sqltest::exec(db, "create table t(a STRING, b integer, c); create view v as select a from t"),
              SQLITE_OK);
    prepare("select a, B, c, a || 'x', t.a from t");
    const SqlDeclaredTypeClass columns[] = {kSqlTypeText, kSqlTypeInteger, kSqlTypeNone, kSqlTypeNone,
                                            kSqlTypeText};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(sqlDeclaredTypeClass(statement, i), columns[i]) << i;
}

TEST_F(SqlValuesTest, ParameterCountAndNameChecks) {
    prepare("select :a");
    std::vector<SqlBoundParameter> parameters{named(u":b", 1)};
    SqlBindOutcome outcome = bindSqlParameters(statement, parameters);
    EXPECT_EQ(outcome.resultCode, SQLITE_ERROR);
    EXPECT_EQ(outcome.detail.detailId, 1003);
    EXPECT_EQ(outcome.detail.text,
              "':b' parameter name(s) found in parameters property but not in the SQL specified.");
    EXPECT_EQ(outcome.detail.arguments, std::vector<std::string>{":b"});
    EXPECT_TRUE(parameters.empty());

    prepare("select :a, :b, :c");
    parameters = {named(u"x", 1), named(u":b", 2), named(u"y", 3)};
    outcome = bindSqlParameters(statement, parameters);
    EXPECT_EQ(outcome.detail.text,
              "'x' and 'y' parameter name(s) found in parameters property but not in the SQL specified.");

    prepare("select :first, ?");
    parameters = {named(u":first", 1)};
    outcome = bindSqlParameters(statement, parameters);
    EXPECT_EQ(outcome.resultCode, SQLITE_ERROR);
    EXPECT_EQ(outcome.detail.detailId, 1004);
    EXPECT_EQ(outcome.detail.text,
              "Mismatch in parameter count. Found 2 in SQL specified and 1 value(s) set in parameters "
              "property.\nExpecting values for ':first'");
    EXPECT_EQ(outcome.detail.arguments, (std::vector<std::string>{"2", "1", ":first"}));

    parameters.clear();
    prepare("select 1");
    EXPECT_EQ(bindSqlParameters(statement, parameters).resultCode, SQLITE_OK);
}

TEST_F(SqlValuesTest, PositionsBindInOrderAndAPositionBeyondTheStatementFails) {
    prepare("select ?, typeof(?)");
    std::vector<SqlBoundParameter> parameters{positional(0, SqlParameterKind::Integer, 3),
                                              positional(1, SqlParameterKind::Double, 3.5)};
    ASSERT_EQ(bindSqlParameters(statement, parameters).resultCode, SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_type(statement, 0), SQLITE_INTEGER);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)), "real");
    prepare("select ?, ?");
    parameters = {positional(0, SqlParameterKind::Integer, 1), positional(5, SqlParameterKind::Integer, 2)};
    EXPECT_EQ(bindSqlParameters(statement, parameters).resultCode, SQLITE_RANGE);
}

// Text binds with its length: a U+0000 is one of its characters.
TEST_F(SqlValuesTest, TextParametersBindWithTheirLength) {
    for (const SqlParameterKind kind : {SqlParameterKind::String, SqlParameterKind::Xml}) {
        SCOPED_TRACE(int(kind));
        // (length() counts to the first U+0000; the bytes show all.)
        prepare("select length(cast(?1 as blob)), hex(?1)");
        SqlBoundParameter parameter = positional(0, kind, 0);
        parameter.text = std::u16string(u"x\0y\0", 4);
        std::vector<SqlBoundParameter> parameters{parameter};
        ASSERT_EQ(bindSqlParameters(statement, parameters).resultCode, SQLITE_OK);
        ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
        EXPECT_EQ(sqlite3_column_int(statement, 0), 4);
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)), "78007900");
    }
}

}  // namespace

namespace storage::sql {

void PrintTo(const SqlColumnInfo& info, std::ostream* out) {
    *out << "{" << info.name << " " << info.dataType.value_or("(none)") << " " << info.collation << " "
         << info.primaryKey << info.allowNull << info.autoIncrement << "}";
}

}  // namespace storage::sql

namespace {

TEST(SqlColumnInfosTest, TablesAndViewsDescribeTheirColumns) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    ASSERT_EQ(
        sqltest::exec(db,
                      "create table \"x y\"(id integer primary key autoincrement, "
                      "name text not null collate nocase, v); create view w as select id, v from \"x y\";"
                      "pragma full_column_names = 1; pragma short_column_names = 0"),
        SQLITE_OK);
    using storage::sql::SqlColumnInfo;
    const std::vector<SqlColumnInfo> table = storage::sql::buildColumnInfos(db, "main", "x y", false);
    EXPECT_EQ(table, (std::vector<SqlColumnInfo>{{"id", "INTEGER", "binary", true, true, true},
                                                 {"name", "TEXT", "noCase", false, false, false},
                                                 {"v", std::nullopt, "binary", false, true, false}}));
    const std::vector<SqlColumnInfo> view = storage::sql::buildColumnInfos(db, "main", "w", true);
    EXPECT_EQ(view, (std::vector<SqlColumnInfo>{{"id", std::nullopt, "binary", false, true, false},
                                                {"v", std::nullopt, "binary", false, true, false}}));
    EXPECT_TRUE(storage::sql::buildColumnInfos(db, "main", "x\"; drop table w; --", false).empty());
    std::vector<std::string> rows;
    EXPECT_EQ(sqltest::queryRows(db, "select count(*) from w", rows), SQLITE_OK);  // w is still there
    sqlite3_close(db);
}

}  // namespace
