#include "storage/sql/DatabaseKeys.h"

#include "storage/sql/CodecVfs.h"

namespace storage::sql {
namespace {

// Page 1's plain geometry as stored on disk; page size 0 when the file has
// no page yet.
int storedGeometry(sqlite3* db, const char* schema, PageGeometry& geometry) {
    sqlite3_file* file = nullptr;
    if (const int rc = sqlite3_file_control(db, schema, SQLITE_FCNTL_FILE_POINTER, &file); rc != SQLITE_OK)
        return rc;
    geometry = PageGeometry{};
    if (!file || !file->pMethods)
        return SQLITE_OK;
    uint8_t header[8];
    const int rc = file->pMethods->xRead(file, header, sizeof header, 16);
    if (rc == SQLITE_IOERR_SHORT_READ)
        return SQLITE_OK;
    if (rc != SQLITE_OK)
        return rc;
    geometry = pageGeometryOfHeader(header);
    return SQLITE_OK;
}

int pragmaInteger(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    int value = 0;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        value = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
    return value;
}

// Copies every page of `from`'s main database into `to`'s, through `to`'s
// pager: one write transaction of `to`, journaled and committed as any.
// `beforeRollback` runs when the copy failed, before its transaction rolls
// back.
template <typename BeforeRollback>
int copyAllPages(sqlite3* to, sqlite3* from, BeforeRollback beforeRollback) {
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (!backup)
        return sqlite3_errcode(to);
    const int stepRc = sqlite3_backup_step(backup, -1);
    if (stepRc != SQLITE_DONE)
        beforeRollback();
    const int finishRc = sqlite3_backup_finish(backup);
    return stepRc == SQLITE_DONE ? finishRc : stepRc;
}

}  // namespace

int applyDatabaseKey(sqlite3* db, const char* schema, const void* key, int length) {
    sqlite3_mutex_enter(sqlite3_db_mutex(db));
    int rc = SQLITE_OK;
    DatabaseCodec* codec = databaseCodecOf(db, schema);
    if (!codec) {
        // In-memory and temporary databases keep their pages in memory,
        // never encrypted; a file opened around the codec VFS is a mistake.
        const char* filename = sqlite3_db_filename(db, schema);
        rc = filename && *filename ? SQLITE_MISUSE : SQLITE_OK;
    } else if (!sqlite3_get_autocommit(db)) {
        rc = SQLITE_BUSY;
    } else {
        int reserve = kCodecReservedBytes;
        rc = sqlite3_file_control(db, schema, SQLITE_FCNTL_RESERVE_BYTES, &reserve);
        codec->readKey = PageKey(static_cast<const uint8_t*>(key), length);
        codec->writeKey = codec->readKey;
    }
    sqlite3_mutex_leave(sqlite3_db_mutex(db));
    return rc;
}

bool canHoldEncryption(sqlite3* db, const char* schema) {
    PageGeometry geometry;
    if (storedGeometry(db, schema, geometry) != SQLITE_OK)
        return false;
    if (geometry.pageSize == 0) {
        int reserve = -1;
        sqlite3_file_control(db, schema, SQLITE_FCNTL_RESERVE_BYTES, &reserve);
        char* sql = sqlite3_mprintf("PRAGMA \"%w\".page_size", schema);
        geometry = PageGeometry{pragmaInteger(db, sql), reserve};
        sqlite3_free(sql);
    }
    return geometry.holdsEncryption();
}

int rekeyDatabase(sqlite3* db, const void* key, int length) {
    sqlite3_mutex_enter(sqlite3_db_mutex(db));
    int rc = SQLITE_OK;
    DatabaseCodec* codec = databaseCodecOf(db, "main");
    if (!sqlite3_get_autocommit(db))
        rc = SQLITE_BUSY;
    else if (!codec || !canHoldEncryption(db, "main"))
        rc = kRekeyUnencryptedDatabase;
    else if (sqlite3_db_readonly(db, "main") == 1)
        rc = SQLITE_READONLY;
    if (rc != SQLITE_OK) {
        sqlite3_mutex_leave(sqlite3_db_mutex(db));
        return rc;
    }
    // The pages are read once under the old key into memory, then written
    // back in one transaction under the new one. The journal keeps the old
    // images under the old (read) key, so a rollback restores them.
    sqlite3* snapshot = nullptr;
    rc = sqlite3_open_v2(":memory:", &snapshot, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK)
        rc = copyAllPages(snapshot, db, [] {});
    if (rc == SQLITE_OK) {
        codec->writeKey = PageKey(static_cast<const uint8_t*>(key), length);
        rc = copyAllPages(db, snapshot, [codec] { codec->writeKey = codec->readKey; });
        if (rc == SQLITE_OK)
            codec->readKey = codec->writeKey;
        else
            codec->writeKey = codec->readKey;
    }
    sqlite3_close(snapshot);
    sqlite3_mutex_leave(sqlite3_db_mutex(db));
    return rc;
}

}  // namespace storage::sql
