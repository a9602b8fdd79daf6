// The compiled bodies of Loader: the constructor gives the Loader its node
// and contentLoaderInfo; load and loadBytes complete the LoaderContext and
// spread its fields over the natives; the child-list methods refuse; the
// rest call the natives. loadFilePromise reads a file promise's stream
// into the content: all of it at once for a synchronous promise, else as
// the promise's events say more has come.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "display/LoaderObject.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/ClassBodies.h"
#include "vm/exec/CallFrameRecord.h"
#include "vm/exec/CompiledBody.h"
#include "vm/errors/ErrorIds.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
namespace ContextNames = Abc::LoaderContext::Instance::Name;
namespace LoaderSlots = Abc::Loader::Instance;
namespace LoaderNames = Abc::Loader::Instance::Name;
using Nerith::CompiledFrame;
using Nerith::kUndefinedValue;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

ScriptInstance* objectOrNull(TaggedValue value) {
    return Nerith::isObjectValue(value) ? Nerith::scriptObjectOf(value) : nullptr;
}

// The state of a file promise's load, kept in the Loader's slots.
constexpr auto kPromiseDispatcher =
    Nerith::slotField<ScriptInstance*, LoaderObject>(LoaderSlots::kAnchor, LoaderSlots::Offset::_iED);
constexpr auto kPromiseStream =
    Nerith::slotField<ScriptInstance*, LoaderObject>(LoaderSlots::kAnchor, LoaderSlots::Offset::_stream);
constexpr auto kPromiseChunk =
    Nerith::slotField<ScriptInstance*, LoaderObject>(LoaderSlots::kAnchor, LoaderSlots::Offset::_ba);
constexpr auto kPromiseLoading =
    Nerith::slotField<bool, LoaderObject>(LoaderSlots::kAnchor, LoaderSlots::Offset::_isPromiseLoading);

// The largest chunk read from a promise's stream at once.
constexpr double kPromiseChunkBytes = 200000;
// "Error #2032: Stream Error.": the promise opened no stream.
constexpr int32_t kErrorPromiseStream = 2032;

// The promise's events and the Loader's listener for each, in the order
// they are added and removed.
struct PromiseListener {
    const char* type;
    uint32_t listener;
};
constexpr PromiseListener kPromiseListeners[] = {
    {"complete", LoaderNames::onPromiseComplete}, {"progress", LoaderNames::onPromiseProgress},
    {"socketData", LoaderNames::onPromiseProgress}, {"close", LoaderNames::onPromiseClose},
    {"ioError", LoaderNames::onPromiseIOError},
};

void relayPromiseEvents(CompiledFrame& frame, ScriptInstance* self, ScriptInstance* dispatcher, uint32_t operation) {
    for (const PromiseListener& entry : kPromiseListeners)
        frame.callProperty(operation, dispatcher->toValue(), frame.text(entry.type),
                           frame.getProperty(entry.listener, self));
}

// object.name and object.name(args...) on a value whose class this
// library does not know (the stream is any IDataInput).
TaggedValue getByName(CompiledFrame& frame, ScriptInstance* self, TaggedValue object, const char* name) {
    return PlayerToplevel::of(self)->getPublicProperty(object, frame.text(name));
}
template <class... A>
TaggedValue callByName(CompiledFrame& frame, ScriptInstance* self, TaggedValue object, const char* name, A... args) {
    return frame.call(getByName(frame, self, object, name), object, args...);
}

LoaderObject* loaderOf(ScriptInstance* self) {
    return static_cast<LoaderObject*>(self);
}

// The promise's events run the Loader's listeners as library code, with no
// content below them: the listeners act as the code that made the Loader
// (listener removal and the loading context ask for a running context).
template <class Body>
TaggedValue asLoaderCreator(ScriptInstance* self, MethodEnv* env, Body&& body) {
    CompiledFrame frame(env);
    if (Nerith::CodeContext* creator = loaderOf(self)->getCreatorCodeContext()) {
        Nerith::CallFrameScope scope(frame.core(), creator);
        body();
    } else {
        body();
    }
    return kUndefinedValue;
}

