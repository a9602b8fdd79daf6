// The compiled members of zarvo.data.SQLConnection: the state and argument
// checks in front of the natives, the texts of transactions and savepoints,
// the savepoint names and the count of update listeners.
#include <string>

#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "net/SecurityContext.h"
#include "player/script/ClassBodies.h"
#include "player/script/PlayerToplevel.h"
#include "storage/sql/script/SQLConnectionObject.h"
#include "storage/sql/script/SqlScriptErrors.h"
#include "vm/errors/ErrorIds.h"
#include "vm/exec/CompiledBody.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/library/data/ByteArrayClass.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/strings/StringText.h"
#include "vm/strings/VmString.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
using Nerith::CompiledFrame;
using Nerith::kUndefinedValue;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

namespace ConnectionSlots = Abc::SQLConnection::Instance;
constexpr auto kAllowCommitRollback = Nerith::slotField<bool, SQLConnectionObject>(
    ConnectionSlots::kAnchor, ConnectionSlots::Offset::_allowCommitRollback);
constexpr auto kSavepoints = Nerith::slotField<ScriptInstance*, SQLConnectionObject>(
    ConnectionSlots::kAnchor, ConnectionSlots::Offset::_savepoints);
constexpr auto kSavepointPrefix = Nerith::slotField<Nerith::String*, SQLConnectionClass>(
    Abc::SQLConnection::Static::kAnchor, Abc::SQLConnection::Static::Offset::SAVEPOINT_PREFIX);

constexpr char kSavepointPrefixText[] = "$qor_sp$";

constexpr int32_t kErrorAlreadyOpen = 3101;
constexpr int32_t kErrorInvalidName = 3102;
constexpr int32_t kErrorOpenTransaction = 3103;
constexpr int32_t kErrorNoTransaction = 3105;
constexpr int32_t kErrorInvalidSchemaType = 3111;
constexpr int32_t kErrorInvalidLockType = 3112;
constexpr int32_t kErrorInvalidKeySize = 3140;
constexpr int32_t kErrorUnsupportedConfiguration = 3141;
constexpr uint32_t kKeyLength = 16;

SQLConnectionObject* connectionOf(ScriptInstance* self) {
    return static_cast<SQLConnectionObject*>(self);
}

// if (!connected) Error.throwError(IllegalOperationError, 3104);
void checkConnectedOf(ScriptInstance* self) {
    if (!connectionOf(self)->get_connected())
        sqlerrors::raise(self, Nerith::kBuiltinClassIllegalOperationError, sqlerrors::kNotOpen);
}

// if (inTransaction) Error.throwError(IllegalOperationError, 3103);
void checkNotInTransactionOf(ScriptInstance* self) {
    if (connectionOf(self)->get_inTransaction())
        sqlerrors::raise(self, Nerith::kBuiltinClassIllegalOperationError, kErrorOpenTransaction);
}

// if (!_allowCommitRollback && !inTransaction) Error.throwError(IllegalOperationError, 3105);
void checkTransactionActiveOf(ScriptInstance* self) {
    if (!kAllowCommitRollback.get(self) && !connectionOf(self)->get_inTransaction())
        sqlerrors::raise(self, Nerith::kBuiltinClassIllegalOperationError, kErrorNoTransaction);
}

// if (key != null && key.length != 16) Error.throwError(ArgumentError, 3140);
// if (key != null && reference == null) Error.throwError(ArgumentError, 3141);
void checkKeyOf(ScriptInstance* self, ScriptInstance* key, TaggedValue reference) {
    if (key == nullptr)
        return;
    if (static_cast<Nerith::ByteArrayObject*>(key)->get_length() != kKeyLength)
        sqlerrors::raise(self, Nerith::kBuiltinClassArgumentError, kErrorInvalidKeySize);
    if (Nerith::isNull(reference))
        sqlerrors::raise(self, Nerith::kBuiltinClassArgumentError, kErrorUnsupportedConfiguration);
}

// if (name == null || name.length == 0) Error.throwError(ArgumentError, 3102);
void checkName(ScriptInstance* self, Nerith::String* name) {
    if (name == nullptr || name->length() == 0)
        sqlerrors::raise(self, Nerith::kBuiltinClassArgumentError, kErrorInvalidName);
}

