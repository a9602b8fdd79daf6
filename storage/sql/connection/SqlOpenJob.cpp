#include "storage/sql/connection/SqlOpenJob.h"

#include "storage/sql/CodecVfs.h"
#include "storage/sql/DatabaseKeys.h"
#include "storage/sql/connection/SqlConnection.h"
#include "storage/sql/connection/SqlConnectionHost.h"
#include "storage/sql/connection/SqlConnectionJobs.h"
#include "storage/sql/connection/SqlPragmas.h"
#include "storage/sql/connection/SqlTexts.h"
#include "storage/sql/connection/SqlWorker.h"

namespace storage::sql {

int openFlagsOfMode(const std::string& mode) {
    if (mode == "create")
        return SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    if (mode == "update")
        return SQLITE_OPEN_READWRITE;
    if (mode == "read")
        return SQLITE_OPEN_READONLY;
    return 0;
}

int pageSizeError(int pageSize, int openFlags) {
    constexpr int kInvalidPageSize = 3139;
    if (pageSize % 8 != 0 || pageSize < 512 || pageSize > 32768)
        return kInvalidPageSize;
    if (openFlags == SQLITE_OPEN_READONLY && pageSize != 1024)
        return kInvalidPageSize;
    return 0;
}

SqlOpenJob::SqlOpenJob(std::shared_ptr<SqlConnection> connection, SqlOpenRequest request,
                       std::shared_ptr<SqlResponder> responder, int callerSwfVersion)
    : SqlOpenJob(std::move(connection), "OPEN", std::move(request), std::move(responder), callerSwfVersion) {}

SqlOpenJob::SqlOpenJob(std::shared_ptr<SqlConnection> connection, const char* operation,
                       SqlOpenRequest request, std::shared_ptr<SqlResponder> responder, int callerSwfVersion)
    : SqlJob(std::move(connection), operation, std::move(responder), callerSwfVersion),
      m_request(std::move(request)) {}

void SqlOpenJob::fail(std::atomic<sqlite3*>& database, int resultCode, int detailId) {
    m_resultCode = resultCode;
    if (detailId >= 0)
        m_detail = engineErrorDetail(detailId, {});
    sqlite3_close(database.exchange(nullptr));
}

void SqlOpenJob::work(std::atomic<sqlite3*>& database) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(m_request.path.c_str(), &db, m_request.openFlags, codecVfsName()) != SQLITE_OK) {
        sqlite3_close(db);
        m_resultCode = SQLITE_CANTOPEN;
        m_detail = engineErrorDetail(kDetailConnectionClosed, {});
        return;
    }
    database.store(db);
    // Until the database's user version is known, the oldest rules.
    sqlite3_set_compatibility_version(db, 0);
    if (m_request.key.has_value()) {
        const std::vector<uint8_t>& key = *m_request.key;
        if (m_request.fileExisted && !canHoldEncryption(db, "main"))
            return fail(database, SQLITE_CANTOPEN, kDetailKeyForPlainDatabase);
        if (applyDatabaseKey(db, "main", key.data(), int(key.size())) != SQLITE_OK)
            return fail(database, SQLITE_CANTOPEN);
        m_request.key.reset();
    }
    if (sqlite3_exec(db, "PRAGMA encoding = 'UTF-16'", nullptr, nullptr, nullptr) != SQLITE_OK) {
        lookUpErrorDetail(db);
        return fail(database, SQLITE_CANTOPEN);
    }
    // Always asked: the library's own default is not 1024. An existing
    // database keeps its size. Before auto_vacuum, which fixes the size of
    // a new database.
    if (writePragma(db, "page_size", m_request.pageSize) != SQLITE_OK)
        return fail(database, SQLITE_CANTOPEN, kDetailPageSizeFailed);
    if (m_request.autoCompact && writePragma(db, "auto_vacuum", 1) != SQLITE_OK)
        return fail(database, SQLITE_CANTOPEN, kDetailAutoCompactFailed);
    sqlite3_stmt* validation = nullptr;
    const int validated = sqlite3_prepare_v2(db, "select * from sqlite_master;", 28, &validation, nullptr);
    sqlite3_finalize(validation);
    if (validated != SQLITE_OK) {
        lookUpErrorDetail(db);
        return fail(database, validated);
    }
    if (!m_request.fileExisted)
        writePragma(db, "user_version", kNewDatabaseUserVersion, "main");
    // A database keeps the rules of the release that made it.
    sqlite3_set_compatibility_version(
        db, m_request.fileExisted ? readPragma(db, "user_version", "main") : kNewDatabaseUserVersion);
    if (m_connection->host() == nullptr) {
        // The owner died while the job ran: nobody will use the database.
        sqlite3_close(database.exchange(nullptr));
        return;
    }
    if (m_worker != nullptr)
        m_worker->keepDatabaseOf(m_connection);
}

std::string SqlOpenJob::shownPath() const {
    if (m_connection->host()->debuggerAttached())
        return m_request.path;
    const size_t cut = m_request.path.find_last_of("/:");
    return cut == std::string::npos ? std::string() : m_request.path.substr(cut + 1);
}

void SqlOpenJob::report() {
    if (reportingConnection() == nullptr)
        return;
    if (m_resultCode != SQLITE_OK && m_detail.detailId == kDetailCannotOpenFile) {
        const std::string path = shownPath();
        m_detail.text = m_detail.text + ": '" + path + "'";
        m_detail.arguments = {path};
    }
    reportOutcome();
}

}  // namespace storage::sql

namespace storage::sql {

SqlAttachJob::SqlAttachJob(std::shared_ptr<SqlConnection> connection, std::string name,
                           SqlOpenRequest request, std::shared_ptr<SqlResponder> responder,
                           int callerSwfVersion)
    : SqlOpenJob(std::move(connection), "ATTACH", std::move(request), std::move(responder), callerSwfVersion),
      m_name(std::move(name)) {}

void SqlAttachJob::work(std::atomic<sqlite3*>& database) {
    sqlite3* db = database.load();
    if (db == nullptr) {
        m_resultCode = SQLITE_ERROR;
        m_detail = engineErrorDetail(kDetailDatabaseNotOpen, {});
        return;
    }
    // The key never enters the SQL text: the codec takes it from this
    // thread while the statement opens the file.
    const std::vector<uint8_t> noKey;
    const std::vector<uint8_t>& key = m_request.key.has_value() ? *m_request.key : noKey;
    {
        const PageKey pageKey(key.data(), int(key.size()));
        const DatabaseKeyForOpen keyForOpen(pageKey);
        m_resultCode =
            sqlite3_exec(db, attachText(m_request.path, m_name).c_str(), nullptr, nullptr, nullptr);
    }
    lookUpErrorDetail(db);
    if (m_resultCode == SQLITE_OK && !m_request.fileExisted) {
        if (!key.empty())
            applyDatabaseKey(db, m_name.c_str(), key.data(), int(key.size()));
        writePragma(db, "user_version", kNewDatabaseUserVersion, m_name.c_str());
    }
    m_request.key.reset();
}

void SqlAttachJob::report() {
    if (m_resultCode == SQLITE_ERROR)
        m_resultCode = SQLITE_CANTOPEN;
    SqlOpenJob::report();
}

}  // namespace storage::sql
