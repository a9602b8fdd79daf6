// The compiled bodies of what databases answer: SQLResult and the schema
// family (SQLSchema, SQLTableSchema, SQLViewSchema, SQLIndexSchema,
// SQLTriggerSchema, SQLColumnSchema, SQLSchemaResult). Each constructor
// stores its arguments; missing arrays become new empty ones.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"
#include "vm/core/AvmCore.h"
#include "vm/exec/CompiledBody.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/strings/VmString.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
using Nerith::CompiledFrame;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::String;
using Nerith::TaggedValue;

namespace ResultSlots = Abc::SQLResult::Instance;
constexpr auto kResultData =
    Nerith::slotField<ScriptInstance*>(ResultSlots::kAnchor, ResultSlots::Offset::_data);
constexpr auto kResultRowsAffected =
    Nerith::slotField<uint32_t>(ResultSlots::kAnchor, ResultSlots::Offset::_rowsAffected);
constexpr auto kResultComplete =
    Nerith::slotField<bool>(ResultSlots::kAnchor, ResultSlots::Offset::_complete);
constexpr auto kResultRowID = Nerith::slotField<double>(ResultSlots::kAnchor, ResultSlots::Offset::_rowID);

namespace SchemaSlots = Abc::SQLSchema::Instance;
constexpr auto kSchemaDatabase = Nerith::slotField<String*>(SchemaSlots::kAnchor, SchemaSlots::Offset::_db);
constexpr auto kSchemaName = Nerith::slotField<String*>(SchemaSlots::kAnchor, SchemaSlots::Offset::_name);
constexpr auto kSchemaSql = Nerith::slotField<String*>(SchemaSlots::kAnchor, SchemaSlots::Offset::_sql);

namespace TableSlots = Abc::SQLTableSchema::Instance;
constexpr auto kTableColumns =
    Nerith::slotField<ScriptInstance*>(TableSlots::kAnchor, TableSlots::Offset::_columns);

namespace IndexSlots = Abc::SQLIndexSchema::Instance;
constexpr auto kIndexTable = Nerith::slotField<String*>(IndexSlots::kAnchor, IndexSlots::Offset::_table);
namespace TriggerSlots = Abc::SQLTriggerSchema::Instance;
constexpr auto kTriggerTable =
    Nerith::slotField<String*>(TriggerSlots::kAnchor, TriggerSlots::Offset::_table);

namespace ColumnSlots = Abc::SQLColumnSchema::Instance;
constexpr auto kColumnName = Nerith::slotField<String*>(ColumnSlots::kAnchor, ColumnSlots::Offset::_name);
constexpr auto kColumnPrimaryKey =
    Nerith::slotField<bool>(ColumnSlots::kAnchor, ColumnSlots::Offset::_primaryKey);
constexpr auto kColumnAllowNull =
    Nerith::slotField<bool>(ColumnSlots::kAnchor, ColumnSlots::Offset::_allowNull);
constexpr auto kColumnAutoIncrement =
    Nerith::slotField<bool>(ColumnSlots::kAnchor, ColumnSlots::Offset::_autoInc);
constexpr auto kColumnDataType =
    Nerith::slotField<String*>(ColumnSlots::kAnchor, ColumnSlots::Offset::_dataType);
constexpr auto kColumnCollation =
    Nerith::slotField<String*>(ColumnSlots::kAnchor, ColumnSlots::Offset::_collSeq);

namespace SchemaResultSlots = Abc::SQLSchemaResult::Instance;
constexpr auto kSchemaResultTables =
    Nerith::slotField<ScriptInstance*>(SchemaResultSlots::kAnchor, SchemaResultSlots::Offset::_tables);
constexpr auto kSchemaResultViews =
    Nerith::slotField<ScriptInstance*>(SchemaResultSlots::kAnchor, SchemaResultSlots::Offset::_views);
constexpr auto kSchemaResultIndices =
    Nerith::slotField<ScriptInstance*>(SchemaResultSlots::kAnchor, SchemaResultSlots::Offset::_indices);
