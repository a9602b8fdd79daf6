// The compiled bodies of InputMediaStream and MediaPromise: the stream is
// all natives; the promise opens and closes the stream it carries.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"
#include "player/script/PlayerToplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/exec/CompiledBody.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
namespace PromiseNames = Abc::MediaPromise::Instance::Name;
using Nerith::CompiledFrame;
using Nerith::kUndefinedValue;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

}  // namespace

// ---- InputMediaStream ----

TaggedValue InputMediaStream::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue InputMediaStream::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_InputMediaStream::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::InputMediaStream::kClassId,
                                       Abc::Script_InputMediaStream::Global::Name::InputMediaStream,
                                       {Abc::Referenced::Object, Abc::EventDispatcher::kName}, env);
}

// ---- MediaPromise ----

TaggedValue MediaPromise::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue MediaPromise::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

// return true;
bool MediaPromise::get_isAsync(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return true;
}

// var stream:Object = getMediaStreamObject();
// if (stream == null) throw new Error(1001, "MediaPromise/open");
// stream.open();
// return stream as IDataInput;
ScriptInstance* MediaPromise::open(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue stream = frame.callProperty(PromiseNames::getMediaStreamObject, self->toValue());
    if (Nerith::isNullOrUndefined(stream)) {
        auto* toplevel = static_cast<PlayerToplevel*>(frame.toplevel());
        toplevel->throwError(Nerith::kErrorNotImplemented, toplevel->errorArg("MediaPromise/open"));
    }
    frame.callProperty(PromiseNames::open, stream);
    return Nerith::scriptObjectOf(stream);
}

// var stream:Object = getMediaStreamObject();
// if (stream != null) stream.close();
TaggedValue MediaPromise::close(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue stream = frame.callProperty(PromiseNames::getMediaStreamObject, self->toValue());
    if (!Nerith::isNullOrUndefined(stream))
        frame.callProperty(PromiseNames::close, stream);
    return kUndefinedValue;
}

TaggedValue Script_MediaPromise::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::MediaPromise::kClassId,
                                       Abc::Script_MediaPromise::Global::Name::MediaPromise,
                                       {Abc::Referenced::Object, Abc::EventDispatcher::kName}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
