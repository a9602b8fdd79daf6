#include "storage/sql/connection/SqlPragmas.h"

#include <cstdlib>
#include <memory>

namespace storage::sql {

namespace {

struct SqliteTextFree {
    void operator()(char* text) const { sqlite3_free(text); }
};
using SqliteText = std::unique_ptr<char, SqliteTextFree>;

// Pragma names are the engine's own constants; only the schema can come
// from content, and %w keeps it one identifier.
SqliteText pragmaText(const char* name, const char* schema, const char* tail) {
    if (schema != nullptr)
        return SqliteText(sqlite3_mprintf("PRAGMA \"%w\".%s%s", schema, name, tail));
    return SqliteText(sqlite3_mprintf("PRAGMA %s%s", name, tail));
}

int storeFirstInteger(void* out, int columns, char** values, char**) {
    if (columns > 0 && values[0] != nullptr)
        *static_cast<int*>(out) = int(std::strtoll(values[0], nullptr, 10));
    return 0;
}

}  // namespace

int readPragma(sqlite3* db, const char* name, const char* schema) {
    int value = 0;
    SqliteText text = pragmaText(name, schema, "");
    if (text != nullptr && sqlite3_exec(db, text.get(), storeFirstInteger, &value, nullptr) != SQLITE_OK)
        return 0;
    return value;
}

int writePragma(sqlite3* db, const char* name, int value, const char* schema) {
    SqliteText tail(sqlite3_mprintf(" = %d", value));
    if (tail == nullptr)
        return SQLITE_NOMEM;
    SqliteText text = pragmaText(name, schema, tail.get());
    if (text == nullptr)
        return SQLITE_NOMEM;
    return sqlite3_exec(db, text.get(), nullptr, nullptr, nullptr);
}

}  // namespace storage::sql
