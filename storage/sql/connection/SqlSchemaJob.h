// Loading the schema of a database: the rows of its sqlite_master that
// match a name and a type word, handed to the owner (in batches of about
// 5200 estimated bytes from a worker) before the job's own report.
#pragma once

#include <optional>
#include <string>

#include "storage/sql/SqlResultRows.h"
#include "storage/sql/connection/SqlJob.h"

namespace storage::sql {

struct SqlSchemaRequest {
    std::optional<std::string> type;
    std::optional<std::string> name;
    std::string database = "main";
    bool includeColumns = true;
};

class SqlSchemaJob final : public SqlJob {
public:
    static constexpr size_t kBatchThreshold = 5200;

    SqlSchemaJob(std::shared_ptr<SqlConnection> connection, SqlSchemaRequest request,
                 std::shared_ptr<SqlResponder> responder, int callerSwfVersion);

protected:
    void work(std::atomic<sqlite3*>& database) override;
    void report() override;

private:
    void deliver(std::vector<SqlResultRow>& rows, bool last);
    // A table's or view's columns, read while the job still runs.
    void addColumnInfos(sqlite3* db, SqlResultRow& row) const;

    SqlSchemaRequest m_request;
    // Kept as the failure's detail when no row is found.
    SqlErrorDetail m_notFound;
};

}  // namespace storage::sql
