// The compiled members of zarvo.data.SQLStatement: the checks in front of
// execute and next, the text with its carriage returns made line feeds, and
// the parameters object.
#include <string>

#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "net/SecurityContext.h"
#include "player/script/ClassBodies.h"
#include "player/script/PlayerToplevel.h"
#include "storage/sql/script/SQLConnectionObject.h"
#include "storage/sql/script/SQLStatementObject.h"
#include "storage/sql/script/SqlScriptErrors.h"
#include "vm/errors/ErrorIds.h"
#include "vm/exec/CompiledBody.h"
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

namespace StatementSlots = Abc::SQLStatement::Instance;
constexpr auto kFinalize =
    Nerith::slotField<bool, SQLStatementObject>(StatementSlots::kAnchor, StatementSlots::Offset::_finalize);
constexpr auto kSql =
    Nerith::slotField<Nerith::String*, SQLStatementObject>(StatementSlots::kAnchor, StatementSlots::Offset::_sql);
constexpr auto kParams =
    Nerith::slotField<TaggedValue, SQLStatementObject>(StatementSlots::kAnchor, StatementSlots::Offset::_params);

constexpr int32_t kErrorTextWhileExecuting = 3106;
constexpr int32_t kErrorNoRowsWaiting = 3107;
constexpr int32_t kErrorNoText = 3108;
constexpr int32_t kErrorNoConnection = 3109;
constexpr int32_t kErrorExecuting = 3110;

SQLStatementObject* statementOf(ScriptInstance* self) {
    return static_cast<SQLStatementObject*>(self);
}

TaggedValue newObject(CompiledFrame& frame) {
    Nerith::ClassClosure* objects = frame.toplevel()->objectClass();
    TaggedValue argv[] = {objects->toValue()};
    return objects->construct(0, argv);
}

// if (text == null || text.length == 0) Error.throwError(IllegalOperationError, 3108);
// if (sqlConnection == null) Error.throwError(IllegalOperationError, 3109);
// if (!sqlConnection.connected) Error.throwError(IllegalOperationError, 3104);
void checkAllowedOf(ScriptInstance* self) {
    Nerith::String* text = kSql.get(self);
    if (text == nullptr || text->length() == 0)
        sqlerrors::raise(self, Nerith::kBuiltinClassIllegalOperationError, kErrorNoText);
    auto* connection = static_cast<SQLConnectionObject*>(statementOf(self)->get_sqlConnection());
    if (connection == nullptr)
        sqlerrors::raise(self, Nerith::kBuiltinClassIllegalOperationError, kErrorNoConnection);
    if (!connection->get_connected())
        sqlerrors::raise(self, Nerith::kBuiltinClassIllegalOperationError, sqlerrors::kNotOpen);
}

// if (executing) Error.throwError(IllegalOperationError, 3110); checkAllowed();
void checkReadyOf(ScriptInstance* self) {
    if (statementOf(self)->isExecuting())
        sqlerrors::raise(self, Nerith::kBuiltinClassIllegalOperationError, kErrorExecuting);
    checkAllowedOf(self);
}

// if (!isSQLComplete(_sql)) _sql = _sql + ";";
void checkCompleteOf(CompiledFrame& frame, ScriptInstance* self) {
    Nerith::String* text = kSql.get(self);
    if (!statementOf(self)->isSQLComplete(text))
        kSql.set(self, Nerith::String::concatStrings(frame.core()->sharedStrings(), text, frame.text(";")));
}

// value.replace(/\r/g, "\n")
Nerith::String* withLineFeeds(CompiledFrame& frame, Nerith::String* value) {
    bool any = false;
    for (int32_t i = 0; i < value->length() && !any; i++)
        any = value->charAt(i) == u'\r';
    if (!any)
        return value;
    const Nerith::UTF16Text units(value);
    std::u16string text(units.units(), size_t(units.length()));
    for (char16_t& unit : text) {
        if (unit == u'\r')
            unit = u'\n';
    }
    return frame.core()->newStringUTF16(text.data(), int32_t(text.size()));
}

}  // namespace

