// The compiled bodies of URLStream (its constructor, the members that
// answer 0 or do nothing) and of URLLoader, which is script code over a
// private URLStream.
#include "CoreLibraryConstants.h"
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "net/script/URLLoaderObject.h"
#include "net/script/URLStreamObject.h"
#include "player/script/ClassBodies.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/events/EventObject.h"
#include "vm/exec/CompiledBody.h"
#include "vm/library/data/ByteArrayClass.h"
#include "vm/strings/VmString.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
using Nerith::CompiledFrame;
using Nerith::kUndefinedValue;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

namespace LoaderSlots = Abc::URLLoader::Instance;
constexpr auto kBytesLoaded =
    Nerith::slotField<uint32_t, URLLoaderObject>(LoaderSlots::kAnchor, LoaderSlots::Offset::bytesLoaded);
constexpr auto kBytesTotal =
    Nerith::slotField<uint32_t, URLLoaderObject>(LoaderSlots::kAnchor, LoaderSlots::Offset::bytesTotal);
constexpr auto kLoaderData =
    Nerith::slotField<TaggedValue, URLLoaderObject>(LoaderSlots::kAnchor, LoaderSlots::Offset::data);
constexpr auto kDataFormat = Nerith::slotField<Nerith::String*, URLLoaderObject>(
    LoaderSlots::kAnchor, LoaderSlots::Offset::dataFormat);
constexpr auto kStream =
    Nerith::slotField<ScriptInstance*, URLLoaderObject>(LoaderSlots::kAnchor, LoaderSlots::Offset::stream);

namespace DispatcherNames = Abc::EventDispatcher::Instance::Name;
namespace LoaderNames = Abc::URLLoader::Instance::Name;

URLStreamObject* streamOf(CompiledFrame& frame, ScriptInstance* loader) {
    ScriptInstance* stream = kStream.get(loader);
    if (stream == nullptr)
        Nerith::aotThrowNullReference(frame.env());
    return static_cast<URLStreamObject*>(stream);
}

// stream.addEventListener(type, this[handler]);
void listenOnStream(CompiledFrame& frame, ScriptInstance* self, ScriptInstance* stream, const char* type,
                    uint32_t handler) {
    frame.callProperty(DispatcherNames::addEventListener, stream->toValue(), frame.text(type),
                       frame.getProperty(handler, self));
}

// this.dispatchEvent(event);
void passOn(CompiledFrame& frame, ScriptInstance* self, ScriptInstance* event) {
    frame.callProperty(DispatcherNames::dispatchEvent, self->toValue(), event);
}

}  // namespace

// ---- URLStream ----

TaggedValue URLStream::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue URLStream::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

double URLStream::get_position(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return 0;
}

TaggedValue URLStream::set_position(ScriptInstance*, double, MethodEnv* env) {
    CompiledFrame frame(env);
    return kUndefinedValue;
}

double URLStream::get_length(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return 0;
}

TaggedValue URLStream::stop(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return kUndefinedValue;
}

TaggedValue Script_URLStream::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::URLStream::kClassId,
                                       Abc::Script_URLStream::Global::Name::URLStream,
                                       {Abc::Referenced::Object, Abc::EventDispatcher::kName}, env);
}

// ---- URLLoader ----

// data = undefined; dataFormat = "text"; super(); stream = new URLStream();
// the stream's events to this loader's handlers; then load(request) when
// there is a request.
TaggedValue URLLoader::constructor(ScriptInstance* self, ScriptInstance* request, MethodEnv* env) {
    CompiledFrame frame(env);
    kLoaderData.set(self, kUndefinedValue);
    kDataFormat.set(self, frame.text("text"));
    frame.constructSuper(self);
    ScriptInstance* stream =
        Nerith::scriptObjectOf(frame.construct(frame.getDefinition(Abc::URLStream::kName)));
    kStream.set(self, stream);
    listenOnStream(frame, self, stream, "open", LoaderNames::redirectEvent);
    listenOnStream(frame, self, stream, "ioError", LoaderNames::onComplete);
    listenOnStream(frame, self, stream, "securityError", LoaderNames::redirectEvent);
    listenOnStream(frame, self, stream, "httpStatus", LoaderNames::redirectEvent);
    listenOnStream(frame, self, stream, "progress", LoaderNames::onProgress);
    listenOnStream(frame, self, stream, "complete", LoaderNames::onComplete);
    if (request != nullptr)
        frame.callMethod<TaggedValue(ScriptInstance*, ScriptInstance*)>(LoaderNames::load, self, request);
    return kUndefinedValue;
}

