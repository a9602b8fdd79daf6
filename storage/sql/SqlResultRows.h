// Result rows copied out of a prepared statement, so that they can cross
// from the thread that steps the statement to the main thread, where they
// become script objects.
#pragma once

#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

#include "storage/sql/SqlColumnInfos.h"
#include "storage/sql/SqlDeclaredTypes.h"

namespace storage::sql {

// The result's columns: property names ('.' becomes '_', so a column t.a
// is the property t_a) and declared-type classes.
struct SqlColumnNames {
    std::vector<std::string> names;
    std::vector<SqlDeclaredTypeClass> typeClasses;
};

struct SqlColumnValue {
    // SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB or SQLITE_NULL.
    int storageClass = SQLITE_NULL;
    // INTEGER and FLOAT, as the library reads either as a double.
    double number = 0;
    std::u16string text;
    std::vector<uint8_t> blob;
};

struct SqlResultRow {
    std::shared_ptr<const SqlColumnNames> columns;
    std::vector<SqlColumnValue> values;
    // 8 bytes a column, plus each value's bytes (a text's UTF-16 bytes with
    // its terminator, 8 for a number).
    size_t estimatedSize = 0;
    // A schema row of a table or view, when its columns were asked for.
    std::vector<SqlColumnInfo> columnInfos;
};

std::shared_ptr<const SqlColumnNames> columnNamesOf(sqlite3_stmt* statement);
SqlResultRow copyResultRow(sqlite3_stmt* statement, std::shared_ptr<const SqlColumnNames> columns);

}  // namespace storage::sql
