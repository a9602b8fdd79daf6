// The codec VFS: a shim over the unix VFS, registered under its own name
// and used for every database the engine opens, that encrypts page images
// as they move between SQLite and the files (see PageCipher.h for the
// layout):
//   - database files: page-sized writes encrypt, reads decrypt (a read
//     shorter than a page, such as the header or the change counter,
//     decrypts its whole page); a page that fails its MAC is the read's
//     error (SQLITE_CORRUPT), page 1 excepted, which reads as zeros so that
//     a wrong key fails the open as not a database;
//   - rollback journals: the page image of each record (after its 4-byte
//     page number), under the read key;
//   - WAL files: the page image of each frame (after its 24-byte header);
//     a frame read as a page (by a reader, by the checkpoint) fails as a
//     database page does.
// A database's key reaches the shim outside SQL text: set for the thread
// while the database file opens (`DatabaseKeyForOpen`), or through the open
// file (`databaseCodecOf`).
#pragma once

#include <sqlite3.h>

#include "storage/sql/PageCipher.h"

namespace storage::sql {

// Registers the shim once (not as the default VFS) and returns its name.
const char* codecVfsName();

// The keys of one database file, shared by its journal and WAL. Used on the
// thread that holds the connection's mutex.
struct DatabaseCodec {
    PageKey readKey;
    PageKey writeKey;
    // The geometry last seen in page 1 (0 page size: not seen yet).
    PageGeometry geometry;
    // The database's file below the shim, where its journal and WAL read
    // the geometry they need before the database has read page 1.
    sqlite3_file* databaseFile = nullptr;
};

// The codec of an open database of `db` ("main", an attached name), or null
// when that database has no file through the shim (in memory, temporary).
DatabaseCodec* databaseCodecOf(sqlite3* db, const char* schema);

// While alive, a database file that this thread opens through the shim
// (`sqlite3_open_v2`, ATTACH) takes `key` as its read and write key.
class DatabaseKeyForOpen {
public:
    explicit DatabaseKeyForOpen(const PageKey& key);
    ~DatabaseKeyForOpen();
    DatabaseKeyForOpen(const DatabaseKeyForOpen&) = delete;
    DatabaseKeyForOpen& operator=(const DatabaseKeyForOpen&) = delete;

private:
    const PageKey* m_previous;
};

}  // namespace storage::sql