constexpr auto kSchemaResultTriggers =
    Nerith::slotField<ScriptInstance*>(SchemaResultSlots::kAnchor, SchemaResultSlots::Offset::_triggers);

// `array ? array : []`: an argument that converts to false (null) is a new
// empty Array.
ScriptInstance* arrayOrEmpty(CompiledFrame& frame, ScriptInstance* array) {
    return array != nullptr ? array : Nerith::ArrayClass::ofToplevel(frame.toplevel())->newArray();
}

constexpr std::initializer_list<const char*> kSchemaChain = {"zarvo.data.SQLSchema"};
constexpr std::initializer_list<const char*> kTableSchemaChain = {"zarvo.data.SQLSchema",
                                                                  "zarvo.data.SQLTableSchema"};

}  // namespace

// ---- SQLResult ----

// _data = data; _rowsAffected = uint(int(rowsAffected)); _complete = complete; _rowID = rowID;
TaggedValue SQLResult::constructor(ScriptInstance* self, ScriptInstance* data, double rowsAffected,
                                   bool complete, double rowID, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    kResultData.set(self, data);
    kResultRowsAffected.set(self, uint32_t(Nerith::toInt32FromDouble(rowsAffected)));
    kResultComplete.set(self, complete);
    kResultRowID.set(self, rowID);
    return Nerith::kUndefinedValue;
}

TaggedValue SQLResult::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

FIELD_GETTER(SQLResult, data, ScriptInstance*, kResultData)

double SQLResult::get_rowsAffected(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return double(kResultRowsAffected.get(self));
}

FIELD_GETTER(SQLResult, complete, bool, kResultComplete)
FIELD_GETTER(SQLResult, lastInsertRowID, double, kResultRowID)

TaggedValue Script_SQLResult::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::SQLResult::kClassId,
                                       Abc::Script_SQLResult::Global::Name::SQLResult,
                                       {Abc::Referenced::Object}, env);
}

// ---- SQLSchema ----

TaggedValue SQLSchema::constructor(ScriptInstance* self, String* database, String* name, String* sql,
                                   MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    kSchemaDatabase.set(self, database);
    kSchemaName.set(self, name);
    kSchemaSql.set(self, sql);
    return Nerith::kUndefinedValue;
}

TaggedValue SQLSchema::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

FIELD_GETTER(SQLSchema, database, String*, kSchemaDatabase)
FIELD_GETTER(SQLSchema, name, String*, kSchemaName)
FIELD_GETTER(SQLSchema, sql, String*, kSchemaSql)

TaggedValue Script_SQLSchema::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::SQLSchema::kClassId,
                                       Abc::Script_SQLSchema::Global::Name::SQLSchema,
                                       {Abc::Referenced::Object}, env);
}

// ---- SQLTableSchema and SQLViewSchema ----

TaggedValue SQLTableSchema::constructor(ScriptInstance* self, String* database, String* name, String* sql,
                                        ScriptInstance* columns, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self, database, name, sql);
    kTableColumns.set(self, arrayOrEmpty(frame, columns));
    return Nerith::kUndefinedValue;
}

TaggedValue SQLTableSchema::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

FIELD_GETTER(SQLTableSchema, columns, ScriptInstance*, kTableColumns)

TaggedValue Script_SQLTableSchema::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClassByNames(global, Abc::SQLTableSchema::kClassId,
                                              Abc::Script_SQLTableSchema::Global::Name::SQLTableSchema,
                                              kSchemaChain, env);
}

TaggedValue SQLViewSchema::constructor(ScriptInstance* self, String* database, String* name, String* sql,
                                       ScriptInstance* columns, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self, database, name, sql, columns);
    return Nerith::kUndefinedValue;
}

TaggedValue SQLViewSchema::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_SQLViewSchema::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClassByNames(global, Abc::SQLViewSchema::kClassId,
                                              Abc::Script_SQLViewSchema::Global::Name::SQLViewSchema,
                                              kTableSchemaChain, env);
}

// ---- SQLIndexSchema and SQLTriggerSchema ----

