// Schema rows (name, sql, tbl_name, type) as the schema objects of the
// connection's SQLSchemaResult under construction: tables and views with
// their column descriptions, indices and triggers with their table.
#include <string>

#include "PlayerLibraryConstants.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "storage/sql/script/SQLConnectionObject.h"
#include "storage/sql/script/SqlScriptValues.h"
#include "vm/exec/TryFrame.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/objects/ClassClosure.h"
#include "vm/strings/VmString.h"

namespace PlayerScript {

namespace {

namespace Abc = PlayerLibraryAbc;
namespace sql = storage::sql;
using Nerith::TaggedValue;

TaggedValue textOrNull(PlayerAvmCore* core, const std::optional<std::string>& text) {
    return text.has_value() ? Nerith::stringValue(core->newStringUTF8(text->data(), int32_t(text->size())))
                            : Nerith::kNullObjectValue;
}

// The SQLColumnSchema objects of a table's or view's columns.
TaggedValue columnSchemas(PlayerToplevel* toplevel, const std::vector<sql::SqlColumnInfo>& columns) {
    PlayerAvmCore* core = toplevel->playerCore();
    Nerith::ArrayObject* array = Nerith::ArrayClass::ofToplevel(toplevel)->newArray();
    Nerith::ClassClosure* cls = toplevel->playerClass(Abc::SQLColumnSchema::kClassId);
    for (const sql::SqlColumnInfo& column : columns) {
        TaggedValue argv[] = {cls->toValue(),
                              textOrNull(core, column.name),
                              Nerith::booleanValue(column.primaryKey),
                              Nerith::booleanValue(column.allowNull),
                              Nerith::booleanValue(column.autoIncrement),
                              textOrNull(core, column.dataType),
                              textOrNull(core, column.collation)};
        const TaggedValue schema = cls->construct(6, argv);
        array->push(&schema, 1);
    }
    return array->toValue();
}

}  // namespace

Nerith::ScriptInstance* SQLConnectionObject::schemaInProgress() {
    if (m_schemaInProgress.value() == nullptr) {
        PlayerToplevel* toplevel = PlayerToplevel::of(this);
        Nerith::ClassClosure* cls = toplevel->playerClass(Abc::SQLSchemaResult::kClassId);
        TaggedValue argv[] = {cls->toValue(), Nerith::kNullObjectValue, Nerith::kNullObjectValue,
                              Nerith::kNullObjectValue, Nerith::kNullObjectValue};
        Nerith::ScriptInstance* result = Nerith::scriptObjectOf(cls->construct(4, argv));
        m_schemaInProgress.set(this, result);
        const TaggedValue queued = result->toValue();
        static_cast<Nerith::ArrayObject*>(m_schemaResults.value())->push(&queued, 1);
    }
    return m_schemaInProgress.value();
}

void SQLConnectionObject::addSchemaObject(Nerith::ScriptInstance* result, const std::string& database,
                                          const sql::SqlResultRow& row) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    PlayerAvmCore* core = playerCore();
    // The columns are name, sql, tbl_name, type.
    const std::u16string& type = row.values[3].text;
    struct Kind {
        const char16_t* word;
        uint32_t classId;
        const char* array;
        bool hasColumns;
    };
    static const Kind kKinds[] = {
        {u"table", Abc::SQLTableSchema::kClassId, "tables", true},
        {u"trigger", Abc::SQLTriggerSchema::kClassId, "triggers", false},
        {u"index", Abc::SQLIndexSchema::kClassId, "indices", false},
        {u"view", Abc::SQLViewSchema::kClassId, "views", true},
    };
    for (const Kind& kind : kKinds) {
        if (!type.starts_with(kind.word))
            continue;
        const TaggedValue fourth = !kind.hasColumns ? sqlColumnValue(toplevel, row, 2)
                                   : row.columnInfos.empty() ? Nerith::kNullObjectValue
                                                             : columnSchemas(toplevel, row.columnInfos);
        Nerith::ClassClosure* cls = toplevel->playerClass(kind.classId);
        TaggedValue argv[] = {cls->toValue(),
                              Nerith::stringValue(core->newStringUTF8(database.data(), int32_t(database.size()))),
                              sqlColumnValue(toplevel, row, 0), sqlColumnValue(toplevel, row, 1), fourth};
        const TaggedValue schema = cls->construct(4, argv);
        const TaggedValue array = toplevel->getPublicProperty(result->toValue(), core->internCString(kind.array));
        static_cast<Nerith::ArrayObject*>(Nerith::scriptObjectOf(array))->push(&schema, 1);
        return;
    }
}

void SQLConnectionObject::sqlSchemaRows(std::vector<sql::SqlResultRow>& rows, const std::string& database, bool,
                                        bool last) {
    // What fails here is dropped: the result keeps what was added before.
    Nerith::tryCatch(
        core(), Nerith::TryFrame::kCatchAll,
        [&] {
            Nerith::ScriptInstance* result = schemaInProgress();
            for (const sql::SqlResultRow& row : rows)
                addSchemaObject(result, database, row);
        },
        [](Nerith::Exception*) {});
    rows.clear();
    if (last)
        m_schemaInProgress.set(this, nullptr);
}

}  // namespace PlayerScript
