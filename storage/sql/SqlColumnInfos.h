// The column descriptions of a table or view in a schema report, read from
// the library's table metadata.
#pragma once

#include <sqlite3.h>

#include <optional>
#include <string>
#include <vector>

namespace storage::sql {

struct SqlColumnInfo {
    std::string name;
    // The declared type; none for a view's column or an undeclared type.
    std::optional<std::string> dataType;
    // "binary" or "noCase".
    std::string collation = "binary";
    bool primaryKey = false;
    bool allowNull = true;
    bool autoIncrement = false;

    bool operator==(const SqlColumnInfo&) const = default;
};

// The columns of `table` in `database` (a view's columns carry no
// metadata). Short column names are asked while the table's select is
// prepared; a name that cannot be prepared gives no columns, a column
// without metadata is left out.
std::vector<SqlColumnInfo> buildColumnInfos(sqlite3* db, const std::string& database,
                                            const std::string& table, bool isView);

}  // namespace storage::sql
