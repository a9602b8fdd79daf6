// Opening a database: the checks of an open request (before any job) and
// the open job, which opens the file through the codec VFS, keys it, sets
// the text encoding, compaction and page size, validates it and marks a new
// file with the engine's user version.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "storage/sql/connection/SqlJob.h"

namespace storage::sql {

// The user version a new database file is given.
inline constexpr int kNewDatabaseUserVersion = 400000;

inline constexpr int kDetailConnectionClosed = 1001;
inline constexpr int kDetailAutoCompactFailed = 1005;
inline constexpr int kDetailPageSizeFailed = 1006;
inline constexpr int kDetailKeyForPlainDatabase = 1011;
// The library failed to open the file: its detail names the file.
inline constexpr int kDetailCannotOpenFile = 2201;

struct SqlOpenRequest {
    // ":memory:" for an in-memory database.
    std::string path = ":memory:";
    bool fileExisted = false;
    int openFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    bool autoCompact = false;
    int pageSize = 1024;
    std::optional<std::vector<uint8_t>> key;
};

// The open flags of a mode ("create", "update", "read"), or 0 for any other
// (ArgumentError 3114).
int openFlagsOfMode(const std::string& mode);
// 0 when the page size suits the flags, else the error id 3139: a multiple
// of 8 from 512 to 32768, and exactly 1024 for a read-only open.
int pageSizeError(int pageSize, int openFlags);

class SqlOpenJob : public SqlJob {
public:
    SqlOpenJob(std::shared_ptr<SqlConnection> connection, SqlOpenRequest request,
               std::shared_ptr<SqlResponder> responder, int callerSwfVersion);

protected:
    // The attach job's: another operation over the same request.
    SqlOpenJob(std::shared_ptr<SqlConnection> connection, const char* operation, SqlOpenRequest request,
               std::shared_ptr<SqlResponder> responder, int callerSwfVersion);
    void work(std::atomic<sqlite3*>& database) override;
    void report() override;

    SqlOpenRequest m_request;

private:
    // Fails the open: result code, detail (when given), and the handle
    // closed and forgotten.
    void fail(std::atomic<sqlite3*>& database, int resultCode, int detailId = -1);
    // The path as an unheard detail may show it: all of it with a debugger
    // attached, else its part after the last '/' or ':'.
    std::string shownPath() const;
};

// Attaches a database file (or a new in-memory one) under a name; a new
// file gets the engine's user version. A failed attach reports as a file
// that could not be opened.
class SqlAttachJob final : public SqlOpenJob {
public:
    SqlAttachJob(std::shared_ptr<SqlConnection> connection, std::string name, SqlOpenRequest request,
                 std::shared_ptr<SqlResponder> responder, int callerSwfVersion);

protected:
    void work(std::atomic<sqlite3*>& database) override;
    void report() override;

private:
    std::string m_name;
};

}  // namespace storage::sql