// The context's fields as the natives take them.
struct ContextFields {
    bool checkPolicyFile;
    ScriptInstance* applicationDomain;
    ScriptInstance* securityDomain;
    ScriptInstance* requestedContentParent;
    TaggedValue parameters;
    double deblockingFilter;
    bool allowCodeImport;
    Nerith::String* imageDecodingPolicy;
};

// var c:LoaderContext = _buildLoaderContext(context);
// c.checkPolicyFile, c.applicationDomain, c.securityDomain,
// c.requestedContentParent, c.parameters,
// _getJPEGLoaderContextdeblockingfilter(c), c.allowCodeImport,
// c.imageDecodingPolicy
// if (c.imageDecodingPolicy == null) throw new ArgumentError("", 0);
// (load only); if (c.parameters != null) cloneParams(c);
ContextFields readContext(CompiledFrame& frame, ScriptInstance* self, ScriptInstance* context, MethodEnv* env,
                          bool needsPolicy) {
    ScriptInstance* c = Loader::_buildLoaderContext(self, context, env);
    if (c == nullptr)
        Nerith::aotThrowNullReference(env);
    if (needsPolicy && Nerith::isNullOrUndefined(frame.getProperty(ContextNames::imageDecodingPolicy, c))) {
        Nerith::ClassClosure* error = PlayerToplevel::of(self)->builtinClass(Nerith::kBuiltinClassArgumentError);
        Nerith::TaggedValue argv[] = {error->toValue(), Nerith::stringValue(frame.text("")), Nerith::integerValue(0)};
        frame.throwValue(error->construct(2, argv));
    }
    if (!Nerith::isNullOrUndefined(frame.getProperty(ContextNames::parameters, c)))
        Loader::static_cloneParams(self, c, env);
    ContextFields fields;
    fields.checkPolicyFile = Nerith::aotToBoolean(frame.getProperty(ContextNames::checkPolicyFile, c));
    fields.applicationDomain = objectOrNull(frame.getProperty(ContextNames::applicationDomain, c));
    fields.securityDomain = objectOrNull(frame.getProperty(ContextNames::securityDomain, c));
    fields.requestedContentParent = objectOrNull(frame.getProperty(ContextNames::requestedContentParent, c));
    fields.parameters = frame.getProperty(ContextNames::parameters, c);
    fields.deblockingFilter = static_cast<LoaderObject*>(self)->_getJPEGLoaderContextdeblockingfilter(c->toValue());
    fields.allowCodeImport = Nerith::aotToBoolean(frame.getProperty(ContextNames::allowCodeImport, c));
    const TaggedValue policy = frame.getProperty(ContextNames::imageDecodingPolicy, c);
    fields.imageDecodingPolicy =
        Nerith::isNullOrUndefined(policy) ? nullptr : Nerith::aotCoerceToString(frame.rec(), policy);
    return fields;
}

}  // namespace

// super(); and the Loader's node and contentLoaderInfo.
TaggedValue Loader::constructor(ScriptInstance* self, MethodEnv* env) {
    classbodies::constructBase(self, env);
    static_cast<LoaderObject*>(self)->constructLoader();
    return kUndefinedValue;
}

TaggedValue Loader::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Loader::load(ScriptInstance* self, ScriptInstance* request, ScriptInstance* context, MethodEnv* env) {
    CompiledFrame frame(env);
    const ContextFields c = readContext(frame, self, context, env, true);
    static_cast<LoaderObject*>(self)->_load(request, c.checkPolicyFile, c.applicationDomain, c.securityDomain,
                                            c.requestedContentParent, c.parameters, c.deblockingFilter,
                                            c.allowCodeImport, c.imageDecodingPolicy);
    return kUndefinedValue;
}

TaggedValue Loader::loadBytes(ScriptInstance* self, ScriptInstance* bytes, ScriptInstance* context,
                              MethodEnv* env) {
    CompiledFrame frame(env);
    const ContextFields c = readContext(frame, self, context, env, false);
    static_cast<LoaderObject*>(self)->_loadBytes(bytes, c.checkPolicyFile, c.applicationDomain, c.securityDomain,
                                                 c.requestedContentParent, c.parameters, c.deblockingFilter,
                                                 c.allowCodeImport, c.imageDecodingPolicy);
    return kUndefinedValue;
}

