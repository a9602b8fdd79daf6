// Preparing SQL text written by content: in restricted mode, which leaves
// transactions, savepoints, attachments, pragmas, analysis, compaction and
// virtual tables to the connection's own methods, and noting the kind of
// statement (the first action SQLite's authorizer reports). The engine's
// own SQL is prepared directly and is not restricted.
#pragma once

#include <sqlite3.h>

#include <string>

#include "storage/sql/ErrorDetails.h"

namespace storage::sql {

struct ContentPrepareResult {
    // The library's result code; a refused statement gives 1 (SQLITE_ERROR).
    int resultCode = SQLITE_OK;
    // The first authorizer action code (SQLITE_SELECT, SQLITE_INSERT ...),
    // -1 when none was reported.
    int statementKind = -1;
    // The failure's detail (empty on success).
    SqlErrorDetail detail;
};

// Prepares the first statement of `text` into `*statement` (null on
// failure or for text without a statement).
ContentPrepareResult prepareContentStatement(sqlite3* db, const std::u16string& text,
                                             sqlite3_stmt** statement);

// True when some database of the connection has a read or write
// transaction open; false for a null connection.
bool anyTransactionOpen(sqlite3* db);

}  // namespace storage::sql
