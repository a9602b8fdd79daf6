#include "storage/sql/SqlColumnInfos.h"

#include <memory>

namespace storage::sql {

namespace {

int firstValueIsOne(void* on, int columns, char** values, char**) {
    *static_cast<bool*>(on) = columns > 0 && values[0] != nullptr && values[0][0] == '1';
    return 0;
}

void setColumnNamePragmas(sqlite3* db, bool shortNames) {
    sqlite3_exec(db, shortNames ? "PRAGMA short_column_names = 1" : "PRAGMA short_column_names = 0", nullptr,
                 nullptr, nullptr);
    sqlite3_exec(db, shortNames ? "PRAGMA full_column_names = 0" : "PRAGMA full_column_names = 1", nullptr,
                 nullptr, nullptr);
}

}  // namespace

std::vector<SqlColumnInfo> buildColumnInfos(sqlite3* db, const std::string& database,
                                            const std::string& table, bool isView) {
    std::vector<SqlColumnInfo> columns;
    // The table is one quoted identifier in its database: a name such as
    // "x y" still gets its columns, and no name runs another statement.
    std::unique_ptr<char, decltype(&sqlite3_free)> text(
        sqlite3_mprintf("select * from \"%w\".\"%w\";", database.c_str(), table.c_str()), &sqlite3_free);
    if (text == nullptr)
        return columns;
    bool fullNames = false;
    sqlite3_exec(db, "PRAGMA full_column_names", firstValueIsOne, &fullNames, nullptr);
    if (fullNames)
        setColumnNamePragmas(db, true);
    sqlite3_stmt* statement = nullptr;
    const int prepared = sqlite3_prepare_v2(db, text.get(), -1, &statement, nullptr);
    if (fullNames)
        setColumnNamePragmas(db, false);
    if (prepared != SQLITE_OK) {
        sqlite3_finalize(statement);
        return columns;
    }
    const int count = sqlite3_column_count(statement);
    for (int i = 0; i < count; ++i) {
        SqlColumnInfo info;
        const char* name = sqlite3_column_name(statement, i);
        info.name = name != nullptr ? name : "";
        if (!isView) {
            const char* dataType = nullptr;
            const char* collation = nullptr;
            int notNull = 0;
            int primaryKey = 0;
            int autoIncrement = 0;
            if (sqlite3_table_column_metadata(db, database.c_str(), table.c_str(), info.name.c_str(),
                                              &dataType, &collation, &notNull, &primaryKey,
                                              &autoIncrement) != SQLITE_OK)
                continue;
            info.primaryKey = primaryKey == 1;
            info.allowNull = notNull == 0;
            info.autoIncrement = autoIncrement == 1;
            if (dataType != nullptr && *dataType != '\0')
                info.dataType = dataType;
            // The library keeps the collation's name as the table declares it
            // ("nocase", "NoCase"); the sequence is the same.
            info.collation =
                collation != nullptr && sqlite3_stricmp(collation, "NOCASE") == 0 ? "noCase" : "binary";
        }
        columns.push_back(std::move(info));
    }
    sqlite3_finalize(statement);
    return columns;
}

}  // namespace storage::sql