TaggedValue URLLoader::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue URLLoader::load(ScriptInstance* self, ScriptInstance* request, MethodEnv* env) {
    CompiledFrame frame(env);
    streamOf(frame, self)->load(request);
    return kUndefinedValue;
}

TaggedValue URLLoader::close(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    streamOf(frame, self)->close();
    return kUndefinedValue;
}

// super.addEventListener(...); for "httpResponseStatus" the stream's event
// comes here too.
TaggedValue URLLoader::addEventListener(ScriptInstance* self, Nerith::String* type, ScriptInstance* listener,
                                        bool useCapture, int32_t priority, bool useWeakReference,
                                        MethodEnv* env) {
    CompiledFrame frame(env);
    frame.callSuper(DispatcherNames::addEventListener, self, frame.value(type), frame.value(listener),
                    frame.value(useCapture), frame.value(priority), frame.value(useWeakReference));
    if (type != nullptr && type->equalsLatin1("httpResponseStatus"))
        listenOnStream(frame, self, streamOf(frame, self), "httpResponseStatus", LoaderNames::redirectEvent);
    return kUndefinedValue;
}

TaggedValue URLLoader::redirectEvent(ScriptInstance* self, ScriptInstance* event, MethodEnv* env) {
    CompiledFrame frame(env);
    passOn(frame, self, event);
    return kUndefinedValue;
}

// bytesLoaded = event.bytesLoaded; bytesTotal = event.bytesTotal;
// dispatchEvent(event);
TaggedValue URLLoader::onProgress(ScriptInstance* self, ScriptInstance* event, MethodEnv* env) {
    CompiledFrame frame(env);
    namespace ProgressNames = Abc::ProgressEvent::Instance::Name;
    kBytesLoaded.set(self, Nerith::aotToUint(frame.getProperty(ProgressNames::bytesLoaded, event)));
    kBytesTotal.set(self, Nerith::aotToUint(frame.getProperty(ProgressNames::bytesTotal, event)));
    passOn(frame, self, event);
    return kUndefinedValue;
}

// var bytes = new ByteArray(); stream.readBytes(bytes, 0, 0);
// data = dataFormat == "binary" ? bytes
//      : dataFormat == "variables" && bytes.length != 0 ? new URLVariables(bytes.toString())
//      : bytes.toString();
// dispatchEvent(event);
TaggedValue URLLoader::onComplete(ScriptInstance* self, ScriptInstance* event, MethodEnv* env) {
    CompiledFrame frame(env);
    Nerith::Toplevel* toplevel = frame.toplevel();
    ScriptInstance* bytes =
        toplevel->builtinClass(Nerith::CoreLibraryAbc::ByteArray::kClassId)->constructNoArguments();
    streamOf(frame, self)->readBytes(bytes, 0, 0);
    Nerith::String* format = kDataFormat.get(self);
    const bool binary = format != nullptr && format->equalsLatin1("binary");
    const bool variables = format != nullptr && format->equalsLatin1("variables");
    if (binary) {
        kLoaderData.set(self, bytes->toValue());
    } else {
        Nerith::String* text = frame.core()->valueToString(bytes->toValue());
        const bool hasBytes = static_cast<Nerith::ByteArrayObject*>(bytes)->store().length() != 0;
        kLoaderData.set(self, variables && hasBytes
                            ? frame.construct(frame.getDefinition(Abc::URLVariables::kName), text)
                            : frame.value(text));
    }
    passOn(frame, self, event);
    return kUndefinedValue;
}

TaggedValue Script_URLLoader::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::URLLoader::kClassId,
                                       Abc::Script_URLLoader::Global::Name::URLLoader,
                                       {Abc::Referenced::Object, Abc::EventDispatcher::kName}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
