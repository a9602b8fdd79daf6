// What databases answer as content reads it: SQLResult and the schema
// classes, made with and without their arguments.
#include <string>

#include "PlayerLibraryConstants.h"
#include "tests/player/script/events/EventTestSupport.h"

namespace player_script_testing {
namespace {

namespace SQLAbc = PlayerScript::PlayerLibraryAbc;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

class SQLValueClassesTest : public EventTest {
protected:
    static std::string read(EventScene& scene, ScriptInstance* object, const char* name) {
        const TaggedValue value = scene.property(object, name);
        return Nerith::isNull(value) ? "null" : text(scene.core.valueToString(value));
    }
    static std::string lengthOf(EventScene& scene, ScriptInstance* object, const char* name) {
        return read(scene, Nerith::scriptObjectOf(scene.property(object, name)), "length");
    }
};

TEST_F(SQLValueClassesTest, AResultKeepsItsRowsCountsAndCompleteness) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        ScriptInstance* empty = scene.construct(SQLAbc::SQLResult::kClassId, {});
        EXPECT_EQ(read(scene, empty, "data"), "null");
        EXPECT_EQ(read(scene, empty, "rowsAffected"), "0");
        EXPECT_EQ(read(scene, empty, "complete"), "true");
        EXPECT_EQ(read(scene, empty, "lastInsertRowID"), "0");
        // rowsAffected goes through ToInt32 into an unsigned slot.
        const struct {
            double given;
            const char* read;
        } counts[] = {{-1, "4294967295"}, {3.9, "3"}, {4294967298.0, "2"}};
        for (const auto& count : counts) {
            ScriptInstance* result = scene.construct(
                SQLAbc::SQLResult::kClassId, {Nerith::kNullObjectValue, scene.core.doubleToValue(count.given),
                                              Nerith::kFalseValue, scene.core.doubleToValue(12)});
            EXPECT_EQ(read(scene, result, "rowsAffected"), count.read);
            EXPECT_EQ(read(scene, result, "complete"), "false");
            EXPECT_EQ(read(scene, result, "lastInsertRowID"), "12");
        }
    });
}

TEST_F(SQLValueClassesTest, SchemaObjectsKeepTheirFieldsAndGetEmptyArraysForNone) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        const TaggedValue null = Nerith::kNullObjectValue;
        ScriptInstance* table =
            scene.construct(SQLAbc::SQLTableSchema::kClassId,
                            {scene.string("main"), scene.string("t"), scene.string("CREATE"), null});
        EXPECT_EQ(read(scene, table, "database"), "main");
        EXPECT_EQ(read(scene, table, "name"), "t");
        EXPECT_EQ(read(scene, table, "sql"), "CREATE");
        EXPECT_EQ(lengthOf(scene, table, "columns"), "0");
        ScriptInstance* view = scene.construct(SQLAbc::SQLViewSchema::kClassId,
                                               {scene.string("temp"), scene.string("v"), null, null});
        EXPECT_EQ(read(scene, view, "database"), "temp");
        EXPECT_EQ(read(scene, view, "sql"), "null");
        EXPECT_EQ(lengthOf(scene, view, "columns"), "0");
        ScriptInstance* index =
            scene.construct(SQLAbc::SQLIndexSchema::kClassId,
                            {scene.string("main"), scene.string("i"), null, scene.string("t")});
        EXPECT_EQ(read(scene, index, "table"), "t");
        ScriptInstance* trigger =
            scene.construct(SQLAbc::SQLTriggerSchema::kClassId,
                            {scene.string("main"), scene.string("g"), null, scene.string("u")});
        EXPECT_EQ(read(scene, trigger, "table"), "u");
        EXPECT_EQ(read(scene, trigger, "name"), "g");
        ScriptInstance* column = scene.construct(SQLAbc::SQLColumnSchema::kClassId,
                                                 {scene.string("a"), Nerith::kTrueValue, Nerith::kFalseValue,
                                                  Nerith::kTrueValue, null, scene.string("noCase")});
        EXPECT_EQ(read(scene, column, "name"), "a");
        EXPECT_EQ(read(scene, column, "primaryKey"), "true");
        EXPECT_EQ(read(scene, column, "allowNull"), "false");
        EXPECT_EQ(read(scene, column, "autoIncrement"), "true");
        EXPECT_EQ(read(scene, column, "dataType"), "null");
        EXPECT_EQ(read(scene, column, "defaultCollationType"), "noCase");
        ScriptInstance* schemas =
            scene.construct(SQLAbc::SQLSchemaResult::kClassId, {null, null, null, null});
        for (const char* kind : {"tables", "views", "indices", "triggers"})
            EXPECT_EQ(lengthOf(scene, schemas, kind), "0") << kind;
        EXPECT_NE(scene.property(schemas, "views"), scene.property(schemas, "indices"))
            << "each kind gets an Array of its own";
    });
}

// The constants a connection takes and names, each read from its class.
TEST_F(SQLValueClassesTest, ConnectionConstantsHoldTheirTexts) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        const struct {
            uint32_t classId;
            const char* name;
            const char* text;
        } constants[] = {
            {SQLAbc::SQLMode::kClassId, "CREATE", "create"},
            {SQLAbc::SQLMode::kClassId, "READ", "read"},
            {SQLAbc::SQLMode::kClassId, "UPDATE", "update"},
            {SQLAbc::SQLColumnNameStyle::kClassId, "DEFAULT", "default"},
            {SQLAbc::SQLColumnNameStyle::kClassId, "LONG", "long"},
            {SQLAbc::SQLColumnNameStyle::kClassId, "SHORT", "short"},
            {SQLAbc::SQLTransactionLockType::kClassId, "DEFERRED", "deferred"},
            {SQLAbc::SQLTransactionLockType::kClassId, "EXCLUSIVE", "exclusive"},
            {SQLAbc::SQLTransactionLockType::kClassId, "IMMEDIATE", "immediate"},
            {SQLAbc::SQLCollationType::kClassId, "BINARY", "binary"},
            {SQLAbc::SQLCollationType::kClassId, "NO_CASE", "noCase"},
        };
        for (const auto& constant : constants)
            EXPECT_EQ(read(scene, scene.toplevel->playerClass(constant.classId), constant.name),
                      constant.text)
                << constant.name;
        // Constructing one is allowed and gives a plain object.
        EXPECT_NE(scene.construct(SQLAbc::SQLMode::kClassId, {}), nullptr);
    });
}

}  // namespace
}  // namespace player_script_testing