Nerith::String* concat(CompiledFrame& frame, std::initializer_list<Nerith::String*> parts) {
    Nerith::String* text = frame.text("");
    for (Nerith::String* part : parts)
        text = Nerith::String::concatStrings(frame.core()->sharedStrings(), text, part);
    return text;
}

// A savepoint name as one quoted identifier: its double quotes doubled, so
// that a name never ends the identifier (a"b names the savepoint a"b).
Nerith::String* quotedName(CompiledFrame& frame, Nerith::String* name) {
    std::string quoted = "\"";
    for (const char c : std::string(Nerith::UTF8Text(name).c_str())) {
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    quoted += '"';
    return frame.core()->newStringUTF8(quoted.data(), int32_t(quoted.size()));
}

Nerith::String* savepointNameOf(CompiledFrame& frame, ScriptInstance* self, Nerith::String* name, bool add) {
    if (name == nullptr) {
        ScriptInstance* savepoints = kSavepoints.get(self);
        if (savepoints == nullptr) {
            savepoints = Nerith::ArrayClass::ofToplevel(frame.toplevel())->newArray();
            kSavepoints.set(self, savepoints);
        }
        auto* stack = static_cast<Nerith::ArrayObject*>(savepoints);
        if (add) {
            name = concat(frame, {kSavepointPrefix.get(
                                      static_cast<PlayerToplevel*>(frame.toplevel())->playerClass(Abc::SQLConnection::kClassId)),
                                  frame.core()->valueToString(frame.core()->uintToValue(stack->getLength()))});
            const TaggedValue pushed = Nerith::stringValue(name);
            stack->push(&pushed, 1);
        } else {
            name = stack->getLength() > 0 ? frame.core()->valueToString(stack->pop()) : frame.text("");
        }
    } else if (name->length() == 0) {
        sqlerrors::raise(self, Nerith::kBuiltinClassArgumentError, kErrorUnsupportedConfiguration);
    }
    return quotedName(frame, name);
}

bool isUpdateEventType(CompiledFrame& frame, Nerith::String* type) {
    if (type == nullptr)
        return false;
    for (const char* updateType : {"update", "insert", "delete"}) {
        if (type->equals(frame.text(updateType)))
            return true;
    }
    return false;
}

}  // namespace

// super();
// if (Security.sandboxType != Security.APPLICATION) Error.throwError(SecurityError, 3205);
TaggedValue SQLConnection::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    kAllowCommitRollback.set(self, false);
    frame.constructSuper(self);
    auto* toplevel = static_cast<PlayerToplevel*>(frame.toplevel());
    if (toplevel->getCurrentSecurityContext()->getSandboxType() != SecurityContext::kApplication)
        sqlerrors::raise(self, Nerith::kBuiltinClassSecurityError, sqlerrors::kApplicationSandboxOnly);
    return kUndefinedValue;
}

TaggedValue SQLConnection::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    kSavepointPrefix.set(self, frame.text(kSavepointPrefixText));
    return kUndefinedValue;
}

TaggedValue Script_SQLConnection::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::SQLConnection::kClassId,
                                       Abc::Script_SQLConnection::Global::Name::SQLConnection,
                                       {Abc::Referenced::Object, Abc::EventDispatcher::kName}, env);
}

bool SQLConnection::static_get_isSupported(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return true;
}

// ---- Properties ----

// checkConnected(); checkNotInTransaction(); internalSetCacheSize(value);
TaggedValue SQLConnection::set_cacheSize(ScriptInstance* self, uint32_t value, MethodEnv* env) {
    CompiledFrame frame(env);
    checkConnectedOf(self);
    checkNotInTransactionOf(self);
    connectionOf(self)->internalSetCacheSize(value);
    return kUndefinedValue;
}

// return connected ? internalGetColumnNameStyle() : SQLColumnNameStyle.DEFAULT;
Nerith::String* SQLConnection::get_columnNameStyle(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    if (connectionOf(self)->get_connected())
        return connectionOf(self)->internalGetColumnNameStyle();
    return frame.text("default");
}

// checkConnected(); internalSetColumnNameStyle(value);
TaggedValue SQLConnection::set_columnNameStyle(ScriptInstance* self, Nerith::String* value, MethodEnv* env) {
    CompiledFrame frame(env);
    checkConnectedOf(self);
    connectionOf(self)->internalSetColumnNameStyle(value);
    return kUndefinedValue;
}

