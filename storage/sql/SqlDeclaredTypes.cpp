#include "storage/sql/SqlDeclaredTypes.h"

#include <cctype>
#include <cstring>

namespace storage::sql {

SqlDeclaredTypeClass declaredTypeClassOf(const char* declaredType) {
    if (declaredType == nullptr || *declaredType == '\0')
        return kSqlTypeNone;
    SqlDeclaredTypeClass found = kSqlTypeNumeric;
    // The last four characters, lower-cased, as they slide by.
    char last[5] = {0, 0, 0, 0, 0};
    for (const char* at = declaredType; *at != '\0'; ++at) {
        std::memmove(last, last + 1, 3);
        last[3] = char(std::tolower(static_cast<unsigned char>(*at)));
        const auto is = [&](const char* word) { return std::memcmp(last, word, 4) == 0; };
        const bool numeric = found == kSqlTypeNumeric;
        if (is("text") || is("char") || is("clob")) {
            found = kSqlTypeText;
        } else if (is("real") || is("floa") || is("doub")) {
            if (numeric)
                found = kSqlTypeReal;
        } else if (is("date")) {
            if (numeric)
                found = kSqlTypeDate;
        } else if (is("bool")) {
            if (numeric)
                found = kSqlTypeBoolean;
        } else if (is("blob")) {
            if (numeric || found == kSqlTypeReal)
                found = kSqlTypeNone;
        } else if (std::memcmp(last + 1, "xml", 3) == 0) {
            found = kSqlTypeXml;
        } else if (is("byte")) {
            found = kSqlTypeByte;
        } else if (is("none")) {
            found = kSqlTypeNone;
        } else if (is("obje")) {
            found = kSqlTypeObject;
        } else if (is("stri")) {
            found = kSqlTypeText;
        } else if (is("xmll")) {
            found = kSqlTypeXmlList;
        } else if (std::memcmp(last + 1, "int", 3) == 0) {
            return kSqlTypeInteger;
        }
    }
    return found;
}

SqlDeclaredTypeClass sqlDeclaredTypeClass(sqlite3_stmt* statement, int column) {
    const char* database = sqlite3_column_database_name(statement, column);
    const char* table = sqlite3_column_table_name(statement, column);
    const char* origin = sqlite3_column_origin_name(statement, column);
    if (database == nullptr || table == nullptr || origin == nullptr)
        return kSqlTypeNone;
    const char* declaredType = nullptr;
    if (sqlite3_table_column_metadata(sqlite3_db_handle(statement), database, table, origin, &declaredType,
                                      nullptr, nullptr, nullptr, nullptr) != SQLITE_OK)
        return kSqlTypeNone;
    return declaredTypeClassOf(declaredType);
}

}  // namespace storage::sql
