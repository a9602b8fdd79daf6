#include "storage/sql/connection/SqlSchemaJob.h"

#include "player/util/NetworkASyncMessage.h"
#include "storage/sql/SqlTextForms.h"
#include "storage/sql/connection/SqlConnection.h"
#include "storage/sql/connection/SqlConnectionHost.h"
#include "storage/sql/connection/SqlConnectionJobs.h"
#include "storage/sql/connection/SqlTexts.h"
#include "storage/sql/connection/SqlWorker.h"

namespace storage::sql {

namespace {

constexpr int kDetailNamedTypeNotFound = 1007;
constexpr int kDetailNameNotFound = 1008;
constexpr int kDetailTypeNotFound = 1009;
constexpr int kDetailNoSchemaObjects = 1010;

class SqlSchemaBatchMessage final : public NetworkASyncMessageImpl {
public:
    SqlSchemaBatchMessage(std::shared_ptr<SqlConnection> connection, std::string database,
                          bool includeColumns, std::vector<SqlResultRow> rows, bool last)
        : m_connection(std::move(connection)),
          m_database(std::move(database)),
          m_includeColumns(includeColumns),
          m_rows(std::move(rows)),
          m_last(last) {}
    void deliver(NetworkASync*) override {
        if (SqlConnectionHost* host = m_connection->host())
            host->sqlSchemaRows(m_rows, m_database, m_includeColumns, m_last);
    }

private:
    std::shared_ptr<SqlConnection> m_connection;
    std::string m_database;
    bool m_includeColumns;
    std::vector<SqlResultRow> m_rows;
    bool m_last;
};

}  // namespace

SqlSchemaJob::SqlSchemaJob(std::shared_ptr<SqlConnection> connection, SqlSchemaRequest request,
                           std::shared_ptr<SqlResponder> responder, int callerSwfVersion)
    : SqlJob(std::move(connection), "SCHEMA", std::move(responder), callerSwfVersion),
      m_request(std::move(request)) {
    const std::string& database = m_request.database;
    if (m_request.name && m_request.type)
        m_notFound =
            engineErrorDetail(kDetailNamedTypeNotFound, {*m_request.name, *m_request.type, database});
    else if (m_request.name)
        m_notFound = engineErrorDetail(kDetailNameNotFound, {*m_request.name, database});
    else if (m_request.type)
        m_notFound = engineErrorDetail(kDetailTypeNotFound, {*m_request.type, database});
    else
        m_notFound = engineErrorDetail(kDetailNoSchemaObjects, {database});
}

void SqlSchemaJob::deliver(std::vector<SqlResultRow>& rows, bool last) {
    if (m_runSynchronously) {
        if (SqlConnectionHost* host = m_connection->host())
            host->sqlSchemaRows(rows, m_request.database, m_request.includeColumns, last);
    } else {
        m_worker->postMessage(new SqlSchemaBatchMessage(m_connection, m_request.database,
                                                        m_request.includeColumns, std::move(rows), last));
    }
    rows.clear();
}

void SqlSchemaJob::addColumnInfos(sqlite3* db, SqlResultRow& row) const {
    if (!m_request.includeColumns)
        return;
    // The columns are name, sql, tbl_name, type.
    const std::u16string& type = row.values[3].text;
    const bool isTable = type.starts_with(u"table");
    if (!isTable && !type.starts_with(u"view"))
        return;
    const std::u16string& table = row.values[2].text;
    row.columnInfos = buildColumnInfos(db, m_request.database, utf8Of(table), !isTable);
}

void SqlSchemaJob::work(std::atomic<sqlite3*>& database) {
    sqlite3* db = database.load();
    if (db == nullptr) {
        m_resultCode = SQLITE_ERROR;
        m_detail = engineErrorDetail(kDetailDatabaseNotOpen, {});
        return;
    }
    const std::string query = schemaQueryText(m_request.database, m_request.name ? &*m_request.name : nullptr,
                                              m_request.type ? &*m_request.type : nullptr);
    sqlite3_stmt* statement = nullptr;
    m_resultCode = sqlite3_prepare_v2(db, query.c_str(), -1, &statement, nullptr);
    if (m_resultCode != SQLITE_OK) {
        lookUpErrorDetail(db);
        sqlite3_finalize(statement);
        return;
    }
    std::shared_ptr<const SqlColumnNames> columns;
    std::vector<SqlResultRow> batch;
    size_t batchSize = 0;
    bool found = false;
    while (!isCancelled()) {
        m_resultCode = sqlite3_step(statement);
        if (m_resultCode != SQLITE_ROW)
            break;
        found = true;
        if (columns == nullptr)
            columns = columnNamesOf(statement);
        batch.push_back(copyResultRow(statement, columns));
        addColumnInfos(db, batch.back());
        batchSize += batch.back().estimatedSize;
        if (m_runSynchronously) {
            deliver(batch, false);
        } else if (batchSize >= kBatchThreshold) {
            deliver(batch, false);
            batchSize = 1;
        }
    }
    if (isCancelled()) {
        m_resultCode = SQLITE_ABORT;
    } else if (m_resultCode != SQLITE_DONE) {
        lookUpErrorDetail(db);
    } else if (found) {
        deliver(batch, true);
    } else {
        m_resultCode = SQLITE_ERROR;
        m_detail = m_notFound;
    }
    sqlite3_finalize(statement);
}

void SqlSchemaJob::report() {
    SqlConnection* connection = reportingConnection();
    if (connection == nullptr)
        return;
    if (m_resultCode == SQLITE_DONE)
        connection->host()->sqlSchemaLoaded(m_responder.get());
    else
        reportOutcome();
}

}  // namespace storage::sql
