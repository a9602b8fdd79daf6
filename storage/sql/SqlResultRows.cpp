#include "storage/sql/SqlResultRows.h"

#include <algorithm>

namespace storage::sql {

std::shared_ptr<const SqlColumnNames> columnNamesOf(sqlite3_stmt* statement) {
    auto columns = std::make_shared<SqlColumnNames>();
    const int count = sqlite3_column_count(statement);
    for (int i = 0; i < count; ++i) {
        const char* name = sqlite3_column_name(statement, i);
        std::string property = name != nullptr ? name : "";
        std::replace(property.begin(), property.end(), '.', '_');
        columns->names.push_back(std::move(property));
        columns->typeClasses.push_back(sqlDeclaredTypeClass(statement, i));
    }
    return columns;
}

SqlResultRow copyResultRow(sqlite3_stmt* statement, std::shared_ptr<const SqlColumnNames> columns) {
    SqlResultRow row;
    const int count = int(columns->names.size());
    row.values.resize(size_t(count));
    row.estimatedSize = 8 * size_t(count);
    for (int i = 0; i < count; ++i) {
        SqlColumnValue& value = row.values[size_t(i)];
        value.storageClass = sqlite3_column_type(statement, i);
        switch (value.storageClass) {
            case SQLITE_INTEGER:
            case SQLITE_FLOAT:
                value.number = sqlite3_column_double(statement, i);
                row.estimatedSize += 8;
                break;
            case SQLITE_TEXT: {
                const auto* text = static_cast<const char16_t*>(sqlite3_column_text16(statement, i));
                const int bytes = sqlite3_column_bytes16(statement, i);
                if (text != nullptr)
                    value.text.assign(text, size_t(bytes) / 2);
                row.estimatedSize += size_t(bytes) + 2;
                break;
            }
            case SQLITE_BLOB: {
                const auto* bytes = static_cast<const uint8_t*>(sqlite3_column_blob(statement, i));
                const int length = sqlite3_column_bytes(statement, i);
                if (bytes != nullptr)
                    value.blob.assign(bytes, bytes + length);
                row.estimatedSize += size_t(length);
                break;
            }
            default:
                value.storageClass = SQLITE_NULL;
                break;
        }
    }
    row.columns = std::move(columns);
    return row;
}

}  // namespace storage::sql
