#include "storage/sql/SqlParameters.h"

#include "storage/sql/SqlTextForms.h"

namespace storage::sql {

namespace {

// "'a'", "'a' and 'b'", "'a', 'b' and 'c'".
std::string quotedList(const std::vector<std::string>& names) {
    std::string list;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0)
            list += i + 1 == names.size() ? " and " : ", ";
        list += "'" + names[i] + "'";
    }
    return list;
}

SqlBindOutcome countMismatch(sqlite3_stmt* statement, int expected, int given) {
    SqlBindOutcome outcome{SQLITE_ERROR, {}};
    SqlErrorDetail& detail = outcome.detail;
    detail.detailId = kDetailParameterCountMismatch;
    detail.text = "Mismatch in parameter count. Found " + std::to_string(expected) +
                  " in SQL specified and " + std::to_string(given) +
                  " value(s) set in parameters property.\n";
    detail.arguments = {std::to_string(expected), std::to_string(given)};
    for (int i = 1; i <= expected; ++i) {
        const char* name = sqlite3_bind_parameter_name(statement, i);
        if (name == nullptr)
            continue;
        if (i == 1)
            detail.text += "Expecting values for '" + std::string(name) + "'";
        else if (i == expected)
            detail.text += " and '" + std::string(name) + "'";
        else
            detail.text += ", '" + std::string(name) + "'";
        detail.arguments.push_back(name);
    }
    return outcome;
}

int bindOne(sqlite3_stmt* statement, const SqlBoundParameter& parameter) {
    const int at = parameter.index;
    switch (parameter.kind) {
        case SqlParameterKind::Integer:
        case SqlParameterKind::Boolean:
            return sqlite3_bind_int(statement, at, parameter.integer);
        case SqlParameterKind::Double:
        case SqlParameterKind::Date:
            return sqlite3_bind_double(statement, at, parameter.number);
        case SqlParameterKind::String:
        case SqlParameterKind::Xml:
        case SqlParameterKind::XmlList:
            // With its length: the library keeps text with its length, so a
            // U+0000 inside is one of its characters, not its end.
            return sqlite3_bind_text64(statement, at, reinterpret_cast<const char*>(parameter.text.data()),
                                       sqlite3_uint64(parameter.text.size()) * sizeof(char16_t),
                                       SQLITE_TRANSIENT, SQLITE_UTF16);
        case SqlParameterKind::Blob:
            return sqlite3_bind_blob64(statement, at, parameter.bytes.data(),
                                       sqlite3_uint64(parameter.bytes.size()), SQLITE_TRANSIENT);
        case SqlParameterKind::Null:
            return sqlite3_bind_null(statement, at);
    }
    return SQLITE_MISUSE;
}

}  // namespace

SqlBindOutcome bindSqlParameters(sqlite3_stmt* statement, std::vector<SqlBoundParameter>& parameters) {
    const int expected = sqlite3_bind_parameter_count(statement);
    const int given = int(parameters.size());
    if (expected != 0 && given != expected) {
        parameters.clear();
        return countMismatch(statement, expected, given);
    }
    std::vector<std::string> unmatched;
    for (SqlBoundParameter& parameter : parameters) {
        if (!parameter.name.has_value()) {
            parameter.index += 1;
            continue;
        }
        const std::string name = utf8Of(*parameter.name);
        parameter.index = sqlite3_bind_parameter_index(statement, name.c_str());
        if (parameter.index == 0)
            unmatched.push_back(name);
    }
    if (!unmatched.empty()) {
        parameters.clear();
        SqlBindOutcome outcome{SQLITE_ERROR, {}};
        outcome.detail.detailId = kDetailUnmatchedParameterNames;
        outcome.detail.text = quotedList(unmatched) +
                              " parameter name(s) found in parameters property but not in the SQL specified.";
        outcome.detail.arguments = std::move(unmatched);
        return outcome;
    }
    SqlBindOutcome outcome;
    for (const SqlBoundParameter& parameter : parameters) {
        outcome.resultCode = bindOne(statement, parameter);
        if (outcome.resultCode != SQLITE_OK)
            break;
    }
    parameters.clear();
    if (outcome.resultCode != SQLITE_OK)
        outcome.detail = errorDetailOf(sqlite3_db_handle(statement));
    return outcome;
}

}  // namespace storage::sql
