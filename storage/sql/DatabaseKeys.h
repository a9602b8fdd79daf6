// Keying databases through the codec VFS: the key operation, the rekey and
// the test of whether a database can hold encryption at all.
#pragma once

#include <sqlite3.h>

namespace storage::sql {

// The result of rekeying a database whose pages have no room for the codec
// (made without a key): not one of the library's codes.
inline constexpr int kRekeyUnencryptedDatabase = 102;

// Keys an open database (both directions) and asks 32 reserved bytes per
// page, which a database still without pages takes. SQLITE_BUSY inside an
// open transaction; an in-memory database takes no key and answers
// SQLITE_OK, a file not opened through the codec VFS SQLITE_MISUSE. No key
// bytes, or a length of 0, leaves pages as they are.
int applyDatabaseKey(sqlite3* db, const char* schema, const void* key, int length);

// True when the database's pages keep at least 32 reserved bytes and their
// usable size is a multiple of 16 (for a database without pages: the page
// size and reserve it will be made with).
bool canHoldEncryption(sqlite3* db, const char* schema);

// Re-encrypts every page of the main database with `key`, in place and in
// one transaction (page numbers and so row ids stay). SQLITE_BUSY inside a
// transaction, kRekeyUnencryptedDatabase when the database cannot hold
// encryption, SQLITE_READONLY for a read-only database; after any failure
// the old key still reads everything.
int rekeyDatabase(sqlite3* db, const void* key, int length);

}  // namespace storage::sql