// if (_iED) {
//     if (!_isPromiseLoading) throw new IOError(2029);
//     unregisterPromiseStreamListeners(); IFilePromise(_iED).close();
// }
// _isPromiseLoading = false; _close();
TaggedValue Loader::close(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    if (ScriptInstance* dispatcher = kPromiseDispatcher.get(self)) {
        if (!kPromiseLoading.get(self)) {
            constexpr int32_t kErrorStreamNotOpen = 2029;
            PlayerToplevel::of(self)->throwPlayerErrorOfClass(Nerith::kBuiltinClassIOError, kErrorStreamNotOpen);
        }
        unregisterPromiseStreamListeners(self, env);
        frame.callProperty(Abc::IFilePromise::Instance::Name::close, dispatcher->toValue());
    }
    kPromiseLoading.set(self, false);
    loaderOf(self)->_close();
    return kUndefinedValue;
}

// _isPromiseLoading = false;
// if (_iED) { unregisterPromiseStreamListeners(); IFilePromise(_iED).close(); }
// _unload(false, false);
TaggedValue Loader::unload(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    kPromiseLoading.set(self, false);
    if (ScriptInstance* dispatcher = kPromiseDispatcher.get(self)) {
        unregisterPromiseStreamListeners(self, env);
        frame.callProperty(Abc::IFilePromise::Instance::Name::close, dispatcher->toValue());
    }
    loaderOf(self)->_unload(false, false);
    return kUndefinedValue;
}

// ---- File promises ----

// if (promise == null) throw new ArgumentError(2007, "promise");
// the context completed as load's is, then
// _loadFilePromiseStart(its fields); _ba = new ByteArray();
// if (promise.isAsync) { _iED = IEventDispatcher(promise); add the five listeners; }
// _stream = promise.open();
// if (_stream) {
//     _isPromiseLoading = true;
//     if (!promise.isAsync) { promiseReadBytes(); if (_isPromiseLoading) _promiseLoadCompleted(); }
// } else { unregisterPromiseStreamListeners(); _dispatchIOErrorEvent(2032); }
TaggedValue Loader::loadFilePromise(ScriptInstance* self, ScriptInstance* promise, ScriptInstance* context,
                                    MethodEnv* env) {
    CompiledFrame frame(env);
    PlayerToplevel* toplevel = PlayerToplevel::of(self);
    if (promise == nullptr)
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError, Nerith::kErrorNullParameter,
                                          {toplevel->errorArg("promise")});
    const ContextFields c = readContext(frame, self, context, env, false);
    LoaderObject* loader = loaderOf(self);
    loader->_loadFilePromiseStart(c.checkPolicyFile, c.applicationDomain, c.securityDomain,
                                  c.requestedContentParent, c.parameters, c.deblockingFilter, c.allowCodeImport);
    kPromiseChunk.set(self, Nerith::scriptObjectOf(frame.construct(frame.getDefinition(Abc::Referenced::ByteArray))));
    const auto isAsync = [&] {
        return Nerith::aotToBoolean(frame.getProperty(Abc::IFilePromise::Instance::Name::isAsync, promise));
    };
    if (isAsync()) {
        const TaggedValue dispatcher = frame.call(frame.getDefinition(Abc::IEventDispatcher::kName),
                                                  Nerith::kNullObjectValue, promise->toValue());
        if (!Nerith::isObjectValue(dispatcher) || Nerith::isNull(dispatcher))
            Nerith::aotThrowNullReference(env);
        kPromiseDispatcher.set(self, Nerith::scriptObjectOf(dispatcher));
        relayPromiseEvents(frame, self, Nerith::scriptObjectOf(dispatcher),
                           Abc::IEventDispatcher::Instance::Name::addEventListener);
    }
    const TaggedValue stream = frame.callProperty(Abc::IFilePromise::Instance::Name::open, promise->toValue());
    const bool opened = Nerith::aotToBoolean(stream);
    kPromiseStream.set(self, opened ? Nerith::scriptObjectOf(stream) : nullptr);
    if (!opened) {
        unregisterPromiseStreamListeners(self, env);
        loader->_dispatchIOErrorEvent(kErrorPromiseStream);
        return kUndefinedValue;
    }
    kPromiseLoading.set(self, true);
    if (!isAsync()) {
        promiseReadBytes(self, env);
        if (kPromiseLoading.get(self))
            loader->_promiseLoadCompleted();
    }
    return kUndefinedValue;
}

