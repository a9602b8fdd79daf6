// Statement parameters as they cross from script values into SQLite: the
// captured copies (made on the main thread), the check of their count and
// names against the prepared statement, and the binding (on the thread
// that runs the statement).
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "storage/sql/ErrorDetails.h"

namespace storage::sql {

enum class SqlParameterKind : int {
    Integer = 0,
    Double = 1,
    String = 2,
    Blob = 3,
    Null = 4,
    Boolean = 5,
    Date = 6,
    Xml = 7,
    XmlList = 8,
};

struct SqlBoundParameter {
    // The key as written ("name" with its prefix character) or none for a
    // position.
    std::optional<std::u16string> name;
    // 0-based position when captured; the 1-based SQLite index once matched.
    int index = 0;
    SqlParameterKind kind = SqlParameterKind::Null;
    // Integer and Boolean.
    int32_t integer = 0;
    // Double; for Date the Julian day number.
    double number = 0;
    // String, Xml and XmlList, with every character (U+0000 included).
    std::u16string text;
    // Blob: the value's AMF bytes.
    std::vector<uint8_t> bytes;
};

inline constexpr int kDetailUnmatchedParameterNames = 1003;
inline constexpr int kDetailParameterCountMismatch = 1004;

struct SqlBindOutcome {
    int resultCode = SQLITE_OK;
    SqlErrorDetail detail;
};

// The count check, then each parameter bound in order; stops at the first
// failing bind (its code, the library's detail). No parameters and none in
// the text is a success.
SqlBindOutcome bindSqlParameters(sqlite3_stmt* statement, std::vector<SqlBoundParameter>& parameters);

}  // namespace storage::sql
