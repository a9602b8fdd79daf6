// The compiled bodies of the database events: SQLEvent (its type is all it
// tells), SQLUpdateEvent (the table and row that changed) and SQLErrorEvent
// (an ErrorEvent made from the SQLError it carries). The first two keep
// Event's text.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"
#include "player/script/events/EventBodySupport.h"
#include "player/script/events/EventObject.h"
#include "player/script/events/TextEventObject.h"
#include "vm/exec/CompiledBody.h"
#include "vm/library/CoreLibraryBodies.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

using namespace eventnames;
using Nerith::String;

namespace UpdateSlots = Abc::SQLUpdateEvent::Instance;
constexpr auto kTable =
    Nerith::slotField<String*, EventObject>(UpdateSlots::kAnchor, UpdateSlots::Offset::_table);
constexpr auto kRowID =
    Nerith::slotField<double, EventObject>(UpdateSlots::kAnchor, UpdateSlots::Offset::_rowID);

namespace ErrorEventSlots = Abc::SQLErrorEvent::Instance;
constexpr auto kSQLError = Nerith::slotField<ScriptInstance*, TextEventObject>(
    ErrorEventSlots::kAnchor, ErrorEventSlots::Offset::_error);

}  // namespace

// ---- SQLEvent ----

TaggedValue SQLEvent::constructor(ScriptInstance* self, String* type, bool bubbles, bool cancelable,
                                  MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self, type, bubbles, cancelable);
    return kUndefinedValue;
}

TaggedValue SQLEvent::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Static = Abc::SQLEvent::Static;
    return eventbodies::storeConstants(self, env, Nerith::slotField<String*>(Static::kAnchor, 0),
                                       {{Static::Offset::ANALYZE, "analyze"},
                                        {Static::Offset::ATTACH, "attach"},
                                        {Static::Offset::BEGIN, "begin"},
                                        {Static::Offset::CANCEL, "cancel"},
                                        {Static::Offset::COMPACT, "compact"},
                                        {Static::Offset::CLOSE, "close"},
                                        {Static::Offset::COMMIT, "commit"},
                                        {Static::Offset::DEANALYZE, "deanalyze"},
                                        {Static::Offset::DETACH, "detach"},
                                        {Static::Offset::OPEN, "open"},
                                        {Static::Offset::REENCRYPT, "reencrypt"},
                                        {Static::Offset::ROLLBACK, "rollback"},
                                        {Static::Offset::RESULT, "result"},
                                        {Static::Offset::RELEASE_SAVEPOINT, "releaseSavepoint"},
                                        {Static::Offset::ROLLBACK_TO_SAVEPOINT, "rollbackToSavepoint"},
                                        {Static::Offset::SCHEMA, "schema"},
                                        {Static::Offset::SET_SAVEPOINT, "setSavepoint"}});
}

ScriptInstance* SQLEvent::clone(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return eventbodies::cloneEvent(frame, self, Abc::SQLEvent::kName);
}

TaggedValue Script_SQLEvent::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return eventbodies::defineEventClass(global, Abc::SQLEvent::kClassId,
                                         Abc::Script_SQLEvent::Global::Name::SQLEvent, env);
}

// ---- SQLUpdateEvent ----

TaggedValue SQLUpdateEvent::constructor(ScriptInstance* self, String* type, bool bubbles, bool cancelable,
                                        String* table, double rowID, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self, type, bubbles, cancelable);
    kTable.set(self, table);
    kRowID.set(self, rowID);
    return kUndefinedValue;
}

TaggedValue SQLUpdateEvent::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Static = Abc::SQLUpdateEvent::Static;
    return eventbodies::storeConstants(self, env, Nerith::slotField<String*>(Static::kAnchor, 0),
                                       {{Static::Offset::UPDATE, "update"},
                                        {Static::Offset::INSERT, "insert"},
                                        {Static::Offset::DELETE, "delete"}});
}

ScriptInstance* SQLUpdateEvent::clone(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    namespace Name = Abc::SQLUpdateEvent::Instance::Name;
    return eventbodies::cloneEvent(
        frame, self, Abc::SQLUpdateEvent::kName,
        {frame.getProperty(Name::table, self), frame.getProperty(Name::rowID, self)});
}

FIELD_GETTER(SQLUpdateEvent, table, String*, kTable)
FIELD_GETTER(SQLUpdateEvent, rowID, double, kRowID)

TaggedValue Script_SQLUpdateEvent::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return eventbodies::defineEventClass(global, Abc::SQLUpdateEvent::kClassId,
                                         Abc::Script_SQLUpdateEvent::Global::Name::SQLUpdateEvent, env);
}

// ---- SQLErrorEvent ----

// var text:String = error ? (error.message == null ? null : String(error.message)) : "";
// super(type, bubbles, cancelable, text, error ? error.errorID : 0); _error = error;
TaggedValue SQLErrorEvent::constructor(ScriptInstance* self, String* type, bool bubbles, bool cancelable,
                                       ScriptInstance* error, MethodEnv* env) {
    CompiledFrame frame(env);
    String* text = frame.text("");
    int32_t id = 0;
    if (error != nullptr) {
        const TaggedValue message = Nerith::corelibrary::getPublic(frame, error->toValue(), "message");
        text = Nerith::isNullOrUndefined(message) ? nullptr : Nerith::aotValueToString(frame.rec(), message);
        id = Nerith::aotToInt(Nerith::corelibrary::getPublic(frame, error->toValue(), "errorID"));
    }
    frame.constructSuper(self, type, bubbles, cancelable, text, id);
    kSQLError.set(self, error);
    return kUndefinedValue;
}

TaggedValue SQLErrorEvent::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Static = Abc::SQLErrorEvent::Static;
    return eventbodies::storeConstants(self, env, Nerith::slotField<String*>(Static::kAnchor, 0),
                                       {{Static::Offset::ERROR, "error"}});
}

ScriptInstance* SQLErrorEvent::clone(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return eventbodies::cloneEvent(frame, self, Abc::SQLErrorEvent::kName,
                                   {frame.getProperty(Abc::SQLErrorEvent::Instance::Name::error, self)});
}

String* SQLErrorEvent::toString(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return formatEvent(frame, self, "SQLErrorEvent", {"type", "bubbles", "cancelable", "error"});
}

FIELD_GETTER(SQLErrorEvent, error, ScriptInstance*, kSQLError)

TaggedValue Script_SQLErrorEvent::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(
        global, Abc::SQLErrorEvent::kClassId, Abc::Script_SQLErrorEvent::Global::Name::SQLErrorEvent,
        {Abc::Referenced::Object, Abc::Event::kName, Abc::TextEvent::kName, Abc::ErrorEvent::kName}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
