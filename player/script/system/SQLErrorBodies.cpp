// The compiled bodies of SQLError and SQLErrorOperation: the error keeps
// the failed operation, the database's detail text and the detail id with
// its arguments beside Error's message and id, and prints all but the id.
#include <string>

#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"
#include "player/script/EnumerationClasses.h"
#include "vm/exec/CompiledBody.h"
#include "vm/library/CoreLibraryBodies.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/library/errors/ErrorObject.h"
#include "vm/strings/VmString.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
using Nerith::CompiledFrame;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::String;
using Nerith::TaggedValue;

namespace SQLErrorSlots = Abc::SQLError::Instance;
constexpr auto kOperation = Nerith::slotField<String*, Nerith::ErrorObject>(
    SQLErrorSlots::kAnchor, SQLErrorSlots::Offset::_operation);
constexpr auto kDetails =
    Nerith::slotField<String*, Nerith::ErrorObject>(SQLErrorSlots::kAnchor, SQLErrorSlots::Offset::_details);
constexpr auto kDetailID =
    Nerith::slotField<int32_t, Nerith::ErrorObject>(SQLErrorSlots::kAnchor, SQLErrorSlots::Offset::_detailID);
constexpr auto kDetailArgs = Nerith::slotField<ScriptInstance*, Nerith::ErrorObject>(
    SQLErrorSlots::kAnchor, SQLErrorSlots::Offset::_detailArgs);

// -1: the database gave no detail id.
constexpr int32_t kNoDetailID = -1;

}  // namespace

// super(message, id);
// _details = details == null || details == "" ? "" : details; _detailID = detailID;
// _detailArgs = detailArgs == null ? [] : detailArgs; _operation = operation;
TaggedValue SQLError::constructor(ScriptInstance* self, String* operation, String* details, String* message,
                                  int32_t id, int32_t detailID, ScriptInstance* detailArgs, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self, message, id);
    kDetails.set(self, details == nullptr || details->length() == 0 ? frame.text("") : details);
    kDetailID.set(self, detailID);
    kDetailArgs.set(self, detailArgs != nullptr
                              ? detailArgs
                              : Nerith::ArrayClass::ofToplevel(frame.toplevel())->newArray());
    kOperation.set(self, operation);
    return Nerith::kUndefinedValue;
}

TaggedValue SQLError::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

// var text = String("SQLError: '" + message + "', details:'" + _details + "', operation:'" + _operation +
// "'"); if (_detailID != -1) text += ", detailID:'" + _detailID + "'"; return text;
String* SQLError::toString(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    auto join = [&](String* left, TaggedValue right) {
        return Nerith::aotConcatStrings(frame.rec(), left, Nerith::aotValueToString(frame.rec(), right));
    };
    String* text = frame.text("SQLError: '");
    text = join(text, Nerith::corelibrary::getPublic(frame, self->toValue(), "message"));
    text = join(text, frame.value(frame.text("', details:'")));
    text = join(text, frame.value(kDetails.get(self)));
    text = join(text, frame.value(frame.text("', operation:'")));
    text = join(text, frame.value(kOperation.get(self)));
    text = join(text, frame.value(frame.text("'")));
    if (kDetailID.get(self) != kNoDetailID) {
        text = join(text, frame.value(frame.text(", detailID:'")));
        text = join(text, frame.value(kDetailID.get(self)));
        text = join(text, frame.value(frame.text("'")));
    }
    return text;
}

FIELD_GETTER(SQLError, operation, String*, kOperation)
FIELD_GETTER(SQLError, details, String*, kDetails)
FIELD_GETTER(SQLError, detailID, int32_t, kDetailID)
FIELD_GETTER(SQLError, detailArguments, ScriptInstance*, kDetailArgs)

// class SQLError extends Error {}
TaggedValue Script_SQLError::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::SQLError::kClassId,
                                       Abc::Script_SQLError::Global::Name::SQLError,
                                       {Abc::Referenced::Object, Abc::Referenced::Error}, env);
}

ENUMERATION_CLASS_BODIES(SQLErrorOperation, StringConstant, {Offset::ANALYZE, "analyze"},
                         {Offset::ATTACH, "attach"}, {Offset::BEGIN, "begin"}, {Offset::COMPACT, "compact"},
                         {Offset::COMMIT, "commit"}, {Offset::CLOSE, "close"},
                         {Offset::DEANALYZE, "deanalyze"}, {Offset::DETACH, "detach"},
                         {Offset::EXECUTE, "execute"}, {Offset::OPEN, "open"},
                         {Offset::REENCRYPT, "reencrypt"}, {Offset::ROLLBACK, "rollback"},
                         {Offset::SCHEMA, "schema"}, {Offset::SET_SAVEPOINT, "setSavepoint"},
                         {Offset::RELEASE_SAVEPOINT, "releaseSavepoint"},
                         {Offset::ROLLBACK_TO_SAVEPOINT, "rollbackToSavepoint"})

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