// while (_stream.bytesAvailable > 200000 && _isPromiseLoading) {
//     _stream.readBytes(_ba, 0, 200000); _promiseLoadProgress(_ba);
// }
// if (_isPromiseLoading) { _stream.readBytes(_ba, 0, _stream.bytesAvailable); _promiseLoadProgress(_ba); }
TaggedValue Loader::promiseReadBytes(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    ScriptInstance* stream = kPromiseStream.get(self);
    if (stream == nullptr)
        return kUndefinedValue;
    const auto available = [&] {
        return Nerith::aotToNumber(getByName(frame, self, stream->toValue(), "bytesAvailable"));
    };
    LoaderObject* loader = loaderOf(self);
    while (available() > kPromiseChunkBytes && kPromiseLoading.get(self)) {
        callByName(frame, self, stream->toValue(), "readBytes", kPromiseChunk.get(self), 0, kPromiseChunkBytes);
        loader->_promiseLoadProgress(kPromiseChunk.get(self));
    }
    if (kPromiseLoading.get(self)) {
        callByName(frame, self, stream->toValue(), "readBytes", kPromiseChunk.get(self), 0, available());
        loader->_promiseLoadProgress(kPromiseChunk.get(self));
    }
    return kUndefinedValue;
}

// if (_iED) remove the five listeners from it.
TaggedValue Loader::unregisterPromiseStreamListeners(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    if (ScriptInstance* dispatcher = kPromiseDispatcher.get(self))
        relayPromiseEvents(frame, self, dispatcher, Abc::IEventDispatcher::Instance::Name::removeEventListener);
    return kUndefinedValue;
}

// unregisterPromiseStreamListeners();
// if (_isPromiseLoading) { promiseReadBytes(); _promiseLoadCompleted(); }
// _isPromiseLoading = false;
TaggedValue Loader::onPromiseComplete(ScriptInstance* self, ScriptInstance*, MethodEnv* env) {
    return asLoaderCreator(self, env, [&] {
        unregisterPromiseStreamListeners(self, env);
        if (kPromiseLoading.get(self)) {
            promiseReadBytes(self, env);
            loaderOf(self)->_promiseLoadCompleted();
        }
        kPromiseLoading.set(self, false);
    });
}

// promiseReadBytes();
TaggedValue Loader::onPromiseProgress(ScriptInstance* self, ScriptInstance*, MethodEnv* env) {
    return asLoaderCreator(self, env, [&] { promiseReadBytes(self, env); });
}

// unregisterPromiseStreamListeners(); _isPromiseLoading = false; _promiseLoadClose();
TaggedValue Loader::onPromiseClose(ScriptInstance* self, ScriptInstance*, MethodEnv* env) {
    return asLoaderCreator(self, env, [&] {
        unregisterPromiseStreamListeners(self, env);
        kPromiseLoading.set(self, false);
        loaderOf(self)->_promiseLoadClose();
    });
}

// unregisterPromiseStreamListeners(); _isPromiseLoading = false;
// _dispatchIOErrorEvent(event.errorID);
TaggedValue Loader::onPromiseIOError(ScriptInstance* self, ScriptInstance* event, MethodEnv* env) {
    return asLoaderCreator(self, env, [&] {
        CompiledFrame frame(env);
        unregisterPromiseStreamListeners(self, env);
        kPromiseLoading.set(self, false);
        if (event == nullptr)
            Nerith::aotThrowNullReference(env);
        const TaggedValue id = getByName(frame, self, event->toValue(), "errorID");
        loaderOf(self)->_dispatchIOErrorEvent(Nerith::aotToInt(id));
    });
}

// _unload(true, gc);
TaggedValue Loader::unloadAndStop(ScriptInstance* self, bool gc, MethodEnv* env) {
    CompiledFrame frame(env);
    static_cast<LoaderObject*>(self)->_unload(true, gc);
    return kUndefinedValue;
}

