// The compiled bodies of the classes that shape a load: ApplicationDomain
// and SecurityDomain (their constructors call their native parts),
// ImageDecodingPolicy's
// constants, and LoaderContext and JPEGLoaderContext, whose constructors
// store the defaults and arguments.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"
#include "player/script/EnumerationClasses.h"
#include "player/script/system/ApplicationDomainObject.h"
#include "player/script/system/SecurityDomainObjects.h"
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

TaggedValue objectValue(ScriptInstance* object) {
    return object != nullptr ? object->toValue() : Nerith::kNullObjectValue;
}

}  // namespace

// ---- ApplicationDomain ----

// super(); ctor(parentDomain);
TaggedValue ApplicationDomain::constructor(ScriptInstance* self, ScriptInstance* parentDomain, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    static_cast<ApplicationDomainObject*>(self)->ctor(parentDomain);
    return kUndefinedValue;
}

TaggedValue ApplicationDomain::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_ApplicationDomain::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::ApplicationDomain::kClassId,
                                       Abc::Script_ApplicationDomain::Global::Name::ApplicationDomain,
                                       {Abc::Referenced::Object}, env);
}

// ---- SecurityDomain ----

// super(); ctor_impl();
TaggedValue SecurityDomain::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    static_cast<SecurityDomainObject*>(self)->ctor_impl();
    return kUndefinedValue;
}

TaggedValue SecurityDomain::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_SecurityDomain::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::SecurityDomain::kClassId,
                                       Abc::Script_SecurityDomain::Global::Name::SecurityDomain,
                                       {Abc::Referenced::Object}, env);
}

// ---- ImageDecodingPolicy ----

ENUMERATION_CLASS_BODIES(ImageDecodingPolicy, StringConstant, {Offset::ON_DEMAND, "onDemand"},
                         {Offset::ON_LOAD, "onLoad"})

// ---- LoaderContext ----

// parameters = null; super();
// this.checkPolicyFile = checkPolicyFile;
// this.applicationDomain = applicationDomain;
// this.securityDomain = securityDomain;
// requestedContentParent = null; parameters = null;
// imageDecodingPolicy = ImageDecodingPolicy.ON_DEMAND;
// allowCodeImport = !(Security.sandboxType == Security.APPLICATION);
TaggedValue LoaderContext::constructor(ScriptInstance* self, bool checkPolicyFile, ScriptInstance* applicationDomain,
                                       ScriptInstance* securityDomain, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.setProperty(ContextNames::parameters, self, Nerith::kNullObjectValue);
    frame.constructSuper(self);
    frame.setProperty(ContextNames::checkPolicyFile, self, checkPolicyFile);
    frame.setProperty(ContextNames::applicationDomain, self, objectValue(applicationDomain));
    frame.setProperty(ContextNames::securityDomain, self, objectValue(securityDomain));
    frame.setProperty(ContextNames::requestedContentParent, self, Nerith::kNullObjectValue);
    frame.setProperty(ContextNames::parameters, self, Nerith::kNullObjectValue);
    const TaggedValue policies = frame.getDefinition(Abc::ImageDecodingPolicy::kName);
    frame.setProperty(ContextNames::imageDecodingPolicy, self,
                      frame.getProperty(Abc::ImageDecodingPolicy::Static::Name::ON_DEMAND, policies));
    const TaggedValue security = frame.getDefinition(Abc::Security::kName);
    const bool application = Nerith::aotEquals(frame.rec(),
                                               frame.getProperty(Abc::Security::Static::Name::sandboxType, security),
                                               frame.getProperty(Abc::Security::Static::Name::APPLICATION, security));
    frame.setProperty(ContextNames::allowCodeImport, self, !application);
    return kUndefinedValue;
}

// return allowCodeImport;
bool LoaderContext::get_allowLoadBytesCodeExecution(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return Nerith::aotToBoolean(frame.getProperty(ContextNames::allowCodeImport, self));
}

// allowCodeImport = value;
TaggedValue LoaderContext::set_allowLoadBytesCodeExecution(ScriptInstance* self, bool value, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.setProperty(ContextNames::allowCodeImport, self, value);
    return kUndefinedValue;
}

TaggedValue LoaderContext::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_LoaderContext::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::LoaderContext::kClassId,
                                       Abc::Script_LoaderContext::Global::Name::LoaderContext,
                                       {Abc::Referenced::Object}, env);
}

// ---- JPEGLoaderContext ----

// super(checkPolicyFile, applicationDomain, securityDomain);
// this.deblockingFilter = deblockingFilter;
TaggedValue JPEGLoaderContext::constructor(ScriptInstance* self, double deblockingFilter, bool checkPolicyFile,
                                           ScriptInstance* applicationDomain, ScriptInstance* securityDomain,
                                           MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self, checkPolicyFile, objectValue(applicationDomain), objectValue(securityDomain));
    frame.setProperty(Abc::JPEGLoaderContext::Instance::Name::deblockingFilter, self, deblockingFilter);
    return kUndefinedValue;
}

TaggedValue JPEGLoaderContext::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_JPEGLoaderContext::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::JPEGLoaderContext::kClassId,
                                       Abc::Script_JPEGLoaderContext::Global::Name::JPEGLoaderContext,
                                       {Abc::Referenced::Object, Abc::LoaderContext::kName}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
