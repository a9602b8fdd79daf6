#include "storage/sql/script/SQLStatementObject.h"

#include <sqlite3.h>

#include <limits>
#include <optional>

#include "PlayerLibraryConstants.h"
#include "net/SecurityContext.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/events/DispatchErrors.h"
#include "net/script/ResponderObject.h"
#include "player/script/events/EngineEventDispatch.h"
#include "storage/sql/connection/SqlConnection.h"
#include "storage/sql/script/HeldScriptObjects.h"
#include "storage/sql/script/SQLConnectionObject.h"
#include "storage/sql/script/SqlScriptReports.h"
#include "storage/sql/script/SqlScriptValues.h"
#include "vm/core/Toplevel.h"
#include "vm/exec/CallFrameRecord.h"
#include "vm/exec/CompiledBodySlots.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/objects/ClassClosure.h"
#include "vm/strings/StringText.h"
#include "vm/strings/VmString.h"

namespace PlayerScript {

namespace {

namespace Abc = PlayerLibraryAbc;
namespace sql = storage::sql;
using Nerith::TaggedValue;

constexpr auto kFinalize = Nerith::slotField<bool, SQLStatementObject>(
    Abc::SQLStatement::Instance::kAnchor, Abc::SQLStatement::Instance::Offset::_finalize);
// SQLEvent.RESULT.
constexpr auto kResultType =
    Nerith::slotField<Nerith::String*>(Abc::SQLEvent::Static::kAnchor, Abc::SQLEvent::Static::Offset::RESULT);

}  // namespace

SQLStatementClass::SQLStatementClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<SQLStatementObject>) {}

Nerith::ClassClosure* SQLStatementClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<SQLStatementClass>(classTable);
}

SQLStatementObject::SQLStatementObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate)
    : EventDispatcherObject(vtable, delegate), m_engine(std::make_shared<sql::SqlStatement>(*this)) {
    m_results.set(this, Nerith::ArrayClass::ofToplevel(toplevel())->newArray());
}

SQLStatementObject::~SQLStatementObject() {
    m_engine->ownerDied();
}

bool SQLStatementObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = EventDispatcherObject::traceExact(gc, cursor);
    if (cursor == 0) {
        gc->markReachable(m_connection.value());
        gc->markReachable(m_itemClass.value());
        gc->markReachable(m_results.value());
        gc->markReachable(m_pendingRows.value());
    }
    return more;
}

SQLConnectionObject* SQLStatementObject::connection() const {
    return static_cast<SQLConnectionObject*>(m_connection.value());
}

int SQLStatementObject::callerSwfVersion() {
    if (SecurityContext* context = runningSecurityContext())
        return context->swfVersion();
    return std::numeric_limits<int>::max();
}

void SQLStatementObject::finalizeBeforeNextExecute() {
    kFinalize.set(this, true);
}

Nerith::ScriptInstance* SQLStatementObject::get_sqlConnection() {
    return m_connection.value();
}

void SQLStatementObject::set_sqlConnection(Nerith::ScriptInstance* value) {
    if (value == m_connection.value())
        return;
    // A statement prepared on the old database is prepared anew on the new
    // one, in order behind any job of the old one.
    if (m_connection.value() != nullptr)
        finalizeBeforeNextExecute();
    m_connection.set(this, value);
    m_engine->setConnection(value != nullptr ? connection()->engine() : nullptr);
}

Nerith::ScriptInstance* SQLStatementObject::get_itemClass() {
    return m_itemClass.value() != nullptr ? m_itemClass.value() : toplevel()->objectClass();
}

void SQLStatementObject::set_itemClass(Nerith::ScriptInstance* value) {
    m_itemClass.set(this, value);
}

Nerith::ScriptInstance* SQLStatementObject::getResult() {
    auto* results = static_cast<Nerith::ArrayObject*>(m_results.value());
    if (results->getLength() == 0)
        return nullptr;
    return Nerith::scriptObjectOf(results->pop());
}

