// The compiled bodies of Loader: the constructor gives the Loader its node
// and contentLoaderInfo; load and loadBytes complete the LoaderContext and
// spread its fields over the natives; the child-list methods refuse; the
// rest call the natives.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "display/LoaderObject.h"
#include "player/script/PlayerToplevel.h"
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