// if (Security.sandboxType != Security.APPLICATION) Error.throwError(SecurityError, 3205);
// _sql = ""; _params = {}; super();
TaggedValue SQLStatement::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    kFinalize.set(self, false);
    kSql.set(self, frame.text(""));
    auto* toplevel = static_cast<PlayerToplevel*>(frame.toplevel());
    if (toplevel->getCurrentSecurityContext()->getSandboxType() != SecurityContext::kApplication)
        sqlerrors::raise(self, Nerith::kBuiltinClassSecurityError, sqlerrors::kApplicationSandboxOnly);
    kParams.set(self, newObject(frame));
    frame.constructSuper(self);
    return kUndefinedValue;
}

TaggedValue SQLStatement::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_SQLStatement::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::SQLStatement::kClassId,
                                       Abc::Script_SQLStatement::Global::Name::SQLStatement,
                                       {Abc::Referenced::Object, Abc::EventDispatcher::kName}, env);
}

bool SQLStatement::get_executing(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return statementOf(self)->isExecuting();
}

TaggedValue SQLStatement::get_parameters(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return kParams.get(self);
}

Nerith::String* SQLStatement::get_text(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return kSql.get(self);
}

// if (value == _sql) return;
// if (executing) Error.throwError(IllegalOperationError, 3106);
// _finalize = prepared;
// _sql = value.replace(/\r/g, "\n");   (null: TypeError 1009)
TaggedValue SQLStatement::set_text(ScriptInstance* self, Nerith::String* value, MethodEnv* env) {
    CompiledFrame frame(env);
    if (Nerith::String::equalsNullSafe(value, kSql.get(self)))
        return kUndefinedValue;
    if (statementOf(self)->isExecuting())
        sqlerrors::raise(self, Nerith::kBuiltinClassIllegalOperationError, kErrorTextWhileExecuting);
    kFinalize.set(self, statementOf(self)->get_prepared());
    if (value == nullptr)
        frame.toplevel()->throwTypeError(Nerith::kErrorNullObjectReference);
    kSql.set(self, withLineFeeds(frame, value));
    return kUndefinedValue;
}

// if (executing) internalCancel();
TaggedValue SQLStatement::cancel(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    if (statementOf(self)->isExecuting())
        statementOf(self)->internalCancel();
    return kUndefinedValue;
}

TaggedValue SQLStatement::clearParameters(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    kParams.set(self, newObject(frame));
    return kUndefinedValue;
}

// checkReady(); if (_finalize) checkComplete();
// internalExecute(_sql, _params, _finalize, prefetch, responder); _finalize = false;
TaggedValue SQLStatement::execute(ScriptInstance* self, int32_t prefetch, ScriptInstance* responder,
                                  MethodEnv* env) {
    CompiledFrame frame(env);
    checkReadyOf(self);
    if (kFinalize.get(self))
        checkCompleteOf(frame, self);
    statementOf(self)->internalExecute(kSql.get(self), kParams.get(self), kFinalize.get(self), prefetch, responder);
    kFinalize.set(self, false);
    return kUndefinedValue;
}

// if (!executing) Error.throwError(IllegalOperationError, 3107, "SQLStatement.next");
// internalNext(prefetch, responder);
TaggedValue SQLStatement::next(ScriptInstance* self, int32_t prefetch, ScriptInstance* responder, MethodEnv* env) {
    CompiledFrame frame(env);
    if (!statementOf(self)->isExecuting())
        sqlerrors::raise(self, Nerith::kBuiltinClassIllegalOperationError, kErrorNoRowsWaiting,
              {frame.text("SQLStatement.next")});
    statementOf(self)->internalNext(prefetch, responder);
    return kUndefinedValue;
}

TaggedValue SQLStatement::checkAllowed(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    checkAllowedOf(self);
    return kUndefinedValue;
}

TaggedValue SQLStatement::checkComplete(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    checkCompleteOf(frame, self);
    return kUndefinedValue;
}

TaggedValue SQLStatement::checkReady(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    checkReadyOf(self);
    return kUndefinedValue;
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
