// libFuzzer target for SQL text written by content, prepared in restricted
// mode on a database with a few tables, views, an index and a trigger. The
// input is the text as UTF-16 (odd bytes dropped). A prepared statement is
// checked against the restriction: it must not be one of the statements
// left to the connection (transactions, savepoints, attachments, pragmas,
// analysis, compaction, virtual tables); it then runs for a bounded number
// of steps. A crash, a sanitizer report or a restricted statement that
// prepares is a finding.
#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "storage/sql/ContentStatements.h"

namespace {

sqlite3* openFixture() {
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    sqlite3_exec(db,
                 "CREATE TABLE t(a INTEGER PRIMARY KEY, b TEXT, c REAL);"
                 "CREATE TABLE u(x, y REFERENCES t(a));"
                 "CREATE INDEX ub ON u(y);"
                 "CREATE VIEW v AS SELECT a, b FROM t;"
                 "CREATE TRIGGER tr AFTER INSERT ON t BEGIN INSERT INTO u VALUES(new.a, new.a); END;"
                 "INSERT INTO t VALUES(1, 'one', 1.5), (2, 'two', 2.5);",
                 nullptr, nullptr, nullptr);
    return db;
}

// Actions the restriction must have refused at preparation.
int restrictedActionCheck(void*, int action, const char*, const char*, const char*, const char*) {
    switch (action) {
    case SQLITE_PRAGMA:
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
    case SQLITE_ANALYZE:
    case SQLITE_CREATE_VTABLE:
        std::abort();
    default:
        return SQLITE_OK;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::u16string text;
    for (size_t i = 0; i + 1 < size; i += 2)
        text.push_back(char16_t(data[i] | (data[i + 1] << 8)));
    static sqlite3* db = openFixture();
    sqlite3_stmt* statement = nullptr;
    const auto result = storage::sql::prepareContentStatement(db, text, &statement);
    if (result.resultCode == SQLITE_OK && statement) {
        // Preparing again under a checking authorizer shows what the
        // prepared text does.
        sqlite3_stmt* checked = nullptr;
        sqlite3_set_authorizer(db, restrictedActionCheck, nullptr);
        sqlite3_prepare_v2(db, sqlite3_sql(statement), -1, &checked, nullptr);
        sqlite3_set_authorizer(db, nullptr, nullptr);
        sqlite3_finalize(checked);
        if (sqlite3_stmt_readonly(statement)) {
            int steps = 0;
            sqlite3_progress_handler(db, 100, [](void* count) { return ++*static_cast<int*>(count) > 100 ? 1 : 0; },
                                     &steps);
            for (int row = 0; row < 50 && sqlite3_step(statement) == SQLITE_ROW; ++row) {
            }
            sqlite3_progress_handler(db, 0, nullptr, nullptr);
        }
    }
    sqlite3_finalize(statement);
    return 0;
}
