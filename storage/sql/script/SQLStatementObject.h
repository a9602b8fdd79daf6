// SQLStatementClass and SQLStatementObject: the class object of
// zarvo.data.SQLStatement and the script side of a statement. The object
// owns the statement's engine (storage::sql::SqlStatement), captures the
// parameters at execute, turns arriving rows into `itemClass` objects and
// delivers each execution's SQLResult or SQLError.
//
// Files: SQLStatementObject.cpp (natives and reports),
// SQLStatementBodies.cpp (the compiled members).
#pragma once

#include <memory>
#include <vector>

#include "memory/RCMember.h"
#include "player/script/events/EventDispatcherObject.h"
#include "storage/sql/connection/SqlStatement.h"

namespace PlayerScript {

class SQLConnectionObject;

class SQLStatementClass final : public Nerith::ClassClosure {
public:
    explicit SQLStatementClass(Nerith::DispatchTable* classTable);
    // Where the script slots of the class begin: right after this structure.
    static const uint32_t kScriptSlotOffset;
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class SQLStatementObject final : public EventDispatcherObject, public storage::sql::SqlStatementHost {
public:
    SQLStatementObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate);
    // Where the script slots of an instance begin: right after this
    // structure.
    static const uint32_t kScriptSlotOffset;
    // A job still in flight is let go; the statement leaves its connection.
    ~SQLStatementObject() override;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // The connection's column names changed: the next execute prepares
    // anew.
    void finalizeBeforeNextExecute();

    // ---- Natives ----
    Nerith::ScriptInstance* get_sqlConnection();
    // Leaves the old connection's statements and joins the new one's.
    void set_sqlConnection(Nerith::ScriptInstance* value);
    Nerith::ScriptInstance* get_itemClass();
    // Null stands for Object.
    void set_itemClass(Nerith::ScriptInstance* value);
    // The newest result no responder took, or null.
    Nerith::ScriptInstance* getResult();
    bool get_prepared();
    void internalCancel();
    void internalExecute(Nerith::String* sql, Nerith::TaggedValue parameters, bool finalizeFirst, int32_t prefetch,
                         Nerith::ScriptInstance* responder);
    void internalNext(int32_t prefetch, Nerith::ScriptInstance* responder);
    bool isSQLComplete(Nerith::String* sql);
    bool isExecuting();

    // ---- What the engine reports (main thread) ----
    void sqlRowsArrived(std::vector<storage::sql::SqlResultRow>& rows) override;
    void sqlResultReady(bool complete, double rowsAffected, double lastInsertRowID,
                        storage::sql::SqlResponder* responder) override;
    void sqlExecuteFailed(int resultCode, const storage::sql::SqlErrorDetail& detail, bool synchronous,
                          storage::sql::SqlResponder* responder) override;
    std::shared_ptr<void> keepAlive() override;

private:
    SQLConnectionObject* connection() const;
    int callerSwfVersion();

    std::shared_ptr<storage::sql::SqlStatement> m_engine;
    TXgc::RCMember<Nerith::ScriptInstance> m_connection;
    TXgc::RCMember<Nerith::ScriptInstance> m_itemClass;
    TXgc::RCMember<Nerith::ScriptInstance> m_results;
    TXgc::RCMember<Nerith::ScriptInstance> m_pendingRows;
};

inline const uint32_t SQLStatementClass::kScriptSlotOffset = sizeof(SQLStatementClass);
inline const uint32_t SQLStatementObject::kScriptSlotOffset = sizeof(SQLStatementObject);

}  // namespace PlayerScript