// return connected ? internalGetLastInsertRowID() : 0;
double SQLConnection::get_lastInsertRowID(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return connectionOf(self)->get_connected() ? connectionOf(self)->internalGetLastInsertRowID() : 0;
}

// super.addEventListener(...);
// if (type is an SQLUpdateEvent type && hasEventListener(type)) registerUpdateNotification();
TaggedValue SQLConnection::addEventListener(ScriptInstance* self, Nerith::String* type, ScriptInstance* listener,
                                            bool useCapture, int32_t priority, bool useWeakReference,
                                            MethodEnv* env) {
    CompiledFrame frame(env);
    connectionOf(self)->EventDispatcherObject::addEventListener(type, listener, useCapture, priority,
                                                                useWeakReference);
    if (isUpdateEventType(frame, type) && connectionOf(self)->hasEventListener(type))
        connectionOf(self)->registerUpdateNotification();
    return kUndefinedValue;
}

// if (type is an SQLUpdateEvent type && hasEventListener(type)) unregisterUpdateNotification();
// super.removeEventListener(...);
TaggedValue SQLConnection::removeEventListener(ScriptInstance* self, Nerith::String* type, ScriptInstance* listener,
                                               bool useCapture, MethodEnv* env) {
    CompiledFrame frame(env);
    if (isUpdateEventType(frame, type) && connectionOf(self)->hasEventListener(type))
        connectionOf(self)->unregisterUpdateNotification();
    connectionOf(self)->EventDispatcherObject::removeEventListener(type, listener, useCapture);
    return kUndefinedValue;
}

// ---- Opening and closing ----

// if (connected) Error.throwError(IllegalOperationError, 3101);
// checkKey(encryptionKey, reference);
// internalOpen(reference, openMode, autoCompact, pageSize, encryptionKey);
TaggedValue SQLConnection::open(ScriptInstance* self, TaggedValue reference, Nerith::String* openMode,
                                bool autoCompact, int32_t pageSize, ScriptInstance* encryptionKey, MethodEnv* env) {
    CompiledFrame frame(env);
    if (connectionOf(self)->get_connected())
        sqlerrors::raise(self, Nerith::kBuiltinClassIllegalOperationError, kErrorAlreadyOpen);
    checkKeyOf(self, encryptionKey, reference);
    connectionOf(self)->internalOpen(reference, openMode, autoCompact, pageSize, encryptionKey);
    return kUndefinedValue;
}

TaggedValue SQLConnection::openAsync(ScriptInstance* self, TaggedValue reference, Nerith::String* openMode,
                                     ScriptInstance* responder, bool autoCompact, int32_t pageSize,
                                     ScriptInstance* encryptionKey, MethodEnv* env) {
    CompiledFrame frame(env);
    if (connectionOf(self)->get_connected())
        sqlerrors::raise(self, Nerith::kBuiltinClassIllegalOperationError, kErrorAlreadyOpen);
    checkKeyOf(self, encryptionKey, reference);
    connectionOf(self)->internalOpenAsync(reference, openMode, responder, autoCompact, pageSize, encryptionKey);
    return kUndefinedValue;
}

// _allowCommitRollback = false; internalClose(responder);
TaggedValue SQLConnection::close(ScriptInstance* self, ScriptInstance* responder, MethodEnv* env) {
    CompiledFrame frame(env);
    kAllowCommitRollback.set(self, false);
    connectionOf(self)->internalClose(responder);
    return kUndefinedValue;
}

// checkConnected(); internalCancel(responder);
TaggedValue SQLConnection::cancel(ScriptInstance* self, ScriptInstance* responder, MethodEnv* env) {
    CompiledFrame frame(env);
    checkConnectedOf(self);
    connectionOf(self)->internalCancel(responder);
    return kUndefinedValue;
}

// ---- Databases ----

// checkName(name); checkConnected(); checkNotInTransaction(); checkKey(encryptionKey, reference);
// internalAttach(name, reference, responder, encryptionKey);
TaggedValue SQLConnection::attach(ScriptInstance* self, Nerith::String* name, TaggedValue reference,
                                  ScriptInstance* responder, ScriptInstance* encryptionKey, MethodEnv* env) {
    CompiledFrame frame(env);
    checkName(self, name);
    checkConnectedOf(self);
    checkNotInTransactionOf(self);
    checkKeyOf(self, encryptionKey, reference);
    connectionOf(self)->internalAttach(name, reference, responder, encryptionKey);
    return kUndefinedValue;
}

