// SQLStatement on a connection opened at once, as content code sees it:
// rows and their values, prefetch and next, parameters, and failures thrown
// as SQLErrors with the engine's detail ids.
#include <string>

#include "tests/storage/sql/script/SqlScriptTestSupport.h"
#include "vm/objects/ClassClosure.h"
#include "vm/strings/VmString.h"

namespace sql_script_testing {
namespace {

class SQLStatementTest : public SqlScriptTest {};

TEST_F(SQLStatementTest, RowsArriveAsObjectsWithTheirColumnsTypedByTheirDeclaredTypes) {
    withSql([](Scene& scene) {
        ScriptInstance* db = scene.openConnection();
        scene.run(db, "CREATE TABLE t (n NUMERIC, s TEXT, i INTEGER, b BOOLEAN)");
        scene.run(db, "INSERT INTO t VALUES ('12ab', 5, 7, 1), ('', 'x', 8, 0)");
        ScriptInstance* result = scene.run(db, "SELECT n, s, i, b FROM t");
        // "12ab" stays text in a NUMERIC column, "" reads 0; the integer 5
        // in a TEXT column reads as the text 5.
        EXPECT_EQ(scene.rows(result, {"n", "s", "i", "b"}), "n=12ab,s=5,i=7,b=true;n=0,s=x,i=8,b=false");
        EXPECT_EQ(scene.read(result, "complete"), "true");
        // A column t.a (long names) becomes the property t_a.
        set(scene.toplevel, db->toValue(), "columnNameStyle", scene.text("long"));
        EXPECT_EQ(scene.rows(scene.run(db, "SELECT t.i FROM t"), {"t_i"}), "t_i=7;t_i=8");
    });
}

TEST_F(SQLStatementTest, PrefetchStepsPartOfTheRowsAndNextTheRest) {
    withSql([](Scene& scene) {
        ScriptInstance* db = scene.openConnection();
        scene.run(db, "CREATE TABLE t (v INTEGER)");
        scene.run(db, "INSERT INTO t VALUES (1), (2), (3), (4), (5)");
        ScriptInstance* select = scene.statement(db, "SELECT v FROM t ORDER BY v");
        call(scene.toplevel, select->toValue(), "execute", {scene.number(2)});
        std::string seen;
        for (const char* member : {"", "next", "next"}) {
            if (*member != '\0')
                call(scene.toplevel, select->toValue(), member, {scene.number(2)});
            ScriptInstance* result = Nerith::scriptObjectOf(call(scene.toplevel, select->toValue(), "getResult"));
            seen += scene.rows(result, {"v"}) + " " + scene.read(result, "complete") + "|";
        }
        EXPECT_EQ(seen, "v=1;v=2 false|v=3;v=4 false|v=5 true|");
        const SqlThrown late = scene.thrown([&] { call(scene.toplevel, select->toValue(), "next"); });
        EXPECT_EQ(late.id, 3107);
        // Prefetch 0 steps nothing: a complete result without data.
        call(scene.toplevel, select->toValue(), "execute", {scene.number(0)});
        ScriptInstance* none = Nerith::scriptObjectOf(call(scene.toplevel, select->toValue(), "getResult"));
        EXPECT_EQ(scene.rows(none, {"v"}), "null");
        EXPECT_EQ(scene.read(none, "complete"), "true");
    });
}

TEST_F(SQLStatementTest, ParametersBindByNameAndPositionAndRoundTripTheirValues) {
    withSql([](Scene& scene) {
        ScriptInstance* db = scene.openConnection();
        scene.run(db, "CREATE TABLE t (d DATE, o OBJECT, x)");
        ScriptInstance* insert = scene.statement(db, "INSERT INTO t VALUES (:d, :o, ?)");
        const TaggedValue parameters = scene.get(insert, "parameters");
        // A local wall-clock moment with milliseconds, an Array, and at the
        // third position a whole Number (bound as an integer).
        Nerith::ClassClosure* dates = scene.toplevel->builtinClass(Nerith::CoreLibraryAbc::Date::kClassId);
        TaggedValue dateArgs[] = {dates->toValue(),   scene.number(2013), scene.number(4), scene.number(5),
                                  scene.number(6),    scene.number(7),    scene.number(8), scene.number(9)};
        const TaggedValue date = dates->construct(7, dateArgs);
        Nerith::ClassClosure* arrays = scene.toplevel->builtinClass(Nerith::kBuiltinClassArray);
        TaggedValue arrayArgs[] = {arrays->toValue(), scene.number(1), scene.text("two")};
        set(scene.toplevel, parameters, ":d", date);
        set(scene.toplevel, parameters, ":o", arrays->construct(2, arrayArgs));
        scene.toplevel->setPublicProperty(parameters, scene.core.internCString("2"), scene.number(3.0));
        call(scene.toplevel, insert->toValue(), "execute");
        ScriptInstance* result = scene.run(db, "SELECT d, o, x, typeof(x) AS k FROM t");
        EXPECT_EQ(scene.rows(result, {"o", "x", "k"}), "o=1,two,x=3,k=integer");
        const TaggedValue row = scene.toplevel->getPublicProperty(scene.get(result, "data"),
                                                                  scene.core.internCString("0"));
        EXPECT_EQ(scene.core.valueToNumber(scene.get(row, "d")), scene.core.valueToNumber(date));

        // Mismatches fail before anything is bound.
        ScriptInstance* named = scene.statement(db, "SELECT :a");
        set(scene.toplevel, scene.get(named, "parameters"), ":b", scene.number(1));
        const SqlThrown unmatched = scene.thrown([&] { call(scene.toplevel, named->toValue(), "execute"); });
        EXPECT_EQ(unmatched.detailID, 1003);
        ScriptInstance* two = scene.statement(db, "SELECT ?, ?");
        scene.toplevel->setPublicProperty(scene.get(two, "parameters"), scene.core.internCString("0"),
                                          scene.number(1));
        const SqlThrown counted = scene.thrown([&] { call(scene.toplevel, two->toValue(), "execute"); });
        EXPECT_EQ(counted.detailID, 1004);
        EXPECT_EQ(counted.details.substr(0, 36), "Mismatch in parameter count. Found 2");
        // Positions 0 and 5 are two values, but the text has no sixth place.
        scene.toplevel->setPublicProperty(scene.get(two, "parameters"), scene.core.internCString("5"),
                                          scene.number(2));
        const SqlThrown beyond = scene.thrown([&] { call(scene.toplevel, two->toValue(), "execute"); });
        EXPECT_EQ(beyond.id, 3137);
        EXPECT_EQ(beyond.operation, "execute");
    });
}

// SQLite keeps a text value with its length: a U+0000 inside a String is
// a character like any, stored and read back with what follows it.
TEST_F(SQLStatementTest, AStringParameterWithUPlus0000IsStoredWhole) {
    withSql([](Scene& scene) {
        ScriptInstance* db = scene.openConnection();
        scene.run(db, "CREATE TABLE t (s TEXT)");
        ScriptInstance* insert = scene.statement(db, "INSERT INTO t VALUES (:s)");
        const char16_t units[] = {u'a', u'\0', u'b', u'\u00e9'};
        const TaggedValue value = Nerith::stringValue(scene.core.newStringUTF16(units, 4));
        set(scene.toplevel, scene.get(insert, "parameters"), ":s", value);
        call(scene.toplevel, insert->toValue(), "execute");
        // (SQL's length() counts to the first U+0000; the bytes show all.)
        ScriptInstance* result =
            scene.run(db, "SELECT s, hex(s) = hex('a' || char(0) || 'b' || char(233)) AS whole FROM t");
        EXPECT_EQ(scene.rows(result, {"whole"}), "whole=1");
        const TaggedValue row =
            scene.toplevel->getPublicProperty(scene.get(result, "data"), scene.core.internCString("0"));
        const TaggedValue read = scene.get(row, "s");
        ASSERT_TRUE(Nerith::isStringValue(read));
        EXPECT_TRUE(Nerith::stringOf(read)->equals(Nerith::stringOf(value)));
    });
}

TEST_F(SQLStatementTest, FailuresThrowSQLErrorsWithTheirDetails) {
    withSql([](Scene& scene) {
        ScriptInstance* db = scene.openConnection();
        const struct {
            const char* sql;
            int32_t id;
            int32_t detailID;
        } cases[] = {
            {"PRAGMA cache_size", 3115, 2005},
            {"begin", 3115, 2083},
            {"/* x */ VACUUM", 3115, 2037},
            {"SELECT * FROM missing", 3115, -2},
        };
        for (const auto& c : cases) {
            ScriptInstance* statement = scene.statement(db, c.sql);
            const SqlThrown error = scene.thrown([&] { call(scene.toplevel, statement->toValue(), "execute"); });
            EXPECT_EQ(error.name, "SQLError") << c.sql;
            EXPECT_EQ(error.id, c.id) << c.sql;
            EXPECT_EQ(error.operation, "execute") << c.sql;
            if (c.detailID != -2) {
                EXPECT_EQ(error.detailID, c.detailID) << c.sql;
            }
            EXPECT_FALSE(scene.get(statement, "executing") == Nerith::kTrueValue) << c.sql;
        }
        // Misuse throws before anything runs.
        ScriptInstance* bare = make(scene.toplevel, Abc::SQLStatement::kClassId);
        EXPECT_EQ(scene.thrown([&] { call(scene.toplevel, bare->toValue(), "execute"); }).id, 3108);
        set(scene.toplevel, bare->toValue(), "text", scene.text("SELECT 1\r"));
        EXPECT_EQ(scene.read(bare, "text"), "SELECT 1\n");
        EXPECT_EQ(scene.thrown([&] { call(scene.toplevel, bare->toValue(), "execute"); }).id, 3109);
    });
}

TEST_F(SQLStatementTest, ResultsWaitNewestFirstAndAResponderTakesThemInstead) {
    withSql([](Scene& scene) {
        ScriptInstance* db = scene.openConnection();
        ScriptInstance* statement = scene.statement(db, "SELECT 1 AS v");
        ScriptInstance* log = scene.log(statement, {"result"});
        call(scene.toplevel, statement->toValue(), "execute");
        set(scene.toplevel, statement->toValue(), "text", scene.text("SELECT 2 AS v"));
        call(scene.toplevel, statement->toValue(), "execute");
        EXPECT_EQ(scene.types(log), "result,result");
        EXPECT_EQ(scene.rows(Nerith::scriptObjectOf(call(scene.toplevel, statement->toValue(), "getResult")), {"v"}),
                  "v=2");
        EXPECT_EQ(scene.rows(Nerith::scriptObjectOf(call(scene.toplevel, statement->toValue(), "getResult")), {"v"}),
                  "v=1");
        ScriptInstance* answers = scene.answers();
        call(scene.toplevel, statement->toValue(), "execute", {scene.number(-1), scene.responder(answers)->toValue()});
        EXPECT_EQ(scene.types(log), "result,result");
        EXPECT_TRUE(Nerith::isNull(call(scene.toplevel, statement->toValue(), "getResult")));
        EXPECT_EQ(scene.rows(Nerith::scriptObjectOf(scene.element(answers, 0)), {"v"}), "v=2") << scene.console.text();
    });
}

}  // namespace
}  // namespace sql_script_testing
