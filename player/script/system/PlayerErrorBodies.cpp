// The compiled bodies of the player's error classes: constructors that pass
// their arguments to Error's, class initializers that do nothing, and the
// script initializer that defines the three classes and names their
// prototypes.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"
#include "vm/core/Toplevel.h"
#include "vm/exec/CompiledBody.h"
#include "vm/library/CoreLibraryBodies.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
using Nerith::ClassClosure;
using Nerith::CompiledFrame;
using Nerith::kUndefinedValue;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

// public function StackOverflowError(message:String = "", id:int = 0)
//     { super(message, id); this.name = prototype.name; }
// Error's constructor names the instance after Error's own prototype; the
// second statement gives it the name the script initializer put on this
// class's prototype.
TaggedValue constructPlayerError(ScriptInstance* self, Nerith::String* message, std::int32_t id,
                                 MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self, message, id);
    ClassClosure* cls = Nerith::corelibrary::classOfValue(frame, frame.capturedScope(0));
    const TaggedValue prototype = Nerith::corelibrary::prototypeOf(frame, cls);
    Nerith::corelibrary::setPublic(frame, self->toValue(), "name",
                                   Nerith::corelibrary::getPublic(frame, prototype, "name"));
    return kUndefinedValue;
}

}  // namespace

#define PLAYER_ERROR_CLASS(Class)                                                                  \
    TaggedValue Class::constructor(ScriptInstance* self, Nerith::String* message, std::int32_t id, \
                                   MethodEnv* env) {                                               \
        return constructPlayerError(self, message, id, env);                                       \
    }                                                                                              \
    TaggedValue Class::classInitializer(ScriptInstance*, MethodEnv* env) {                         \
        return classbodies::initializeNothing(env);                                                \
    }
PLAYER_ERROR_CLASS(StackOverflowError)
PLAYER_ERROR_CLASS(ScriptTimeoutError)
PLAYER_ERROR_CLASS(InvalidSWFError)
#undef PLAYER_ERROR_CLASS

// class StackOverflowError extends Error {} ... (three times), then
//     StackOverflowError.prototype.name = "StackOverflowError"; ...
TaggedValue Script_PlayerErrors::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    CompiledFrame frame(env);
    namespace Name = Abc::Script_PlayerErrors::Global::Name;
    ClassClosure* object = frame.toplevel()->objectClass();
    ClassClosure* error =
        Nerith::corelibrary::classOfValue(frame, frame.getDefinition(Abc::Referenced::Error));
    const struct {
        std::uint32_t classId;
        std::uint32_t name;
        const char* text;
    } classes[] = {
        {Abc::StackOverflowError::kClassId, Name::StackOverflowError, "StackOverflowError"},
        {Abc::ScriptTimeoutError::kClassId, Name::ScriptTimeoutError, "ScriptTimeoutError"},
        {Abc::InvalidSWFError::kClassId, Name::InvalidSWFError, "InvalidSWFError"},
    };
    for (const auto& entry : classes) {
        ClassClosure* cls =
            Nerith::corelibrary::defineClass(frame, global, entry.classId, entry.name, {object, error});
        Nerith::corelibrary::setPublic(frame, Nerith::corelibrary::prototypeOf(frame, cls), "name",
                                       Nerith::stringValue(frame.text(entry.text)));
    }
    return kUndefinedValue;
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
