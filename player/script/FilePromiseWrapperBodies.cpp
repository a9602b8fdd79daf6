// The compiled bodies of IFilePromise and FilePromiseWrapper: the wrapper
// forwards the promise's calls and relays its data source's events to the
// natives of FilePromiseWrapperObject.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"
#include "player/script/FilePromiseWrapperObject.h"
#include "vm/exec/CompiledBody.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace PromiseAbc = PlayerScript::PlayerLibraryAbc;
namespace PromiseSlots = PromiseAbc::FilePromiseWrapper::Instance;
namespace PromiseNames = PromiseAbc::FilePromiseWrapper::Instance::Name;
namespace FilePromiseNames = PromiseAbc::IFilePromise::Instance::Name;
using Nerith::CompiledFrame;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

constexpr auto kWrappedPromise = Nerith::slotField<ScriptInstance*, FilePromiseWrapperObject>(
    PromiseSlots::kAnchor, PromiseSlots::Offset::_filePromise);
constexpr auto kWrappedSource = Nerith::slotField<ScriptInstance*, FilePromiseWrapperObject>(
    PromiseSlots::kAnchor, PromiseSlots::Offset::_dataSource);

FilePromiseWrapperObject* wrapperOf(ScriptInstance* self) {
    return static_cast<FilePromiseWrapperObject*>(self);
}

TaggedValue promiseOf(ScriptInstance* self) {
    ScriptInstance* promise = kWrappedPromise.get(self);
    return promise != nullptr ? promise->toValue() : Nerith::kNullObjectValue;
}

// The data source's events and the wrapper's listener for each, in the
// order they are registered.
struct SourceListener {
    const char* type;
    uint32_t listener;
};
constexpr SourceListener kSourceListeners[] = {
    {"open", PromiseNames::onDataSourceEvent},
    {"close", PromiseNames::onDataSourceEvent},
    {"complete", PromiseNames::onDataSourceEvent},
    {"progress", PromiseNames::onDataSourceProgress},
    {"socketData", PromiseNames::onDataSourceProgress},
    {"ioError", PromiseNames::onDataSourceIOError},
    {"securityError", PromiseNames::onDataSourceSecurityError},
    {"httpStatus", PromiseNames::onHTTPStatus},
    {"httpResponseStatus", PromiseNames::onHTTPStatus},
};

// addEventListener (or removeEventListener) of every listener; nothing for
// a null source.
void relaySourceEvents(CompiledFrame& frame, ScriptInstance* self, TaggedValue source, uint32_t operation) {
    if (Nerith::isNullOrUndefined(source))
        return;
    for (const SourceListener& entry : kSourceListeners)
        frame.callProperty(operation, source, frame.text(entry.type),
                           frame.getProperty(entry.listener, self));
}

}  // namespace

// ---- IFilePromise ----

TaggedValue IFilePromise::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_IFilePromise::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, PromiseAbc::IFilePromise::kClassId,
                                       PromiseAbc::Script_IFilePromise::Global::Name::IFilePromise, {}, env);
}

// ---- FilePromiseWrapper ----

// super(); _filePromise = filePromise;
// nativeInitMethodClosures(open, close, reportError, relativePath, isAsync);
TaggedValue FilePromiseWrapper::constructor(ScriptInstance* self, ScriptInstance* filePromise,
                                            MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    kWrappedPromise.set(self, filePromise);
    auto bound = [&](uint32_t name) { return Nerith::scriptObjectOf(frame.getProperty(name, self)); };
    wrapperOf(self)->nativeInitMethodClosures(
        bound(PromiseNames::open), bound(PromiseNames::close), bound(PromiseNames::reportError),
        bound(PromiseNames::relativePath), bound(PromiseNames::isAsync));
    return Nerith::kUndefinedValue;
}

TaggedValue FilePromiseWrapper::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

ScriptInstance* FilePromiseWrapper::get_filePromise(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return kWrappedPromise.get(self);
}

// _dataSource = _filePromise.open();
// if (_filePromise.isAsync) register the listeners on IEventDispatcher(_dataSource);
// return _dataSource;
ScriptInstance* FilePromiseWrapper::open(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue promise = promiseOf(self);
    const TaggedValue source = frame.callProperty(FilePromiseNames::open, promise);
    kWrappedSource.set(self, Nerith::isObjectValue(source) ? Nerith::scriptObjectOf(source) : nullptr);
    if (Nerith::aotIsTrue(frame.getProperty(FilePromiseNames::isAsync, promise))) {
        const TaggedValue dispatcher = frame.call(frame.getDefinition(PromiseAbc::IEventDispatcher::kName),
                                                  Nerith::kNullObjectValue, source);
        relaySourceEvents(frame, self, dispatcher,
                          PromiseAbc::IEventDispatcher::Instance::Name::addEventListener);
    }
    return kWrappedSource.get(self);
}

