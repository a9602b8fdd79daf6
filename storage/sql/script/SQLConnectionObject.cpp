#include "storage/sql/script/SQLConnectionObject.h"

#include <filesystem>
#include <limits>

#include "PlayerLibraryConstants.h"
#include "net/SecurityContext.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerCodeContext.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/events/DispatchErrors.h"
#include "player/script/events/EngineEventDispatch.h"
#include "player/script/events/EventObject.h"
#include "player/script/events/PlayerClassCheck.h"
#include "storage/files/FileObject.h"
#include "storage/sql/connection/SqlConnection.h"
#include "storage/sql/connection/SqlConnectionJobs.h"
#include "storage/sql/connection/SqlOpenJob.h"
#include "storage/sql/connection/SqlSchemaJob.h"
#include "storage/sql/connection/SqlStatement.h"
#include "storage/sql/connection/SqlTexts.h"
#include "storage/sql/script/HeldScriptObjects.h"
#include "storage/sql/script/SQLStatementObject.h"
#include "storage/sql/script/SqlScriptReports.h"
#include "vm/errors/ErrorIds.h"
#include "vm/errors/Exception.h"
#include "vm/exec/TryFrame.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/library/data/ByteArrayClass.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/strings/StringText.h"
#include "vm/strings/VmString.h"

namespace PlayerScript {

namespace {

namespace Abc = PlayerLibraryAbc;
namespace sql = storage::sql;
using Nerith::TaggedValue;

constexpr int32_t kErrorInvalidOpenMode = 3114;
constexpr int32_t kErrorReferenceNotFile = 3113;
constexpr int32_t kErrorSharedByteArray = 3735;

std::string utf8OrEmpty(Nerith::String* text) {
    return text != nullptr ? std::string(Nerith::UTF8Text(text).c_str()) : std::string();
}

// The key's bytes from position 0 to its length.
std::vector<uint8_t> keyBytesOf(Nerith::ScriptInstance* key) {
    Nerith::ByteArray& store = static_cast<Nerith::ByteArrayObject*>(key)->store();
    const uint8_t* bytes = store.bytes();
    return bytes != nullptr ? std::vector<uint8_t>(bytes, bytes + store.length()) : std::vector<uint8_t>();
}

}  // namespace

SQLConnectionClass::SQLConnectionClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<SQLConnectionObject>) {}

Nerith::ClassClosure* SQLConnectionClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<SQLConnectionClass>(classTable);
}

SQLConnectionObject::SQLConnectionObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate)
    : EventDispatcherObject(vtable, delegate) {
    m_schemaResults.set(this, Nerith::ArrayClass::ofToplevel(toplevel())->newArray());
}

SQLConnectionObject::~SQLConnectionObject() {
    if (m_engine != nullptr)
        m_engine->ownerDied();
}

bool SQLConnectionObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = EventDispatcherObject::traceExact(gc, cursor);
    if (cursor == 0) {
        gc->markReachable(m_schemaResults.value());
        gc->markReachable(m_schemaInProgress.value());
    }
    return more;
}

const std::shared_ptr<sql::SqlConnection>& SQLConnectionObject::engine() {
    if (m_engine == nullptr)
        m_engine = std::make_shared<sql::SqlConnection>(playerCore()->player()->messageQueue(), *this);
    return m_engine;
}

int SQLConnectionObject::callerSwfVersion() {
    if (SecurityContext* context = runningSecurityContext())
        return context->swfVersion();
    return std::numeric_limits<int>::max();
}

// ---- Getters ----

bool SQLConnectionObject::get_autoCompact() {
    return engine()->autoCompact();
}

bool SQLConnectionObject::get_connected() {
    return m_engine != nullptr && m_engine->isConnected();
}

uint32_t SQLConnectionObject::get_cacheSize() {
    return uint32_t(engine()->cacheSize());
}

bool SQLConnectionObject::get_inTransaction() {
    return engine()->inTransaction();
}

uint32_t SQLConnectionObject::get_pageSize() {
    return uint32_t(engine()->pageSize());
}

double SQLConnectionObject::get_totalChanges() {
    return engine()->totalChanges();
}

