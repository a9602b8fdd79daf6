#include "storage/sql/connection/SqlTexts.h"

#include <sqlite3.h>

#include <memory>
#include <new>

namespace storage::sql {

namespace {

// sqlite3_mprintf's text as a string; its failure is an allocation failure.
template <typename... Values>
std::string formatted(const char* format, Values... values) {
    char* text = sqlite3_mprintf(format, values...);
    if (text == nullptr)
        throw std::bad_alloc();
    std::string result(text);
    sqlite3_free(text);
    return result;
}

}  // namespace

std::string detachText(const std::string& name) {
    return formatted("detach \"%w\";", name.c_str());
}

std::string analyzeText(const std::string* name) {
    if (name == nullptr)
        return "analyze;";
    const size_t dot = name->find('.');
    if (dot == std::string::npos)
        return formatted("analyze \"%w\";", name->c_str());
    const std::string database = name->substr(0, dot);
    const std::string table = name->substr(dot + 1);
    return formatted("analyze \"%w\".\"%w\";", database.c_str(), table.c_str());
}

std::string attachText(const std::string& path, const std::string& name) {
    return formatted("attach '%q' as \"%w\";", path.c_str(), name.c_str());
}

std::string savepointText(const char* verb, const std::string& name) {
    return formatted("%s \"%w\";", verb, name.c_str());
}

std::string schemaQueryText(const std::string& database, const std::string* name, const std::string* type) {
    std::string text = "select name, sql, tbl_name, type from ";
    if (database == "temp")
        text += "sqlite_temp_master";
    else
        text += formatted("\"%w\".sqlite_master", database.c_str());
    if (name != nullptr && type != nullptr) {
        text += formatted(
            " where (name = '%q' or (tbl_name = '%q' and tbl_name not like '%%sqlite_%%')) and type = '%q'",
            name->c_str(), name->c_str(), type->c_str());
    } else if (name != nullptr) {
        text += formatted(
            " where (name = '%q' or tbl_name = '%q') and (tbl_name not like '%%sqlite_%%') and "
            "(name not like '%%sqlite_%%')",
            name->c_str(), name->c_str());
    } else if (type != nullptr) {
        text += formatted(
            " where type = '%q' and (tbl_name not like '%%sqlite_%%') and (name not like '%%sqlite_%%')",
            type->c_str());
    } else {
        text += " where (tbl_name not like '%sqlite_%') and (name not like '%sqlite_%')";
    }
    return text + ";";
}

}  // namespace storage::sql