// A schema of something on one table: the schema's fields and the table's
// name.
#define TABLE_ITEM_SCHEMA_BODIES(Schema, tableField)                                                       \
    TaggedValue Schema::constructor(ScriptInstance* self, String* database, String* name, String* sql,     \
                                    String* table, MethodEnv* env) {                                       \
        CompiledFrame frame(env);                                                                          \
        frame.constructSuper(self, database, name, sql);                                                   \
        tableField.set(self, table);                                                                       \
        return Nerith::kUndefinedValue;                                                                    \
    }                                                                                                      \
    TaggedValue Schema::classInitializer(ScriptInstance*, MethodEnv* env) {                                \
        return classbodies::initializeNothing(env);                                                        \
    }                                                                                                      \
    FIELD_GETTER(Schema, table, String*, tableField)                                                       \
    TaggedValue Script_##Schema::scriptInitializer(ScriptInstance* global, MethodEnv* env) {               \
        return classbodies::defineOneClassByNames(                                                         \
            global, Abc::Schema::kClassId, Abc::Script_##Schema::Global::Name::Schema, kSchemaChain, env); \
    }

TABLE_ITEM_SCHEMA_BODIES(SQLIndexSchema, kIndexTable)
TABLE_ITEM_SCHEMA_BODIES(SQLTriggerSchema, kTriggerTable)

#undef TABLE_ITEM_SCHEMA_BODIES

// ---- SQLColumnSchema ----

TaggedValue SQLColumnSchema::constructor(ScriptInstance* self, String* name, bool primaryKey, bool allowNull,
                                         bool autoIncrement, String* dataType, String* defaultCollationType,
                                         MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    kColumnName.set(self, name);
    kColumnPrimaryKey.set(self, primaryKey);
    kColumnAllowNull.set(self, allowNull);
    kColumnAutoIncrement.set(self, autoIncrement);
    kColumnDataType.set(self, dataType);
    kColumnCollation.set(self, defaultCollationType);
    return Nerith::kUndefinedValue;
}

TaggedValue SQLColumnSchema::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

FIELD_GETTER(SQLColumnSchema, name, String*, kColumnName)
FIELD_GETTER(SQLColumnSchema, primaryKey, bool, kColumnPrimaryKey)
FIELD_GETTER(SQLColumnSchema, allowNull, bool, kColumnAllowNull)
FIELD_GETTER(SQLColumnSchema, autoIncrement, bool, kColumnAutoIncrement)
FIELD_GETTER(SQLColumnSchema, dataType, String*, kColumnDataType)
FIELD_GETTER(SQLColumnSchema, defaultCollationType, String*, kColumnCollation)

TaggedValue Script_SQLColumnSchema::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::SQLColumnSchema::kClassId,
                                       Abc::Script_SQLColumnSchema::Global::Name::SQLColumnSchema,
                                       {Abc::Referenced::Object}, env);
}

// ---- SQLSchemaResult ----

TaggedValue SQLSchemaResult::constructor(ScriptInstance* self, ScriptInstance* tables, ScriptInstance* views,
                                         ScriptInstance* indices, ScriptInstance* triggers, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    kSchemaResultTables.set(self, arrayOrEmpty(frame, tables));
    kSchemaResultViews.set(self, arrayOrEmpty(frame, views));
    kSchemaResultIndices.set(self, arrayOrEmpty(frame, indices));
    kSchemaResultTriggers.set(self, arrayOrEmpty(frame, triggers));
    return Nerith::kUndefinedValue;
}

TaggedValue SQLSchemaResult::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

FIELD_GETTER(SQLSchemaResult, tables, ScriptInstance*, kSchemaResultTables)
FIELD_GETTER(SQLSchemaResult, views, ScriptInstance*, kSchemaResultViews)
FIELD_GETTER(SQLSchemaResult, indices, ScriptInstance*, kSchemaResultIndices)
FIELD_GETTER(SQLSchemaResult, triggers, ScriptInstance*, kSchemaResultTriggers)

TaggedValue Script_SQLSchemaResult::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::SQLSchemaResult::kClassId,
                                       Abc::Script_SQLSchemaResult::Global::Name::SQLSchemaResult,
                                       {Abc::Referenced::Object}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