Nerith::String* SQLConnectionObject::internalGetColumnNameStyle() {
    static const char* const kStyles[] = {"default", "short", "long"};
    const int style = engine()->columnNameStyle();
    return core()->internCString(kStyles[style >= 0 && style <= 2 ? style : 0]);
}

double SQLConnectionObject::internalGetLastInsertRowID() {
    return engine()->lastInsertRowID();
}

Nerith::ScriptInstance* SQLConnectionObject::getSchemaResult() {
    auto* results = static_cast<Nerith::ArrayObject*>(m_schemaResults.value());
    if (results->getLength() == 0)
        return nullptr;
    return Nerith::scriptObjectOf(results->pop());
}

// ---- Settings ----

void SQLConnectionObject::internalSetCacheSize(uint32_t value) {
    engine()->setCacheSize(int(value));
}

void SQLConnectionObject::internalSetColumnNameStyle(Nerith::String* value) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    if (value == nullptr)
        toplevel->throwNullParameterError("columnNameStyle");
    const std::string style = utf8OrEmpty(value);
    const bool set = engine()->setColumnNameStyle(style == "short" ? 1 : style == "long" ? 2 : 0);
    if (!set)
        toplevel->throwArgumentError(Nerith::kErrorInvalidParameter);
    // Their next execute prepares anew, under the new names.
    for (const std::shared_ptr<sql::SqlStatement>& statement : m_engine->statementsSnapshot()) {
        if (sql::SqlStatementHost* host = statement->host())
            static_cast<SQLStatementObject*>(host)->finalizeBeforeNextExecute();
    }
}

void SQLConnectionObject::registerUpdateNotification() {
    engine()->registerUpdateNotification();
}

void SQLConnectionObject::unregisterUpdateNotification() {
    engine()->unregisterUpdateNotification();
}

// ---- Opening ----

void SQLConnectionObject::databasePath(TaggedValue reference, bool writes, sql::SqlOpenRequest& request) {
    if (Nerith::isNull(reference)) {
        request.path = ":memory:";
        request.fileExisted = false;
        return;
    }
    if (!isPlayerClassInstance(playerCore(), reference, Abc::File::kClassId))
        PlayerToplevel::of(this)->throwArgumentError(kErrorReferenceNotFile);
    auto* file = static_cast<FileObject*>(Nerith::scriptObjectOf(reference));
    file->checkReadAccess();
    if (writes)
        file->checkWriteAccess();
    request.path = utf8OrEmpty(file->path());
    std::error_code ignored;
    request.fileExisted = std::filesystem::exists(request.path, ignored);
}

sql::SqlOpenRequest SQLConnectionObject::openRequest(TaggedValue reference, Nerith::String* openMode,
                                                     bool autoCompact, int32_t pageSize,
                                                     Nerith::ScriptInstance* encryptionKey) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    sql::SqlOpenRequest request;
    request.openFlags = openMode != nullptr ? sql::openFlagsOfMode(utf8OrEmpty(openMode)) : 0;
    if (request.openFlags == 0)
        toplevel->throwArgumentError(kErrorInvalidOpenMode);
    if (const int error = sql::pageSizeError(pageSize, request.openFlags))
        toplevel->throwArgumentError(error);
    if (encryptionKey != nullptr &&
        static_cast<Nerith::ByteArrayObject*>(encryptionKey)->store().isSharedWithOthers())
        toplevel->throwArgumentError(kErrorSharedByteArray);
    databasePath(reference, (request.openFlags & SQLITE_OPEN_READWRITE) != 0, request);
    request.autoCompact = autoCompact;
    request.pageSize = pageSize;
    if (encryptionKey != nullptr)
        request.key = keyBytesOf(encryptionKey);
    return request;
}

void SQLConnectionObject::internalOpen(TaggedValue reference, Nerith::String* openMode, bool autoCompact,
                                       int32_t pageSize, Nerith::ScriptInstance* encryptionKey) {
    sql::SqlOpenRequest request = openRequest(reference, openMode, autoCompact, pageSize, encryptionKey);
    engine()->setSynchronous(true);
    m_engine->submit(std::make_unique<sql::SqlOpenJob>(m_engine, std::move(request), nullptr, callerSwfVersion()));
}

