#include "storage/sql/connection/SqlConnectionJobs.h"

#include "storage/sql/ContentStatements.h"
#include "storage/sql/DatabaseKeys.h"
#include "storage/sql/connection/SqlConnection.h"
#include "storage/sql/connection/SqlStatement.h"
#include "storage/sql/connection/SqlWorker.h"

namespace storage::sql {

// ---- SqlCommandJob ----

SqlCommandJob::SqlCommandJob(std::shared_ptr<SqlConnection> connection, const char* operation,
                             std::string sql, std::shared_ptr<SqlResponder> responder, int callerSwfVersion)
    : SqlJob(std::move(connection), operation, std::move(responder), callerSwfVersion),
      m_sql(std::move(sql)) {}

void SqlCommandJob::work(std::atomic<sqlite3*>& database) {
    execute(database.load());
}

void SqlCommandJob::execute(sqlite3* db) {
    if (db == nullptr) {
        m_resultCode = SQLITE_ERROR;
        m_detail = engineErrorDetail(kDetailDatabaseNotOpen, {});
        return;
    }
    m_resultCode = sqlite3_exec(db, m_sql.c_str(), nullptr, nullptr, nullptr);
    lookUpErrorDetail(db);
}

// ---- SqlCloseJob ----

SqlCloseJob::SqlCloseJob(std::shared_ptr<SqlConnection> connection, std::shared_ptr<SqlResponder> responder,
                         int callerSwfVersion)
    : SqlJob(connection, "CLOSE", std::move(responder), callerSwfVersion),
      m_statements(connection->statementsSnapshot()) {}

void SqlCloseJob::work(std::atomic<sqlite3*>& database) {
    sqlite3* db = m_databaseAtCreation;
    // An open still in flight when the close was asked for has stored its
    // database since (the jobs run in order): that is the one to close.
    if (db == nullptr)
        db = database.exchange(nullptr);
    if (db == nullptr)
        return;
    if (m_worker != nullptr)
        m_worker->forgetDatabase();
    sqlite3_update_hook(db, nullptr, nullptr);
    for (const std::shared_ptr<SqlStatement>& statement : m_statements)
        statement->resetPrepared();
    // Content made for SWF 9 and earlier saw its open transaction committed
    // by a close; later content sees it rolled back.
    if (anyTransactionOpen(db))
        sqlite3_exec(db, m_callerSwfVersion >= 10 ? "rollback;" : "commit;", nullptr, nullptr, nullptr);
    m_resultCode = sqlite3_close(db);
    if (m_resultCode != SQLITE_OK) {
        lookUpErrorDetail(db);
        // The connection has let go of it: a handle that refused to close
        // (statements still prepared) goes once they are finalized.
        sqlite3_close_v2(db);
    }
    m_databaseAtCreation = nullptr;
}

void SqlCloseJob::report() {
    if (SqlConnection* connection = reportingConnection())
        connection->clearClosePending();
    reportOutcome();
}

// ---- SqlRekeyJob ----

SqlRekeyJob::SqlRekeyJob(std::shared_ptr<SqlConnection> connection, std::vector<uint8_t> key,
                         std::shared_ptr<SqlResponder> responder, int callerSwfVersion)
    : SqlJob(std::move(connection), "REENCRYPT", std::move(responder), callerSwfVersion),
      m_key(std::move(key)) {}

void SqlRekeyJob::work(std::atomic<sqlite3*>& database) {
    if (sqlite3* db = database.load()) {
        m_resultCode = rekeyDatabase(db, m_key.data(), int(m_key.size()));
    } else {
        m_resultCode = SQLITE_ERROR;
        m_detail = engineErrorDetail(kDetailDatabaseNotOpen, {});
    }
    m_key.assign(m_key.size(), 0);
    m_key.clear();
}

// ---- SqlCancelJob ----

SqlCancelJob::SqlCancelJob(std::shared_ptr<SqlConnection> connection, std::shared_ptr<SqlResponder> responder,
                           int callerSwfVersion)
    : SqlJob(connection, "CANCEL", std::move(responder), callerSwfVersion),
      m_statements(connection->statementsSnapshot()) {}

void SqlCancelJob::work(std::atomic<sqlite3*>& database) {
    for (const std::shared_ptr<SqlStatement>& statement : m_statements)
        statement->resetPrepared();
    sqlite3* db = database.load();
    if (anyTransactionOpen(db))
        sqlite3_exec(db, "rollback;", nullptr, nullptr, nullptr);
}

void SqlCancelJob::report() {
    m_worker->cancelReported();
    reportOutcome();
}

}  // namespace storage::sql
