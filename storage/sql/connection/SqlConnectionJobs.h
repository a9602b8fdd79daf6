// The connection's own jobs: a command (one text through sqlite3_exec), the
// close, the re-encryption, and the cancel notice of a worker.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "storage/sql/connection/SqlJob.h"

namespace storage::sql {

// The text given to a command job when the connection had no database.
inline constexpr int kDetailDatabaseNotOpen = 1002;

class SqlCommandJob : public SqlJob {
public:
    SqlCommandJob(std::shared_ptr<SqlConnection> connection, const char* operation, std::string sql,
                  std::shared_ptr<SqlResponder> responder, int callerSwfVersion);
    // Compaction keeps no library details.
    void withoutErrorDetail() { m_useErrorDetail = false; }

protected:
    void work(std::atomic<sqlite3*>& database) override;
    // Runs the text on a database, or fails with detail 1002 without one.
    void execute(sqlite3* db);

    std::string m_sql;
};

class SqlStatement;

class SqlCloseJob final : public SqlJob {
public:
    SqlCloseJob(std::shared_ptr<SqlConnection> connection, std::shared_ptr<SqlResponder> responder,
                int callerSwfVersion);

protected:
    // Works on the database taken at creation (the connection has let go),
    // or, when an open was still in flight then, on the one it stored.
    void work(std::atomic<sqlite3*>& database) override;
    void report() override;

private:
    std::vector<std::shared_ptr<SqlStatement>> m_statements;
};

// Re-encrypts the main database under a new key (no library details).
class SqlRekeyJob final : public SqlJob {
public:
    SqlRekeyJob(std::shared_ptr<SqlConnection> connection, std::vector<uint8_t> key,
                std::shared_ptr<SqlResponder> responder, int callerSwfVersion);

protected:
    void work(std::atomic<sqlite3*>& database) override;

private:
    std::vector<uint8_t> m_key;
};

// Queued by a connection-wide cancel behind the jobs it cancels: rolls back
// an open transaction and reports "cancel".
class SqlCancelJob final : public SqlJob {
public:
    SqlCancelJob(std::shared_ptr<SqlConnection> connection, std::shared_ptr<SqlResponder> responder,
                 int callerSwfVersion);
    // Its own cancel never stops it.
    bool isCancelled() override { return false; }

protected:
    void work(std::atomic<sqlite3*>& database) override;
    void report() override;

private:
    std::vector<std::shared_ptr<SqlStatement>> m_statements;
};

}  // namespace storage::sql