void SQLConnectionObject::internalOpenAsync(TaggedValue reference, Nerith::String* openMode,
                                            Nerith::ScriptInstance* responder, bool autoCompact, int32_t pageSize,
                                            Nerith::ScriptInstance* encryptionKey) {
    sql::SqlOpenRequest request = openRequest(reference, openMode, autoCompact, pageSize, encryptionKey);
    engine()->setSynchronous(false);
    m_engine->submit(std::make_unique<sql::SqlOpenJob>(m_engine, std::move(request), sqlResponderOf(responder),
                                                       callerSwfVersion()));
}

void SQLConnectionObject::internalAttach(Nerith::String* name, TaggedValue reference,
                                         Nerith::ScriptInstance* responder, Nerith::ScriptInstance* encryptionKey) {
    sql::SqlOpenRequest request;
    databasePath(reference, true, request);
    if (encryptionKey != nullptr)
        request.key = keyBytesOf(encryptionKey);
    engine()->submit(std::make_unique<sql::SqlAttachJob>(m_engine, utf8OrEmpty(name), std::move(request),
                                                         sqlResponderOf(responder), callerSwfVersion()));
}

// ---- Commands ----

void SQLConnectionObject::submitCommand(const char* operation, std::string sql, Nerith::ScriptInstance* responder) {
    engine()->submit(std::make_unique<sql::SqlCommandJob>(m_engine, operation, std::move(sql),
                                                          sqlResponderOf(responder), callerSwfVersion()));
}

void SQLConnectionObject::internalAnalyze(Nerith::String* resourceName, Nerith::ScriptInstance* responder) {
    const std::string name = utf8OrEmpty(resourceName);
    submitCommand("ANALYZE", sql::analyzeText(resourceName != nullptr ? &name : nullptr), responder);
}

void SQLConnectionObject::internalDetach(Nerith::String* name, Nerith::ScriptInstance* responder) {
    submitCommand("DETACH", sql::detachText(utf8OrEmpty(name)), responder);
}

void SQLConnectionObject::internalDeanalyze(Nerith::ScriptInstance* responder) {
    submitCommand("DEANALYZE", "delete from sqlite_stat1;", responder);
}

void SQLConnectionObject::internalClean(Nerith::ScriptInstance* responder) {
    auto job = std::make_unique<sql::SqlCommandJob>(engine(), "COMPACT", "vacuum;", sqlResponderOf(responder),
                                                    callerSwfVersion());
    job->withoutErrorDetail();
    m_engine->submit(std::move(job));
}

void SQLConnectionObject::internalBegin(Nerith::String* sql, Nerith::ScriptInstance* responder) {
    submitCommand("BEGIN", utf8OrEmpty(sql), responder);
}

void SQLConnectionObject::internalCommit(Nerith::ScriptInstance* responder) {
    submitCommand("COMMIT", "commit;", responder);
}

void SQLConnectionObject::internalRollback(Nerith::ScriptInstance* responder) {
    submitCommand("ROLLBACK", "rollback;", responder);
}

void SQLConnectionObject::internalSetSavepoint(Nerith::String* sql, Nerith::ScriptInstance* responder) {
    submitCommand("SET_SAVEPOINT", utf8OrEmpty(sql), responder);
}

void SQLConnectionObject::internalReleaseSavepoint(Nerith::String* sql, Nerith::ScriptInstance* responder) {
    submitCommand("RELEASE_SAVEPOINT", utf8OrEmpty(sql), responder);
}

void SQLConnectionObject::internalRollbackSavepoint(Nerith::String* sql, Nerith::ScriptInstance* responder) {
    submitCommand("ROLLBACK_TO_SAVEPOINT", utf8OrEmpty(sql), responder);
}

void SQLConnectionObject::internalRekey(Nerith::ScriptInstance* newEncryptionKey, Nerith::ScriptInstance* responder) {
    engine()->submit(std::make_unique<sql::SqlRekeyJob>(m_engine, keyBytesOf(newEncryptionKey),
                                                        sqlResponderOf(responder), callerSwfVersion()));
}