bool SQLStatementObject::get_prepared() {
    return m_engine->isPrepared();
}

bool SQLStatementObject::isSQLComplete(Nerith::String* sql) {
    if (sql == nullptr)
        return false;
    const Nerith::UTF16Text units(sql);
    return sqlite3_complete16(units.units()) > 0;
}

bool SQLStatementObject::isExecuting() {
    return m_engine->isExecuting();
}

void SQLStatementObject::internalCancel() {
    m_engine->cancel();
}

void SQLStatementObject::internalExecute(Nerith::String* sql, TaggedValue parameters, bool finalizeFirst,
                                         int32_t prefetch, Nerith::ScriptInstance* responder) {
    m_engine->execute(sqlUnitsOf(sql), captureSqlParameters(PlayerToplevel::of(this), parameters), finalizeFirst,
                      prefetch, sqlResponderOf(responder), callerSwfVersion());
}

void SQLStatementObject::internalNext(int32_t prefetch, Nerith::ScriptInstance* responder) {
    m_engine->next(prefetch, sqlResponderOf(responder), callerSwfVersion());
}

// ---- Reports ----

void SQLStatementObject::sqlRowsArrived(std::vector<sql::SqlResultRow>& rows) {
    // The items are made on behalf of the code that made the statement.
    std::optional<Nerith::CallFrameScope> onBehalf;
    if (Nerith::CodeContext* context = getCreatorCodeContext())
        onBehalf.emplace(core(), context);
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    if (m_pendingRows.value() == nullptr)
        m_pendingRows.set(this, Nerith::ArrayClass::ofToplevel(toplevel)->newArray());
    auto* itemClass = static_cast<Nerith::ClassClosure*>(get_itemClass());
    for (const sql::SqlResultRow& row : rows) {
        if (Nerith::ScriptInstance* item = sqlRowItem(this, itemClass, row)) {
            const TaggedValue value = item->toValue();
            static_cast<Nerith::ArrayObject*>(m_pendingRows.value())->push(&value, 1);
        }
    }
    rows.clear();
}

void SQLStatementObject::sqlResultReady(bool complete, double rowsAffected, double lastInsertRowID,
                                        sql::SqlResponder* responder) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    PlayerAvmCore* core = playerCore();
    Nerith::ScriptInstance* rows = m_pendingRows.value();
    m_pendingRows.set(this, nullptr);
    reportingErrors(this, [&] {
        Nerith::ClassClosure* results = toplevel->playerClass(Abc::SQLResult::kClassId);
        TaggedValue argv[] = {results->toValue(), rows != nullptr ? rows->toValue() : Nerith::kNullObjectValue,
                              core->doubleToValue(rowsAffected), Nerith::booleanValue(complete),
                              core->doubleToValue(lastInsertRowID)};
        const TaggedValue result = results->construct(4, argv);
        if (ResponderObject* callee = scriptResponderOf(responder)) {
            callee->callFunction(callee->result(), result);
            return false;
        }
        static_cast<Nerith::ArrayObject*>(m_results.value())->push(&result, 1);
        // A statement is no display object: its own listeners are all that
        // could hear (most synchronous callers read getResult instead).
        Nerith::String* type = kResultType.get(toplevel->playerClass(Abc::SQLEvent::kClassId));
        if (!hasListenersFor(type, false))
            return false;
        return dispatchEventOfClass(this, Abc::SQLEvent::kClassId, type, false, false);
    });
}

void SQLStatementObject::sqlExecuteFailed(int resultCode, const sql::SqlErrorDetail& detail, bool synchronous,
                                          sql::SqlResponder* responder) {
    m_pendingRows.set(this, nullptr);
    dispatchSqlError(this, resultCode, "EXECUTE", detail, synchronous, responder);
}

std::shared_ptr<void> SQLStatementObject::keepAlive() {
    return holdScriptObject(this);
}

}  // namespace PlayerScript