TaggedValue SQLConnection::detach(ScriptInstance* self, Nerith::String* name, ScriptInstance* responder,
                                  MethodEnv* env) {
    CompiledFrame frame(env);
    checkName(self, name);
    checkConnectedOf(self);
    checkNotInTransactionOf(self);
    connectionOf(self)->internalDetach(name, responder);
    return kUndefinedValue;
}

TaggedValue SQLConnection::analyze(ScriptInstance* self, Nerith::String* resourceName, ScriptInstance* responder,
                                   MethodEnv* env) {
    CompiledFrame frame(env);
    checkConnectedOf(self);
    connectionOf(self)->internalAnalyze(resourceName, responder);
    return kUndefinedValue;
}

TaggedValue SQLConnection::deanalyze(ScriptInstance* self, ScriptInstance* responder, MethodEnv* env) {
    CompiledFrame frame(env);
    checkConnectedOf(self);
    checkNotInTransactionOf(self);
    connectionOf(self)->internalDeanalyze(responder);
    return kUndefinedValue;
}

TaggedValue SQLConnection::compact(ScriptInstance* self, ScriptInstance* responder, MethodEnv* env) {
    CompiledFrame frame(env);
    checkConnectedOf(self);
    checkNotInTransactionOf(self);
    connectionOf(self)->internalClean(responder);
    return kUndefinedValue;
}

// checkConnected(); checkNotInTransaction(); checkKey(newEncryptionKey, {});
// if (newEncryptionKey == null) Error.throwError(ArgumentError, 2007, "newEncryptionKey");
// internalRekey(newEncryptionKey, responder);
TaggedValue SQLConnection::reencrypt(ScriptInstance* self, ScriptInstance* newEncryptionKey,
                                     ScriptInstance* responder, MethodEnv* env) {
    CompiledFrame frame(env);
    checkConnectedOf(self);
    checkNotInTransactionOf(self);
    Nerith::ClassClosure* objects = frame.toplevel()->objectClass();
    TaggedValue argv[] = {objects->toValue()};
    checkKeyOf(self, newEncryptionKey, objects->construct(0, argv));
    if (newEncryptionKey == nullptr)
        sqlerrors::raise(self, Nerith::kBuiltinClassArgumentError, Nerith::kErrorNullParameter,
              {frame.text("newEncryptionKey")});
    connectionOf(self)->internalRekey(newEncryptionKey, responder);
    return kUndefinedValue;
}

// checkConnected();
// internalLoadSchema(the type word of `type`, name, database, includeColumnSchema, responder);
TaggedValue SQLConnection::loadSchema(ScriptInstance* self, ScriptInstance* type, Nerith::String* name,
                                      Nerith::String* database, bool includeColumnSchema, ScriptInstance* responder,
                                      MethodEnv* env) {
    CompiledFrame frame(env);
    checkConnectedOf(self);
    Nerith::String* word = nullptr;
    if (type != nullptr) {
        auto* toplevel = static_cast<PlayerToplevel*>(frame.toplevel());
        static const struct {
            uint32_t classId;
            const char* word;
        } kTypes[] = {{Abc::SQLIndexSchema::kClassId, "index"},
                      {Abc::SQLTableSchema::kClassId, "table"},
                      {Abc::SQLTriggerSchema::kClassId, "trigger"},
                      {Abc::SQLViewSchema::kClassId, "view"}};
        for (const auto& known : kTypes) {
            if (type == toplevel->playerClass(known.classId))
                word = frame.text(known.word);
        }
        if (word == nullptr)
            sqlerrors::raise(self, Nerith::kBuiltinClassArgumentError, kErrorInvalidSchemaType);
    }
    connectionOf(self)->internalLoadSchema(word, name, database, includeColumnSchema, responder);
    return kUndefinedValue;
}

// ---- Transactions ----

