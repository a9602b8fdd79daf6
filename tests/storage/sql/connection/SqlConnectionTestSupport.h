// The pieces of the connection tests: an owner that records the reports of
// its connection (and throws a synchronous failure as the script owner
// does), tagged responders, and a fixture with a player's message queue
// whose workers are stopped at the end.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "storage/sql/connection/SqlConnection.h"
#include "storage/sql/connection/SqlConnectionHost.h"
#include "storage/sql/connection/SqlConnectionJobs.h"
#include "storage/sql/connection/SqlOpenJob.h"
#include "storage/sql/connection/SqlWorker.h"
#include "tests/RealTimeWait.h"
#include "tests/player/util/AsyncMessageTestSupport.h"
#include "tests/storage/sql/SqlTestSupport.h"

namespace sqlconnectiontest {

using namespace storage::sql;

struct TaggedResponder : SqlResponder {
    explicit TaggedResponder(std::string tag) : tag(std::move(tag)) {}
    std::string tag;
};

// What a synchronous failure without a responder throws.
struct ThrownSqlError {
    std::string operation;
    int resultCode;
    SqlErrorDetail detail;
};

// Reports as texts: "OPEN", "CANCEL@r1", "error ANALYZE 1 1002".
class RecordingHost : public SqlConnectionHost {
public:
    void sqlOperationSucceeded(const char* operation, SqlResponder* responder) override {
        reports.push_back(operation + tagOf(responder));
    }
    void sqlOperationFailed(const char* operation, int resultCode, const SqlErrorDetail& detail,
                            bool synchronous, SqlResponder* responder) override {
        if (synchronous && responder == nullptr) {
            lastDetail = detail;
            throw ThrownSqlError{operation, resultCode, detail};
        }
        lastDetail = detail;
        reports.push_back(std::string("error ") + operation + " " + std::to_string(resultCode) + " " +
                          std::to_string(detail.detailId) + tagOf(responder));
    }
    void sqlSchemaRows(std::vector<SqlResultRow>& rows, const std::string& database, bool,
                       bool last) override {
        for (const SqlResultRow& row : rows) {
            const std::u16string& name = row.values[0].text;
            const std::u16string& type = row.values[3].text;
            schemaRows.push_back(database + ":" + std::string(type.begin(), type.end()) + " " +
                                 std::string(name.begin(), name.end()));
            if (type == u"table") {
                columnsOfLastTable.clear();
                for (const SqlColumnInfo& column : row.columnInfos)
                    columnsOfLastTable.push_back(column.name);
            }
        }
        schemaLastSeen = last;
    }
    void sqlSchemaLoaded(SqlResponder* responder) override { reports.push_back("SCHEMA" + tagOf(responder)); }
    void sqlRowUpdated(int action, const std::string& table, double rowId, bool) override {
        updates.push_back(std::to_string(action) + " " + table + " " + std::to_string(int64_t(rowId)));
    }
    bool debuggerAttached() const override { return false; }

    std::vector<std::string> reports;
    SqlErrorDetail lastDetail;
    std::vector<std::string> schemaRows;
    bool schemaLastSeen = false;
    std::vector<std::string> columnsOfLastTable;
    std::vector<std::string> updates;

private:
    static std::string tagOf(SqlResponder* responder) {
        return responder == nullptr ? "" : "@" + static_cast<TaggedResponder*>(responder)->tag;
    }
};

class SqlConnectionTest : public async_testing::AsyncMessageTest {
protected:
    void SetUp() override {
        AsyncMessageTest::SetUp();
        connection = std::make_shared<SqlConnection>(queue, host);
    }
    void TearDown() override {
        connection->ownerDied();
        connection.reset();
        clock.setSleepsAdvanceTime(true);
        manager.shutdownPlayer(&queue);
        // The shutdown's wait runs on the virtual clock: a worker may still be
        // leaving its wait on that clock, which the fixture owns. Its queue is
        // reaped once its thread has ended.
        bool reaped = false;
        for (RealTimeWait wait(std::chrono::microseconds(100)); wait.next() && !reaped;) {
            manager.reap(nullptr);
            reaped = ASyncIterator(manager, nullptr).next() == nullptr;
        }
        // A worker still on the fixture's clock would outlive it.
        if (!reaped) {
            ADD_FAILURE() << "a worker's queue was never reaped";
            std::abort();
        }
        AsyncMessageTest::TearDown();
    }

    // Drains the player's queue until `count` reports have arrived (in real
    // time: the worker runs beside).
    void awaitReports(size_t count) {
        for (RealTimeWait wait(std::chrono::microseconds(50)); wait.next() && host.reports.size() < count;)
            queue.processASyncMessages(100);
        ASSERT_EQ(host.reports.size(), count);
    }
    void openAsync(SqlOpenRequest request = {}) {
        connection->setSynchronous(false);
        submitOpen(std::move(request));
        awaitReports(host.reports.size() + 1);
    }
    void submitOpen(SqlOpenRequest request, std::shared_ptr<SqlResponder> responder = nullptr) {
        connection->submit(
            std::make_unique<SqlOpenJob>(connection, std::move(request), std::move(responder), 10));
    }
    void command(const char* operation, const char* sql, std::shared_ptr<SqlResponder> responder = nullptr,
                 int swfVersion = 10) {
        connection->submit(
            std::make_unique<SqlCommandJob>(connection, operation, sql, std::move(responder), swfVersion));
    }
    static std::shared_ptr<SqlResponder> responder(const char* tag) {
        return std::make_shared<TaggedResponder>(tag);
    }

    RecordingHost host;
    std::shared_ptr<SqlConnection> connection;
    sqltest::ScratchFolder folder;
};

}  // namespace sqlconnectiontest
