// The declared-type class of a result column: the letter code the engine
// gives a column's declared type when its table is made, which decides how
// the column's values become script values.
#pragma once

#include <sqlite3.h>

namespace storage::sql {

enum SqlDeclaredTypeClass : int {
    kSqlTypeText = 'a',
    kSqlTypeNone = 'b',
    kSqlTypeNumeric = 'c',
    kSqlTypeInteger = 'd',
    kSqlTypeReal = 'e',
    kSqlTypeDate = 'f',
    kSqlTypeBoolean = 'g',
    kSqlTypeObject = 'h',
    kSqlTypeByte = 'i',
    kSqlTypeXml = 'A',
    kSqlTypeXmlList = 'B',
};

// The class of a declared type text (NONE for none).
SqlDeclaredTypeClass declaredTypeClassOf(const char* declaredType);
// The class of a prepared statement's result column: its origin table
// column's class; NONE for an expression, a view's column or a column not
// found.
SqlDeclaredTypeClass sqlDeclaredTypeClass(sqlite3_stmt* statement, int column);

}  // namespace storage::sql