// checkConnected();
// if (!inTransaction) {
//     if (option != null && option is none of SQLTransactionLockType's) Error.throwError(ArgumentError, 3112);
//     internalBegin("begin " + (option == null ? "" : option) + ";", responder);
// }
// _allowCommitRollback = true;
TaggedValue SQLConnection::begin(ScriptInstance* self, Nerith::String* option, ScriptInstance* responder,
                                 MethodEnv* env) {
    CompiledFrame frame(env);
    checkConnectedOf(self);
    if (!connectionOf(self)->get_inTransaction()) {
        if (option != nullptr && !option->equals(frame.text("deferred")) &&
            !option->equals(frame.text("exclusive")) && !option->equals(frame.text("immediate")))
            sqlerrors::raise(self, Nerith::kBuiltinClassArgumentError, kErrorInvalidLockType);
        Nerith::String* sql =
            concat(frame, {frame.text("begin "), option != nullptr ? option : frame.text(""), frame.text(";")});
        connectionOf(self)->internalBegin(sql, responder);
    }
    kAllowCommitRollback.set(self, true);
    return kUndefinedValue;
}

// checkConnected(); checkTransactionActive(); _allowCommitRollback = false; internalCommit(responder);
TaggedValue SQLConnection::commit(ScriptInstance* self, ScriptInstance* responder, MethodEnv* env) {
    CompiledFrame frame(env);
    checkConnectedOf(self);
    checkTransactionActiveOf(self);
    kAllowCommitRollback.set(self, false);
    connectionOf(self)->internalCommit(responder);
    return kUndefinedValue;
}

TaggedValue SQLConnection::rollback(ScriptInstance* self, ScriptInstance* responder, MethodEnv* env) {
    CompiledFrame frame(env);
    checkConnectedOf(self);
    checkTransactionActiveOf(self);
    kAllowCommitRollback.set(self, false);
    connectionOf(self)->internalRollback(responder);
    return kUndefinedValue;
}

// checkConnected(); internalSetSavepoint("savepoint " + getSavepointName(name, true) + ";", responder);
// _allowCommitRollback = true;
TaggedValue SQLConnection::setSavepoint(ScriptInstance* self, Nerith::String* name, ScriptInstance* responder,
                                        MethodEnv* env) {
    CompiledFrame frame(env);
    checkConnectedOf(self);
    Nerith::String* sql =
        concat(frame, {frame.text("savepoint "), savepointNameOf(frame, self, name, true), frame.text(";")});
    connectionOf(self)->internalSetSavepoint(sql, responder);
    kAllowCommitRollback.set(self, true);
    return kUndefinedValue;
}

// checkConnected(); checkTransactionActive();
// internalReleaseSavepoint("release savepoint " + getSavepointName(name, false) + ";", responder);
TaggedValue SQLConnection::releaseSavepoint(ScriptInstance* self, Nerith::String* name, ScriptInstance* responder,
                                            MethodEnv* env) {
    CompiledFrame frame(env);
    checkConnectedOf(self);
    checkTransactionActiveOf(self);
    Nerith::String* sql = concat(
        frame, {frame.text("release savepoint "), savepointNameOf(frame, self, name, false), frame.text(";")});
    connectionOf(self)->internalReleaseSavepoint(sql, responder);
    return kUndefinedValue;
}

// checkConnected(); checkTransactionActive();
// internalRollbackSavepoint("rollback to " + getSavepointName(name, false) + ";", responder);
TaggedValue SQLConnection::rollbackToSavepoint(ScriptInstance* self, Nerith::String* name,
                                               ScriptInstance* responder, MethodEnv* env) {
    CompiledFrame frame(env);
    checkConnectedOf(self);
    checkTransactionActiveOf(self);
    Nerith::String* sql =
        concat(frame, {frame.text("rollback to "), savepointNameOf(frame, self, name, false), frame.text(";")});
    connectionOf(self)->internalRollbackSavepoint(sql, responder);
    return kUndefinedValue;
}

// ---- Checks ----

TaggedValue SQLConnection::checkConnected(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    checkConnectedOf(self);
    return kUndefinedValue;
}

TaggedValue SQLConnection::checkKey(ScriptInstance* self, ScriptInstance* key, TaggedValue reference,
                                    MethodEnv* env) {
    CompiledFrame frame(env);
    checkKeyOf(self, key, reference);
    return kUndefinedValue;
}

TaggedValue SQLConnection::checkNotInTransaction(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    checkNotInTransactionOf(self);
    return kUndefinedValue;
}

TaggedValue SQLConnection::checkTransactionActive(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    checkTransactionActiveOf(self);
    return kUndefinedValue;
}

Nerith::String* SQLConnection::getSavepointName(ScriptInstance* self, Nerith::String* name, bool add,
                                                MethodEnv* env) {
    CompiledFrame frame(env);
    return savepointNameOf(frame, self, name, add);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
