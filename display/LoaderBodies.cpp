// The compiled bodies of Loader: the constructor gives the Loader its node
// and contentLoaderInfo; load and loadBytes complete the LoaderContext and
// spread its fields over the natives; the rest call the natives.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "display/LoaderObject.h"
#include "player/script/ClassBodies.h"
#include "vm/exec/CompiledBody.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
namespace ContextNames = Abc::LoaderContext::Instance::Name;
using Nerith::CompiledFrame;
using Nerith::kUndefinedValue;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

ScriptInstance* objectOrNull(TaggedValue value) {
    return Nerith::isObjectValue(value) ? Nerith::scriptObjectOf(value) : nullptr;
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
ContextFields readContext(CompiledFrame& frame, ScriptInstance* self, ScriptInstance* context, MethodEnv* env) {
    ScriptInstance* c = Loader::_buildLoaderContext(self, context, env);
    if (c == nullptr)
        Nerith::aotThrowNullReference(env);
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
    const ContextFields c = readContext(frame, self, context, env);
    static_cast<LoaderObject*>(self)->_load(request, c.checkPolicyFile, c.applicationDomain, c.securityDomain,
                                            c.requestedContentParent, c.parameters, c.deblockingFilter,
                                            c.allowCodeImport, c.imageDecodingPolicy);
    return kUndefinedValue;
}

TaggedValue Loader::loadBytes(ScriptInstance* self, ScriptInstance* bytes, ScriptInstance* context,
                              MethodEnv* env) {
    CompiledFrame frame(env);
    const ContextFields c = readContext(frame, self, context, env);
    static_cast<LoaderObject*>(self)->_loadBytes(bytes, c.checkPolicyFile, c.applicationDomain, c.securityDomain,
                                                 c.requestedContentParent, c.parameters, c.deblockingFilter,
                                                 c.allowCodeImport, c.imageDecodingPolicy);
    return kUndefinedValue;
}

// _close();
TaggedValue Loader::close(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    static_cast<LoaderObject*>(self)->_close();
    return kUndefinedValue;
}

// _unload(false, false);
TaggedValue Loader::unload(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    static_cast<LoaderObject*>(self)->_unload(false, false);
    return kUndefinedValue;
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

TaggedValue Script_Loader::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::Loader::kClassId, Abc::Script_Loader::Global::Name::Loader,
                                       {Abc::Referenced::Object, Abc::EventDispatcher::kName,
                                        Abc::DisplayObject::kName, Abc::InteractiveObject::kName,
                                        Abc::DisplayObjectContainer::kName},
                                       env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
