// The engine's own pragma texts, built through sqlite3_mprintf so that a
// schema name is always one quoted identifier.
#pragma once

#include <sqlite3.h>

namespace storage::sql {

// The integer the pragma reads (its first column), 0 when it fails. With a
// schema: "PRAGMA "<schema>".<name>".
int readPragma(sqlite3* db, const char* name, const char* schema = nullptr);
// "PRAGMA <name> = <value>"; with a schema the name is qualified by it.
// Answers the library's result code.
int writePragma(sqlite3* db, const char* name, int value, const char* schema = nullptr);

}  // namespace storage::sql