void SQLConnectionObject::internalLoadSchema(Nerith::String* type, Nerith::String* name, Nerith::String* database,
                                             bool includeColumnSchema, Nerith::ScriptInstance* responder) {
    sql::SqlSchemaRequest request;
    if (type != nullptr)
        request.type = utf8OrEmpty(type);
    if (name != nullptr)
        request.name = utf8OrEmpty(name);
    request.database = database != nullptr ? utf8OrEmpty(database) : "main";
    request.includeColumns = includeColumnSchema;
    engine()->submit(std::make_unique<sql::SqlSchemaJob>(m_engine, std::move(request), sqlResponderOf(responder),
                                                         callerSwfVersion()));
}

void SQLConnectionObject::internalCancel(Nerith::ScriptInstance* responder) {
    engine()->cancel(sqlResponderOf(responder), callerSwfVersion());
}

void SQLConnectionObject::internalClose(Nerith::ScriptInstance* responder) {
    m_schemaResults.set(this, Nerith::ArrayClass::ofToplevel(toplevel())->newArray());
    engine()->close(sqlResponderOf(responder), callerSwfVersion());
}

// ---- Reports ----

void SQLConnectionObject::sqlOperationSucceeded(const char* operation, sql::SqlResponder* responder) {
    dispatchSqlEvent(this, operation, responder);
}

void SQLConnectionObject::sqlOperationFailed(const char* operation, int resultCode, const sql::SqlErrorDetail& detail,
                                             bool synchronous, sql::SqlResponder* responder) {
    if (std::string_view(operation) == "SCHEMA")
        m_schemaInProgress.set(this, nullptr);
    dispatchSqlError(this, resultCode, operation, detail, synchronous, responder);
}

void SQLConnectionObject::sqlSchemaLoaded(sql::SqlResponder* responder) {
    m_schemaInProgress.set(this, nullptr);
    if (responder == nullptr) {
        dispatchSqlEvent(this, "SCHEMA", nullptr);
        return;
    }
    dispatchSqlEvent(this, "SCHEMA", responder, getSchemaResult());
}

void SQLConnectionObject::sqlRowUpdated(int action, const std::string& table, double rowId, bool synchronous) {
    static const char* const kUnknown = "unknown";
    const char* type = action == SQLITE_DELETE   ? "DELETE"
                       : action == SQLITE_INSERT ? "INSERT"
                       : action == SQLITE_UPDATE ? "UPDATE"
                                                 : nullptr;
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    PlayerAvmCore* core = playerCore();
    Nerith::ClassClosure* events = toplevel->playerClass(Abc::SQLUpdateEvent::kClassId);
    const auto typeText = [&] {
        if (type == nullptr)
            return core->internCString(kUnknown);
        return core->valueToString(toplevel->getPublicProperty(events->toValue(), core->internCString(type)));
    };
    const auto tableText = [&] {
        return Nerith::stringValue(core->newStringUTF8(table.data(), int32_t(table.size())));
    };
    if (!synchronous) {
        reportingErrors(this, [&] {
            return dispatchEventOfClass(this, Abc::SQLUpdateEvent::kClassId, typeText(), false, false,
                                        {tableText(), core->doubleToValue(rowId)});
        });
        return;
    }
    // Inline the statement is inside the library's step: what the event's
    // making or a listener throws is dropped there, and the statement goes
    // on.
    Nerith::tryCatch(
        core, Nerith::TryFrame::kCatchAll,
        [&] {
            Nerith::String* eventType = typeText();
            PropagationPath path(TXgc::GCBase::gcOf(this), 0);
            if (!canDispatch() || !hasListenersOnPath(eventType, false, path))
                return;
            TaggedValue argv[] = {events->toValue(),   Nerith::stringValue(eventType),
                                  Nerith::kFalseValue, Nerith::kFalseValue,
                                  tableText(),         core->doubleToValue(rowId)};
            dispatchOnPath(static_cast<EventObject*>(Nerith::scriptObjectOf(events->construct(5, argv))), path);
        },
        [](Nerith::Exception*) {});
}

bool SQLConnectionObject::debuggerAttached() const {
    return playerCore()->hasDebuggerObject();
}

std::shared_ptr<void> SQLConnectionObject::keepAlive() {
    return holdScriptObject(this);
}

}  // namespace PlayerScript
