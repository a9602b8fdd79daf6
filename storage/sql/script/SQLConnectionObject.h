// SQLConnectionClass and SQLConnectionObject: the class object of
// zarvo.data.SQLConnection and the script side of a database connection.
// The object owns the connection's engine (storage::sql::SqlConnection),
// submits its operations as jobs and turns the engine's reports into
// script: events, Responder calls, thrown SQLErrors, schema results.
//
// Files: SQLConnectionObject.cpp (natives and reports),
// SQLConnectionSchema.cpp (schema rows to schema objects),
// SQLConnectionBodies.cpp (the compiled members).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "memory/RCMember.h"
#include "player/script/events/EventDispatcherObject.h"
#include "storage/sql/connection/SqlConnectionHost.h"

namespace storage::sql {
class SqlConnection;
struct SqlOpenRequest;
}  // namespace storage::sql

namespace PlayerScript {

class SQLConnectionClass final : public Nerith::ClassClosure {
public:
    explicit SQLConnectionClass(Nerith::DispatchTable* classTable);
    // Where the script slots of the class begin: right after this structure.
    static const uint32_t kScriptSlotOffset;
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class SQLConnectionObject final : public EventDispatcherObject, public storage::sql::SqlConnectionHost {
public:
    SQLConnectionObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate);
    // Where the script slots of an instance begin: right after this
    // structure.
    static const uint32_t kScriptSlotOffset;
    // The engine hears that its owner died (a synchronous database is
    // committed and closed).
    ~SQLConnectionObject() override;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // The engine, made on first use.
    const std::shared_ptr<storage::sql::SqlConnection>& engine();
    // The SWF version of the running content (the newest without one).
    int callerSwfVersion();

    // ---- Natives ----
    bool get_autoCompact();
    bool get_connected();
    uint32_t get_cacheSize();
    bool get_inTransaction();
    uint32_t get_pageSize();
    double get_totalChanges();
    Nerith::ScriptInstance* getSchemaResult();
    void internalAnalyze(Nerith::String* resourceName, Nerith::ScriptInstance* responder);
    void internalAttach(Nerith::String* name, Nerith::TaggedValue reference, Nerith::ScriptInstance* responder,
                        Nerith::ScriptInstance* encryptionKey);
    void internalBegin(Nerith::String* sql, Nerith::ScriptInstance* responder);
    void internalCancel(Nerith::ScriptInstance* responder);
    void internalClean(Nerith::ScriptInstance* responder);
    void internalClose(Nerith::ScriptInstance* responder);
    void internalCommit(Nerith::ScriptInstance* responder);
    void internalDeanalyze(Nerith::ScriptInstance* responder);
    void internalDetach(Nerith::String* name, Nerith::ScriptInstance* responder);
    void internalSetSavepoint(Nerith::String* sql, Nerith::ScriptInstance* responder);
    void internalReleaseSavepoint(Nerith::String* sql, Nerith::ScriptInstance* responder);
    void internalRollbackSavepoint(Nerith::String* sql, Nerith::ScriptInstance* responder);
    Nerith::String* internalGetColumnNameStyle();
    double internalGetLastInsertRowID();
    void internalLoadSchema(Nerith::String* type, Nerith::String* name, Nerith::String* database,
                            bool includeColumnSchema, Nerith::ScriptInstance* responder);
    void internalOpen(Nerith::TaggedValue reference, Nerith::String* openMode, bool autoCompact, int32_t pageSize,
                      Nerith::ScriptInstance* encryptionKey);
    void internalOpenAsync(Nerith::TaggedValue reference, Nerith::String* openMode,
                           Nerith::ScriptInstance* responder, bool autoCompact, int32_t pageSize,
                           Nerith::ScriptInstance* encryptionKey);
    void internalRekey(Nerith::ScriptInstance* newEncryptionKey, Nerith::ScriptInstance* responder);
    void internalRollback(Nerith::ScriptInstance* responder);
    void internalSetCacheSize(uint32_t value);
    void internalSetColumnNameStyle(Nerith::String* value);
    void registerUpdateNotification();
    void unregisterUpdateNotification();

    // ---- What the engine reports (main thread) ----
    void sqlOperationSucceeded(const char* operation, storage::sql::SqlResponder* responder) override;
    void sqlOperationFailed(const char* operation, int resultCode, const storage::sql::SqlErrorDetail& detail,
                            bool synchronous, storage::sql::SqlResponder* responder) override;
    void sqlSchemaRows(std::vector<storage::sql::SqlResultRow>& rows, const std::string& database,
                       bool includeColumns, bool last) override;
    void sqlSchemaLoaded(storage::sql::SqlResponder* responder) override;
    void sqlRowUpdated(int action, const std::string& table, double rowId, bool synchronous) override;
    bool debuggerAttached() const override;
    std::shared_ptr<void> keepAlive() override;

private:
    // The checks of an open request (before any job: 3114, 3139, 3735,
    // 3113, the file's access checks) and the request they make.
    storage::sql::SqlOpenRequest openRequest(Nerith::TaggedValue reference, Nerith::String* openMode,
                                             bool autoCompact, int32_t pageSize,
                                             Nerith::ScriptInstance* encryptionKey);
    // The path of a database reference: ":memory:" for null, else a File's
    // native path after its access checks (ArgumentError 3113 for anything
    // else); whether the file exists now.
    void databasePath(Nerith::TaggedValue reference, bool writes, storage::sql::SqlOpenRequest& request);
    void submitCommand(const char* operation, std::string sql, Nerith::ScriptInstance* responder);
    // The SQLSchemaResult rows are added to, made (and queued) on first
    // need.
    Nerith::ScriptInstance* schemaInProgress();
    // One schema row to one schema object in its array of `result`.
    void addSchemaObject(Nerith::ScriptInstance* result, const std::string& database,
                         const storage::sql::SqlResultRow& row);

    std::shared_ptr<storage::sql::SqlConnection> m_engine;
    TXgc::RCMember<Nerith::ScriptInstance> m_schemaResults;
    TXgc::RCMember<Nerith::ScriptInstance> m_schemaInProgress;
};

inline const uint32_t SQLConnectionClass::kScriptSlotOffset = sizeof(SQLConnectionClass);
inline const uint32_t SQLConnectionObject::kScriptSlotOffset = sizeof(SQLConnectionObject);

}  // namespace PlayerScript