// if (_getUncaughtErrorEvents() == null)
//     _setUncaughtErrorEvents(new UncaughtErrorEvents());
// return _getUncaughtErrorEvents();
ScriptInstance* Loader::get_uncaughtErrorEvents(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    auto* loader = static_cast<LoaderObject*>(self);
    if (loader->_getUncaughtErrorEvents() == nullptr)
        loader->_setUncaughtErrorEvents(
            Nerith::scriptObjectOf(frame.construct(frame.getDefinition(Abc::UncaughtErrorEvents::kName))));
    return loader->_getUncaughtErrorEvents();
}

// if (context == null) context = new LoaderContext();
// if (context.applicationDomain == null)
//     context.applicationDomain = new ApplicationDomain(ApplicationDomain.currentDomain);
// return context;
ScriptInstance* Loader::_buildLoaderContext(ScriptInstance*, ScriptInstance* context, MethodEnv* env) {
    CompiledFrame frame(env);
    if (context == nullptr)
        context = Nerith::scriptObjectOf(frame.construct(frame.getDefinition(Abc::LoaderContext::kName)));
    if (objectOrNull(frame.getProperty(ContextNames::applicationDomain, context)) == nullptr) {
        const TaggedValue domainClass = frame.getDefinition(Abc::ApplicationDomain::kName);
        const TaggedValue current =
            frame.getProperty(Abc::ApplicationDomain::Static::Name::currentDomain, domainClass);
        frame.setProperty(ContextNames::applicationDomain, context, frame.construct(domainClass, current));
    }
    return context;
}

// ---- The child list is the content's alone ----

namespace {

[[noreturn]] void refuseChildList(ScriptInstance* self) {
    constexpr int32_t kErrorLoaderChildList = 2069;
    PlayerToplevel::of(self)->throwPlayerErrorOfClass(Nerith::kBuiltinClassIllegalOperationError,
                                                      kErrorLoaderChildList);
}

}  // namespace

ScriptInstance* Loader::addChild(ScriptInstance* self, ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    refuseChildList(self);
}

ScriptInstance* Loader::addChildAt(ScriptInstance* self, ScriptInstance*, std::int32_t, MethodEnv* env) {
    CompiledFrame frame(env);
    refuseChildList(self);
}

ScriptInstance* Loader::removeChild(ScriptInstance* self, ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    refuseChildList(self);
}

ScriptInstance* Loader::removeChildAt(ScriptInstance* self, std::int32_t, MethodEnv* env) {
    CompiledFrame frame(env);
    refuseChildList(self);
}

TaggedValue Loader::setChildIndex(ScriptInstance* self, ScriptInstance*, std::int32_t, MethodEnv* env) {
    CompiledFrame frame(env);
    refuseChildList(self);
}

// var copy:Object = {};
// for (var name:String in context.parameters)
//     copy[name] = context.parameters[name];
// context.parameters = copy;
TaggedValue Loader::static_cloneParams(ScriptInstance* self, ScriptInstance* context, MethodEnv* env) {
    CompiledFrame frame(env);
    if (context == nullptr)
        Nerith::aotThrowNullReference(env);
    Nerith::Toplevel* toplevel = PlayerToplevel::of(self);
    Nerith::ClassClosure* objectClass = toplevel->objectClass();
    Nerith::TaggedValue argv[] = {objectClass->toValue()};
    const TaggedValue copy = objectClass->construct(0, argv);
    const TaggedValue old = frame.getProperty(ContextNames::parameters, context);
    if (Nerith::isObjectValue(old) && !Nerith::isNull(old)) {
        ScriptInstance* from = Nerith::scriptObjectOf(old);
        for (uint32_t index = from->nextNameIndex(0); index != 0; index = from->nextNameIndex(index))
            toplevel->setPublicProperty(copy, frame.core()->valueToString(from->nextName(index)),
                                        from->nextValue(index));
    }
    frame.setProperty(ContextNames::parameters, context, copy);
    return kUndefinedValue;
}

TaggedValue Script_Loader::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::Loader::kClassId, Abc::Script_Loader::Global::Name::Loader,
                                       {Abc::Referenced::Object, Abc::EventDispatcher::kName,
                                        Abc::DisplayObject::kName, Abc::InteractiveObject::kName,
                                        Abc::DisplayObjectContainer::kName},
                                       env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