// if (_filePromise.isAsync) unregister the listeners from _dataSource as IEventDispatcher;
// _filePromise.close();
TaggedValue FilePromiseWrapper::close(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue promise = promiseOf(self);
    if (Nerith::aotIsTrue(frame.getProperty(FilePromiseNames::isAsync, promise))) {
        ScriptInstance* source = kWrappedSource.get(self);
        const TaggedValue dispatcher =
            Nerith::aotAsType(frame.rec(), source != nullptr ? source->toValue() : Nerith::kNullObjectValue,
                              frame.getDefinition(PromiseAbc::IEventDispatcher::kName));
        relaySourceEvents(frame, self, dispatcher,
                          PromiseAbc::IEventDispatcher::Instance::Name::removeEventListener);
    }
    frame.callProperty(FilePromiseNames::close, promise);
    return Nerith::kUndefinedValue;
}

TaggedValue FilePromiseWrapper::reportError(ScriptInstance* self, ScriptInstance* e, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.callProperty(FilePromiseNames::reportError, promiseOf(self), e);
    return Nerith::kUndefinedValue;
}

Nerith::String* FilePromiseWrapper::relativePath(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return Nerith::aotCoerceToString(frame.rec(),
                                     frame.getProperty(FilePromiseNames::relativePath, promiseOf(self)));
}

bool FilePromiseWrapper::isAsync(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return Nerith::aotIsTrue(frame.getProperty(FilePromiseNames::isAsync, promiseOf(self)));
}

// nativeOnDataSourceEvent(e.type);
TaggedValue FilePromiseWrapper::onDataSourceEvent(ScriptInstance* self, ScriptInstance* e, MethodEnv* env) {
    CompiledFrame frame(env);
    wrapperOf(self)->nativeOnDataSourceEvent(Nerith::aotCoerceToString(
        frame.rec(), frame.getProperty(PromiseAbc::Event::Instance::Name::type, e)));
    return Nerith::kUndefinedValue;
}

// nativeOnDataSourceProgress(int(e.bytesLoaded), int(e.bytesTotal));
TaggedValue FilePromiseWrapper::onDataSourceProgress(ScriptInstance* self, ScriptInstance* e,
                                                     MethodEnv* env) {
    CompiledFrame frame(env);
    const int32_t loaded =
        Nerith::aotToInt(frame.getProperty(PromiseAbc::ProgressEvent::Instance::Name::bytesLoaded, e));
    const int32_t total =
        Nerith::aotToInt(frame.getProperty(PromiseAbc::ProgressEvent::Instance::Name::bytesTotal, e));
    wrapperOf(self)->nativeOnDataSourceProgress(loaded, total);
    return Nerith::kUndefinedValue;
}

// nativeOnDataSourceIOError(e.text, e.errorID, e);
TaggedValue FilePromiseWrapper::onDataSourceIOError(ScriptInstance* self, ScriptInstance* e, MethodEnv* env) {
    CompiledFrame frame(env);
    wrapperOf(self)->nativeOnDataSourceIOError(
        Nerith::aotCoerceToString(frame.rec(),
                                  frame.getProperty(PromiseAbc::TextEvent::Instance::Name::text, e)),
        Nerith::aotToInt(frame.getProperty(PromiseAbc::ErrorEvent::Instance::Name::errorID, e)), e);
    return Nerith::kUndefinedValue;
}

// nativeOnDataSourceSecurityError(e.text, e.errorID, e);
TaggedValue FilePromiseWrapper::onDataSourceSecurityError(ScriptInstance* self, ScriptInstance* e,
                                                          MethodEnv* env) {
    CompiledFrame frame(env);
    wrapperOf(self)->nativeOnDataSourceSecurityError(
        Nerith::aotCoerceToString(frame.rec(),
                                  frame.getProperty(PromiseAbc::TextEvent::Instance::Name::text, e)),
        Nerith::aotToInt(frame.getProperty(PromiseAbc::ErrorEvent::Instance::Name::errorID, e)), e);
    return Nerith::kUndefinedValue;
}

// nativeOnHTTPStatus(e.status, e);
TaggedValue FilePromiseWrapper::onHTTPStatus(ScriptInstance* self, ScriptInstance* e, MethodEnv* env) {
    CompiledFrame frame(env);
    wrapperOf(self)->nativeOnHTTPStatus(
        Nerith::aotToInt(frame.getProperty(PromiseAbc::HTTPStatusEvent::Instance::Name::status, e)), e);
    return Nerith::kUndefinedValue;
}

TaggedValue Script_FilePromiseWrapper::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(
        global, PromiseAbc::FilePromiseWrapper::kClassId,
        PromiseAbc::Script_FilePromiseWrapper::Global::Name::FilePromiseWrapper,
        {PromiseAbc::Referenced::Object}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
