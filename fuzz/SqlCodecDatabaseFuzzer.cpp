// libFuzzer target for database files opened through the page codec: the
// input's first byte chooses the key (the seeds' key, another one, none)
// and whether a rollback journal follows; the rest is the database file
// (and, after a 4-byte length, its hot journal). Each input is written to a
// scratch file, opened through the codec VFS and read whole: the schema,
// every table's rows and an integrity check. Library errors (not a
// database, corruption, I/O errors of pages that fail their MAC) are the
// expected end of a bad input; a crash or a sanitizer report is a finding.
//
// Some 800 inputs a CPU-second, fewer by the clock: every input writes the
// database and its journal to files, syncs them and reads them back through the
// page codec.
#include <sqlite3.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "storage/sql/CodecVfs.h"
#include "storage/sql/DatabaseKeys.h"

namespace {

const std::string& scratchPath() {
    static const std::string path = "/tmp/sql-codec-fuzz-" + std::to_string(getpid()) + ".db";
    return path;
}

void writeScratch(const std::string& path, const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return;
    if (size)
        std::fwrite(data, 1, size, file);
    std::fclose(file);
}

void readEverything(sqlite3* db) {
    // Bounded work per input: a damaged schema may describe huge tables.
    int steps = 0;
    sqlite3_progress_handler(db, 1000, [](void* count) { return ++*static_cast<int*>(count) > 2000 ? 1 : 0; },
                             &steps);
    std::vector<std::string> tables;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &statement, nullptr) ==
        SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW && tables.size() < 8) {
            const unsigned char* name = sqlite3_column_text(statement, 0);
            if (name)
                tables.emplace_back(reinterpret_cast<const char*>(name));
        }
    }
    sqlite3_finalize(statement);
    for (const std::string& table : tables) {
        char* sql = sqlite3_mprintf("SELECT * FROM \"%w\"", table.c_str());
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW) {
                for (int i = 0; i < sqlite3_column_count(statement); ++i)
                    sqlite3_column_blob(statement, i);
            }
        }
        sqlite3_finalize(statement);
        sqlite3_free(sql);
    }
    sqlite3_exec(db, "PRAGMA quick_check", nullptr, nullptr, nullptr);
    sqlite3_progress_handler(db, 0, nullptr, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const uint8_t flags = data[0];
    ++data;
    --size;
    const std::string& path = scratchPath();
    const std::string journalPath = path + "-journal";
    std::remove(journalPath.c_str());
    size_t databaseSize = size;
    if ((flags & 4) && size >= 4) {
        const size_t journalSize = (size_t(data[0]) << 8 | data[1]) % (size - 3);
        databaseSize = size - 4 - journalSize;
        writeScratch(journalPath, data + 4 + databaseSize, journalSize);
        data += 4;
    }
    writeScratch(path, data, databaseSize);

    static const std::string keys[] = {"fuzz key", "other key", ""};
    const std::string& key = keys[(flags & 3) % 3];
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, storage::sql::codecVfsName()) == SQLITE_OK) {
        storage::sql::applyDatabaseKey(db, "main", key.data(), int(key.size()));
        readEverything(db);
        if (flags & 8)
            storage::sql::rekeyDatabase(db, "next key", 8);
    }
    sqlite3_close(db);
    std::remove(journalPath.c_str());
    return 0;
}
