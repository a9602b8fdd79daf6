// What a database connection asks of the object that owns it (the script
// SQLConnection): the delivery of its operations' outcomes on the main
// thread. A responder is the caller's pair of result and status functions;
// the engine only carries it from the call to the report.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "storage/sql/ErrorDetails.h"
#include "storage/sql/SqlResultRows.h"

namespace storage::sql {

// The caller's responder as the owner keeps it alive; the engine only
// carries it. Counted: a job and a cancel notice may share one.
class SqlResponder {
public:
    virtual ~SqlResponder() = default;
};

class SqlConnectionHost {
public:
    // A connection operation ("OPEN", "BEGIN", "CANCEL" ...) succeeded.
    virtual void sqlOperationSucceeded(const char* operation, SqlResponder* responder) = 0;
    // An operation failed with an SQLite result code and the job's details.
    // With `synchronous` and no responder the owner throws to the caller of
    // the operation: the exception leaves through the submitting call.
    virtual void sqlOperationFailed(const char* operation, int resultCode, const SqlErrorDetail& detail,
                                    bool synchronous, SqlResponder* responder) = 0;
    // Rows of the schema being loaded (name, sql, tbl_name, type), in order;
    // `last` with the final ones.
    virtual void sqlSchemaRows(std::vector<SqlResultRow>& rows, const std::string& database,
                               bool includeColumns, bool last) = 0;
    // The schema load found its rows.
    virtual void sqlSchemaLoaded(SqlResponder* responder) = 0;
    // A statement of the connection inserted (18), updated (23) or deleted
    // (9) a row while update listeners were registered; `synchronous`: heard
    // inline, inside the statement's step (else from a notice the worker
    // posted).
    virtual void sqlRowUpdated(int action, const std::string& table, double rowId, bool synchronous) = 0;
    // Failures may name whole file paths only to a debugger.
    virtual bool debuggerAttached() const = 0;
    // Held by every queued job: the owner stays alive until the reports it
    // is due have arrived. None when nothing needs keeping.
    virtual std::shared_ptr<void> keepAlive() { return nullptr; }

protected:
    ~SqlConnectionHost() = default;
};

}  // namespace storage::sql
